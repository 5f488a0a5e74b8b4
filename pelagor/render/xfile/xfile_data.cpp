/*
 * Stores the field values of data objects, reads them back with checks, and converts GUIDs to and
 * from text. Values are 32-bit cells, first in one vector and then in chunks, with runs noting
 * their kinds; a string's cell is its index in strings_. The cursor reads through a window on
 * cells of one kind that are stored together, and the checked reads here take over when the
 * header's inline ones miss it. That window is a raw pointer, so an object must not gain values
 * while a cursor reads it.
 */
#include "render/xfile/xfile_data.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>

#include "render/xfile/xfile_error.h"

namespace pelagor::xfile {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The first three groups print their bytes in reverse: 01 02 03 04 in memory becomes 04030201. The
// 36 characters and the NUL fit in buf.
std::string guidToString(const Guid& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", g[3], g[2],
                g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14],
                g[15]);
  return buf;
}

// 32 digits and 4 dashes make exactly 36 characters, so after the length check no read passes the
// end. The result is built in g, which leaves guid untouched on failure.
bool guidFromString(std::string_view text, Guid& guid) {
  if (text.size() != 36) return false;
  // Byte positions in memory for each pair of hex digits, in text order.
  static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  Guid g{};
  std::size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    if (pos == 8 || pos == 13 || pos == 18 || pos == 23) {
      if (text[pos] != '-') return false;
      ++pos;
    }
    const int hi = hexDigit(text[pos]), lo = hexDigit(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    // For text starting 1A2B3C4D, 1A goes to g[3] and 4D to g[0].
    g[order[i]] = static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  guid = g;
  return true;
}

void XFields::addString(std::string s) {
  // The index is taken before the push, so the first string gets 0.
  add(static_cast<std::uint32_t>(strings_.size()), XValueKind::String);
  strings_.push_back(std::move(s));
}

void XFields::addRaw(const std::uint8_t* data, std::size_t n, XValueKind kind) {
  if (n == 0) return;
  // Must come before size_ grows, because a new run starts at size_. An empty list has already
  // returned, or it would leave a run without values.
  noteKind(kind);
  // With 16000 values held and 1000 coming, 384 fill first_ up to 16384 and 616 go to the first
  // chunk.
  if (size_ < kChunk) {
    const std::size_t take = std::min(n, kChunk - size_);
    first_.resize(size_ + take);
    std::memcpy(first_.data() + size_, data, take * 4);
    data += take * 4;
    n -= take;
    size_ += take;
  }
  while (n > 0) {
    // A chunk is added when its first value arrives, so a chunk that has just been filled leaves
    // no empty one behind it.
    if ((size_ & (kChunk - 1)) == 0) addChunk();
    const std::size_t at = size_ & (kChunk - 1);
    const std::size_t take = std::min(n, kChunk - at);
    std::memcpy(chunks_.back() + at, data, take * 4);
    data += take * 4;
    n -= take;
    size_ += take;
  }
}

void XFields::addChunk() {
  if (spareChunks_ == 0) {
    // Blocks double with the chunks held (up to 32 MiB at a time), or hold the values announced.
    const std::size_t doubling =
        std::min<std::size_t>(std::max<std::size_t>(chunks_.size(), 1), 512);
    // With 16384 values held and 100000 expected, 83616 are to come, which round up to 6 chunks.
    // The comparison keeps the unsigned subtraction from wrapping once the announced values are
    // in.
    const std::size_t announced =
        expectedEnd_ > size_ ? (expectedEnd_ - size_ + kChunk - 1) >> kChunkBits : 0;
    const std::size_t count = std::max(announced, doubling);
    // A block of its own is rounded up to whole huge pages, all of them used for chunks.
    blocks_.emplace_back(count * kChunk * sizeof(std::uint32_t));
    spare_ = static_cast<std::uint32_t*>(blocks_.back().data());
    // Counted from the usable size: 20 chunks ask for 1.25 MiB, get 2 MiB and so yield 32.
    spareChunks_ = blocks_.back().size() / (kChunk * sizeof(std::uint32_t));
  }
  chunks_.push_back(spare_);
  spare_ += kChunk;
  --spareChunks_;
}

XValueKind XFields::kind(std::size_t i) const { return runOf(i).kind; }

XFields::RunSpan XFields::runOf(std::size_t i) const {
  // The last run that starts at or before i.
  std::size_t lo = 0, hi = runs_.size();
  // The first run starts at 0, so runs_[lo] always starts at or before i. With starts 0, 3 and 10
  // and i = 5, lo ends at 1 and the span is 3 to 10.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (runs_[mid].start <= i)
      lo = mid;
    else
      hi = mid;
  }
  return {runs_[lo].kind, runs_[lo].start, lo + 1 < runs_.size() ? runs_[lo + 1].start : size_};
}

// Unresolved references have a null object and are passed over.
const XDataObject* XDataObject::firstChild(std::string_view templ) const {
  for (const auto& c : children)
    if (c.object && c.object->templateName == templ) return c.object;
  return nullptr;
}

namespace {

[[noreturn]] void fieldError(const XDataObject& o, const char* member, const char* problem) {
  std::string msg = o.templateName;
  if (!o.name.empty()) msg += " '" + o.name + "'";
  if (!o.location.empty()) msg += " at " + o.location;
  msg += ": ";
  msg += member;
  msg += " ";
  msg += problem;
  throw XFileError(msg);
}

}  // namespace

void XFieldCursor::lookUp() {
  const XFields::RunSpan run = object_.fields.runOf(pos_);
  std::size_t storedEnd = 0;
  window_ = object_.fields.stored(pos_, storedEnd);
  windowStart_ = pos_;
  // The window stops at whichever ends first, the run or the storage. For floats from 10 to 20000
  // and pos_ 100 it ends at 16384; the lookup there covers the other 3616.
  windowSize_ = std::min(run.end, storedEnd) - pos_;
  windowKind_ = run.kind;
}

std::uint32_t XFieldCursor::checkedInteger(const char* member) {
  // The end check comes first because looking up a kind needs pos_ < size(). A failed read leaves
  // pos_ where it was.
  if (pos_ >= object_.fields.size()) fieldError(object_, member, "is missing (the data ends)");
  if (kindHere() != XValueKind::Integer) fieldError(object_, member, "is not an integer");
  return window_[pos_++ - windowStart_];
}

float XFieldCursor::checkedNumber(const char* member) {
  if (pos_ >= object_.fields.size()) fieldError(object_, member, "is missing (the data ends)");
  const auto kind = kindHere();
  const auto cell = window_[pos_ - windowStart_];
  if (kind == XValueKind::Float) {
    ++pos_;
    return std::bit_cast<float>(cell);
  }
  if (kind == XValueKind::Integer) {
    ++pos_;
    // Integers count as signed here: a cell of 0xFFFFFFFF reads as -1.0.
    return static_cast<float>(static_cast<std::int32_t>(cell));
  }
  fieldError(object_, member, "is not a number");
}

// The returned reference points into the object's own strings, so it must not outlive the object.
const std::string& XFieldCursor::text(const char* member) {
  if (pos_ >= object_.fields.size()) fieldError(object_, member, "is missing (the data ends)");
  if (kindHere() != XValueKind::String) fieldError(object_, member, "is not a string");
  return object_.fields.string(window_[pos_++ - windowStart_]);
}

// The product is 64-bit, as in count(), so a huge count is reported with its true need.
void XFieldCursor::refuseCount(const char* member, std::uint32_t n, std::size_t cellsPerItem) {
  std::string problem = "of " + std::to_string(n) + " needs " +
                        std::to_string(static_cast<std::uint64_t>(n) * cellsPerItem) +
                        " values but only " + std::to_string(remaining()) + " remain";
  fieldError(object_, member, problem.c_str());
}

}  // namespace pelagor::xfile
