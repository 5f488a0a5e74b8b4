/*
 * Runs bytes through a CRC-32 register by table lookup, or by folding where the processor can; the
 * register stays uncomplemented, so data may come in pieces.
 */
#include "kelvbook/intake/crc32.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "kelvbook/intake/cpu_features.h"
#include "kelvbook/intake/crc32_table.h"

namespace kelvbook {

std::uint32_t crc32_update_bytewise(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  const auto& t = crc32_tables[0];
  for (std::size_t i = 0; i < length; ++i) reg = (reg >> 8) ^ t[(reg ^ data[i]) & 0xFFu];
  return reg;
}

std::uint32_t crc32_update_slicing8(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto& t = crc32_tables;
    while (length >= 8) {
      std::uint64_t v;
      std::memcpy(&v, data, 8);
      // The register meets the first four bytes; byte 0 has seven behind it, hence table 7, and
      // byte 7 has none, hence table 0.
      v ^= reg;
      reg = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF] ^
            t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
      data += 8;
      length -= 8;
    }
  }
  // The last 0 to 7 bytes, or everything on a big-endian machine.
  return crc32_update_bytewise(reg, data, length);
}

bool crc32_clmul_available() { return this_cpu().pclmulqdq; }

bool crc32_clmul_wide_available() { return this_cpu().vpclmulqdq_avx512; }

std::uint32_t crc32_update(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  // Widest first, since a processor with the wide path also passes the narrow test; chosen once
  // and kept.
  static const auto path = crc32_clmul_wide_available() ? &crc32_update_clmul_wide
                           : crc32_clmul_available()    ? &crc32_update_clmul
                                                        : &crc32_update_slicing8;
  return path(reg, data, length);
}

std::string crc32_to_hex(std::uint32_t crc) {
  // Eight digits and the terminator: 0x1A2B gives 00001A2B.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

}  // namespace kelvbook
