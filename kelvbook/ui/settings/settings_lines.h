#pragma once
// Reading helpers shared by the settings file readers: a file's lines as tag/value pairs
// up to a closing tag or the end of the file, and the CR LF line writer.
#include <optional>
#include <string>
#include <string_view>

#include "kelvbook/document/line_reader.h"

namespace kelvbook::settings {

class tag_reader {
 public:
  // Reads the whole file; a missing or unreadable file reads as empty.
  tag_reader(const std::string& path, std::size_t line_limit);
  tag_reader(const tag_reader&) = delete;
  tag_reader& operator=(const tag_reader&) = delete;
  // Next line split into tag and value; false at the end of the file.
  bool next();
  const std::string& tag() const { return tag_; }
  const std::string& value() const { return value_; }

 private:
  std::string bytes_;
  text_lines lines_;
  std::string tag_;
  std::string value_;
};

// The value as a decimal integer, or nothing when it is no such number.
std::optional<int> int_value(std::string_view value);

// Appends "<tag>value</tag>" with `depth` tabs before it and CR LF after it.
void put_element(std::string& out, int depth, std::string_view tag, std::string_view value);
// Appends a line of `depth` tabs and `text`, ended by CR LF.
void put_line(std::string& out, int depth, std::string_view text);

}  // namespace kelvbook::settings
