#pragma once
// Reading helpers shared by the settings file readers: a file's lines as tag/value pairs
// up to a closing tag or the end of the file, whether the file was read whole, and the CR LF
// line writer.
#include <optional>
#include <string>
#include <string_view>

#include "kelvbook/document/line_reader.h"

namespace kelvbook::settings {

// A settings file larger than this counts as unreadable.
inline constexpr std::size_t settings_file_byte_limit = 16u << 20;

class tag_reader {
 public:
  // Reads the whole file; a missing or unreadable file reads as empty. `root` names the
  // file's root element: a reader that stops at its closing line has read the file whole.
  tag_reader(const std::string& path, std::size_t line_limit, std::string_view root);
  tag_reader(const tag_reader&) = delete;
  tag_reader& operator=(const tag_reader&) = delete;
  // Next line split into tag and value; false at the end of the file.
  bool next();
  const std::string& tag() const { return tag_; }
  const std::string& value() const { return value_; }
  // Why the file could not be read whole, as a sentence that names it: too large, not
  // readable, or cut short or damaged (the reader did not stop at the root's closing line).
  // Empty when it was read whole, or is missing or holds nothing but blanks.
  std::string fault() const;

 private:
  std::string path_;
  std::string close_tag_;
  std::string error_;
  std::string bytes_;
  text_lines lines_;
  std::string tag_;
  std::string value_;
  bool at_close_ = false;  // the last line handed out is the root's closing line
};

// The value as a decimal integer, or nothing when it is no such number.
std::optional<int> int_value(std::string_view value);

// Appends "<tag>value</tag>" with `depth` tabs before it and CR LF after it.
void put_element(std::string& out, int depth, std::string_view tag, std::string_view value);
// Appends a line of `depth` tabs and `text`, ended by CR LF.
void put_line(std::string& out, int depth, std::string_view text);

}  // namespace kelvbook::settings
