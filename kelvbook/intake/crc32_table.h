#pragma once
// Lookup tables of the reflected CRC-32 polynomial 0xEDB88320, built by the compiler.
//
// crc32_tables[0] is the classic byte table; crc32_tables[k][n] is the register change of byte n
// followed by k zero bytes, which lets the portable code take eight bytes per step.

#include <array>
#include <cstdint>

namespace kelvbook {

inline constexpr std::uint32_t crc32_polynomial = 0xEDB88320u;

inline constexpr std::array<std::array<std::uint32_t, 256>, 8> crc32_tables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? crc32_polynomial ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  return t;
}();

}  // namespace kelvbook
