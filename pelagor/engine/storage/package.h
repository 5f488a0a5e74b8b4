// CPackage: named blobs bundled into one scrambled image, and the reader of such images.
//
// Image (little-endian int32; n entries, D = total blob size, L = 12 + 36 n + D):
//   0        magic 123456
//   4        n
//   8        D
//   12 + 36k entry k: blob offset from the image start (4), name (28, NUL-terminated, at
//            most 27 characters), blob size (4)
//   12 + 36n the blobs in entry order, back to back
//   L        checksum: sum of bytes 0 ... L - 1, 32-bit wrapping
// Bytes 0 ... L - 1 are scrambled (package_scramble.h) with the checksum as seed and the
// caller's key; the checksum itself is stored plain. A reader takes the seed from the last
// four bytes of the length it is given. Find bounds every directory entry and blob by that
// length, so a damaged or hostile image finds nothing rather than bytes outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPackage {
 public:
  static constexpr std::int32_t kMagic = 123456;
  static constexpr int kNameSize = 28;
  static constexpr int kEntrySize = 36;
  static constexpr int kHeaderSize = 12;

  CPackage() = default;

  // Adds a private copy of size bytes under name (null = empty name; longer names are cut
  // to 27 characters) and returns the new count; a negative size or null bytes with a size
  // above 0 are refused (the count is returned unchanged).
  int Add(const void* blob, int size, const char* name);
  int Count() const { return static_cast<int>(entries_.size()); }

  // Builds the scrambled image (L + 4 bytes) into image. Returns false, with image empty,
  // when the image would not fit the int32 fields.
  bool Serialize(std::vector<std::uint8_t>& image, const std::uint8_t* key,
                 std::size_t keyLength) const;

  // Unscrambles length bytes in place and makes them the package's image (the caller keeps
  // them alive while the package is used). Returns false, and Find finds nothing, when the
  // image is shorter than a header and checksum, the magic is wrong, or the directory runs
  // past the end.
  bool Open(std::uint8_t* image, std::size_t length, const std::uint8_t* key,
            std::size_t keyLength);

  // The blob of the first entry whose name matches (ignoring ASCII letter case) and its
  // size, or null. An entry whose blob would reach past the image end is not returned.
  const std::uint8_t* Find(const char* name, int* size = nullptr) const;

 private:
  struct Entry {
    std::string name;
    std::vector<std::uint8_t> data;
  };
  std::vector<Entry> entries_;
  std::uint8_t* image_ = nullptr;
  std::size_t imageLength_ = 0;
  int imageCount_ = 0;
};
