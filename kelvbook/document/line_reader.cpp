#include "kelvbook/document/line_reader.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvbook {

namespace {

// Position of the closing text "</" + tag + ">" in rest, or npos. Lines are short, so
// plain loops beat library searches here.
std::size_t find_closing(std::string_view rest, std::string_view tag) {
  const std::size_t need = tag.size() + 3;
  if (rest.size() < need) return std::string_view::npos;
  const char* p = rest.data();
  const char* const last = p + (rest.size() - need);  // the latest place a match can start
  const char* at = p;
  while (at <= last) {
    const void* lt = std::memchr(at, '<', static_cast<std::size_t>(last - at) + 1);
    if (!lt) return std::string_view::npos;
    at = static_cast<const char*>(lt);
    if (at[1] == '/' && at[2 + tag.size()] == '>' && (tag.empty() || std::memcmp(at + 2, tag.data(), tag.size()) == 0))
      return static_cast<std::size_t>(at - p);
    ++at;
  }
  return std::string_view::npos;
}

std::string_view tag_of(std::string_view line, std::string_view& rest) {
  const void* found = line.empty() ? nullptr : std::memchr(line.data(), '>', line.size());
  if (!found) {
    rest = line;
    return {};
  }
  const std::size_t gt = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
  rest = line.substr(gt + 1);
  std::size_t lt = 0;
  while (lt < gt && line[lt] != '<') ++lt;
  if (lt == gt) {
    // No "<" before the ">": the tag is everything before it, unless a "<" follows
    // later, which makes it empty.
    if (rest.find('<') != std::string_view::npos) return {};
    return line.substr(0, gt);
  }
  return line.substr(lt + 1, gt - lt - 1);
}

}  // namespace

std::string xml_line_tag(std::string& rest) {
  std::string_view after;
  std::string tag(tag_of(rest, after));
  rest = std::string(after);
  return tag;
}

std::string xml_line_value(const std::string& rest, const std::string& tag) {
  std::size_t at = find_closing(rest, tag);
  if (at == std::string_view::npos) return {};
  return rest.substr(0, at);
}

namespace {

// Position of the first byte `c` in p[from, n), or n. Sixteen bytes per step where the
// processor has the vector instructions, never reading outside p[0, n).
inline std::size_t find_byte(const char* p, std::size_t from, std::size_t n, char c) {
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  for (; from + 16 <= n; from += 16) {
    const int mask =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)), needle));
    if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (from < n && p[from] != c) ++from;
  return from;
}

// Position of the first byte other than a tab in p[0, n), or n.
inline std::size_t skip_tabs(const char* p, std::size_t n) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t');
  for (; at + 16 <= n; at += 16) {
    const int tabs = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), tab));
    if (tabs != 0xFFFF) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(~tabs)));
  }
#endif
  while (at < n && p[at] == '\t') ++at;
  return at;
}

// Position of the first byte that is `a` or `b` in p[from, n), or n.
inline std::size_t find_either(const char* p, std::size_t from, std::size_t n, char a, char b) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  for (; from + 16 <= n; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second)));
    if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (from < n && p[from] != a && p[from] != b) ++from;
  return from;
}

}  // namespace

void parse_xml_line_view(std::string_view line, std::string_view& tag, std::string_view& value) {
  // The common shape first: indenting tabs, "<", the tag, ">", and either nothing or the
  // value followed by the closing text at the line's end, with no "<" in the value. Each
  // byte is looked at once; every other line takes the general way below.
  const char* const p = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && p[i] == '\t') ++i;
  if (i < n && p[i] == '<') {
    const std::size_t gt = find_byte(p, i + 1, n, '>');
    if (gt < n) {
      // The first "<" is at i and the first ">" at gt: the tag lies between them.
      tag = std::string_view(p + i + 1, gt - i - 1);
      const std::size_t start = gt + 1;
      if (start == n) {
        value = {};
        return;
      }
      const std::size_t need = tag.size() + 3;
      const std::size_t close = n - need;
      if (n >= start + need && p[close] == '<' && p[close + 1] == '/' && p[n - 1] == '>' &&
          std::memcmp(p + close + 2, tag.data(), tag.size()) == 0 && find_byte(p, start, close, '<') == close) {
        value = std::string_view(p + start, close - start);
        return;
      }
    }
  }
  std::string_view rest;
  tag = tag_of(line, rest);
  std::size_t at = find_closing(rest, tag);
  value = at == std::string_view::npos ? std::string_view{} : rest.substr(0, at);
}

void parse_xml_line(const std::string& line, std::string& tag, std::string& value) {
  std::string rest = line;
  tag = xml_line_tag(rest);
  value = xml_line_value(rest, tag);
}

bool text_lines::next(std::string_view& line) {
  if (pos_ >= data_.size()) return false;
  const char* start = data_.data() + pos_;
  std::size_t left = data_.size() - pos_;
  const void* nl = std::memchr(start, '\n', left);
  std::size_t length = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : left;
  pos_ += nl ? length + 1 : length;
  if (length > 0 && start[length - 1] == '\r') --length;
  last_cut_ = length > limit_;
  if (last_cut_) length = limit_;
  line = std::string_view(start, length);
  ++line_number_;
  return true;
}

namespace {
constexpr std::size_t file_buffer_size = 1 << 18;
// Bytes the element split looks at in one step, and the bytes past them it may read.
constexpr std::size_t window_bytes = 64 + 16;
}  // namespace

file_lines::~file_lines() { close_file(); }

void file_lines::close_file() {
  if (fd_ >= 0 && own_fd_) ::close(fd_);
  fd_ = -1;
  own_fd_ = false;
}

int open_regular_file(const std::string& path, std::string& error) {
  // Without blocking, so that a FIFO without a writer cannot stop the program in open().
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    error = path + (folder ? " is a folder" : " is not a regular file");
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool file_lines::open(const std::string& path) {
  close_file();
  path_ = path;
  error_.clear();
  const int fd = open_regular_file(path, error_);
  if (fd < 0) return false;
  open_range(fd, path, 0, std::string_view::npos);
  own_fd_ = true;
  struct stat st {};
  file_size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  return true;
}

void file_lines::open_range(int fd, const std::string& path, std::size_t from, std::size_t to) {
  close_file();
  fd_ = fd;
  path_ = path;
  read_to_ = from;
  stop_ = to;
  ended_early_ = false;
  file_size_ = 0;
  buffer_.resize(file_buffer_size);
  begin_ = end_ = 0;
  eof_ = false;
  line_number_ = 0;
  last_cut_ = false;
  error_.clear();
}

// Moves the unread rest to the front and reads more after it; false when nothing
// more could be read.
bool file_lines::fill() {
  if (eof_ || fd_ < 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  while (true) {
    std::size_t room = buffer_.size() - end_;
    if (stop_ != std::string_view::npos) room = std::min(room, stop_ > read_to_ ? stop_ - read_to_ : 0);
    if (room == 0) {
      eof_ = true;
      return false;
    }
    // At explicit offsets, so that several readers can share one descriptor.
    ssize_t n = ::pread(fd_, buffer_.data() + end_, room, static_cast<off_t>(read_to_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = "cannot read " + path_ + ": " + std::strerror(errno);
      eof_ = true;
      return false;
    }
    if (n == 0) {
      ended_early_ = stop_ != std::string_view::npos;
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    read_to_ += static_cast<std::size_t>(n);
    return true;
  }
}

bool file_lines::next(std::string_view& line) {
  if (!error_.empty()) return false;
  std::size_t scanned = 0;  // bytes of the current line already searched
  bool cut = false;
  while (true) {
    const char* start = buffer_.data() + begin_;
    const std::size_t left = end_ - begin_;
    const void* nl = scanned < left ? std::memchr(start + scanned, '\n', left - scanned) : nullptr;
    if (nl) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      begin_ += length + 1;
      if (!cut && length > 0 && start[length - 1] == '\r') --length;
      last_cut_ = cut || length > limit_;
      if (length > limit_) length = limit_;
      line = std::string_view(start, length);
      ++line_number_;
      return true;
    }
    // No line end yet. A line past the limit keeps only its first part: drop what
    // lies beyond it so the buffer never grows with one line.
    if (left > limit_ + 1) {
      end_ = begin_ + limit_ + 1;  // keep the kept part and one byte to tell the cut
      cut = true;
    }
    scanned = end_ - begin_;
    if (!fill()) {
      if (!error_.empty()) return false;
      if (end_ == begin_) return false;
      // The last line has no line end.
      start = buffer_.data() + begin_;
      std::size_t length = end_ - begin_;
      begin_ = end_;
      if (!cut && start[length - 1] == '\r') --length;
      last_cut_ = cut || length > limit_;
      if (length > limit_) length = limit_;
      line = std::string_view(start, length);
      ++line_number_;
      return true;
    }
  }
}

namespace {

#if defined(__SSE2__)
// Where the bytes that matter to an element line lie among the 64 bytes at p: bit k of each
// mask is set when p[k] is that byte.
struct window_masks {
  std::uint64_t tab = 0, open = 0, close = 0, line_end = 0;
};

inline window_masks masks_of_window(const char* p) {
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i open = _mm_set1_epi8('<');
  const __m128i close = _mm_set1_epi8('>');
  const __m128i line_end = _mm_set1_epi8('\n');
  window_masks m;
  for (int k = 0; k < 4; ++k) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    auto bits = [&](__m128i c) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, c)))) << (16 * k);
    };
    m.tab |= bits(tab);
    m.open |= bits(open);
    m.close |= bits(close);
    m.line_end |= bits(line_end);
  }
  return m;
}
#endif

// The bits of `mask` at and above `from` (below 64).
inline std::uint64_t from_bit(std::uint64_t mask, std::size_t from) { return mask & (~std::uint64_t{0} << from); }

// p[0, n) and q[0, n) hold the same bytes; up to eight bytes past both may be read.
inline bool same_tag(const char* p, const char* q, std::size_t n) {
  auto word = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  if (n < 8) {
    const std::uint64_t keep = (std::uint64_t{1} << (8 * n)) - 1;
    return ((word(p) ^ word(q)) & keep) == 0;
  }
  if (n <= 16) return word(p) == word(q) && word(p + n - 8) == word(q + n - 8);
  return std::memcmp(p, q, n) == 0;
}

}  // namespace

namespace {

// Splits the usual element line at the start of p[0, left) into tag and value, finding its line
// end on the way, and gives the bytes it takes with its line end; 0 when the line has another
// shape, ends beyond the data or exceeds `limit`, which the caller then reads line by line.
std::size_t split_usual_element(const char* const p, const std::size_t left, const std::size_t limit,
                                std::string_view& tag, std::string_view& value) {
#if defined(__SSE2__)
  // The usual line, well inside the data and ending within 64 bytes, is split from four
  // compares of its first 64 bytes: the tabs, "<", the tag up to ">", the value up to the next
  // "<" and the closing text right before the line end. Lines of any other shape take the way
  // below, which gives the same result.
  if (left >= window_bytes) {
    const window_masks m = masks_of_window(p);
    if (m.line_end != 0) {
      const std::size_t eol = static_cast<std::size_t>(__builtin_ctzll(m.line_end));
      const std::size_t i = static_cast<std::size_t>(__builtin_ctzll(~m.tab));  // not all tabs: a line end follows
      const std::uint64_t gts = i < eol ? from_bit(m.close, i + 1) : 0;
      if (((m.open >> i) & 1) != 0 && gts != 0 && static_cast<std::size_t>(__builtin_ctzll(gts)) < eol) {
        const std::size_t gt = static_cast<std::size_t>(__builtin_ctzll(gts));
        const std::size_t start = gt + 1;
        const std::uint64_t lts = from_bit(m.open, start);  // start <= eol < 64
        const std::size_t stop = lts != 0 ? static_cast<std::size_t>(__builtin_ctzll(lts)) : 64;
        const std::size_t size = gt - i - 1;
        std::size_t value_end = 0;
        bool usual = false;
        if (stop > eol) {
          value_end = start;  // nothing closes the tag: the value is empty
          usual = true;
        } else {
          // Where the closing ">" belongs; only a line end right after it is looked past.
          const std::size_t after = stop + 2 + size;
          usual = (eol == after + 1 || (eol == after + 2 && p[after + 1] == '\r')) && p[stop + 1] == '/' &&
                  p[after] == '>' && same_tag(p + stop + 2, p + i + 1, size);
          value_end = stop;
        }
        if (usual && eol <= limit) {
          const std::size_t length = eol > 0 && p[eol - 1] == '\r' ? eol - 1 : eol;
          if (length <= limit) {
            tag = std::string_view(p + i + 1, size);
            value = value_end > start ? std::string_view(p + start, value_end - start) : std::string_view{};
            return eol + 1;
          }
        }
      }
    }
  }
#endif
  // Within the data: tabs, "<", the tag up to ">", then either the line end or the value up to
  // the first "<", which must open the closing text, followed by the line end. The line end is
  // found on the way, so no byte is looked at twice.
  const std::size_t i = skip_tabs(p, left);
  if (i < left && p[i] == '<') {
    const std::size_t gt = find_either(p, i + 1, left, '>', '\n');
    if (gt < left && p[gt] == '>') {
      const std::size_t start = gt + 1;
      const std::size_t stop = find_either(p, start, left, '<', '\n');
      std::size_t eol = left;  // the line feed ending the line, when found
      std::size_t value_end = 0;
      if (stop < left && p[stop] == '\n') {
        // No "<" after the tag: nothing closes it, the value is empty.
        eol = stop;
        value_end = start;
      } else if (stop < left) {
        const std::size_t size = gt - i - 1;
        const std::size_t after = stop + 2 + size;  // where the closing ">" belongs
        if (after + 1 < left && p[stop + 1] == '/' && std::memcmp(p + stop + 2, p + i + 1, size) == 0 &&
            p[after] == '>') {
          if (p[after + 1] == '\n')
            eol = after + 1;
          else if (p[after + 1] == '\r' && after + 2 < left && p[after + 2] == '\n')
            eol = after + 2;
          value_end = stop;
        }
      }
      if (eol < left && eol <= limit) {
        std::size_t length = eol;
        if (length > 0 && p[length - 1] == '\r') --length;
        if (length <= limit) {
          tag = std::string_view(p + i + 1, gt - i - 1);
          value = value_end > start ? std::string_view(p + start, value_end - start) : std::string_view{};
          return eol + 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

bool file_lines::next_element(std::string_view& tag, std::string_view& value) {
  if (error_.empty()) {
    const std::size_t taken = split_usual_element(buffer_.data() + begin_, end_ - begin_, limit_, tag, value);
    if (taken != 0) {
      begin_ += taken;
      last_cut_ = false;
      ++line_number_;
      return true;
    }
  }
  std::string_view line;
  if (!next(line)) return false;
  parse_xml_line_view(line, tag, value);
  return true;
}

bool text_lines::next_element(std::string_view& tag, std::string_view& value) {
  if (pos_ < data_.size()) {
    const std::size_t taken = split_usual_element(data_.data() + pos_, data_.size() - pos_, limit_, tag, value);
    if (taken != 0) {
      pos_ += taken;
      last_cut_ = false;
      ++line_number_;
      return true;
    }
  }
  std::string_view line;
  if (!next(line)) return false;
  parse_xml_line_view(line, tag, value);
  return true;
}

std::string byte_limit_text(std::size_t limit) {
  if (limit >= (1u << 20) && limit % (1u << 20) == 0) return std::to_string(limit >> 20) + " MiB";
  return std::to_string(limit) + " bytes";
}

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error, std::size_t limit) {
  bytes.clear();
  int fd = open_regular_file(path, error);
  if (fd < 0) return false;
  auto refuse = [&](std::string why) {
    error = std::move(why);
    ::close(fd);
    bytes.clear();
    bytes.shrink_to_fit();
    return false;
  };
  const std::string too_large = path + " is larger than " + byte_limit_text(limit) + ".";
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<std::uint64_t>(st.st_size) > limit) return refuse(too_large);
  }
  try {
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    while (true) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return refuse("cannot read " + path + ": " + std::strerror(errno));
      }
      if (n == 0) break;
      // a file that grows while it is read is held to the limit too
      if (bytes.size() + static_cast<std::size_t>(n) > limit) return refuse(too_large);
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory to read " + path + ".");
  }
  ::close(fd);
  return true;
}

}  // namespace kelvbook
