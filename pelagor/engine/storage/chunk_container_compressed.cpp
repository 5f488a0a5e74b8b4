// Compressed record of CChunkContainer: the plain image and 1000 zero bytes in one zlib
// stream behind an 8-byte header {stream length N, capacity C}.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/storage/chunk_container.h"
#include "engine/storage/le_bytes.h"

using pelagor::storage::ReadInt32;
using pelagor::storage::WriteInt32;

namespace {

// Pulls inflated bytes straight into the caller's buffers, never producing more than the
// record's capacity and the reader's limit allow.
class StreamReader {
 public:
  StreamReader(const std::uint8_t* in, std::size_t inLength, std::uint64_t budget,
               std::uint64_t limit)
      : budget_(budget), maxOutput_(limit) {
    stream_.next_in = const_cast<Bytef*>(in);
    // One record is at most 8 + INT32_MAX bytes long, so the stream fits uInt.
    stream_.avail_in = static_cast<uInt>(inLength);
    ok_ = inflateInit(&stream_) == Z_OK;
  }
  ~StreamReader() {
    if (ok_) inflateEnd(&stream_);
  }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Whether the stream can still produce count more bytes at all.
  bool CanProduce(std::uint64_t count) const {
    return count <= budget_ && produced_ + count <= maxOutput_;
  }

  bool Read(std::uint8_t* out, std::size_t count) {
    if (!ok_ || !CanProduce(count)) return false;
    budget_ -= count;
    produced_ += count;
    while (count > 0) {
      const uInt step = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
      stream_.next_out = out;
      stream_.avail_out = step;
      while (stream_.avail_out > 0) {
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        if (rc == Z_OK) continue;
        // Z_STREAM_END before the buffer is full, Z_BUF_ERROR (no input left) and every
        // data error leave the image incomplete.
        if (stream_.avail_out > 0) return false;
      }
      out += step;
      count -= step;
    }
    return true;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
  std::uint64_t budget_;
  std::uint64_t produced_ = 0;
  std::uint64_t maxOutput_ = 0;
};

}  // namespace

std::int64_t CChunkContainer::CompressedCapacity(std::int64_t imageLength) {
  // 1.1 as the single-precision constant, the product taken exactly.
  const double capacity = static_cast<double>(imageLength) * static_cast<double>(1.1f) + 16.0;
  if (capacity > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return -1;
  return static_cast<std::int64_t>(capacity);
}

bool CChunkContainer::SerializeCompressed(std::vector<std::uint8_t>& record) {
  record.clear();
  image_.clear();
  image_.shrink_to_fit();
  const std::int64_t length = ImageLength();
  const std::int64_t capacity = CompressedCapacity(length);
  if (capacity < 0) return false;

  // The count and directory of the plain image; the blobs are compressed from where they
  // lie, so the image is never built in memory.
  const int used = UsedCount();
  std::vector<std::uint8_t> head(4 + 8 * static_cast<std::size_t>(used));
  WriteInt32(head.data(), used);
  std::uint8_t* dir = head.data() + 4;
  for (const Slot& slot : slots_) {
    if (slot.id < 0) continue;
    WriteInt32(dir, slot.id);
    WriteInt32(dir + 4, slot.size);
    dir += 8;
  }
  static const std::uint8_t kZeros[kCompressedTailZeros] = {};

  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  const uLong sourceLength = static_cast<uLong>(length) + kCompressedTailZeros;
  const uLong bound = deflateBound(&stream, sourceLength);
  if (bound > static_cast<uLong>(std::numeric_limits<std::int32_t>::max()) - 8) {
    deflateEnd(&stream);
    return false;
  }
  // The record grows by one step at a time as the stream fills it, so that only the bytes
  // about to be written are initialised, while they are still in the cache.
  constexpr std::size_t kStep = 256 * 1024;
  record.reserve(8 + static_cast<std::size_t>(bound));
  record.resize(8);
  auto compress = [&](const std::uint8_t* data, std::size_t count, int flush) {
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(count);  // blobs and the directory fit an int32
    for (;;) {
      const std::size_t at = record.size();
      const std::size_t room = record.capacity() - at;  // never 0 within deflateBound
      const std::size_t step = room > 0 ? std::min(kStep, room) : kStep;
      record.resize(at + step);
      stream.next_out = record.data() + at;
      stream.avail_out = static_cast<uInt>(step);
      const int rc = deflate(&stream, flush);
      record.resize(at + step - stream.avail_out);
      if (rc == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH ? rc == Z_STREAM_END : stream.avail_out > 0) return true;
    }
  };
  bool ok = compress(head.data(), head.size(), Z_NO_FLUSH);
  for (const Slot& slot : slots_) {
    if (!ok) break;
    if (slot.id >= 0 && slot.size > 0)
      ok = compress(slot.blob.get(), static_cast<std::size_t>(slot.size), Z_NO_FLUSH);
  }
  if (ok) ok = compress(kZeros, sizeof kZeros, Z_FINISH);
  deflateEnd(&stream);
  const std::size_t streamLength = record.size() - 8;
  if (!ok || streamLength > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    record.clear();
    return false;
  }
  WriteInt32(record.data(), static_cast<std::int32_t>(streamLength));
  WriteInt32(record.data() + 4, static_cast<std::int32_t>(capacity));
  return true;
}

std::uint64_t CChunkContainer::PlausibleImageLimit(std::size_t stream_length,
                                                   std::uint64_t max_image) {
  const std::uint64_t plausible =
      std::max(kPlausibleImageFloor, static_cast<std::uint64_t>(stream_length) * kPlausibleRatio);
  return std::min(plausible, max_image);
}

bool CChunkContainer::DeserializeCompressed(const void* record, std::size_t length,
                                            std::uint64_t max_image, std::uint64_t* too_large) {
  Clear();
  if (too_large) *too_large = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  if (bytes == nullptr || length < 8) return false;
  const std::int32_t streamLength = ReadInt32(bytes);
  const std::int32_t capacity = ReadInt32(bytes + 4);
  if (streamLength < 0 || capacity < 0) return false;
  const std::size_t available =
      std::min<std::size_t>(static_cast<std::size_t>(streamLength), length - 8);

  StreamReader reader(bytes + 8, available, static_cast<std::uint64_t>(capacity),
                      PlausibleImageLimit(available, max_image));
  std::uint8_t header[4];
  if (!reader.Read(header, 4)) return false;
  const std::int32_t n = ReadInt32(header);
  if (n < 0 || n > kMaxChunks) return false;

  std::vector<std::uint8_t> directory(8 * static_cast<std::size_t>(n));
  if (!reader.Read(directory.data(), directory.size())) return false;
  std::uint64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t id = ReadInt32(directory.data() + 8 * i);
    const std::int32_t size = ReadInt32(directory.data() + 8 * i + 4);
    if (id < 0 || size < 0) return false;
    total += static_cast<std::uint64_t>(size);
  }
  if (!reader.CanProduce(total)) {
    const std::uint64_t image = 4 + directory.size() + total;
    if (too_large && image > PlausibleImageLimit(available, max_image)) *too_large = image;
    return false;
  }

  std::vector<Slot> slots(n > 0 ? static_cast<std::size_t>(n) : 1);
  for (std::int32_t i = 0; i < n; ++i) {
    Slot& slot = slots[static_cast<std::size_t>(i)];
    slot.id = ReadInt32(directory.data() + 8 * i);
    slot.size = ReadInt32(directory.data() + 8 * i + 4);
    const auto size = static_cast<std::size_t>(slot.size);
    slot.blob = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!reader.Read(slot.blob.get(), size)) return false;
  }
  slots_ = std::move(slots);
  return true;
}
