// Slot table and plain image of CChunkContainer.
#include "engine/storage/chunk_container.h"

#include <cstring>
#include <limits>

#include "engine/storage/le_bytes.h"

using pelagor::storage::ReadInt32;
using pelagor::storage::WriteInt32;

CChunkContainer::CChunkContainer() { ResetSlots(); }

CChunkContainer::~CChunkContainer() = default;
CChunkContainer::CChunkContainer(CChunkContainer&&) noexcept = default;
CChunkContainer& CChunkContainer::operator=(CChunkContainer&&) noexcept = default;

// Leaves one fresh slot, so the table is not empty after a reset.
void CChunkContainer::ResetSlots() {
  slots_.clear();
  slots_.resize(1);
}

void CChunkContainer::Clear() {
  ResetSlots();
  image_.clear();
  // Gives the memory back, so a pointer obtained from Serialize is dead after this.
  image_.shrink_to_fit();
}

// Returns the first match of a linear search. Free slots carry id -1, so searching for -1 finds
// one to reuse.
int CChunkContainer::FindSlot(int id) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Replaces the chunk with this id, or else takes a free slot, or else appends one. Returns the
// slot index, not the id, and -1 for bad arguments. Null data is accepted with size 0.
int CChunkContainer::SetChunk(int id, const void* data, int size) {
  if (id < 0 || size < 0 || (data == nullptr && size > 0)) return -1;
  // Copy first: the bytes may be the container's own blob of this id.
  auto blob = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  if (size > 0) std::memcpy(blob.get(), data, static_cast<std::size_t>(size));

  int index = FindSlot(id);
  if (index < 0) index = FindSlot(-1);
  if (index < 0) {
    slots_.emplace_back();
    index = static_cast<int>(slots_.size()) - 1;
  }
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.id = id;
  slot.size = size;
  // Frees the old blob, so pointers GetChunk gave out for it end here.
  slot.blob = std::move(blob);
  return index;
}

// The container keeps ownership of the bytes. An empty chunk still gives a non-null pointer, so
// null means absent, and then *size is left unwritten.
const std::uint8_t* CChunkContainer::GetChunk(int id, int* size) const {
  if (id < 0) return nullptr;
  const int index = FindSlot(id);
  if (index < 0) return nullptr;
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (size) *size = slot.size;
  return slot.blob.get();
}

// Finds equal content and returns its slot index; with size 0 it matches the first empty chunk.
int CChunkContainer::FindBlob(const void* data, int size) const {
  if (size < 0 || (data == nullptr && size > 0)) return -1;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.id < 0 || slot.size != size) continue;
    if (size == 0 || std::memcmp(slot.blob.get(), data, static_cast<std::size_t>(size)) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Counts ids that run without a gap from 0: ids 0, 1 and 3 give 2, where UsedCount gives 3.
int CChunkContainer::CountChunks() const {
  const int limit = static_cast<int>(slots_.size());
  int id = 0;
  while (id < limit && FindSlot(id) >= 0) ++id;
  return id;
}

int CChunkContainer::UsedCount() const {
  int n = 0;
  for (const Slot& slot : slots_) n += slot.id >= 0 ? 1 : 0;
  return n;
}

// Four bytes for the count, eight per directory entry, then the blobs: sizes 10 and 5 give 4 + 16
// + 15 = 35. The sum is 64-bit so that Serialize can detect a length beyond int.
std::int64_t CChunkContainer::ImageLength() const {
  std::int64_t length = 4;
  for (const Slot& slot : slots_) {
    if (slot.id >= 0) length += 8 + static_cast<std::int64_t>(slot.size);
  }
  return length;
}

// The buffer must hold ImageLength() bytes. Directory and blobs are written in the same slot
// order, which lets the reader find each blob by adding up sizes.
void CChunkContainer::WriteImage(std::uint8_t* out) const {
  WriteInt32(out, UsedCount());
  std::uint8_t* dir = out + 4;
  std::uint8_t* blobs = dir + 8 * static_cast<std::size_t>(UsedCount());
  for (const Slot& slot : slots_) {
    if (slot.id < 0) continue;
    WriteInt32(dir, slot.id);
    WriteInt32(dir + 4, slot.size);
    dir += 8;
    if (slot.size > 0) std::memcpy(blobs, slot.blob.get(), static_cast<std::size_t>(slot.size));
    blobs += slot.size;
  }
}

// The result points into image_ and lasts until the next Serialize, Clear or Deserialize.
const std::uint8_t* CChunkContainer::Serialize(int* size) {
  const std::int64_t length = ImageLength();
  if (length > std::numeric_limits<std::int32_t>::max()) {
    image_.clear();
    if (size) *size = 0;
    return nullptr;
  }
  image_.assign(static_cast<std::size_t>(length), 0);
  WriteImage(image_.data());
  if (size) *size = static_cast<int>(length);
  return image_.data();
}

// Empties the container first, so a rejected image leaves it empty. The image must not be this
// object's own Serialize buffer, which Clear frees.
bool CChunkContainer::Deserialize(const void* image, std::size_t length) {
  Clear();
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  if (bytes == nullptr || length < 4) return false;
  const std::int32_t n = ReadInt32(bytes);
  if (n < 0 || n > kMaxChunks) return false;
  const std::size_t dirEnd = 4 + 8 * static_cast<std::size_t>(n);
  if (dirEnd > length) return false;

  // Check the whole directory before taking anything.
  std::size_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = bytes + 4 + 8 * static_cast<std::size_t>(i);
    const std::int32_t id = ReadInt32(entry);
    const std::int32_t size = ReadInt32(entry + 4);
    if (id < 0 || size < 0) return false;
    total += static_cast<std::size_t>(size);
    // Tested at every entry, after dirEnd was found to fit, so the subtraction cannot wrap. Bytes
    // left over after the last blob are accepted.
    if (total > length - dirEnd) return false;
  }

  slots_.clear();
  // An image with no chunks still gets one slot, as after a reset.
  slots_.resize(n > 0 ? static_cast<std::size_t>(n) : 1);
  std::size_t offset = dirEnd;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t* entry = bytes + 4 + 8 * static_cast<std::size_t>(i);
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.id = ReadInt32(entry);
    slot.size = ReadInt32(entry + 4);
    const auto size = static_cast<std::size_t>(slot.size);
    slot.blob = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (size > 0) std::memcpy(slot.blob.get(), bytes + offset, size);
    offset += size;
  }
  return true;
}

// Stricter than SetChunk: empty data is refused and stores nothing. Returns the number of chunks
// written, 1 or 0.
int WriteChunk(int id, CChunkContainer& container, const void* data, int size) {
  if (data == nullptr || size <= 0) return 0;
  return container.SetChunk(id, data, size) >= 0 ? 1 : 0;
}
