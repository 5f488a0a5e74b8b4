#include <charconv>
#include <cstring>

#include "xfile_error.h"
#include "xfile_lexer.h"

namespace pelagor::xfile {

namespace {

bool nameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool numberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

}  // namespace

TextLexer::TextLexer(std::span<const std::uint8_t> body, std::size_t, int firstLine)
    : begin_(reinterpret_cast<const char*>(body.data())),
      p_(begin_),
      end_(begin_ + body.size()),
      line_(firstLine),
      lineAt_(begin_),
      lineAtNumber_(firstLine) {}

std::string TextLexer::where(const Token& t) const {
  const char* at = begin_ + t.offset;
  if (at < lineAt_) {
    lineAt_ = begin_;
    lineAtNumber_ = line_;
  }
  for (const char* q = lineAt_; q < at; ++q)
    if (*q == '\n') ++lineAtNumber_;
  lineAt_ = at;
  return "line " + std::to_string(lineAtNumber_);
}

void TextLexer::fail(const std::string& what) const {
  Token t;
  t.offset = static_cast<std::size_t>(p_ - begin_);
  throw XFileError(what + " at " + where(t));
}

Token TextLexer::next() {
  for (;;) {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == ',' ||
                         *p_ == ';'))
      ++p_;
    if (p_ >= end_) {
      Token t;
      t.offset = static_cast<std::size_t>(p_ - begin_);
      return t;
    }
    if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
      while (p_ < end_ && *p_ != '\n') ++p_;
      continue;
    }
    break;
  }
  Token t;
  t.offset = static_cast<std::size_t>(p_ - begin_);
  const char c = *p_;
  if (c == '{') {
    ++p_;
    t.kind = Tok::OBrace;
    return t;
  }
  if (c == '}') {
    ++p_;
    t.kind = Tok::CBrace;
    return t;
  }
  if (c == '"') {
    const char* s = ++p_;
    const void* close = std::memchr(s, '"', static_cast<std::size_t>(end_ - s));
    if (!close) {
      p_ = s - 1;
      fail("a string runs past the end of the data");
    }
    p_ = static_cast<const char*>(close) + 1;
    t.kind = Tok::String;
    t.text = std::string_view(s, static_cast<std::size_t>(static_cast<const char*>(close) - s));
    return t;
  }
  if (c == '<') {
    const char* s = p_ + 1;
    const char* e = s;
    while (e < end_ && *e != '>' && e - s <= 40) ++e;
    if (e >= end_ || *e != '>' || !guidFromString(std::string_view(s, static_cast<std::size_t>(e - s)), t.guid))
      fail("a GUID is malformed");
    p_ = e + 1;
    t.kind = Tok::Guid;
    return t;
  }
  if (nameStart(c)) {
    const char* s = p_;
    while (p_ < end_ && nameChar(*p_)) ++p_;
    t.text = std::string_view(s, static_cast<std::size_t>(p_ - s));
    t.kind = t.text == "template" ? Tok::Template : Tok::Name;
    return t;
  }
  if (numberStart(c) && !(c == '.' && (p_ + 1 >= end_ || p_[1] < '0' || p_[1] > '9'))) {
    const char* s = p_;
    const char* e = s;
    if (e < end_ && (*e == '-' || *e == '+')) ++e;
    bool isFloat = false;
    while (e < end_ && ((*e >= '0' && *e <= '9') || *e == '.' || *e == 'e' || *e == 'E' ||
                        ((*e == '-' || *e == '+') && (e[-1] == 'e' || e[-1] == 'E')))) {
      if (*e == '.' || *e == 'e' || *e == 'E') isFloat = true;
      ++e;
    }
    const char* from = (*s == '+') ? s + 1 : s;
    if (isFloat) {
      float f = 0.0f;
      const auto r = std::from_chars(from, e, f, std::chars_format::general);
      if (r.ec == std::errc::result_out_of_range) {
        fail("a number is out of range");
      } else if (r.ec != std::errc() || r.ptr != e) {
        // "1." and ".5" are valid in these files; from_chars takes both, anything else is not.
        fail("a number is malformed");
      }
      t.kind = Tok::Float;
      t.number = f;
    } else {
      std::int64_t v = 0;
      const auto r = std::from_chars(from, e, v);
      if (r.ec != std::errc() || r.ptr != e || v < INT32_MIN || v > static_cast<std::int64_t>(UINT32_MAX))
        fail("an integer is malformed or out of range");
      t.kind = Tok::Integer;
      t.integer = static_cast<std::uint32_t>(v);
    }
    p_ = e;
    return t;
  }
  // Punctuation of template declarations.
  if (c == '[' || c == ']' || c == '(' || c == ')' || c == '.') {
    ++p_;
    t.kind = Tok::Other;
    return t;
  }
  fail(std::string("an unexpected character '") + (c >= 32 && c < 127 ? std::string(1, c) : "?") + "'");
}

}  // namespace pelagor::xfile
