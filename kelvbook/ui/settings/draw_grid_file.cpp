/*
 * Reads and writes the list's column widths as numbered tags, col1 to col15, where tag number k
 * belongs to array slot k - 1.
 */
#include "kelvbook/ui/settings/draw_grid_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

column_widths_read read_draw_grid_file(const std::string& path, std::string* fault) {
  column_widths_read r;
  tag_reader in(path, line_limit_short, "drawGrid");
  while (in.next()) {
    const std::string& tag = in.tag();
    if (tag == "/drawGrid") break;
    if (tag.size() < 4 || tag.compare(0, 3, "col") != 0) continue;
    for (int k = 1; k <= list_column_count; ++k)
      if (tag == "col" + std::to_string(k)) {
        // For col12 the loop stops at k = 12 and fills slot 11. A value that int_value rejects
        // leaves the slot as it was, so a column with no readable number stays empty.
        if (auto v = int_value(in.value())) r[static_cast<std::size_t>(k - 1)] = v;
        break;
      }
  }
  if (fault) *fault = in.fault();
  return r;
}

std::string draw_grid_text(const column_widths& widths) {
  std::string out;
  put_line(out, 0, "<drawGrid>");
  for (int k = 1; k <= list_column_count; ++k)
    put_element(out, 1, "col" + std::to_string(k), std::to_string(widths[static_cast<std::size_t>(k - 1)]));
  put_line(out, 0, "</drawGrid>");
  return out;
}

safe_save_result write_draw_grid_file(const std::string& path, const column_widths& widths) {
  return safe_save(path, draw_grid_text(widths));
}

}  // namespace kelvbook::settings
