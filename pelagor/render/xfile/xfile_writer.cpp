/*
 * Builds a .X body in memory from calls that follow the template's member order, and finish() puts
 * the header in front. In text, each value goes out at once, with arrays_, depth_ and lineStart_
 * deciding separators, indentation and line breaks. In binary, values wait in one of two pending
 * lists until a value of the other kind or a structural token forces flush(). Objects are written
 * as begin, members, end, and may be nested.
 */
#include "render/xfile/xfile_writer.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "render/xfile/xfile_binary_tokens.h"
#include "render/xfile/xfile_data.h"
#include "render/xfile/xfile_mszip.h"

namespace pelagor::xfile {

namespace {

void appendFloat(std::vector<std::uint8_t>& out, float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  out.insert(out.end(), s.begin(), s.end());
  // Shortest form drops the point of whole numbers, and "1" would be read back as an integer, so
  // it becomes "1.0". "1e+10" has an 'e', and "nan" and "inf" have an 'n', so they stay as they
  // are.
  if (s.find_first_of(".eEn") == std::string_view::npos) {  // keep it a float in the text
    out.push_back('.');
    out.push_back('0');
  }
}

void appendUInt(std::vector<std::uint8_t>& out, std::uint32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.insert(out.end(), buf, r.ptr);
}

}  // namespace

// Only 64 selects doubles; any other floatBits is written as 32-bit.
XWriter::XWriter(XEncoding encoding, int floatBits) : encoding_(encoding), floatBits_(floatBits) {}

void XWriter::token(std::uint16_t t) {
  out_.push_back(static_cast<std::uint8_t>(t & 0xFF));
  out_.push_back(static_cast<std::uint8_t>(t >> 8));
}

// Low byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
void XWriter::dword(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void XWriter::name(std::string_view n) {
  token(kName);
  dword(static_cast<std::uint32_t>(n.size()));
  text(n);
}

// Acts only on the first write of a line, so the value writers can call it each time.
void XWriter::indent() {
  if (!lineStart_) return;
  for (int i = 0; i < depth_; ++i) text(" ");
  lineStart_ = false;
}

// At most one list is filled, because adding to one flushes the other first. The order of the two
// blocks below therefore cannot reorder values. integer(3), integer(7), number(1.5) gives an
// integer list of two, then a float list of one.
void XWriter::flush() {
  if (encoding_ != XEncoding::Binary) return;
  if (!pendingInts_.empty()) {
    token(kIntegerList);
    dword(static_cast<std::uint32_t>(pendingInts_.size()));
    for (auto v : pendingInts_) dword(v);
    pendingInts_.clear();
  }
  if (!pendingFloats_.empty()) {
    token(kFloatList);
    dword(static_cast<std::uint32_t>(pendingFloats_.size()));
    for (float f : pendingFloats_) {
      if (floatBits_ == 64) {
        // Widening a float to double is exact, so 64-bit output changes the size but not the
        // value.
        const double d = f;
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
      } else {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        dword(bits);
      }
    }
    pendingFloats_.clear();
  }
}

// Text copies the members as given. Binary turns them into tokens: "array FLOAT v[n];" becomes
// kArray, kFloat, the name v, kOBracket, the name n, kCBracket, kSemicolon.
void XWriter::templateDeclaration(std::string_view tname, std::string_view guid,
                                  std::string_view members) {
  if (encoding_ == XEncoding::Text) {
    text("template ");
    text(tname);
    text(" {\n <");
    text(guid);
    text(">\n ");
    text(members);
    text("\n}\n\n");
    return;
  }
  // Values still pending belong before this declaration; the same holds for each flush ahead of a
  // token below.
  flush();
  token(kTemplate);
  name(tname);
  token(kOBrace);
  token(kGuid);
  Guid g{};
  guidFromString(guid, g);
  out_.insert(out_.end(), g.begin(), g.end());
  // The members, token by token.
  std::size_t i = 0;
  while (i < members.size()) {
    const char c = members[i];
    if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
    } else if (c == '[') {
      token(kOBracket), ++i;
    } else if (c == ']') {
      token(kCBracket), ++i;
    } else if (c == ';') {
      token(kSemicolon), ++i;
    } else if (c == ',') {
      token(kComma), ++i;
    } else if (c == '.') {
      token(kDot), ++i;
    } else if (c >= '0' && c <= '9') {
      std::uint32_t v = 0;
      while (i < members.size() && members[i] >= '0' && members[i] <= '9')
        v = v * 10 + static_cast<std::uint32_t>(members[i++] - '0');
      token(kInteger);
      dword(v);
    } else {
      const std::size_t s = i;
      while (i < members.size() &&
             (std::isalnum(static_cast<unsigned char>(members[i])) || members[i] == '_'))
        ++i;
      if (i == s) {
        // A character that fits no case is passed over; without this step the loop would never
        // end.
        ++i;
        continue;
      }
      const std::string_view w = members.substr(s, i - s);
      static const std::pair<std::string_view, std::uint16_t> words[] = {
          {"WORD", kWord},       {"DWORD", kDword},  {"FLOAT", kFloat}, {"DOUBLE", kDouble},
          {"CHAR", kChar},       {"UCHAR", kUchar},  {"SWORD", kSword}, {"SDWORD", kSdword},
          {"VOID", kVoid},       {"STRING", kLpstr}, {"LPSTR", kLpstr}, {"UNICODE", kUnicode},
          {"CSTRING", kCstring}, {"array", kArray}};
      bool keyword = false;
      for (const auto& [k, code] : words)
        if (k == w) {
          token(code);
          keyword = true;
          break;
        }
      // Anything that is not a keyword is a member name, a size name or another template's name,
      // and all are written alike.
      if (!keyword) name(w);
    }
  }
  token(kCBrace);
}

void XWriter::begin(std::string_view templateName, std::string_view objectName) {
  if (encoding_ == XEncoding::Text) {
    indent();
    text(templateName);
    if (!objectName.empty()) {
      text(" ");
      text(objectName);
    }
    text(" {\n");
    lineStart_ = true;
    ++depth_;
    return;
  }
  flush();
  name(templateName);
  if (!objectName.empty()) name(objectName);
  token(kOBrace);
}

// Must match a begin(). The depth drops before the indent, which puts the closing brace in the
// column of its opening line.
void XWriter::end() {
  if (encoding_ == XEncoding::Text) {
    if (!lineStart_) text("\n");
    --depth_;
    lineStart_ = true;
    indent();
    text("}\n");
    lineStart_ = true;
    return;
  }
  flush();
  token(kCBrace);
}

// Refers to an object by name inside braces, without a template name in front, which sets it apart
// from a nested object.
void XWriter::reference(std::string_view n) {
  if (encoding_ == XEncoding::Text) {
    if (!lineStart_) text("\n");
    lineStart_ = true;
    indent();
    text("{ ");
    text(n);
    text(" }\n");
    lineStart_ = true;
    return;
  }
  flush();
  token(kOBrace);
  name(n);
  token(kCBrace);
}

void XWriter::memberEnd() { text(";"); }

void XWriter::integer(std::uint32_t v) {
  if (encoding_ == XEncoding::Text) {
    indent();
    appendUInt(out_, v);
    memberEnd();
    // Outside arrays each member gets its own line; inside one, element() and endArray() break the
    // lines.
    if (arrays_.empty()) {
      text("\n");
      lineStart_ = true;
    }
    return;
  }
  // Starts a new list when the kind changes, which keeps the values in call order.
  if (!pendingFloats_.empty()) flush();
  pendingInts_.push_back(v);
}

void XWriter::number(float v) {
  if (encoding_ == XEncoding::Text) {
    indent();
    appendFloat(out_, v);
    memberEnd();
    if (arrays_.empty()) {
      text("\n");
      lineStart_ = true;
    }
    return;
  }
  if (!pendingInts_.empty()) flush();
  pendingFloats_.push_back(v);
}

// Strings are not collected in lists: each one is a token of its own, with its length, bytes and a
// closing semicolon.
void XWriter::string(std::string_view s) {
  if (encoding_ == XEncoding::Text) {
    indent();
    text("\"");
    text(s);
    text("\";");
    if (arrays_.empty()) {
      text("\n");
      lineStart_ = true;
    }
    return;
  }
  flush();
  token(kString);
  dword(static_cast<std::uint32_t>(s.size()));
  text(s);
  token(kSemicolon);
}

// In text, commas separate the values and one semicolon ends the array: 4, 5, 6 gives "4,5,6;",
// and an empty span gives just ";". In binary, the values join the pending list, so a count
// written just before them shares their list.
void XWriter::integers(std::span<const std::uint32_t> values) {
  if (encoding_ == XEncoding::Text) {
    indent();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) text(",");
      appendUInt(out_, values[i]);
    }
    text(";");
    if (arrays_.empty()) {
      text("\n");
      lineStart_ = true;
    }
    return;
  }
  if (!pendingFloats_.empty()) flush();
  pendingInts_.insert(pendingInts_.end(), values.begin(), values.end());
}

void XWriter::numbers(std::span<const float> values) {
  if (encoding_ == XEncoding::Text) {
    indent();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) text(",");
      appendFloat(out_, values[i]);
    }
    text(";");
    if (arrays_.empty()) {
      text("\n");
      lineStart_ = true;
    }
    return;
  }
  if (!pendingInts_.empty()) flush();
  pendingFloats_.insert(pendingFloats_.end(), values.begin(), values.end());
}

// Binary needs no array marks, so these three calls act in text alone.
void XWriter::beginArray() {
  if (encoding_ == XEncoding::Text) arrays_.push_back(0);
}

// In text this needs an open beginArray(), as it reads the last entry of arrays_. Two elements
// with the members 1, 2 and 3, 4 give "1;2;," on one line and "3;4;;" on the next.
void XWriter::element() {
  if (encoding_ != XEncoding::Text) return;
  if (arrays_.back()++ > 0) {
    text(",");
    // Elements of nested arrays stay on the line of the outer element.
    if (arrays_.size() == 1) {
      text("\n");
      lineStart_ = true;
    }
  }
}

void XWriter::endArray() {
  if (encoding_ != XEncoding::Text) return;
  const int n = arrays_.back();
  arrays_.pop_back();
  if (n > 0) text(";");
  // Tested after the pop, so the line break comes only when the outermost array closes.
  if (arrays_.empty()) {
    text("\n");
    lineStart_ = true;
  }
}

// Pending values are flushed first, or the last list would be lost. The header is always 16 bytes:
// "xof 0303", four characters for the format and four for the float size.
std::vector<std::uint8_t> XWriter::finish(bool compressed) {
  flush();
  const bool bin = encoding_ == XEncoding::Binary;
  std::string header = "xof 0303";
  header += compressed ? (bin ? "bzip" : "tzip") : (bin ? "bin " : "txt ");
  header += floatBits_ == 64 ? "0064" : "0032";
  std::vector<std::uint8_t> file(header.begin(), header.end());
  if (!bin) file.push_back('\n');
  if (compressed) {
    // The line break after a text header belongs to the compressed body.
    std::vector<std::uint8_t> body;
    if (!bin) body.push_back('\n');
    body.insert(body.end(), out_.begin(), out_.end());
    // Cuts the line break pushed above off a text header; a binary header already has this length.
    file.resize(16);
    const auto packed = mszipDeflate(body, 16);
    file.insert(file.end(), packed.begin(), packed.end());
  } else {
    file.insert(file.end(), out_.begin(), out_.end());
  }
  return file;
}

}  // namespace pelagor::xfile
