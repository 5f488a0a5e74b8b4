/*
 * Writes and finds a pack at the end of a program image. The builder appends pack and length in
 * that order, and the reader works back from the last four bytes to get both sizes.
 */
#include "saver/app/data_pack.h"

namespace {
// A package image holds at least its 12-byte header and its 4-byte checksum.
constexpr std::size_t kSmallestPack = 16;
}  // namespace

bool LocateDataPack(const std::uint8_t* file, std::size_t size, DataPackSpan* span) {
  if (!file || size < 4) return false;
  const std::uint8_t* tail = file + size - 4;
  const std::uint32_t length =
      static_cast<std::uint32_t>(tail[0]) | static_cast<std::uint32_t>(tail[1]) << 8 |
      static_cast<std::uint32_t>(tail[2]) << 16 | static_cast<std::uint32_t>(tail[3]) << 24;
  // Comparing with size - 4 cannot wrap after the check above. In a 100-byte file lengths 16 to 96
  // pass, and 96 leaves an empty key.
  if (length < kSmallestPack || length > size - 4) return false;
  span->pack_size = length;
  span->key_size = size - 4 - length;
  return true;
}

void AppendDataPack(std::vector<std::uint8_t>& program, const std::vector<std::uint8_t>& pack) {
  program.insert(program.end(), pack.begin(), pack.end());
  const std::uint32_t length = static_cast<std::uint32_t>(pack.size());
  for (int i = 0; i < 4; ++i) program.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}
