// Keys, range operations and the stored image of CKeyList.
#include "engine/storage/key_list.h"

#include <atomic>
#include <cstring>
#include <limits>

#include "engine/storage/chunk_container.h"
#include "engine/storage/frame_math.h"
#include "engine/storage/le_bytes.h"

using pelagor::storage::ClampToFrame;
using pelagor::storage::ReadInt32;
using pelagor::storage::TruncToFrame;
using pelagor::storage::WriteInt32;

namespace {

// A range resolved from the float arguments: the bounds as given and its length d.
struct FrameRange {
  float from;
  float to;
  std::int32_t length;
  bool valid;
};

FrameRange ResolveRange(float from, float to) {
  if (to < 0) to = from;
  // Both ends count, so 10 to 12 gives 3 and a single frame gives 1. A NaN bound gives 0, which
  // makes the range invalid.
  const std::int32_t d = TruncToFrame(static_cast<double>(to) - from + 1.0);
  // Frames are never negative; an empty or inverted range edits nothing.
  return {from, to, d, d >= 1 && from >= 0};
}

// Above 2^24 neighbouring keys can round to the same float, so they enter or leave a range
// together.
bool InRange(std::int32_t key, float from, float to) {
  const float k = static_cast<float>(key);
  return from <= k && k <= to;
}

}  // namespace

CKeyList::CKeyList(int elementSize) : elementSize_(elementSize < 0 ? 0 : elementSize) {
  slots_.resize(1);
  Changed();
}

// The counter is shared by all lists and atomic, so lists changed on different threads still get
// different numbers. The first number is 1, which keeps a constructed list off the field's initial
// 0.
void CKeyList::Changed() {
  static std::atomic<std::uint64_t> next{0};
  revision_ = ++next;
}

void CKeyList::Clear() {
  Changed();
  slots_.clear();
  slots_.resize(1);
  image_.clear();
  image_.shrink_to_fit();
}

// Linear scan for the first match. Free slots hold -1, so SetKey passes -1 to find one to reuse.
int CKeyList::FindSlot(int key) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int CKeyList::SetKey(int key, const void* element) {
  if (key < 0 || element == nullptr) return -1;
  const auto size = static_cast<std::size_t>(elementSize_);
  int index = FindSlot(key);
  if (index >= 0) {
    // memmove: the bytes may be this very element.
    if (size > 0)
      std::memmove(slots_[static_cast<std::size_t>(index)].element.get(), element, size);
    // Slot and element address are unchanged here, so pointers handed out earlier now show the new
    // bytes and the revision stays as it was.
    return index;
  }
  auto fresh = std::make_unique<std::uint8_t[]>(size);  // zero-filled
  if (size > 0) std::memcpy(fresh.get(), element, size);
  index = FindSlot(-1);
  if (index < 0) {
    // Growing the table moves the owning pointers, not the element bytes, so element pointers held
    // by callers survive it.
    slots_.emplace_back();
    index = static_cast<int>(slots_.size()) - 1;
  }
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.key = key;
  slot.element = std::move(fresh);
  Changed();
  return index;
}

std::uint8_t* CKeyList::GetKey(int key) {
  if (key < 0) return nullptr;
  const int index = FindSlot(key);
  return index < 0 ? nullptr : slots_[static_cast<std::size_t>(index)].element.get();
}

const std::uint8_t* CKeyList::GetKey(int key) const {
  return const_cast<CKeyList*>(this)->GetKey(key);
}

int CKeyList::RemoveKey(int key) {
  // Without this test, -1 would match a free slot and be reported as a removed key.
  if (key < 0) return 0;
  const int index = FindSlot(key);
  if (index < 0) return 0;
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.key = -1;
  slot.element.reset();
  Changed();
  return 1;
}

// Unlike CloseGap this accepts a negative from: -5 to 3 frees keys 0 to 3. The revision advances
// even when no key matches.
void CKeyList::RemoveRange(float from, float to) {
  Changed();
  if (to < 0) to = from;
  for (Slot& slot : slots_) {
    if (slot.key >= 0 && InRange(slot.key, from, to)) {
      slot.key = -1;
      slot.element.reset();
    }
  }
}

// With keys 5, 10, 11 and 20, closing 10 to 12 frees 10 and 11, and 20 becomes 17 because d is 3.
void CKeyList::CloseGap(float from, float to) {
  const FrameRange range = ResolveRange(from, to);
  if (!range.valid) return;
  RemoveRange(range.from, range.to);
  Changed();
  for (Slot& slot : slots_) {
    if (slot.key >= 0 && static_cast<float>(slot.key) > range.to) {
      slot.key = ClampToFrame(static_cast<std::int64_t>(slot.key) - range.length);
    }
  }
}

// Expects bounds already resolved by ResolveRange, since a negative to is not read as one frame
// here. The result owns its bytes and does not depend on later edits of the list.
std::vector<CKeyList::RangeCopy> CKeyList::CopyRange(float from, float to) const {
  std::vector<RangeCopy> copies;
  const auto size = static_cast<std::size_t>(elementSize_);
  for (const Slot& slot : slots_) {
    if (slot.key >= 0 && InRange(slot.key, from, to)) {
      copies.push_back(
          {slot.key, std::vector<std::uint8_t>(slot.element.get(), slot.element.get() + size)});
    }
  }
  return copies;
}

// With keys 0, 10 and 20, copying 0 to 4 to frame 10 opens a gap of 5: 10 and 20 become 15 and 25,
// and the copy of key 0 lands on 10.
void CKeyList::OpenGapAndCopy(float at, float from, float to, const CKeyList* source) {
  const FrameRange range = ResolveRange(from, to);
  // Written as a negation so that a NaN target is refused too.
  if (!range.valid || !(at >= 0)) return;
  if (source == this) source = nullptr;
  if (source == nullptr && range.from < at && at < range.to) return;  // into itself
  if (source != nullptr && source->elementSize_ != elementSize_) return;

  // The range is read before the gap opens, so that a target at or before the range
  // copies the keys themselves and a different source is read at the bounds given.
  std::vector<RangeCopy> copies = (source ? source : this)->CopyRange(range.from, range.to);
  Changed();

  // Keys must move out of the way before the copies are written, or SetKey would overwrite the
  // elements standing at the target frames.
  for (Slot& slot : slots_) {
    if (slot.key >= 0 && static_cast<float>(slot.key) >= at) {
      slot.key = ClampToFrame(static_cast<std::int64_t>(slot.key) + range.length);
    }
  }
  for (const RangeCopy& copy : copies) {
    const std::int32_t key =
        TruncToFrame(static_cast<double>(static_cast<float>(copy.key) + at - range.from));
    SetKey(key, copy.element.data());
  }
}

void CKeyList::MoveRange(float at, float from, float to, CKeyList* source) {
  FrameRange range = ResolveRange(from, to);
  // These tests repeat those of OpenGapAndCopy, which does not report a refusal; without them the
  // range would be cut although nothing had been copied.
  if (!range.valid || !(at >= 0)) return;
  if (source == this) source = nullptr;
  if (source == nullptr && range.from < at && at < range.to) return;  // into itself
  if (source != nullptr && source->elementSize_ != elementSize_) return;

  OpenGapAndCopy(at, range.from, range.to, source);
  if (source != nullptr) {
    source->CloseGap(range.from, range.to);
    return;
  }
  // Opening the gap pushed the originals back by d, so the cut must follow them. With keys 2, 10
  // and 11, moving 10 to 11 to frame 0 gives 0, 1, 4, 12 and 13; cutting 12 to 13 leaves 0, 1 and
  // 4.
  if (at < range.from) {
    range.from += static_cast<float>(range.length);
    range.to += static_cast<float>(range.length);
  }
  CloseGap(range.from, range.to);
}

int CKeyList::Count() const {
  int n = 0;
  for (const Slot& slot : slots_) n += slot.key >= 0 ? 1 : 0;
  return n;
}

int CKeyList::HighestKey() const {
  int highest = -1;
  for (const Slot& slot : slots_) highest = slot.key > highest ? slot.key : highest;
  return highest;
}

const std::uint8_t* CKeyList::Serialize(int* size) {
  const std::int64_t n = Count();
  // Computed in 64 bits so the limit test itself cannot overflow. Three keys of 12 bytes need 4 +
  // 3 x 16 = 52.
  const std::int64_t length = 4 + n * (4 + static_cast<std::int64_t>(elementSize_));
  if (length > std::numeric_limits<std::int32_t>::max()) {
    image_.clear();
    if (size) *size = 0;
    return nullptr;
  }
  image_.assign(static_cast<std::size_t>(length), 0);
  WriteInt32(image_.data(), static_cast<std::int32_t>(n));
  std::uint8_t* keys = image_.data() + 4;
  // Keys and elements are written through two cursors in one walk, which keeps the i-th element
  // paired with the i-th key.
  std::uint8_t* elements = keys + 4 * n;
  const auto elementSize = static_cast<std::size_t>(elementSize_);
  for (const Slot& slot : slots_) {
    if (slot.key < 0) continue;
    WriteInt32(keys, slot.key);
    keys += 4;
    if (elementSize > 0) std::memcpy(elements, slot.element.get(), elementSize);
    elements += elementSize;
  }
  if (size) *size = static_cast<int>(length);
  return image_.data();
}

bool CKeyList::Deserialize(const void* image, std::size_t length) {
  Clear();
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  if (bytes == nullptr || length < 4) return false;
  const std::int32_t n = ReadInt32(bytes);
  if (n < 0) return false;
  const auto elementSize = static_cast<std::uint64_t>(elementSize_);
  // The 64-bit product holds even the largest count and element size, so a huge count cannot wrap
  // to a small need. Bytes beyond the need are ignored.
  const std::uint64_t needed = 4 + static_cast<std::uint64_t>(n) * (4 + elementSize);
  if (needed > length) return false;
  // All keys are checked before any slot is built, so a refused image leaves just the free slot
  // made by Clear. Repeated keys are accepted, and lookups then find the first.
  for (std::int32_t i = 0; i < n; ++i) {
    if (ReadInt32(bytes + 4 + 4 * static_cast<std::size_t>(i)) < 0) return false;
  }
  slots_.clear();
  slots_.resize(n > 0 ? static_cast<std::size_t>(n) : 1);
  const std::uint8_t* elements = bytes + 4 + 4 * static_cast<std::size_t>(n);
  for (std::int32_t i = 0; i < n; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.key = ReadInt32(bytes + 4 + 4 * static_cast<std::size_t>(i));
    slot.element = std::make_unique_for_overwrite<std::uint8_t[]>(elementSize);
    if (elementSize > 0) {
      std::memcpy(slot.element.get(), elements + i * elementSize, elementSize);
    }
  }
  Changed();
  return true;
}

int WriteKeyListChunk(int id, CChunkContainer& container, CKeyList* list) {
  if (list == nullptr) return 0;
  int size = 0;
  const std::uint8_t* image = list->Serialize(&size);
  // An image too long for its int32 length also returns 0.
  if (image == nullptr) return 0;
  return container.SetChunk(id, image, size) >= 0 ? 1 : 0;
}

int ReadKeyListChunk(const CChunkContainer& container, int id, std::unique_ptr<CKeyList>& list) {
  int size = 0;
  const std::uint8_t* chunk = container.GetChunk(id, &size);
  if (chunk == nullptr) return 0;
  if (!list) list = std::make_unique<CKeyList>(12);
  // The result is not passed on: 1 means the chunk was present, and a malformed one leaves the
  // list empty. A list supplied by the caller keeps its own element size.
  list->Deserialize(chunk, static_cast<std::size_t>(size));
  return 1;
}
