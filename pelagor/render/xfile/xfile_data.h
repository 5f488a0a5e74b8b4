// The data-object tree that the .X reader hands out: one node per data object, with its
// template (name and GUID), its own name and GUID, its flattened field values, its child
// objects and its references to other named objects.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/xfile/xfile_bulk_memory.h"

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
// XFieldCursor. Floats of 64-bit files are kept as single floats. The first kChunk values
// sit in a vector that grows as needed, the rest in fixed-size chunks (no copy when they
// grow); kinds are kept as runs, so a large mesh costs four bytes a value and a small
// object little more than its values. The chunks are cut from blocks that double with the
// values held (bulk memory, so that large objects sit on huge pages), or that fit a list
// whose length is known before its values come.
class XFields {
 public:
  static constexpr std::size_t kChunkBits = 14;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

  std::size_t size() const { return size_; }
  // The integer value, float bits, or index into strings of value i (i < size()).
  std::uint32_t cell(std::size_t i) const {
    return i < kChunk ? first_[i] : chunks_[(i >> kChunkBits) - 1][i & (kChunk - 1)];
  }
  XValueKind kind(std::size_t i) const;
  // The run of values of one kind that holds value i (i < size()): its kind, and where it
  // starts and ends.
  struct RunSpan {
    XValueKind kind;
    std::size_t start, end;
  };
  RunSpan runOf(std::size_t i) const;
  // The values stored together with value i (i < size()): a pointer to it, and in `end`
  // the index where that storage ends.
  const std::uint32_t* stored(std::size_t i, std::size_t& end) const {
    if (i < kChunk) {
      end = std::min(size_, kChunk);
      return first_.data() + i;
    }
    end = std::min(size_, ((i >> kChunkBits) + 1) << kChunkBits);
    return chunks_[(i >> kChunkBits) - 1] + (i & (kChunk - 1));
  }
  const std::string& string(std::size_t index) const { return strings_[index]; }

  void addInteger(std::uint32_t v) { add(v, XValueKind::Integer); }
  void addFloat(float f) { add(std::bit_cast<std::uint32_t>(f), XValueKind::Float); }
  void addString(std::string s);
  // `n` little-endian 32-bit values (integers, or float bits).
  void addRaw(const std::uint8_t* data, std::size_t n, XValueKind kind);
  // Tells that `n` more values follow (added one by one or in parts), so that they get
  // room at once.
  void expect(std::size_t n) { expectedEnd_ = std::max(expectedEnd_, size_ + n); }

 private:
  void add(std::uint32_t v, XValueKind k) {
    if (size_ < kChunk) {
      first_.push_back(v);
    } else {
      if ((size_ & (kChunk - 1)) == 0) addChunk();
      chunks_.back()[size_ & (kChunk - 1)] = v;
    }
    noteKind(k);
    ++size_;
  }
  void noteKind(XValueKind k) {
    if (runs_.empty() || runs_.back().kind != k) runs_.push_back({size_, k});
  }
  // Appends a chunk, from the spare chunks of the last block or a new block.
  void addChunk();
  struct Run {
    std::size_t start;
    XValueKind kind;
  };
  BulkVector<std::uint32_t> first_;
  std::vector<std::uint32_t*> chunks_;
  std::vector<BulkBlock> blocks_;  // where the chunks lie
  std::uint32_t* spare_ = nullptr;  // the chunks of the last block not yet in use
  std::size_t spareChunks_ = 0;
  std::size_t expectedEnd_ = 0;  // the value count announced by expect()
  std::vector<Run> runs_;
  std::vector<std::string> strings_;
  std::size_t size_ = 0;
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

  std::uint32_t integer(const char* member) {
    if (inWindow(XValueKind::Integer)) return window_[pos_++ - windowStart_];
    return checkedInteger(member);
  }
  // A float, or an integer written where a float goes.
  float number(const char* member) {
    if (inWindow(XValueKind::Float)) return std::bit_cast<float>(window_[pos_++ - windowStart_]);
    return checkedNumber(member);
  }
  const std::string& text(const char* member);
  // A count that is followed by `cellsPerItem` values per item: refused when the values
  // that remain cannot hold them, so callers may allocate for it.
  std::uint32_t count(const char* member, std::size_t cellsPerItem) {
    const std::uint32_t n = integer(member);
    if (cellsPerItem > 0 && static_cast<std::uint64_t>(n) * cellsPerItem > remaining())
      refuseCount(member, n, cellsPerItem);
    return n;
  }
  std::size_t remaining() const { return object_.fields.size() - pos_; }
  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }
  const XDataObject& object() const { return object_; }

 private:
  // True when pos_ lies in the window and the window's values are of kind k.
  bool inWindow(XValueKind k) const {
    return pos_ - windowStart_ < windowSize_ && windowKind_ == k;
  }
  std::uint32_t checkedInteger(const char* member);
  float checkedNumber(const char* member);
  [[noreturn]] void refuseCount(const char* member, std::uint32_t n, std::size_t cellsPerItem);
  // The kind of the value at pos_ (pos_ < size()); the window then holds pos_.
  XValueKind kindHere() {
    if (pos_ - windowStart_ >= windowSize_) lookUp();
    return windowKind_;
  }
  // Points the window at the values around pos_ that are of one kind and stored together.
  void lookUp();
  const XDataObject& object_;
  std::size_t pos_ = 0;
  const std::uint32_t* window_ = nullptr;  // the value at windowStart_
  std::size_t windowStart_ = 0, windowSize_ = 0;
  XValueKind windowKind_ = XValueKind::Integer;
};

}  // namespace pelagor::xfile
