/*
 * Reads and writes the bounds of two windows kept side by side in one file. Both use the same set
 * of tags, told apart by a suffix that is empty for the main window and "L" for the layout window,
 * so one pair of helpers serves both.
 */
#include "kelvbook/ui/settings/window_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

namespace {
// Returns whether the tag belongs to this window, not whether its value was usable: "height" with
// a bad number returns true and leaves the height unset or as an earlier line gave it.
bool apply(window_bounds_read& w, const std::string& tag, const std::string& value, const char* suffix) {
  std::string s = suffix;
  if (tag == "fullscreen" + s) {
    if (value == "true") w.maximised = true;
    return true;
  }
  std::optional<int>* target = tag == "height" + s  ? &w.height
                               : tag == "width" + s ? &w.width
                               : tag == "top" + s   ? &w.top
                               : tag == "left" + s  ? &w.left
                                                    : nullptr;
  if (!target) return false;
  if (auto v = int_value(value)) *target = v;
  return true;
}

void put_bounds(std::string& out, const window_bounds& w, const char* suffix) {
  std::string s = suffix;
  put_element(out, 1, "fullscreen" + s, w.maximised ? "true" : "false");
  put_element(out, 1, "height" + s, std::to_string(w.height));
  put_element(out, 1, "width" + s, std::to_string(w.width));
  put_element(out, 1, "top" + s, std::to_string(w.top));
  put_element(out, 1, "left" + s, std::to_string(w.left));
}
}  // namespace

window_read read_window_file(const std::string& path, std::string* fault) {
  window_read r;
  tag_reader in(path, line_limit_short, "window");
  while (in.next()) {
    if (in.tag() == "/window") break;
    // The comparison is on the whole tag, so "heightL" fails for the main window and is then tried
    // with "L", where it matches "height" + "L". A tag that fits neither is dropped.
    if (!apply(r.main, in.tag(), in.value(), "")) apply(r.layout, in.tag(), in.value(), "L");
  }
  if (fault) *fault = in.fault();
  return r;
}

std::string window_text(const window_values& v) {
  std::string out;
  put_line(out, 0, "<window>");
  put_bounds(out, v.main, "");
  put_bounds(out, v.layout, "L");
  put_line(out, 0, "</window>");
  return out;
}

safe_save_result write_window_file(const std::string& path, const window_values& values) {
  return safe_save(path, window_text(values));
}

}  // namespace kelvbook::settings
