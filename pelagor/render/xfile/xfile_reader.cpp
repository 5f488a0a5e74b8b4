/*
 * Parses a .X file in one pass and then links its references. parseSource() checks the header,
 * puts an inflater between the source and the window when the body is compressed, and runs one
 * Parser template over either the text or the binary lexer. The parser builds the object tree by
 * recursive descent, leaving references as names. Only after the last token does resolve() index
 * the objects and fill in the pointers, so a reference may come before its target.
 */
#include "render/xfile/xfile_reader.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_lexer.h"
#include "render/xfile/xfile_mszip.h"
#include "render/xfile/xfile_source.h"
#include "render/xfile/xfile_templates.h"

namespace pelagor::xfile {

namespace {

constexpr std::size_t kHeaderSize = 16;

// The lexers share no base class; the parser needs only next() and where() from both, and picks
// their bulk number calls at compile time. It keeps a reference, so the lexer must outlive it.
template <class Lexer>
class Parser {
 public:
  explicit Parser(Lexer& lexer) : lex_(lexer) {}

  void run(XFileDocument& doc) {
    for (;;) {
      Token t = lex_.next();
      if (t.kind == Tok::End) break;
      if (t.kind == Tok::Template) {
        skipTemplate(t);
      } else if (t.kind == Tok::Name) {
        doc.objects.push_back(parseObject(t, 1));
      } else if (t.kind != Tok::Other) {
        fail(t, "a data object or template was expected");
      }
    }
    resolve(doc);
  }

 private:
  [[noreturn]] void fail(const Token& t, const std::string& what) {
    throw XFileError(what + " at " + lex_.where(t));
  }

  // Counts braces instead of reading the members. A missing close is reported at the template's
  // start, since the end of the data would say little about which one is open.
  void skipTemplate(const Token& start) {
    Token t = lex_.next();
    if (t.kind != Tok::Name) fail(t, "a template name was expected");
    t = lex_.next();
    if (t.kind != Tok::OBrace) fail(t, "'{' was expected after the template name");
    int depth = 1;
    while (depth > 0) {
      t = lex_.next();
      if (t.kind == Tok::End) fail(start, "a template declaration does not end");
      if (t.kind == Tok::OBrace) ++depth;
      if (t.kind == Tok::CBrace) --depth;
      if (depth > kMaxDepth) fail(t, "a template declaration nests too deeply");
    }
  }

  // Called with the template name already read, and returns once the matching close brace is
  // consumed. Top-level objects have depth 1, so depth 64 is accepted and 65 refused, which bounds
  // this recursion and those of collect() and link().
  std::unique_ptr<XDataObject> parseObject(const Token& head, int depth) {
    if (depth > kMaxDepth) fail(head, "data objects nest deeper than " + std::to_string(kMaxDepth));
    if (++objects_ > kMaxObjects)
      fail(head, "the file holds more than " + std::to_string(kMaxObjects) + " data objects");
    auto obj = std::make_unique<XDataObject>();
    // The token's text lasts only until the next call to the lexer, so it is stored before reading
    // on.
    obj->templateName = head.text;
    obj->templateGuid = standardTemplateGuid(head.text);
    obj->location = lex_.where(head);
    Token t = lex_.next();
    if (t.kind == Tok::Name) {
      obj->name = t.text;
      t = lex_.next();
    }
    if (t.kind != Tok::OBrace) fail(t, "'{' was expected after " + obj->templateName);
    t = lex_.next();
    if (t.kind == Tok::Guid) {
      obj->guid = t.guid;
      t = lex_.next();
    }
    XFields& f = obj->fields;
    // The token kind alone tells the members apart: a name opens a nested object, while a bare
    // open brace starts a reference. Values go into the flat fields in the order met.
    for (;; t = lex_.next()) {
      switch (t.kind) {
        case Tok::CBrace:
          return obj;
        case Tok::Integer:
        case Tok::Float:
          if (t.kind == Tok::Integer)
            f.addInteger(t.integer);
          else
            f.addFloat(t.number);
          // Runs of numbers, the bulk of a text file, are read without a token each.
          if constexpr (std::is_same_v<Lexer, TextLexer>) lex_.readNumbers(f);
          break;
        case Tok::String:
          f.addString(std::string(t.text));
          break;
        case Tok::IntegerList:
        case Tok::FloatList:
          // Must run before the next token is fetched, because readList() takes the values of the
          // token just returned.
          if constexpr (std::is_same_v<Lexer, BinaryLexer>) lex_.readList(t, f);
          break;
        case Tok::OBrace:
          obj->children.push_back(parseReference());
          break;
        case Tok::Name: {
          auto child = parseObject(t, depth + 1);
          // children keeps nested objects and references together in file order, while owned holds
          // the nested objects' lifetime. The raw pointer is taken before the move empties
          // `child`.
          obj->children.push_back(XChild{child.get(), false, {}});
          obj->owned.push_back(std::move(child));
          break;
        }
        case Tok::Guid:
        case Tok::Other:
          break;
        case Tok::Template:
          fail(t, "a template declaration inside a data object");
        case Tok::End:
          // Reports where the unclosed object began, as the end of the data does not show which
          // one lacks its brace.
          throw XFileError("the data ends inside " + obj->templateName +
                           (obj->name.empty() ? "" : " '" + obj->name + "'") + " that starts at " +
                           obj->location);
      }
    }
  }

  // The open brace is already consumed. Accepts a name, a GUID, or a name followed by a GUID; in
  // the last case only the name is used for the lookup.
  XChild parseReference() {
    XChild ref;
    ref.isReference = true;
    Token t = lex_.next();
    Guid g{};
    bool hasGuid = false;
    if (t.kind == Tok::Name) {
      ref.referenceName = t.text;
      t = lex_.next();
    }
    if (t.kind == Tok::Guid) {
      g = t.guid;
      hasGuid = true;
      t = lex_.next();
    }
    if (t.kind != Tok::CBrace || (ref.referenceName.empty() && !hasGuid))
      fail(t, "a reference must be '{ Name }'");
    // A GUID in angle brackets has the same form as the keys that resolve() and collect() add for
    // objects with a GUID, so one map serves both kinds of lookup.
    if (ref.referenceName.empty()) ref.referenceName = "<" + guidToString(g) + ">";
    return ref;
  }

  // Names map to objects: top-level objects first, then nested ones in file order.
  static void collect(XDataObject& o, std::unordered_map<std::string, XDataObject*>& byName) {
    // emplace() keeps an existing entry, so the first object registered under a name wins. All
    // direct children are entered before going deeper, so a child takes precedence over a
    // grandchild of the same name.
    for (auto& c : o.owned) {
      if (!c->name.empty()) byName.emplace(c->name, c.get());
      if (c->guid != Guid{}) byName.emplace("<" + guidToString(c->guid) + ">", c.get());
    }
    for (auto& c : o.owned) collect(*c, byName);
  }
  static void link(XDataObject& o, const std::unordered_map<std::string, XDataObject*>& byName) {
    for (auto& c : o.children)
      if (c.isReference) {
        const auto it = byName.find(c.referenceName);
        c.object = it == byName.end() ? nullptr : it->second;
      }
    // Descends through owned, not children: following references could visit an object twice or
    // loop forever on a cycle.
    for (auto& c : o.owned) link(*c, byName);
  }
  void resolve(XFileDocument& doc) {
    std::unordered_map<std::string, XDataObject*> byName;
    // Top-level names are entered before any nested ones, which gives them precedence. The stored
    // pointers stay valid because each object is held by its own unique_ptr.
    for (auto& o : doc.objects) {
      if (!o->name.empty()) byName.emplace(o->name, o.get());
      if (o->guid != Guid{}) byName.emplace("<" + guidToString(o->guid) + ">", o.get());
    }
    for (auto& o : doc.objects) collect(*o, byName);
    for (auto& o : doc.objects) link(*o, byName);
  }

  Lexer& lex_;
  std::size_t objects_ = 0;
};

}  // namespace

namespace {

// Reads the header from `source`, then the body through the right lexer.
std::unique_ptr<XFileDocument> parseSource(ByteSource& source, std::uint64_t size) {
  std::uint8_t header[kHeaderSize];
  std::size_t got = 0;
  // A source may return fewer bytes than asked for, so reading goes on until the header is full or
  // the data ends.
  while (got < kHeaderSize) {
    const std::size_t n = source.read(header + got, kHeaderSize - got);
    if (n == 0) break;
    got += n;
  }
  if (got < kHeaderSize || size < kHeaderSize)
    throw XFileError("the file is shorter than the 16-byte header");
  const std::string_view head(reinterpret_cast<const char*>(header), kHeaderSize);
  if (head.substr(0, 4) != "xof ") throw XFileError("the file does not start with 'xof '");
  const auto version = head.substr(4, 4);
  if (version != "0302" && version != "0303")
    throw XFileError("the format version '" + std::string(version) + "' is not 0302 or 0303");
  const auto format = head.substr(8, 4);
  const auto floats = head.substr(12, 4);
  int floatBits = 0;
  if (floats == "0032")
    floatBits = 32;
  else if (floats == "0064")
    floatBits = 64;
  else
    throw XFileError("the float size '" + std::string(floats) + "' is not 0032 or 0064");
  auto doc = std::make_unique<XFileDocument>();
  doc->floatBits = floatBits;
  bool binary = false, compressed = false;
  // Plain text leaves both flags false; the empty branch keeps it from reaching the error below.
  if (format == "txt ") {
  } else if (format == "bin ") {
    binary = true;
  } else if (format == "tzip") {
    compressed = true;
  } else if (format == "bzip") {
    binary = compressed = true;
  } else {
    throw XFileError("the encoding '" + std::string(format) + "' is not txt, bin, tzip or bzip");
  }
  doc->binary = binary;
  doc->compressed = compressed;
  // Declared ahead of the window and lexers that read through it, so it is destroyed after them.
  std::unique_ptr<MszipSource> inflater;
  ByteSource* body = &source;
  if (compressed) {
    inflater = std::make_unique<MszipSource>(source, kHeaderSize);
    body = inflater.get();
  }
  // The length is that of the body as the lexer sees it: the inflated size less the header for
  // compressed files, otherwise the file size less 16.
  Window window(*body, kHeaderSize, compressed ? inflater->total() : size - kHeaderSize);
  if (binary) {
    BinaryLexer lexer(window, floatBits);
    Parser<BinaryLexer>(lexer).run(*doc);
  } else {
    TextLexer lexer(window, 1);
    Parser<TextLexer>(lexer).run(*doc);
  }
  return doc;
}

}  // namespace

std::unique_ptr<XFileDocument> parseXFile(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  return parseSource(source, bytes.size());
}

// The size passed on is that of the file on disk; for compressed files it serves only the header
// check, and the inflater supplies the body length.
std::unique_ptr<XFileDocument> parseXFile(const std::filesystem::path& path) {
  FileSource source(path.string(), kMaxFileSize);
  return parseSource(source, source.total());
}

}  // namespace pelagor::xfile
