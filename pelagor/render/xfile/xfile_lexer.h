// The two token readers of the .X reader: text and binary. Both hand out the same tokens;
// separators (',' ';') and the punctuation of template declarations come out as Other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "xfile_data.h"

namespace pelagor::xfile {

enum class Tok : std::uint8_t {
  End,
  Name,
  String,
  Integer,
  Float,
  IntegerList,  // binary only: `count` values at `list`
  FloatList,    // binary only: `count` values of 4 or 8 bytes at `list`
  Guid,
  OBrace,
  CBrace,
  Template,
  Other
};

struct Token {
  Tok kind = Tok::End;
  std::string_view text;  // Name, String
  std::uint32_t integer = 0;
  float number = 0.0f;
  Guid guid{};
  const std::uint8_t* list = nullptr;
  std::uint32_t count = 0;
  std::size_t offset = 0;  // where the token starts
};

class TextLexer {
 public:
  TextLexer(std::span<const std::uint8_t> body, std::size_t baseOffset, int firstLine);
  Token next();
  // "line N" of a token.
  std::string where(const Token& t) const;

 private:
  [[noreturn]] void fail(const std::string& what) const;
  const char* begin_;
  const char* p_;
  const char* end_;
  int line_;
  // Lines counted up to lineAt_; where() counts on from there.
  mutable const char* lineAt_;
  mutable int lineAtNumber_;
};

class BinaryLexer {
 public:
  BinaryLexer(std::span<const std::uint8_t> body, std::size_t baseOffset, int floatBits);
  Token next();
  std::string where(const Token& t) const;
  int floatBits() const { return floatBits_; }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  std::uint32_t dword(const char* what);
  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::size_t base_;
  int floatBits_;
};

}  // namespace pelagor::xfile
