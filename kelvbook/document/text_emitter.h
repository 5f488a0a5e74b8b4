// A text built line by line in one buffer, for the writers of the list file and the XML
// export. Lines go into a buffer that grows and is never cleared: its bytes are written once,
// by the lines, and the text is the first size() of them. Short pieces go in as whole words,
// which may write up to `slack` bytes past a piece into room that the next piece takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kelvbook {

class text_emitter {
 public:
  explicit text_emitter(std::size_t capacity) : buffer_(capacity + slack, '\0') {}

  std::string_view text() const { return {buffer_.data(), size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // The text as a string of its own; the emitter is empty afterwards.
  std::string take() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }

  // `depth` tabs, the text and CR LF.
  void line(int depth, std::string_view text) {
    char* p = grow(static_cast<std::size_t>(depth) + text.size() + 2);
    p = put_tabs(p, depth);
    p = put(p, text);
    p[0] = '\r';
    p[1] = '\n';
  }

  // Makes room for n more bytes at the end and returns where they start; the n bytes must
  // then be written with put, put_tabs or by hand.
  char* grow(std::size_t n) {
    const std::size_t at = size_;
    if (buffer_.size() < at + n + slack) buffer_.resize(std::max(buffer_.size() * 2, at + n + slack));
    size_ = at + n;
    return buffer_.data() + at;
  }

  static char* put(char* p, std::string_view text) {
    const std::size_t n = text.size();
    const char* s = text.data();
    if (n > 16) {
      std::memcpy(p, s, n);
    } else if (n >= 8) {  // two words that may overlap
      std::memcpy(p, s, 8);
      std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(p, s, 4);
      std::memcpy(p + n - 4, s + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) p[i] = s[i];
    }
    return p + n;
  }

  static char* put_tabs(char* p, int depth) {
    static constexpr char tabs[slack + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    if (depth <= static_cast<int>(slack)) {
      std::memcpy(p, tabs, slack);
      return p + depth;
    }
    for (int i = 0; i < depth; ++i) *p++ = '\t';
    return p;
  }

 private:
  static constexpr std::size_t slack = 16;

  std::string buffer_;
  std::size_t size_ = 0;
};

}  // namespace kelvbook
