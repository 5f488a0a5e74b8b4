// The two token readers of the .X reader: text and binary. Both hand out the same tokens;
// separators (',' ';') and the punctuation of template declarations come out as Other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "render/xfile/xfile_data.h"
#include "render/xfile/xfile_source.h"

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
  std::uint64_t offset = 0;  // where the token starts (file offset)
  int line = 0;              // text files: its line
};

class TextLexer {
 public:
  TextLexer(Window& window, int firstLine) : w_(window), line_(firstLine) {}
  // The next token; its text stays valid until the next call.
  Token next();
  // The numbers that come next (up to the next token of another kind), appended to `fields`
  // as next() would hand them out.
  void readNumbers(XFields& fields);
  std::string where(const Token& t) const { return "line " + std::to_string(t.line); }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  bool skipSpace();  // false at the end of the data
  // The number that starts at p: its kind and value into t; returns where it ends.
  const char* scanNumber(const char* p, const char* end, Token& t) const;
  Window& w_;
  int line_;
};

class BinaryLexer {
 public:
  BinaryLexer(Window& window, int floatBits) : w_(window), floatBits_(floatBits) {}
  Token next();
  // The values of an IntegerList or FloatList token just returned, appended to `fields`.
  void readList(const Token& t, XFields& fields);
  std::string where(const Token& t) const { return "byte offset " + std::to_string(t.offset); }
  int floatBits() const { return floatBits_; }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  std::uint32_t dword(const char* what);
  Window& w_;
  int floatBits_;
};

}  // namespace pelagor::xfile
