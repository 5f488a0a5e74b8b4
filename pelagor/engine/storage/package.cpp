// Building, opening and searching package images.
#include "engine/storage/package.h"

#include <cstring>
#include <limits>

#include "engine/storage/le_bytes.h"
#include "engine/storage/package_scramble.h"

using pelagor::storage::ByteSum;
using pelagor::storage::ReadInt32;
using pelagor::storage::ReadUInt32;
using pelagor::storage::ScrambleBytes;
using pelagor::storage::UnscrambleBytes;
using pelagor::storage::WriteInt32;
using pelagor::storage::WriteUInt32;

namespace {

// Packs named blobs into one flat image and looks them up again in such an image. Add collects
// private copies in entries_, which Serialize lays out as header, directory and blob bytes, sums
// and then scrambles. Reading uses separate state: Open unscrambles the caller's buffer in place,
// checks it and keeps a pointer to it, and Find then walks its directory. Blobs passed to Add are
// therefore not visible to Find until they have been serialized and opened.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares a stored 28-byte name field (terminated by NUL or by its end) with name.
bool NameMatches(const std::uint8_t* field, const char* name) {
  // The first difference ends the loop, so name is not read past its own NUL even when it is
  // shorter than the field.
  for (int i = 0; i < CPackage::kNameSize; ++i) {
    const char stored = static_cast<char>(field[i]);
    const char wanted = name[i];
    if (LowerAscii(stored) != LowerAscii(wanted)) return false;
    if (stored == '\0') return true;
  }
  return name[CPackage::kNameSize] == '\0';
}

}  // namespace

int CPackage::Add(const void* blob, int size, const char* name) {
  if (size < 0 || (blob == nullptr && size > 0)) return Count();
  Entry entry;
  entry.name = name ? std::string(name).substr(0, kNameSize - 1) : std::string();
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  entry.data.assign(bytes, bytes + size);
  entries_.push_back(std::move(entry));
  return Count();
}

bool CPackage::Serialize(std::vector<std::uint8_t>& image, const std::uint8_t* key,
                         std::size_t keyLength) const {
  image.clear();
  std::int64_t total = 0;
  for (const Entry& e : entries_) total += static_cast<std::int64_t>(e.data.size());
  const std::int64_t count = Count();
  const std::int64_t length = kHeaderSize + kEntrySize * count + total;
  // The sizes are summed in 64 bits so that this test sees the true length; the 4 is the trailing
  // checksum.
  if (length + 4 > std::numeric_limits<std::int32_t>::max()) return false;

  image.assign(static_cast<std::size_t>(length) + 4, 0);
  std::uint8_t* out = image.data();
  WriteInt32(out, kMagic);
  WriteInt32(out + 4, static_cast<std::int32_t>(count));
  WriteInt32(out + 8, static_cast<std::int32_t>(total));
  // Two blobs of 5 and 3 bytes start at 12 + 72 = 84 and at 89; the body is 92 bytes and the image
  // 96.
  std::size_t offset = static_cast<std::size_t>(kHeaderSize + kEntrySize * count);
  std::uint8_t* entry = out + kHeaderSize;
  for (const Entry& e : entries_) {
    if (!e.data.empty()) std::memcpy(out + offset, e.data.data(), e.data.size());
    WriteInt32(entry, static_cast<std::int32_t>(offset));
    std::memcpy(entry + 4, e.name.data(), e.name.size());
    WriteInt32(entry + 4 + kNameSize, static_cast<std::int32_t>(e.data.size()));
    entry += kEntrySize;
    offset += e.data.size();
  }
  const auto bodyLength = static_cast<std::size_t>(length);
  // The sum must be taken over the plain bytes, before scrambling, because it is also the seed
  // that Open reads back.
  const std::uint32_t checksum = ByteSum(out, bodyLength);
  WriteUInt32(out + bodyLength, checksum);
  ScrambleBytes(out, bodyLength, checksum, key, keyLength);
  return true;
}

bool CPackage::Open(std::uint8_t* image, std::size_t length, const std::uint8_t* key,
                    std::size_t keyLength) {
  image_ = nullptr;
  imageLength_ = 0;
  imageCount_ = 0;
  if (image == nullptr || length < static_cast<std::size_t>(kHeaderSize) + 4) return false;
  const std::size_t bodyLength = length - 4;
  // This rewrites the buffer even if a later check fails, so the same buffer cannot be opened
  // twice.
  UnscrambleBytes(image, bodyLength, ReadUInt32(image + bodyLength), key, keyLength);
  if (ReadInt32(image) != kMagic) return false;
  const std::int32_t count = ReadInt32(image + 4);
  if (count < 0) return false;
  const std::uint64_t directoryEnd =
      kHeaderSize + static_cast<std::uint64_t>(kEntrySize) * static_cast<std::uint64_t>(count);
  if (directoryEnd > length) return false;
  image_ = image;
  imageLength_ = length;
  imageCount_ = count;
  return true;
}

const std::uint8_t* CPackage::Find(const char* name, int* size) const {
  if (image_ == nullptr) return nullptr;
  if (name == nullptr) name = "";
  for (int k = 0; k < imageCount_; ++k) {
    const std::uint8_t* entry = image_ + kHeaderSize + static_cast<std::size_t>(kEntrySize) * k;
    if (!NameMatches(entry + 4, name)) continue;
    const std::int32_t offset = ReadInt32(entry);
    const std::int32_t blobSize = ReadInt32(entry + 4 + kNameSize);
    // The first matching name decides: if its range is bad, a later entry of the same name is not
    // tried.
    if (offset < 0 || blobSize < 0 ||
        static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(blobSize) > imageLength_) {
      return nullptr;
    }
    if (size) *size = blobSize;
    return image_ + offset;
  }
  return nullptr;
}
