#pragma once
// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320): the register functions.
//
// A register starts with all 32 bits set and the CRC is its complement at the end:
//   crc = ~crc32_update(0xFFFFFFFF, data, length)

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvbook {

inline constexpr std::uint32_t crc32_start = 0xFFFFFFFFu;

// Runs bytes through the register on the fastest path this processor has.
std::uint32_t crc32_update(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// The single paths, each giving the same register as the others.
// One table lookup per byte: the reference.
std::uint32_t crc32_update_bytewise(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
// Eight bytes per step through eight tables: the path of processors without carry-less multiply.
std::uint32_t crc32_update_slicing8(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
// Folding with carry-less multiplication; call only when crc32_clmul_available().
std::uint32_t crc32_update_clmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
bool crc32_clmul_available();
// The same folding on 512-bit registers; call only when crc32_clmul_wide_available().
std::uint32_t crc32_update_clmul_wide(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
bool crc32_clmul_wide_available();

// The text kept in a file record: eight upper-case hexadecimal digits, zero-padded.
std::string crc32_to_hex(std::uint32_t crc);

}  // namespace kelvbook
