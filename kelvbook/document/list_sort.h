// Putting the list in the order of one list-view column (0 to 14), and ordering a
// series' files by file name. Both sorts are stable: records with equal keys keep their
// order, so sorting by a second column keeps the first column's order among equals.
#pragma once

#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// List columns, one numbering for the grids, the sort and the options dialog.
enum list_column : int {
  column_row = 0,     // no key: order unchanged
  column_rating = 1,  // number: rating (9 = not rated)
  column_title = 2,   // text: stored title
  column_genre = 3,   // text: first genre entry, "ZZZ" when none
  column_type = 4,
  column_year = 5,    // number
  column_dub = 6,     // text: first dub entry, "ZZZ" when none
  column_sub = 7,     // text: first sub entry, "ZZZ" when none
  column_listed = 8,  // number: listed count
  column_group = 9,
  column_quality = 10,
  column_viewed = 11,  // text: "0" when viewed, "Z" when not
  column_location = 12,
  column_added = 13,     // no key
  column_modified = 14,  // no key
                         // any other number sorts by title
};

// Sorts `list` in place by `column`; direction 0 ascending, any other value descending.
// Text keys upper-case only a-z and compare as unsigned bytes; number keys compare as
// signed integers. Columns 0, 13 and 14 leave the list unchanged.
void sort_list(series_list& list, int column, int direction);

// Orders files ascending by their name, upper-cased like the text keys above.
void sort_items_by_name(std::vector<item>& items);

// The text key rule: a-z to A-Z, every other byte unchanged.
std::string sort_key_upper(std::string_view text);

}  // namespace kelvbook
