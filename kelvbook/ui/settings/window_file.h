#pragma once
// src/window.xml: bounds of the main window and of the layout options window.
#include <optional>
#include <string>

#include "kelvbook/document/safe_save.h"

namespace kelvbook::settings {

struct window_bounds_read {
  bool maximised = false;  // "true" seen
  std::optional<int> height, width, top, left;
};

struct window_read {
  window_bounds_read main;    // fullscreen, height, width, top, left
  window_bounds_read layout;  // fullscreenL, heightL, widthL, topL, leftL
};

struct window_bounds {
  bool maximised = false;
  int height = 0, width = 0, top = 0, left = 0;  // normal bounds
};

struct window_values {
  window_bounds main;
  window_bounds layout;
};

// `fault`, when given, receives why the file could not be read whole (empty when it was).
window_read read_window_file(const std::string& path, std::string* fault = nullptr);
std::string window_text(const window_values& values);
safe_save_result write_window_file(const std::string& path, const window_values& values);

}  // namespace kelvbook::settings
