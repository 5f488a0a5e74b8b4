// The data-object tree that the .X reader hands out: one node per data object, with its
// template (name and GUID), its own name and GUID, its flattened field values, its child
// objects and its references to other named objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelagor::xfile {

using Guid = std::array<std::uint8_t, 16>;

// Formats a GUID as text files write it: 8-4-4-4-12 hexadecimal digits (the first three
// groups little-endian in memory, as Windows stores them).
std::string guidToString(const Guid& guid);
// Parses that form (without the angle brackets); false when it is not one.
bool guidFromString(std::string_view text, Guid& guid);

enum class XValueKind : std::uint8_t { Integer, Float, String };

// The field values of one data object in file order, flattened: the reader does not group
// them into the template's members, the loaders read them in member order through an
// XFieldCursor. Floats of 64-bit files are kept as single floats.
struct XFields {
  std::vector<std::uint32_t> cells;  // integer value, float bits or index into strings
  std::vector<XValueKind> kinds;
  std::vector<std::string> strings;

  std::size_t size() const { return cells.size(); }
  void addInteger(std::uint32_t v) {
    cells.push_back(v);
    kinds.push_back(XValueKind::Integer);
  }
  void addFloat(float f);
  void addString(std::string s);
};

struct XDataObject;

// A child of a data object in file order: either a nested data object (owned by its
// parent) or a reference `{ Name }` to a named object elsewhere in the file.
struct XChild {
  XDataObject* object = nullptr;  // the nested object, or the referenced one (null when unresolved)
  bool isReference = false;
  std::string referenceName;  // the name written in the reference
};

struct XDataObject {
  std::string templateName;
  Guid templateGuid{};  // zero for a template the reader does not know
  std::string name;     // empty when the object has none
  Guid guid{};          // the object's own GUID, zero when none was written
  XFields fields;
  std::vector<XChild> children;
  std::vector<std::unique_ptr<XDataObject>> owned;  // the nested objects of children
  std::string location;                             // "line N" or "byte offset N"

  // The first child object (nested or referenced) of the given template, or null.
  const XDataObject* firstChild(std::string_view templ) const;
};

// One parsed file: its top-level data objects in file order.
struct XFileDocument {
  std::vector<std::unique_ptr<XDataObject>> objects;
  bool binary = false;
  bool compressed = false;
  int floatBits = 32;
};

// Reads field values in order; every read checks that a value of that kind remains and
// throws XFileError naming the object, the member and its location when not.
class XFieldCursor {
 public:
  explicit XFieldCursor(const XDataObject& object) : object_(object) {}

  std::uint32_t integer(const char* member);
  float number(const char* member);  // a float, or an integer written where a float goes
  const std::string& text(const char* member);
  // A count that is followed by `cellsPerItem` values per item: refused when the values
  // that remain cannot hold them, so callers may allocate for it.
  std::uint32_t count(const char* member, std::size_t cellsPerItem);
  std::size_t remaining() const { return object_.fields.size() - pos_; }
  const XDataObject& object() const { return object_; }

 private:
  const XDataObject& object_;
  std::size_t pos_ = 0;
};

}  // namespace pelagor::xfile
