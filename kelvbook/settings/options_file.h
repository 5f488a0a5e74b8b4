#pragma once
// src/options.xml: the program options.
#include <optional>
#include <string>
#include <vector>

#include "kelvbook/document/safe_save.h"

namespace kelvbook::settings {

// What the options file sets. The reader only ever switches an option on (an element
// whose value is exactly "true"); false means "leave it as the forms start it".
struct options_read {
  bool tip = false;
  bool to_tray = false;
  bool lending_warn = false;
  bool update_check = false;
  bool keep_local = false;
  bool tech_info = false;
  bool crc32 = false;
  bool sha1 = false;
  bool md5 = false;
  std::vector<std::string> bars;  // every bars value, in file order
  std::optional<int> complete_colour;
  std::optional<int> incomplete_colour;
  std::optional<int> ongoing_colour;
};

// What the writer writes: the state of the options at the end of the program.
struct options_values {
  bool tip = false;
  bool to_tray = false;
  bool lending_warn = false;
  bool update_check = false;
  bool keep_local = false;
  bool tech_info = false;
  bool crc32 = false;
  bool sha1 = false;
  bool md5 = false;
  bool win_blue = false;
  bool win_green = false;
  bool old_style = false;
  int old_style_colour = 0;
  int complete_colour = 0;
  int incomplete_colour = 0;
  int ongoing_colour = 0;
  friend bool operator==(const options_values&, const options_values&) = default;
};

// `fault`, when given, receives why the file could not be read whole (empty when it was).
options_read read_options_file(const std::string& path, std::string* fault = nullptr);
std::string options_text(const options_values& values);
safe_save_result write_options_file(const std::string& path, const options_values& values);

}  // namespace kelvbook::settings
