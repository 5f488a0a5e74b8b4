// The element-per-line convention shared by the list file, the settings files and the
// language files: splitting one line into its tag and value, and cutting a file's bytes
// into lines (split at LF, a CR before it dropped, each line read up to a length limit
// with the rest of an over-long line discarded so the following lines stay aligned).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvbook {

// Characters of a line that readers take at most.
inline constexpr std::size_t line_limit_default = 9998;  // lists, languages, most settings
inline constexpr std::size_t line_limit_short = 998;     // drawGrid.xml, window.xml

// Removes from `rest` everything up to and including the first ">" and returns the tag:
// the text between the first "<" and that ">" (everything before ">" when there is no
// "<"; empty when there is no ">").
std::string xml_line_tag(std::string& rest);

// The part of `rest` before the first "</" + tag + ">"; empty when that is missing.
std::string xml_line_value(const std::string& rest, const std::string& tag);

// Splits one line (without its line end) into tag and value. Never fails; no trimming.
void parse_xml_line(const std::string& line, std::string& tag, std::string& value);

// The same split without copies; the views point into `line`.
void parse_xml_line_view(std::string_view line, std::string_view& tag, std::string_view& value);

// A source of lines: each line without its line end, cut at a limit.
class line_source {
 public:
  virtual ~line_source() = default;
  // The next line; false at the end. The view stays valid until the next call.
  virtual bool next(std::string_view& line) = 0;
  // 1-based number of the line last returned.
  virtual std::size_t line_number() const = 0;
  // The next line split into tag and value (parse_xml_line_view); false at the end. The
  // views stay valid until the next call.
  virtual bool next_element(std::string_view& tag, std::string_view& value) {
    std::string_view line;
    if (!next(line)) return false;
    parse_xml_line_view(line, tag, value);
    return true;
  }
};

// Cuts a buffer into lines. The views point into the buffer, which must outlive them.
class text_lines : public line_source {
 public:
  explicit text_lines(std::string_view data, std::size_t limit = line_limit_default) : data_(data), limit_(limit) {}

  // The next line without its line end; false at the end of the data. A final line
  // without a line end counts as a line; an empty buffer has none.
  bool next(std::string_view& line) override;

  // The usual element line split straight from the data, as file_lines does; any other line
  // goes through next() and parse_xml_line_view.
  bool next_element(std::string_view& tag, std::string_view& value) override;

  // 1-based number of the line last returned by next().
  std::size_t line_number() const override { return line_number_; }
  // True when the line last returned was cut at the limit.
  bool last_was_cut() const { return last_cut_; }
  // Bytes of the data consumed so far: where the next line starts.
  std::size_t offset() const { return pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  std::size_t limit_;
  std::size_t line_number_ = 0;
  bool last_cut_ = false;
};

// Reads a file line by line through a small buffer, so that large files need no
// memory of their size. Lines follow the same rules as text_lines.
class file_lines : public line_source {
 public:
  explicit file_lines(std::size_t limit = line_limit_default) : limit_(limit) {}
  ~file_lines() override;
  file_lines(const file_lines&) = delete;
  file_lines& operator=(const file_lines&) = delete;

  // False (with a reason in error()) when the file cannot be opened.
  bool open(const std::string& path);
  // Reads the bytes [from, to) of a file already open as `fd` (named `path` in reasons), which
  // stays open and may be read by others at the same time; `to` may lie past the end, as
  // std::string_view::npos does for "to the end".
  void open_range(int fd, const std::string& path, std::size_t from, std::size_t to);
  bool next(std::string_view& line) override;
  // Takes the usual element line straight from the buffer, finding its end while it
  // splits it; any other line goes through next() and parse_xml_line_view.
  bool next_element(std::string_view& tag, std::string_view& value) override;
  std::size_t line_number() const override { return line_number_; }
  // True when the line last returned was cut at the limit.
  bool last_was_cut() const { return last_cut_; }
  // Set when reading failed part-way; next() then returns false.
  const std::string& error() const { return error_; }
  // The file's size when it was opened (0 for what has no size, such as a pipe).
  std::size_t file_size() const { return file_size_; }
  // Offset in the file of the first byte not consumed yet: where the next line starts.
  std::size_t offset() const { return read_to_ - (end_ - begin_); }
  // The file ended before the end of the range (it became shorter since it was measured).
  bool ended_early() const { return ended_early_; }
  // The descriptor read from, -1 when none is open.
  int descriptor() const { return fd_; }

 private:
  bool fill();
  void close_file();

  int fd_ = -1;
  bool own_fd_ = false;
  std::size_t read_to_ = 0;                       // offset of the byte after the last one read
  std::size_t stop_ = std::string_view::npos;     // offset where the range ends
  bool ended_early_ = false;
  std::size_t file_size_ = 0;
  std::size_t limit_;
  std::string buffer_;
  std::size_t begin_ = 0;  // unread data lies in buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  std::size_t line_number_ = 0;
  bool last_cut_ = false;
  std::string error_;
  std::string path_;
};

// Opens a regular file for reading (never waiting on a FIFO); folders, devices, FIFOs and
// sockets are refused with a reason. Returns the descriptor, or -1 with `error` set.
int open_regular_file(const std::string& path, std::string& error);

// Reads a whole file of at most `limit` bytes into `bytes`. False (with a reason in `error`)
// when it cannot be opened, is no regular file, is larger than the limit, cannot be read or
// does not fit in memory. Paths are in the file system's encoding.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error, std::size_t limit);

// The limit as the reason of a refusal names it: "4 MiB", "600 bytes".
std::string byte_limit_text(std::size_t limit);

}  // namespace kelvbook
