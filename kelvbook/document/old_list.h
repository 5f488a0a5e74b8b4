// Lists of the older versions 1 and 2: a positional text format of length-limited lines
// and bare tokens, read with a small token stream, and their conversion into a version
// 3.0 list file. No window code; the conversion frame calls these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// The token stream an old list is read with. Line ends are LF; a CR before an LF belongs
// to the line end (lists written on Windows read like those written elsewhere). Once any
// read fails the stream stays failed and every later read yields nothing.
class old_list_stream {
 public:
  explicit old_list_stream(std::string_view data) : data_(data) {}

  // Skips white space, then takes one character.
  std::optional<char> letter();
  // Skips white space, then an optionally signed decimal integer within 32 bits.
  std::optional<int> integer();
  // Skips white space, then a decimal number with optional fraction and exponent ("."
  // whatever the locale).
  std::optional<double> number();
  // Takes exactly one character (a CR LF pair counts as one line end).
  bool skip();
  // Takes the characters up to the next line end, at most `limit` of them; the line end
  // and the characters beyond the limit stay. Taking none fails the stream.
  std::optional<std::string> line(std::size_t limit);

  bool failed() const { return failed_; }
  // Nothing but white space is left (the stream itself may have failed or not).
  bool only_space_left() const;

 private:
  bool at_line_end(std::size_t pos) const;
  void skip_space();

  std::string_view data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

enum class old_list_kind { none, version1, version2 };

// The test of the input choice: the first non-blank character is "c" or "i" (version 1),
// or it is "v" followed by the number 2 exactly (version 2).
old_list_kind old_list_version(std::string_view data);

struct old_list_conversion {
  std::string text;           // the version 3.0 list file, every line ending in CR LF
  int series_written = 0;     // the series that made it into `text`
  int stopped_at_series = 0;  // 1-based number of the series the reading stopped in; 0 when it read to the end
};

// Converts the bytes of an old list. Every series whose fields read completely is
// written, with the file rows that read completely; the first read that fails inside a
// series ends the conversion there and names that series. `today` is the date added and
// modified of every series.
old_list_conversion convert_old_list(std::string_view data, const list_date& today);

// The two paths name one and the same file (same device and inode; for a file that does
// not exist yet, the same canonical path), whatever their spelling.
bool same_file(const std::string& a, const std::string& b);

// Reads an old list for the tests above: regular files only, at most `max_bytes`.
bool read_old_list_file(const std::string& path, std::string& bytes, std::string& error);

struct old_list_file_result {
  bool ok = false;      // the output was written
  std::string message;  // English reason when not ok
  int series_written = 0;
  int stopped_at_series = 0;  // see old_list_conversion
};

// Reads the whole input, converts it and saves the output through safe_save. Refuses
// when input and output are the same file, so the input is never replaced.
old_list_file_result convert_old_list_file(const std::string& input, const std::string& output, const list_date& today);

}  // namespace kelvbook
