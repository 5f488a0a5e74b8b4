/*
 * Turns one series record into what a grid row shows: strings, picture numbers and a colour slot.
 * Genre and language entries are decimal text that serves as positions in name lists or flag
 * pictures, so each function parses and range-checks them before use. No state is kept between
 * calls; the grid model asks for these values cell by cell.
 */
#include "kelvbook/ui/list_view/list_cells.h"

#include <cstdint>
#include <optional>

#include "kelvbook/document/number_text.h"

namespace kelvbook {

series_colour_slot series_colour_of(const object& series) {
  if (series.get_ongoing()) return colour_ongoing;
  // As unsigned, a negative count compares as a huge one: 3 listed of -1 is incomplete, -1 listed
  // of 12 is complete.
  if (static_cast<std::uint32_t>(series.get_listed()) < static_cast<std::uint32_t>(series.get_total()))
    return colour_incomplete;
  return colour_complete;
}

std::string listed_text(const object& series) {
  std::string text = int_to_text(series.get_listed());
  // The test is inequality, not less-than, so 14 listed of 12 reads "14/12" although the row takes
  // the complete colour.
  if (series.get_listed() != series.get_total()) text += "/" + int_to_text(series.get_total());
  return text;
}

std::string genre_names_text(const text_list& genres, const std::vector<std::string>& genre_names, bool result_grid) {
  // Valid names are gathered first because the last separator depends on how many remain, not on
  // how many entries there were.
  std::vector<const std::string*> names;
  for (const std::string& entry : genres) {
    std::optional<int> k = text_to_int(entry);
    if (!k || *k < 0 || static_cast<std::size_t>(*k) >= genre_names.size()) continue;
    names.push_back(&genre_names[static_cast<std::size_t>(*k)]);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names A, B and C give "A, B ANDDDD C" in the result grid; a single name gets no separator.
    if (i > 0) text += (result_grid && i + 1 == names.size()) ? " ANDDDD " : ", ";
    text += *names[i];
  }
  return text;
}

std::vector<int> flag_pictures(const text_list& entries) {
  std::vector<int> pictures;
  pictures.reserve(entries.size());
  for (const std::string& entry : entries) {
    std::optional<int> k = text_to_int(entry);
    // A bad entry keeps its place, unlike in the name texts: "3", "x", "40" become 3, -1, -1.
    pictures.push_back(k && *k >= 0 && *k < flag_picture_count ? *k : -1);
  }
  return pictures;
}

std::string language_names_text(const text_list& entries, const std::vector<std::string>& language_names) {
  std::string out;
  for (const std::string& entry : entries) {
    std::optional<int> k = text_to_int(entry);
    if (!k || *k < 0 || static_cast<std::size_t>(*k) >= language_names.size()) continue;
    // Testing the text instead of the loop position avoids a leading comma when the first entry
    // was skipped.
    if (!out.empty()) out += ", ";
    out += language_names[static_cast<std::size_t>(*k)];
  }
  return out;
}

int rating_picture(int rating) { return rating >= 0 && rating < rating_picture_count ? rating : -1; }

std::string cell_text(const object& series, std::size_t position, int column,
                      const std::vector<std::string>& genre_names, bool result_grid) {
  switch (column) {
    case 0:
      return int_to_text(static_cast<long long>(position) + 1);
    case 2:
      return series.get_title();
    case 3:
      return genre_names_text(series.genres(), genre_names, result_grid);
    case 4:
      return series.get_type();
    case 5:
      return int_to_text(series.get_year());
    case 8:
      return listed_text(series);
    case 9:
      return series.get_group();
    case 10:
      return series.get_quality();
    case 12:
      return series.get_location();
    default:
      return {};
  }
}

std::string heading_text(const ui_text_table& texts, int column, int sort_column, int sort_direction) {
  // Columns 0 to 14 use slots 1 to 15, directly below the two sort marks.
  std::string text = texts[column + 1];
  if (column == sort_column) text += texts[sort_direction == 0 ? 16 : 17];
  return text;
}

}  // namespace kelvbook
