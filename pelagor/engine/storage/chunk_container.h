// CChunkContainer: the one storage primitive of the engine.
//
// A container maps non-negative int32 chunk ids to byte blobs. It keeps a slot table in the
// order ids were first stored (free slots, id -1, are reused first and never compacted) and
// turns itself into two stored forms:
//   plain image       int32 n; n pairs {int32 id, int32 size} in slot order; the blobs back
//                     to back in the same order (little-endian, no gaps);
//   compressed record int32 N (zlib stream length); int32 C (capacity: L x 1.1f + 16, L the
//                     plain image length); the zlib stream (default level) of the plain image
//                     followed by 1000 zero bytes.
// Readers are given the length of the bytes they read and refuse any image whose counts,
// sizes or stream run past those bytes; a refused image leaves the container empty.
// Readers of stored things ask for the ids they know and keep their own value when a chunk
// is missing, so every format built on containers stays open to added chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CChunkContainer {
 public:
  static constexpr int kMaxChunks = 64000;           // largest chunk count a reader accepts
  static constexpr int kCompressedTailZeros = 1000;  // zero bytes compressed after the image
  // The largest plain image a compressed record may unpack to unless its reader allows less.
  static constexpr std::uint64_t kMaxCompressedImage = 1024u * 1024u * 1024u;
  // What a record can plausibly hold: any image up to kPlausibleImageFloor, and a larger one
  // only from a stream at least 1/kPlausibleRatio of its size. Scenes, libraries and packs
  // deflate far less than that; a record that claims more is a bomb, not a file.
  static constexpr std::uint64_t kPlausibleImageFloor = 64u * 1024u * 1024u;
  static constexpr std::uint64_t kPlausibleRatio = 64;

  CChunkContainer();
  ~CChunkContainer();
  CChunkContainer(const CChunkContainer&) = delete;
  CChunkContainer& operator=(const CChunkContainer&) = delete;
  CChunkContainer(CChunkContainer&&) noexcept;
  CChunkContainer& operator=(CChunkContainer&&) noexcept;

  // Frees every blob and the last image; the container is left with one free slot.
  void Clear();

  // Stores a copy of size bytes under id (replacing an existing blob of that id) and returns
  // the slot index; -1 when id or size is negative, or data is null with a size above 0.
  int SetChunk(int id, const void* data, int size);

  // The container's own blob of id (valid until the chunk is replaced, the container is
  // cleared or destroyed), writing its size; null when absent (size then not written).
  const std::uint8_t* GetChunk(int id, int* size = nullptr) const;

  // Index of the first used slot whose blob equals these bytes exactly, or -1.
  int FindBlob(const void* data, int size) const;

  // The lowest id >= 0 that is not present (the length of the unbroken run 0, 1, 2 ...).
  int CountChunks() const;

  // Number of used slots (the chunk count of the image) and of all slots.
  int UsedCount() const;
  int SlotCount() const { return static_cast<int>(slots_.size()); }

  // Builds the plain image into a buffer owned by the container (valid until the next
  // Serialize, Clear or destruction) and writes its length. Null when the image would not
  // fit the int32 length fields.
  const std::uint8_t* Serialize(int* size);

  // Clears the container and rebuilds it from a plain image of length bytes. Returns false,
  // leaving the container empty, when the count lies outside 0 ... 64000 or the directory or
  // its blobs run past the end of the bytes given.
  bool Deserialize(const void* image, std::size_t length);

  // Builds the compressed record into record (replacing its contents). Returns false, with
  // record empty, when the image is too large for the record's fields or zlib fails. The
  // container keeps no image afterwards.
  bool SerializeCompressed(std::vector<std::uint8_t>& record);

  // Clears the container and rebuilds it from a compressed record of length bytes. At most
  // min(N, length - 8) stream bytes are inflated and at most C bytes are produced; only the
  // plain image at the start of the inflated data is needed (the trailing zeros and the
  // stream's check value may be missing). Returns false, leaving the container empty, when
  // the header is bad or the stream does not yield a whole, well-formed plain image.
  // An image longer than PlausibleImageLimit is refused from its directory, before its blobs
  // are allocated or inflated; its length is then written to too_large (0 otherwise).
  bool DeserializeCompressed(const void* record, std::size_t length,
                             std::uint64_t max_image = kMaxCompressedImage,
                             std::uint64_t* too_large = nullptr);

  // The longest plain image a zlib stream of stream_length bytes may unpack to: what it can
  // plausibly hold, never more than max_image.
  static std::uint64_t PlausibleImageLimit(std::size_t stream_length,
                                           std::uint64_t max_image = kMaxCompressedImage);

  // The capacity field C written for a plain image of length imageLength (-1 when it does
  // not fit an int32).
  static std::int64_t CompressedCapacity(std::int64_t imageLength);

 private:
  struct Slot {
    std::int32_t size = 0;
    std::int32_t id = -1;
    std::unique_ptr<std::uint8_t[]> blob;
  };

  int FindSlot(int id) const;
  void ResetSlots();
  std::int64_t ImageLength() const;
  void WriteImage(std::uint8_t* out) const;

  std::vector<Slot> slots_;
  std::vector<std::uint8_t> image_;
};

// Stores the bytes under id and returns 1, or stores nothing and returns 0 when data is
// null or size is not above 0.
int WriteChunk(int id, CChunkContainer& container, const void* data, int size);
