// A writer of .X data in the text or binary encoding, optionally compressed. Callers
// write members in template order; the writer adds the separators (text) or groups
// consecutive values into integer and float lists (binary).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelagor::xfile {

enum class XEncoding { Text, Binary };

class XWriter {
 public:
  explicit XWriter(XEncoding encoding, int floatBits = 32);

  // A template declaration: `members` in the text syntax ("DWORD n; array FLOAT v[n];").
  void templateDeclaration(std::string_view name, std::string_view guid, std::string_view members);
  void begin(std::string_view templateName, std::string_view objectName = {});
  void end();
  void reference(std::string_view name);

  void integer(std::uint32_t v);  // a DWORD/WORD member
  void number(float v);           // a FLOAT member
  void string(std::string_view s);
  void integers(std::span<const std::uint32_t> values);  // an array of DWORD
  void numbers(std::span<const float> values);           // an array of FLOAT
  // Arrays of structures: begin, then before each element, then end.
  void beginArray();
  void element();
  void endArray();

  // The whole file: header and body, compressed into MSZIP blocks when asked.
  std::vector<std::uint8_t> finish(bool compressed = false);

 private:
  void flush();
  void token(std::uint16_t t);
  void dword(std::uint32_t v);
  void name(std::string_view n);
  void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void indent();
  void memberEnd();

  XEncoding encoding_;
  int floatBits_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint32_t> pendingInts_;
  std::vector<float> pendingFloats_;
  int depth_ = 0;
  // Per open array: how many elements were started.
  std::vector<int> arrays_;
  bool lineStart_ = true;
};

}  // namespace pelagor::xfile
