#pragma once
// What the cells of the list grid and the search result grid show for one series, without
// any drawing: texts, the pictures to draw and the colour slot of the row.
#include <array>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/ui_texts.h"

namespace kelvbook {

inline constexpr int grid_column_count = 15;
inline constexpr int rating_picture_count = 6;  // ratings 0 to 5
inline constexpr int flag_picture_count = 36;   // language positions 0 to 35
inline constexpr int mark_yes = 0;              // mark pictures
inline constexpr int mark_no = 1;

// Index into series_colours: complete, incomplete, ongoing.
enum series_colour_slot : int { colour_complete = 0, colour_incomplete = 1, colour_ongoing = 2 };

// Ongoing wins; otherwise incomplete while the listed count is below the total (both read
// as unsigned); otherwise complete.
series_colour_slot series_colour_of(const object& series);

// The listed count, followed by "/" and the total when they differ.
std::string listed_text(const object& series);

// The names of the genre entries at their positions in `genre_names`, joined with ", ".
// The result grid joins the last two with " ANDDDD ". An entry that is no decimal number
// or no position of the list gives no name.
std::string genre_names_text(const text_list& genres, const std::vector<std::string>& genre_names, bool result_grid);

// Flag picture for each dub or sub entry, in entry order; -1 where the entry is no decimal
// number or has no picture (the flag slot stays empty).
std::vector<int> flag_pictures(const text_list& entries);

// The names of the dub or sub entries at their positions in `language_names`, joined with
// ", "; an entry that is no position of the list gives no name.
std::string language_names_text(const text_list& entries, const std::vector<std::string>& language_names);

// Rating picture (0 to 5), or -1 for a rating without a picture (9, not rated).
int rating_picture(int rating);

// Text of a data cell (empty for the picture columns 1, 6, 7, 11, 13 and 14). `position` is
// the series' index in the list; the result grid shows it + 1, the list grid its row number
// (the same value).
std::string cell_text(const object& series, std::size_t position, int column,
                      const std::vector<std::string>& genre_names, bool result_grid);

// The heading of column c: ui_texts slot c + 1, with slot 16 (ascending) or 17 (descending)
// appended on the sort column.
std::string heading_text(const ui_text_table& texts, int column, int sort_column, int sort_direction);

}  // namespace kelvbook
