/*
 * Turns binary .X data into tokens, one per call of next(), through the window w_ that all methods
 * here share and advance. A list comes in two steps: next() returns its kind and count and stops
 * at its first value, so the caller must hand that token to readList() before calling next()
 * again, or the values would be read as token codes. Errors carry the offset of the current
 * position, so some branches step back before they fail.
 */
#include <bit>
#include <cstring>

#include "render/xfile/xfile_binary_tokens.h"
#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_lexer.h"

namespace pelagor::xfile {

namespace {

std::uint16_t lexer_le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void BinaryLexer::fail(const std::string& what) const {
  throw XFileError(what + " at byte offset " + std::to_string(w_.offsetOf(w_.p)));
}

// The memcpy allows w_.p to be unaligned; the bytes are taken in host order, which relies on a
// little-endian host.
std::uint32_t BinaryLexer::dword(const char* what) {
  if (w_.ensure(4) < 4) fail(std::string(what) + " runs past the end of the data");
  std::uint32_t v;
  std::memcpy(&v, w_.p, 4);
  w_.p += 4;
  return v;
}

Token BinaryLexer::next() {
  Token t;
  t.offset = w_.offsetOf(w_.p);
  const std::size_t have = w_.ensure(2);
  t.offset = w_.offsetOf(w_.p);
  // Data may end only between tokens: no byte left gives the default token, a single byte is an
  // error.
  if (have == 0) return t;
  if (have < 2) fail("a token runs past the end of the data");
  const std::uint16_t code = lexer_le16(w_.p);
  w_.p += 2;
  switch (code) {
    case kName:
    case kString: {
      const std::uint32_t n = dword(code == kName ? "a name length" : "a string length");
      if (n > w_.remaining()) {
        // Back over the length, so that the reported offset is that of the length field.
        w_.p -= 4;
        fail(code == kName ? "a name runs past the end of the data"
                           : "a string runs past the end of the data");
      }
      w_.ensure(n + 2ull);  // the text and a string's terminator
      // A view into the window, not a copy: it holds only while those bytes stay in place.
      t.text = std::string_view(reinterpret_cast<const char*>(w_.p), n);
      w_.p += n;
      t.kind = code == kName ? Tok::Name : Tok::String;
      // Only a comma or semicolon is swallowed here. After a string, code 20 is skipped, while
      // code 11 stays and comes out as the next token, a closing brace.
      if (code == kString && w_.end - w_.p >= 2) {  // the string's own terminator
        const std::uint16_t term = lexer_le16(w_.p);
        if (term == kComma || term == kSemicolon) w_.p += 2;
      }
      // A string holds text up to its first NUL, as C strings do.
      if (const auto z = t.text.find('\0'); z != std::string_view::npos)
        t.text = t.text.substr(0, z);
      return t;
    }
    case kInteger:
      t.kind = Tok::Integer;
      t.integer = dword("an integer");
      return t;
    case kGuid:
      if (w_.ensure(16) < 16) fail("a GUID runs past the end of the data");
      std::memcpy(t.guid.data(), w_.p, 16);
      w_.p += 16;
      t.kind = Tok::Guid;
      return t;
    case kIntegerList:
    case kFloatList: {
      const std::uint32_t n = dword("a list length");
      // 64 bits wide so that n * each cannot wrap: 0x40000000 values of 4 bytes make 4294967296,
      // not 0.
      const std::uint64_t each =
          code == kIntegerList ? 4 : static_cast<std::uint64_t>(floatBits_ / 8);
      if (n * each > w_.remaining()) {
        w_.p -= 4;
        fail("a list of " + std::to_string(n) + " values runs past the end of the data");
      }
      t.kind = code == kIntegerList ? Tok::IntegerList : Tok::FloatList;
      t.count = n;
      return t;
    }
    case kOBrace:
      t.kind = Tok::OBrace;
      return t;
    case kCBrace:
      t.kind = Tok::CBrace;
      return t;
    case kTemplate:
      t.kind = Tok::Template;
      return t;
    default:
      // Punctuation (12-20) and the type keywords of template declarations (40-53).
      if ((code >= 12 && code <= 20) || (code >= 40 && code <= 53)) {
        t.kind = Tok::Other;
        return t;
      }
      w_.p -= 2;
      fail("an unknown token " + std::to_string(code));
  }
}

// Moves the values in parts of at most 1024, so the window need not hold a whole list: 2500 values
// go as 1024, 1024 and 452.
void BinaryLexer::readList(const Token& t, XFields& fields) {
  const std::size_t each =
      t.kind == Tok::IntegerList ? 4 : static_cast<std::size_t>(floatBits_ / 8);
  const XValueKind kind = t.kind == Tok::IntegerList ? XValueKind::Integer : XValueKind::Float;
  std::size_t left = t.count;
  fields.expect(left);
  std::uint32_t converted[1024];
  while (left > 0) {
    const std::size_t take = std::min<std::size_t>(left, 1024);
    if (w_.ensure(take * each) < take * each) fail("a list runs past the end of the data");
    // Only float lists of 64-bit files get here; each double is narrowed, since XFields keeps
    // 32-bit cells.
    if (each == 8) {
      for (std::size_t i = 0; i < take; ++i) {
        double d;
        std::memcpy(&d, w_.p + 8 * i, 8);
        converted[i] = std::bit_cast<std::uint32_t>(static_cast<float>(d));
      }
      fields.addRaw(reinterpret_cast<const std::uint8_t*>(converted), take, kind);
    } else {
      fields.addRaw(w_.p, take, kind);
    }
    w_.p += take * each;
    left -= take;
  }
}

}  // namespace pelagor::xfile
