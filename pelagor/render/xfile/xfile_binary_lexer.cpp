#include <cstring>

#include "xfile_error.h"
#include "xfile_lexer.h"

namespace pelagor::xfile {

namespace {

enum : std::uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOBrace = 10,
  kCBrace = 11,
  kComma = 19,
  kSemicolon = 20,
  kTemplate = 31,
};

}  // namespace

BinaryLexer::BinaryLexer(std::span<const std::uint8_t> body, std::size_t baseOffset, int floatBits)
    : begin_(body.data()), p_(begin_), end_(begin_ + body.size()), base_(baseOffset), floatBits_(floatBits) {}

std::string BinaryLexer::where(const Token& t) const {
  return "byte offset " + std::to_string(base_ + t.offset);
}

void BinaryLexer::fail(const std::string& what) const {
  throw XFileError(what + " at byte offset " + std::to_string(base_ + static_cast<std::size_t>(p_ - begin_)));
}

std::uint32_t BinaryLexer::dword(const char* what) {
  if (end_ - p_ < 4) fail(std::string(what) + " runs past the end of the data");
  std::uint32_t v;
  std::memcpy(&v, p_, 4);
  p_ += 4;
  return v;
}

Token BinaryLexer::next() {
  Token t;
  t.offset = static_cast<std::size_t>(p_ - begin_);
  if (p_ >= end_) return t;
  if (end_ - p_ < 2) fail("a token runs past the end of the data");
  const std::uint16_t code = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
  p_ += 2;
  switch (code) {
    case kName:
    case kString: {
      const std::uint32_t n = dword(code == kName ? "a name length" : "a string length");
      if (n > static_cast<std::size_t>(end_ - p_)) {
        p_ -= 4;
        fail(code == kName ? "a name runs past the end of the data" : "a string runs past the end of the data");
      }
      t.text = std::string_view(reinterpret_cast<const char*>(p_), n);
      p_ += n;
      t.kind = code == kName ? Tok::Name : Tok::String;
      if (code == kString && end_ - p_ >= 2) {  // the string's own terminator
        const std::uint16_t term = static_cast<std::uint16_t>(p_[0] | (p_[1] << 8));
        if (term == kComma || term == kSemicolon) p_ += 2;
      }
      // A string holds text up to its first NUL, as C strings do.
      if (const auto z = t.text.find('\0'); z != std::string_view::npos) t.text = t.text.substr(0, z);
      return t;
    }
    case kInteger:
      t.kind = Tok::Integer;
      t.integer = dword("an integer");
      return t;
    case kGuid:
      if (end_ - p_ < 16) fail("a GUID runs past the end of the data");
      std::memcpy(t.guid.data(), p_, 16);
      p_ += 16;
      t.kind = Tok::Guid;
      return t;
    case kIntegerList:
    case kFloatList: {
      const std::uint32_t n = dword("a list length");
      const std::size_t each = code == kIntegerList ? 4 : static_cast<std::size_t>(floatBits_ / 8);
      if (static_cast<std::uint64_t>(n) * each > static_cast<std::uint64_t>(end_ - p_)) {
        p_ -= 4;
        fail("a list of " + std::to_string(n) + " values runs past the end of the data");
      }
      t.kind = code == kIntegerList ? Tok::IntegerList : Tok::FloatList;
      t.list = p_;
      t.count = n;
      p_ += n * each;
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
      p_ -= 2;
      fail("an unknown token " + std::to_string(code));
  }
}

}  // namespace pelagor::xfile
