/*
 * Splits .X text into tokens while reading through a sliding window. Both next() and readNumbers()
 * first skip separators and comments, then make sure enough bytes lie ahead before they look at a
 * token. readNumbers() takes a whole run of numbers straight into the fields and stops in front of
 * anything else, which next() then reads. The line counter moves on whenever a line break is
 * passed, so errors can name the line.
 */
#include <charconv>
#include <cstring>

#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_lexer.h"

namespace pelagor::xfile {

namespace {

bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Digits, '-' and '.' may continue a name but not start one, so "Bone-01.L" is one name.
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool numberChar(char c) {
  return digit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
}

// Tokens other than strings and names are short; this much is kept ahead of each one.
constexpr std::size_t kLookahead = 4096;

// Whether a number starts at p (p < end).
bool numberStart(const char* p, const char* end) {
  // A sign or a point needs a digit behind it: "-.5" and "+3" start a number, a lone "-" or "."
  // does not.
  const char c = *p;
  return digit(c) || ((c == '-' || c == '+' || c == '.') && p + 1 < end &&
                      (digit(p[1]) || (p[1] == '.' && p + 2 < end && digit(p[2]))));
}

}  // namespace

// Finds the end of the number first and converts it afterwards, so a conversion that stops early
// shows a malformed number. "1.2.3" is taken as one run of characters, the conversion stops at the
// second point, and the call fails. The caller must have checked numberStart.
const char* TextLexer::scanNumber(const char* p, const char* end, Token& t) const {
  const char c = *p;
  // The number runs over digits, '.', 'e', 'E', and '+' or '-' right after an 'e'. The
  // usual forms (digits, a fraction, an exponent) are taken in order, then the rest of
  // such characters, if any, joins them (and makes the number malformed).
  const char* e = p + 1;
  while (e < end && digit(*e)) ++e;
  bool isFloat = c == '.';
  if (e < end && *e == '.') {
    isFloat = true;
    ++e;
    while (e < end && digit(*e)) ++e;
  }
  if (e < end && (*e == 'e' || *e == 'E')) {
    isFloat = true;
    ++e;
    if (e < end && (*e == '-' || *e == '+')) ++e;
    while (e < end && digit(*e)) ++e;
  }
  while (e < end && numberChar(*e)) {
    if (*e == '.' || *e == 'e' || *e == 'E') isFloat = true;
    // A sign that does not follow an 'e' begins the next number: "1-2" gives 1 and then -2.
    if ((*e == '-' || *e == '+') && e[-1] != 'e' && e[-1] != 'E') break;
    ++e;
  }
  // The callers ask for kLookahead bytes first, so a shorter number that touches the end of the
  // window really ends with the data. A longer one might have been cut off.
  if (e == end && e - p >= static_cast<std::ptrdiff_t>(kLookahead)) fail("a number is too long");
  // std::from_chars accepts a leading '-' but not a leading '+'.
  const char* from = (c == '+') ? p + 1 : p;
  if (isFloat) {
    float f = 0.0f;
    const auto r = std::from_chars(from, e, f, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) fail("a number is out of range");
    if (r.ec != std::errc() || r.ptr != e) fail("a number is malformed");
    t.kind = Tok::Float;
    t.number = f;
  } else {
    // An integer is a sign and digits, nothing else: from INT32_MIN up to UINT32_MAX.
    const bool negative = *from == '-';
    std::uint64_t v = 0;
    for (const char* d = from + (negative ? 1 : 0); d < e; ++d) {
      v = v * 10 + static_cast<std::uint64_t>(*d - '0');
      // Checking after each digit keeps v within 32 bits before the next multiplication, so the
      // 64-bit value cannot overflow however many digits follow.
      if (v > UINT32_MAX) fail("an integer is malformed or out of range");
    }
    if (negative && v > std::uint64_t{1} << 31) fail("an integer is malformed or out of range");
    t.kind = Tok::Integer;
    // Negative values are stored as two's complement: "-1" becomes 4294967295, and the field's
    // user has to read it back as signed.
    t.integer = negative ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(v))
                         : static_cast<std::uint32_t>(v);
  }
  return e;
}

// Returns without an error at the first thing that is not a number, leaving w_.p on it.
void TextLexer::readNumbers(XFields& fields) {
  Token t;
  for (;;) {
    // The separators after a number; comments and the end of the window go the long way.
    const std::uint8_t* q = w_.p;
    while (q < w_.end) {
      const char c = static_cast<char>(*q);
      if (c == ',' || c == ';' || c == ' ' || c == '\r' || c == '\t') {
        ++q;
      } else if (c == '\n') {
        ++line_;
        ++q;
      } else {
        break;
      }
    }
    // skipSpace works on w_.p, so the local position is stored before it is called.
    w_.p = q;
    if ((q == w_.end || *q == '#' || *q == '/') && !skipSpace()) return;
    // p and end are taken after this call, because ensure may move the buffer.
    if (static_cast<std::size_t>(w_.end - w_.p) < kLookahead) w_.ensure(kLookahead);
    const char* p = reinterpret_cast<const char*>(w_.p);
    const char* end = reinterpret_cast<const char*>(w_.end);
    if (!numberStart(p, end)) return;
    w_.p = reinterpret_cast<const std::uint8_t*>(scanNumber(p, end, t));
    if (t.kind == Tok::Float)
      fields.addFloat(t.number);
    else
      fields.addInteger(t.integer);
  }
}

void TextLexer::fail(const std::string& what) const {
  throw XFileError(what + " at line " + std::to_string(line_));
}

// Returns false only at the end of the data. Commas and semicolons count as blanks, so "1;,2;"
// gives the same tokens as "1 2".
bool TextLexer::skipSpace() {
  for (;;) {
    if (w_.p == w_.end && w_.ensure(1) == 0) return false;
    const char c = static_cast<char>(*w_.p);
    if (c == '\n') {
      ++line_;
      ++w_.p;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
      ++w_.p;
    } else if (c == '#' || (c == '/' && w_.ensure(2) >= 2 && w_.p[1] == '/')) {
      // Stops on the line break without taking it, so that the outer loop counts the line. A
      // comment longer than the window is dropped one window at a time.
      for (;;) {
        if (w_.p == w_.end && w_.ensure(1) == 0) return false;
        const void* nl = std::memchr(w_.p, '\n', static_cast<std::size_t>(w_.end - w_.p));
        if (nl) {
          w_.p = static_cast<const std::uint8_t*>(nl);
          break;
        }
        w_.p = w_.end;
      }
    } else {
      return true;
    }
  }
}

// The text of a String or Name token points into the window. It has to be used or copied before
// the lexer reads on, since a refill may move or overwrite those bytes.
Token TextLexer::next() {
  Token t;
  if (!skipSpace()) {
    t.line = line_;
    t.offset = w_.offsetOf(w_.p);
    return t;
  }
  w_.ensure(kLookahead);
  t.line = line_;
  t.offset = w_.offsetOf(w_.p);
  const char* p = reinterpret_cast<const char*>(w_.p);
  const char* end = reinterpret_cast<const char*>(w_.end);
  const char c = *p;
  auto advance = [&](const char* to) { w_.p = reinterpret_cast<const std::uint8_t*>(to); };
  if (c == '{' || c == '}') {
    advance(p + 1);
    t.kind = c == '{' ? Tok::OBrace : Tok::CBrace;
    return t;
  }
  if (c == '"') {
    // The window grows until the closing quote is in it.
    std::size_t searched = 1;
    for (;;) {
      const void* close =
          std::memchr(p + searched, '"', static_cast<std::size_t>(end - p) - searched);
      if (close) {
        const char* q = static_cast<const char*>(close);
        // t.line was set before this, so a string of several lines carries the line on which it
        // opens.
        for (const char* s = p + 1; s < q; ++s)
          if (*s == '\n') ++line_;
        t.kind = Tok::String;
        t.text = std::string_view(p + 1, static_cast<std::size_t>(q - p - 1));
        advance(q + 1);
        return t;
      }
      // Bytes already searched are not searched again. The request doubles each time, and a window
      // that does not grow means the data has ended.
      searched = static_cast<std::size_t>(end - p);
      const std::size_t before = searched;
      if (w_.ensure(before * 2) <= before) fail("a string runs past the end of the data");
      p = reinterpret_cast<const char*>(w_.p);
      end = reinterpret_cast<const char*>(w_.end);
    }
  }
  if (c == '<') {
    const char* e = p + 1;
    while (e < end && *e != '>' && e - p <= 40) ++e;
    // The scan also stops at the end of the window or after about 40 characters; the first two
    // tests reject those cases before the text is parsed.
    if (e >= end || *e != '>' ||
        !guidFromString(std::string_view(p + 1, static_cast<std::size_t>(e - p - 1)), t.guid))
      fail("a GUID is malformed");
    advance(e + 1);
    t.kind = Tok::Guid;
    return t;
  }
  if (nameStart(c)) {
    const char* e = p;
    while (e < end && nameChar(*e)) ++e;
    while (e == end) {  // a name longer than the lookahead
      const std::size_t before = static_cast<std::size_t>(end - p);
      if (w_.ensure(before * 2) <= before) break;
      p = reinterpret_cast<const char*>(w_.p);
      end = reinterpret_cast<const char*>(w_.end);
      e = p + before;
      while (e < end && nameChar(*e)) ++e;
    }
    t.text = std::string_view(p, static_cast<std::size_t>(e - p));
    t.kind = t.text == "template" ? Tok::Template : Tok::Name;
    advance(e);
    return t;
  }
  // Comes after names and before punctuation: "e5" is a name, ".5" a number, and a "." with no
  // digit after it falls through to Tok::Other.
  if (numberStart(p, end)) {
    advance(scanNumber(p, end, t));
    return t;
  }
  // Punctuation of template declarations.
  if (c == '[' || c == ']' || c == '(' || c == ')' || c == '.') {
    advance(p + 1);
    t.kind = Tok::Other;
    return t;
  }
  fail(std::string("an unexpected character '") + (c >= 32 && c < 127 ? std::string(1, c) : "?") +
       "'");
}

}  // namespace pelagor::xfile
