#include "xfile_mszip.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "xfile_error.h"

namespace pelagor::xfile {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void fail(std::size_t offset, const std::string& what) {
  throw XFileError("compressed data at byte offset " + std::to_string(offset) + ": " + what);
}

}  // namespace

std::vector<std::uint8_t> mszipInflate(std::span<const std::uint8_t> data, std::size_t headerSize) {
  const std::size_t base = headerSize;  // offsets in messages count from the file's start
  if (data.size() < 4) fail(base, "the uncompressed size is missing");
  const std::uint64_t declared = le32(data.data());
  if (declared < headerSize) fail(base, "the declared size is smaller than the header");
  if (declared > kMaxInflatedSize)
    fail(base, "the declared size " + std::to_string(declared) + " exceeds the limit");
  const std::uint64_t bodySize = declared - headerSize;
  std::vector<std::uint8_t> out;
  // Never trust the declared size for the allocation alone: a block inflates at most
  // about 1032 times its compressed size.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bodySize, data.size() * 8ull)));
  std::size_t pos = 4;
  std::size_t block = 0;
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) fail(base, "the inflater could not start");
  struct Ender {
    z_stream* z;
    ~Ender() { inflateEnd(z); }
  } ender{&zs};
  std::size_t prevStart = 0, prevSize = 0;
  while (pos < data.size()) {
    const std::size_t blockOffset = base + pos;
    if (data.size() - pos < 4) fail(blockOffset, "block " + std::to_string(block) + " header is cut short");
    const std::size_t rawSize = le16(data.data() + pos);
    const std::size_t packedSize = le16(data.data() + pos + 2);
    pos += 4;
    if (rawSize == 0) fail(blockOffset, "block " + std::to_string(block) + " declares no data");
    if (packedSize < 2 || packedSize > data.size() - pos)
      fail(blockOffset, "block " + std::to_string(block) + " runs past the data");
    if (data[pos] != 'C' || data[pos + 1] != 'K')
      fail(blockOffset, "block " + std::to_string(block) + " does not start with CK");
    if (out.size() + rawSize > bodySize)
      fail(blockOffset, "block " + std::to_string(block) + " inflates beyond the declared size");
    if (inflateReset(&zs) != Z_OK) fail(blockOffset, "the inflater could not restart");
    if (prevSize > 0 &&
        inflateSetDictionary(&zs, out.data() + prevStart, static_cast<uInt>(prevSize)) != Z_OK)
      fail(blockOffset, "block " + std::to_string(block) + " dictionary was refused");
    const std::size_t start = out.size();
    out.resize(start + rawSize);
    zs.next_in = const_cast<Bytef*>(data.data() + pos + 2);
    zs.avail_in = static_cast<uInt>(packedSize - 2);
    zs.next_out = out.data() + start;
    zs.avail_out = static_cast<uInt>(rawSize);
    const int rc = inflate(&zs, Z_FINISH);
    if (rc != Z_STREAM_END) {
      if (rc == Z_BUF_ERROR && zs.avail_out == 0)
        fail(blockOffset, "block " + std::to_string(block) + " inflates beyond its declared size");
      fail(blockOffset, "block " + std::to_string(block) + " is damaged");
    }
    if (zs.avail_out != 0)
      fail(blockOffset, "block " + std::to_string(block) + " is shorter than its declared size");
    prevStart = start;
    prevSize = rawSize;
    pos += packedSize;
    ++block;
  }
  if (out.size() != bodySize)
    fail(base + data.size(), "the blocks hold " + std::to_string(out.size()) +
                                 " bytes but the header declares " + std::to_string(bodySize));
  return out;
}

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
    if (prevSize > 0) deflateSetDictionary(&zs, body.data() + prevStart, static_cast<uInt>(prevSize));
    zs.next_in = const_cast<Bytef*>(body.data() + pos);
    zs.avail_in = static_cast<uInt>(rawSize);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    deflate(&zs, Z_FINISH);
    const std::size_t packedSize = packed.size() - zs.avail_out;
    deflateEnd(&zs);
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
