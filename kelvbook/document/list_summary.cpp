// The summary figures of the list page and their size text.
#include <cmath>
#include <charconv>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_statistics.h"

namespace kelvbook {

std::string list_size_text(double bytes) {
  static constexpr const char* units[] = {" B", " Kb", " Mb", " Gb", " Tb"};
  int divisions = 0;
  // Strictly greater, so 1024 stays "1024 B" while 1536 becomes "1.5 Kb". After four divisions the
  // unit stays Tb, however large the number.
  while (bytes > 1024 && divisions < 4) {
    bytes /= 1024;
    ++divisions;
  }
  // Cuts after two decimals instead of rounding: 1.999 becomes 1.99.
  bytes = std::trunc(bytes * 100) / 100;
  // Always "." as separator, whatever the user's locale.
  char text[64];
  // The general format drops trailing zeros, so 1.5 is not padded to "1.50".
  auto res = std::to_chars(text, text + sizeof text, bytes, std::chars_format::general, 15);
  return std::string(text, res.ptr) + units[divisions];
}

list_summary compute_list_summary(const series_list& list) { return compute_list_summary(list, list_total_size(list)); }

// Takes the total from the caller, which spares parsing the size texts again.
list_summary compute_list_summary(const series_list& list, double total_size) {
  list_summary s;
  s.series_count = list.size();
  s.complete_series = count_complete_series(list);
  s.total_episodes = sum_total_episodes(list);
  s.listed_episodes = sum_listed_episodes(list);
  s.list_files = count_list_files(list);
  s.total_size = total_size;
  s.size_text = list_size_text(s.total_size);
  return s;
}

}  // namespace kelvbook
