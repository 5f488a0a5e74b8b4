/*
 * Unpacks and packs the block-compressed body of a .X file with zlib's raw deflate. On the reading
 * side, read() copies out of the current block and calls nextBlock() when that block is used up;
 * one z_stream is reset for each block and primed with the previous block's output. Blocks can
 * therefore only be decoded in order, from the first. mszipDeflate() produces the same layout,
 * priming each block with the raw bytes of the one before.
 */
#include "render/xfile/xfile_mszip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "render/xfile/xfile_error.h"

namespace pelagor::xfile {

namespace {

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted by
// 24 would not fit in a signed int.
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Expects `packed` to stand just past the header. The declared size counts the header too: 100
// with a 16-byte header leaves a body of 84.
MszipSource::MszipSource(ByteSource& packed, std::size_t headerSize)
    : packed_(packed), offset_(headerSize) {
  std::uint8_t size[4];
  if (fill(size, 4) < 4) fail(offset_, "the uncompressed size is missing");
  offset_ += 4;
  const std::uint64_t declared = le32(size);
  if (declared < headerSize) fail(offset_ - 4, "the declared size is smaller than the header");
  if (declared > kMaxInflatedSize)
    fail(offset_ - 4, "the declared size " + std::to_string(declared) + " exceeds the limit");
  bodySize_ = declared - headerSize;
  auto* zs = new z_stream{};
  // Negative window bits select raw deflate, with no zlib header or checksum around the stream.
  if (inflateInit2(zs, -MAX_WBITS) != Z_OK) {
    // The destructor does not run when a constructor throws, so the stream has to be freed here.
    delete zs;
    fail(offset_, "the inflater could not start");
  }
  stream_ = zs;
}

MszipSource::~MszipSource() {
  if (auto* zs = static_cast<z_stream*>(stream_)) {
    inflateEnd(zs);
    delete zs;
  }
}

void MszipSource::fail(std::uint64_t offset, const std::string& what) const {
  throw XFileError("compressed data at byte offset " + std::to_string(offset) + ": " + what);
}

// Repeats short reads until n bytes are in or the source returns 0, so a result below n means the
// data has ended.
std::size_t MszipSource::fill(std::uint8_t* dst, std::size_t n) {
  std::size_t have = 0;
  while (have < n) {
    const std::size_t got = packed_.read(dst + have, n - have);
    if (got == 0) break;
    have += got;
  }
  return have;
}

// Loads one block into out_ and returns true, or returns false when the data ends exactly between
// blocks and the total matches the declared size. One to three stray bytes count as a truncated
// header, not as an end.
bool MszipSource::nextBlock() {
  const std::uint64_t blockOffset = offset_;
  const std::string name = "block " + std::to_string(block_);
  std::uint8_t head[4];
  const std::size_t got = fill(head, 4);
  if (got == 0) {
    if (produced_ != bodySize_)
      fail(offset_, "the blocks hold " + std::to_string(produced_) +
                        " bytes but the header declares " + std::to_string(bodySize_));
    return false;
  }
  if (got < 4) fail(blockOffset, name + " header is cut short");
  const std::size_t rawSize = le16(head), packedSize = le16(head + 2);
  offset_ += 4;
  if (rawSize == 0) fail(blockOffset, name + " declares no data");
  // The packed size includes the two signature bytes, so a smaller value cannot hold them.
  if (packedSize < 2) fail(blockOffset, name + " runs past the data");
  in_.resize(packedSize);
  if (fill(in_.data(), packedSize) < packedSize) fail(blockOffset, name + " runs past the data");
  offset_ += packedSize;
  if (in_[0] != 'C' || in_[1] != 'K') fail(blockOffset, name + " does not start with CK");
  // Checked before inflating, so a block that would overrun the declared total costs no
  // decompression.
  if (produced_ + rawSize > bodySize_)
    fail(blockOffset, name + " inflates beyond the declared size");
  auto* zs = static_cast<z_stream*>(stream_);
  // The reset keeps the allocated state but forgets the history, so the dictionary has to be set
  // again for each block. The first block has none.
  if (inflateReset(zs) != Z_OK) fail(blockOffset, "the inflater could not restart");
  if (!previous_.empty() &&
      inflateSetDictionary(zs, previous_.data(), static_cast<uInt>(previous_.size())) != Z_OK)
    fail(blockOffset, name + " dictionary was refused");
  out_.resize(rawSize);
  zs->next_in = in_.data() + 2;
  zs->avail_in = static_cast<uInt>(packedSize - 2);
  zs->next_out = out_.data();
  zs->avail_out = static_cast<uInt>(rawSize);
  // The output buffer is exactly rawSize long, so the stream must end within it. Running out of
  // room means too much data, and leftover room, tested below, means too little.
  const int rc = inflate(zs, Z_FINISH);
  if (rc != Z_STREAM_END) {
    if (rc == Z_BUF_ERROR && zs->avail_out == 0)
      fail(blockOffset, name + " inflates beyond its declared size");
    fail(blockOffset, name + " is damaged");
  }
  if (zs->avail_out != 0) fail(blockOffset, name + " is shorter than its declared size");
  // Kept because the next call overwrites out_ and needs these bytes as its dictionary.
  previous_ = out_;
  produced_ += rawSize;
  outPos_ = 0;
  ++block_;
  return true;
}

std::size_t MszipSource::read(std::uint8_t* dst, std::size_t n) {
  std::size_t have = 0;
  while (have < n && !done_) {
    // Both are 0 at the start, so the first read loads the first block through this same test.
    if (outPos_ == out_.size()) {
      if (!nextBlock()) {
        done_ = true;
        break;
      }
    }
    const std::size_t take = std::min(n - have, out_.size() - outPos_);
    std::memcpy(dst + have, out_.data() + outPos_, take);
    outPos_ += take;
    have += take;
  }
  return have;
}

// An empty body yields only the four size bytes and no blocks. A body of 40,000 bytes gives blocks
// of 32,768 and 7,232; with a 16-byte header the declared size is 40,016, stored as 50 9C 00 00.
std::vector<std::uint8_t> mszipDeflate(std::span<const std::uint8_t> body, std::size_t headerSize) {
  std::vector<std::uint8_t> out;
  const std::uint32_t declared = static_cast<std::uint32_t>(body.size() + headerSize);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
  std::size_t prevStart = 0, prevSize = 0;
  std::vector<std::uint8_t> packed(compressBound(kMszipBlockSize) + 16);
  for (std::size_t pos = 0; pos < body.size(); pos += kMszipBlockSize) {
    const std::size_t rawSize = std::min(kMszipBlockSize, body.size() - pos);
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The dictionary is the previous block's uncompressed input, which equals what the inflater
    // will have produced for it.
    if (prevSize > 0)
      deflateSetDictionary(&zs, body.data() + prevStart, static_cast<uInt>(prevSize));
    zs.next_in = const_cast<Bytef*>(body.data() + pos);
    zs.avail_in = static_cast<uInt>(rawSize);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    deflate(&zs, Z_FINISH);
    const std::size_t packedSize = packed.size() - zs.avail_out;
    deflateEnd(&zs);
    // The stored size also covers the C and K that precede the stream.
    const std::size_t total = packedSize + 2;
    out.push_back(static_cast<std::uint8_t>(rawSize & 0xFF));
    out.push_back(static_cast<std::uint8_t>(rawSize >> 8));
    out.push_back(static_cast<std::uint8_t>(total & 0xFF));
    out.push_back(static_cast<std::uint8_t>(total >> 8));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    prevStart = pos;
    prevSize = rawSize;
  }
  return out;
}

}  // namespace pelagor::xfile
