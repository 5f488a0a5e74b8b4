// Reading lists of versions 1 and 2 and writing them out as version 3.0 lists.
#include "kelvbook/document/old_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "kelvbook/document/number_text.h"
#include "kelvbook/document/safe_save.h"

namespace kelvbook {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- the token stream ----

bool old_list_stream::at_line_end(std::size_t pos) const {
  // A lone '\r' is ordinary text; only "\n" or the pair "\r\n" ends a line. The pos + 1 test keeps
  // a '\r' at the very end of the data from being read past.
  return pos < data_.size() &&
         (data_[pos] == '\n' || (data_[pos] == '\r' && pos + 1 < data_.size() && data_[pos + 1] == '\n'));
}

void old_list_stream::skip_space() {
  while (pos_ < data_.size() && is_space(data_[pos_])) ++pos_;
}

bool old_list_stream::only_space_left() const {
  for (std::size_t p = pos_; p < data_.size(); ++p)
    if (!is_space(data_[p])) return false;
  return true;
}

// Skips space, line breaks included, then takes one character. A failure sets failed_, after which
// each read of the stream is refused, so callers may chain reads and test once at the end.
std::optional<char> old_list_stream::letter() {
  if (failed_) return std::nullopt;
  skip_space();
  if (pos_ >= data_.size()) {
    failed_ = true;
    return std::nullopt;
  }
  return data_[pos_++];
}

// Stops at the first character that is not a digit, which is no error here: "12D" gives 12, and
// the next letter() gives 'D'.
std::optional<int> old_list_stream::integer() {
  if (failed_) return std::nullopt;
  skip_space();
  std::size_t p = pos_;
  bool negative = false;
  if (p < data_.size() && (data_[p] == '+' || data_[p] == '-')) negative = data_[p++] == '-';
  const std::size_t digits = p;
  long long value = 0;
  bool overflow = false;
  while (p < data_.size() && is_decimal_digit(data_[p])) {
    if (!overflow) {
      value = value * 10 + (data_[p] - '0');
      // 2147483648 passes for now, since negated it is the smallest int. Once overflow is set,
      // further digits are only stepped over, which keeps value itself in range.
      if (value > 2147483648LL) overflow = true;
    }
    ++p;
  }
  if (p == digits) {
    failed_ = true;
    return std::nullopt;
  }
  pos_ = p;
  if (negative) value = -value;
  if (overflow || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    failed_ = true;
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<double> old_list_stream::number() {
  if (failed_) return std::nullopt;
  skip_space();
  std::size_t p = pos_;
  if (p < data_.size() && (data_[p] == '+' || data_[p] == '-')) ++p;
  std::size_t mantissa_digits = 0;
  while (p < data_.size() && is_decimal_digit(data_[p])) ++p, ++mantissa_digits;
  if (p < data_.size() && data_[p] == '.') {
    ++p;
    while (p < data_.size() && is_decimal_digit(data_[p])) ++p, ++mantissa_digits;
  }
  if (mantissa_digits == 0) {
    failed_ = true;
    return std::nullopt;
  }
  if (p < data_.size() && (data_[p] == 'e' || data_[p] == 'E')) {
    // The exponent counts only when a digit follows: "12e3" reads as 12000, while "12exe" reads as
    // 12 and leaves "exe" for the next field.
    std::size_t e = p + 1;
    if (e < data_.size() && (data_[e] == '+' || data_[e] == '-')) ++e;
    if (e < data_.size() && is_decimal_digit(data_[e])) {
      while (e < data_.size() && is_decimal_digit(data_[e])) ++e;
      p = e;
    }
  }
  std::string_view text = data_.substr(pos_, p - pos_);
  pos_ = p;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value)) {
    failed_ = true;
    return std::nullopt;
  }
  return value;
}

bool old_list_stream::skip() {
  if (failed_) return false;
  if (pos_ >= data_.size()) {
    failed_ = true;
    return false;
  }
  // A "\r\n" pair is one step, so the separator between two fields may be a single character or
  // either kind of line end.
  pos_ += at_line_end(pos_) && data_[pos_] == '\r' ? 2 : 1;
  return true;
}

// Takes at most limit bytes, leading blanks included, and stops in front of a line end without
// consuming it; callers skip() that before the next text. A text of no bytes is a failure.
std::optional<std::string> old_list_stream::line(std::size_t limit) {
  if (failed_) return std::nullopt;
  std::size_t p = pos_;
  while (p < data_.size() && p - pos_ < limit && !at_line_end(p)) ++p;
  if (p == pos_) {
    failed_ = true;
    return std::nullopt;
  }
  std::string taken(data_.substr(pos_, p - pos_));
  pos_ = p;
  return taken;
}

// ---- version test ----

old_list_kind old_list_version(std::string_view data) {
  old_list_stream in(data);
  const std::optional<char> first = in.letter();
  if (!first) return old_list_kind::none;
  if (*first == 'c' || *first == 'i') return old_list_kind::version1;
  if (*first == 'v') {
    const std::optional<double> version = in.number();
    if (version && *version == 2) return old_list_kind::version2;
  }
  return old_list_kind::none;
}

// ---- conversion ----

namespace {

// One series as read: letters are translated and texts trimmed only on writing. file_rows tells
// how many rows still wait in the stream behind the series.
struct old_series {
  std::string title;
  int listed = 0;
  int total = 0;
  std::string type;
  int file_rows = 0;
  char quality = 0;
  std::vector<char> dubs;
  std::vector<char> subs;
  char location = 0;
  int comment_count = 0;
  char link_flag = 0;
  std::string link;
  std::string comment1;
  std::string comment2;
  std::string group;
};

struct old_file_row {
  std::string title;
  double size = 0;
  std::string extension;
  std::string crc32;
  std::string sha1;
};

// The defaults describe a list without a "v" header. The header letter alone picks the wider text
// fields, but the language lists also need the number: "v1.5" has wide fields and a single dub
// letter.
struct format {
  bool version2 = false;
  double version = 0;
  bool language_lists() const { return version2 && version >= 2; }
};

// Reads one series without its file rows (the marker letter already taken); false as
// soon as a read fails.
bool read_series(old_list_stream& in, const format& f, old_series& s) {
  // The text, number and letter helpers store a value only when the read succeeded, then report
  // the state of the stream, so the || chains below stop at the first field that fails.
  auto text = [&](std::size_t limit, std::string& into) {
    if (auto v = in.line(limit)) into = std::move(*v);
    return !in.failed();
  };
  auto number = [&](int& into) {
    if (auto v = in.integer()) into = *v;
    return !in.failed();
  };
  auto letter = [&](char& into) {
    if (auto v = in.letter()) into = *v;
    return !in.failed();
  };
  auto letters = [&](int n, std::vector<char>& into) {
    // A count of zero or less reads nothing and succeeds. Letters are appended one at a time
    // instead of reserving n, so a huge count in the data ends at the first failed read.
    for (int i = 0; i < n; ++i) {
      auto v = in.letter();
      if (!v) return false;
      into.push_back(*v);
    }
    return true;
  };
  // skip() steps over the one separator behind the marker letter. line() would take it as the
  // first byte of the title, or fail on it if it is a line end.
  if (!in.skip() || !text(45, s.title)) return false;
  if (!number(s.listed) || !number(s.total) || !in.skip()) return false;
  if (!text(f.version2 ? 25 : 10, s.type)) return false;
  if (!number(s.file_rows) || !letter(s.quality) || !in.skip()) return false;
  if (!text(f.version2 ? 45 : 15, s.group)) return false;
  if (f.language_lists()) {
    int n = 0, m = 0;
    if (!number(n) || !letters(n, s.dubs) || !number(m) || !letters(m, s.subs)) return false;
  } else {
    char dub = 0;
    if (!letter(dub)) return false;
    s.dubs.push_back(dub);
  }
  if (!letter(s.location) || !number(s.comment_count) || !letter(s.link_flag)) return false;
  if (f.version2) {
    // Version 2 has one more integer here. Its value is dropped, but it must be read, or the next
    // letter() would take its first digit as a marker.
    int ignored = 0;
    if (!number(ignored)) return false;
  }
  char marker = 0;
  // The order is fixed: link, first comment, second comment, each present only if its flag or
  // count says so and each led by a marker letter of its own.
  if (s.link_flag == 'Y' && (!letter(marker) || !in.skip() || !text(119, s.link))) return false;
  if (s.comment_count >= 1 && (!letter(marker) || !in.skip() || !text(119, s.comment1))) return false;
  if (s.comment_count >= 2 && (!letter(marker) || !in.skip() || !text(119, s.comment2))) return false;
  return true;
}

bool read_file_row(old_list_stream& in, old_file_row& r) {
  int ignored = 0;
  char marker = 0;
  auto text = [&](std::size_t limit, std::string& into) {
    if (auto v = in.line(limit)) into = std::move(*v);
    return !in.failed();
  };
  // Results go untested between the texts because a failure sticks: the next skip() returns false.
  // The return value covers the last letter, so a row without it counts as not read.
  if (auto v = in.integer()) ignored = *v;
  if (!in.skip() || !text(100, r.title)) return false;
  if (auto v = in.number()) r.size = *v;
  if (!in.skip() || !text(5, r.extension)) return false;
  if (auto v = in.integer()) ignored = *v;
  if (!in.skip() || !text(8, r.crc32)) return false;
  if (auto v = in.letter()) marker = *v;
  if (!in.skip() || !text(60, r.sha1)) return false;
  if (auto v = in.letter()) marker = *v;
  (void)ignored;
  (void)marker;
  return !in.failed();
}

// The character at `i`, or the zero byte of the cleared field past the text's end.
char at(const std::string& s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

class list_out {
 public:
  explicit list_out(std::string& out) : out_(out) {}
  void line(int depth, std::string_view text) {
    out_.append(static_cast<std::size_t>(depth), '\t');
    out_ += text;
    out_ += "\r\n";
  }
  void element(int depth, std::string_view tag, std::string_view value) {
    out_.append(static_cast<std::size_t>(depth), '\t');
    out_ += '<';
    out_ += tag;
    out_ += '>';
    // Line breaks become blanks so that an element stays on one line. A lone '\r' can get here,
    // since line() does not stop at it.
    for (char c : value) out_ += (c == '\r' || c == '\n') ? ' ' : c;
    out_ += "</";
    out_ += tag;
    out_ += ">\r\n";
  }
  void number(int depth, std::string_view tag, long long value) { element(depth, tag, int_to_text(value)); }

 private:
  std::string& out_;
};

std::string_view quality_text(char c) {
  switch (c) {
    case 'D':
      return "DvD-Rip";
    case 'S':
      return "Sat-Rip";
    case 'T':
      return "TV-Rip";
    default:
      return "";
  }
}

std::string_view location_text(char c) {
  switch (c) {
    case 'C':
      return "CD(s)";
    case 'D':
      return "DvD(s)";
    case 'H':
      return "Hard drive";
    default:
      return "";
  }
}

// Position of the language in the program's language list; -1 for an unknown letter.
int language_number(char c) {
  switch (c) {
    case 'C':
      return 2;
    case 'D':
      return 7;
    case 'E':
      return 31;
    case 'F':
      return 11;
    case 'G':
      return 12;
    case 'I':
      return 8;
    case 'J':
      return 19;
    case 'P':
      return 25;
    default:
      return -1;
  }
}

// The size as a whole number, the fraction cut off toward zero.
std::string whole_number_text(double size) {
  const double whole = std::trunc(size);
  if (whole == 0) return "0";
  // Below 9e18 the value fits a long long, so the cast is defined. Greater sizes are printed
  // straight from the double, whose largest value has 309 digits and fits the buffer.
  if (std::fabs(whole) < 9e18) return int_to_text(static_cast<long long>(whole));
  char digits[400];
  auto res = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  return std::string(digits, res.ptr);
}

void write_file_row(list_out& out, const old_file_row& r) {
  out.line(3, "<file>");
  out.element(4, "file:title", trim_view(r.title));
  if (at(r.extension, 0) != ' ' && at(r.extension, 2) != ' ') out.element(4, "file:extension", trim_view(r.extension));
  if (r.size != 0) out.element(4, "file:size", whole_number_text(r.size));
  if (r.crc32.rfind("0x", 0) != 0) out.element(4, "file:crc32", trim_view(r.crc32));
  const char first = at(r.sha1, 0);
  if (first != 'X' && first != ' ' && at(r.sha1, 2) != 'X' && r.sha1.size() > 10)
    out.element(4, "file:sha1", trim_view(r.sha1));
  out.line(3, "</file>");
}

// Writes the series and reads its file rows on the way; false when a file row did not
// read completely (the rows before it are written, it and the rest are not).
bool write_series(list_out& out, old_list_stream& in, const old_series& s, const list_date& today) {
  out.line(1, "<series>");
  // Only three leading blanks leave the title out. A title of just two blanks still gets its
  // element, because at() gives a zero byte for the third.
  if (!(at(s.title, 0) == ' ' && at(s.title, 1) == ' ' && at(s.title, 2) == ' '))
    out.element(2, "series:title", trim_view(s.title));
  if (!(at(s.group, 0) == ' ' && at(s.group, 2) == ' ')) out.element(2, "series:group", trim_view(s.group));
  if (s.total != 0) out.number(2, "series:total", s.total);
  if (s.listed != 0) out.number(2, "series:listed", s.listed);
  if (!(at(s.type, 0) == ' ' && at(s.type, 1) == ' ')) out.element(2, "series:type", trim_view(s.type));
  out.element(2, "series:quality", quality_text(s.quality));
  for (char c : s.dubs)
    if (int n = language_number(c); n >= 0) out.number(2, "series:dub", n);
  for (char c : s.subs)
    if (int n = language_number(c); n >= 0) out.number(2, "series:sub", n);
  if (s.link_flag == 'Y') out.element(2, "series:link", trim_view(s.link));
  if (s.comment_count >= 1) out.element(2, "series:comment", trim_view(s.comment1));
  if (s.comment_count >= 2) out.element(2, "series:comment", trim_view(s.comment2));
  out.element(2, "series:location", location_text(s.location));
  for (std::string_view tag : {"series:date_added", "series:date_modified"}) {
    out.line(2, "<" + std::string(tag) + ">");
    out.line(3, "<date>");
    out.number(4, "date:day", today.day);
    out.number(4, "date:month", today.month);
    out.number(4, "date:year", today.year);
    out.line(3, "</date>");
    out.line(2, "</" + std::string(tag) + ">");
  }
  bool complete = true;
  // The stream stands at the first row only directly after read_series, so nothing may be read in
  // between. Rows are written as they are read and never held together.
  if (s.file_rows > 0) {
    out.line(2, "<series:files>");
    for (int i = 0; i < s.file_rows; ++i) {
      old_file_row row;
      if (!read_file_row(in, row)) {
        // Leaves the loop, not the function, so that the closing tags below are still written.
        complete = false;
        break;
      }
      write_file_row(out, row);
    }
    out.line(2, "</series:files>");
  }
  out.line(1, "</series>");
  return complete;
}

}  // namespace

// Runs one stream from front to back: marker letter, series, its file rows, next marker letter.
// Output goes straight into result.text, so what was converted before a failure is kept, and
// stopped_at_series gives the number, counted from 1, of the series where reading ended.
old_list_conversion convert_old_list(std::string_view data, const list_date& today) {
  old_list_conversion result;
  std::string& text = result.text;
  list_out out(text);
  out.line(0, "<Ostrig>");
  out.line(1, "<version>3.0</version>");

  old_list_stream in(data);
  format f;
  std::optional<char> first = in.letter();
  bool header_cut = false;
  if (first && *first == 'v') {
    f.version2 = true;
    if (auto v = in.number())
      f.version = *v;
    else
      header_cut = true;  // "v" without its version number
    first = in.letter();
  }
  bool at_marker = first.has_value();
  // The failed number() makes the letter() after it fail too, so the loop does not run and no
  // series is written.
  if (header_cut) result.stopped_at_series = 1;
  while (at_marker) {
    old_series s;
    if (!read_series(in, f, s)) {
      // Nothing of this series was written: with 3 written it is number 4. A failed file row,
      // below, leaves a series already written and counted, so there 4 written means stopped at 4.
      result.stopped_at_series = result.series_written + 1;
      break;
    }
    ++result.series_written;
    if (!write_series(out, in, s, today)) {
      result.stopped_at_series = result.series_written;
      break;
    }
    at_marker = in.letter().has_value();  // fails only at the end of the data
  }
  out.line(0, "</Ostrig>");
  return result;
}

// ---- files ----

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool has_a = ::stat(a.c_str(), &sa) == 0;
  const bool has_b = ::stat(b.c_str(), &sb) == 0;
  // stat follows symbolic links, so a link and its target, or two hard links, are the same file
  // here.
  if (has_a && has_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (has_a != has_b) return false;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  if (ea || eb) return a == b;
  return ca == cb;
}

namespace {
constexpr std::size_t old_list_max_bytes = 256u << 20;
}

bool read_old_list_file(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  // no blocking on a FIFO: only regular files are read
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > old_list_max_bytes) {
    ::close(fd);
    error = path + " is too large for a list";
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Built before close(), which may change errno.
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    // The size from fstat may be out of date if the file grows while it is read, so the limit is
    // held here too.
    if (bytes.size() + static_cast<std::size_t>(n) > old_list_max_bytes) {
      ::close(fd);
      bytes.clear();
      error = path + " is too large for a list";
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

old_list_file_result convert_old_list_file(const std::string& input, const std::string& output,
                                           const list_date& today) {
  old_list_file_result result;
  // Comes before any reading or writing, since saving would replace the old list with the
  // converted one.
  if (same_file(input, output)) {
    result.message = "The input and the output are the same file.";
    return result;
  }
  std::string bytes;
  std::string error;
  if (!read_old_list_file(input, bytes, error)) {
    result.message = "The old list could not be read: " + error;
    return result;
  }
  old_list_conversion converted = convert_old_list(bytes, today);
  result.series_written = converted.series_written;
  // A list that stopped early is still saved and ok still becomes true; a caller learns of the cut
  // only from this field.
  result.stopped_at_series = converted.stopped_at_series;
  if (safe_save_result saved = safe_save(output, converted.text); !saved) {
    result.message = "The converted list could not be written: " + saved.error;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace kelvbook
