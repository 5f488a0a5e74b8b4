// The compressed .X forms ("tzip", "bzip"). After the 16-byte header comes the size of the
// whole uncompressed file (header included, 32-bit little-endian), then blocks: a 16-bit
// uncompressed size (at most 32,768), a 16-bit size of the bytes that follow, and those
// bytes: "CK" and one raw deflate stream whose dictionary is the previous block's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pelagor::xfile {

constexpr std::size_t kMszipBlockSize = 32768;
// Largest uncompressed file accepted (the declared size is checked before any work).
constexpr std::uint64_t kMaxInflatedSize = 512ull << 20;

// Inflates `data` (the bytes after the header) into the body of the uncompressed file
// (without its header). `headerSize` is subtracted from the declared size. Throws
// XFileError naming the block and byte offset when a block is damaged, inflates beyond
// its declared size, or the blocks do not add up to the declared size.
std::vector<std::uint8_t> mszipInflate(std::span<const std::uint8_t> data, std::size_t headerSize);

// Compresses `body` (the uncompressed file without its header) into the form above,
// including the leading declared size.
std::vector<std::uint8_t> mszipDeflate(std::span<const std::uint8_t> body, std::size_t headerSize);

}  // namespace pelagor::xfile
