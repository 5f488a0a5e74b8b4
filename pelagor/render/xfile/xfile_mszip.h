// The compressed .X forms ("tzip", "bzip"). After the 16-byte header comes the size of the
// whole uncompressed file (header included, 32-bit little-endian), then blocks: a 16-bit
// uncompressed size (at most 32,768), a 16-bit size of the bytes that follow, and those
// bytes: "CK" and one raw deflate stream whose dictionary is the previous block's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/xfile/xfile_source.h"

namespace pelagor::xfile {

constexpr std::size_t kMszipBlockSize = 32768;
// Largest uncompressed file accepted (the declared size is checked before any work).
constexpr std::uint64_t kMaxInflatedSize = 512ull << 20;

// Inflates the blocks that follow the header, one block at a time, from `packed` (which
// starts at the declared size). Throws XFileError naming the block and byte offset when a
// block is damaged, inflates beyond its declared size, or the blocks do not add up to the
// declared size (that size, less the header, is total()).
class MszipSource : public ByteSource {
 public:
  MszipSource(ByteSource& packed, std::size_t headerSize);
  ~MszipSource() override;
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  std::uint64_t total() const override { return bodySize_; }

 private:
  bool nextBlock();
  [[noreturn]] void fail(std::uint64_t offset, const std::string& what) const;
  std::size_t fill(std::uint8_t* dst, std::size_t n);

  ByteSource& packed_;
  std::uint64_t offset_;  // file offset of the next packed byte
  std::uint64_t bodySize_ = 0;
  std::uint64_t produced_ = 0;
  std::size_t block_ = 0;
  std::vector<std::uint8_t> in_, out_, previous_;
  std::size_t outPos_ = 0;
  void* stream_ = nullptr;  // z_stream
  bool done_ = false;
};

// Compresses `body` (the uncompressed file without its header) into the form above,
// including the leading declared size.
std::vector<std::uint8_t> mszipDeflate(std::span<const std::uint8_t> body, std::size_t headerSize);

}  // namespace pelagor::xfile
