// The additive checksum and the keyed, chained byte scramble of package images.
//
// v = seed + (sum of the key bytes) + a fixed addend; byte i uses byte (i mod 4) of v (least
// significant first) and key byte (i mod key length). Scrambling: y[i] = x[i] + v byte +
// key byte + y[i - 1] (mod 256, y[-1] = 0); unscrambling undoes it with y[i - 1] as read.
// An empty key counts as key bytes of 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelagor::storage {

// Fixed addend of the scramble: writer and reader of an image must agree on it.
constexpr std::uint32_t kScrambleAddend = 0x3D5A91C7u;

// Sum of the bytes taken as unsigned values, 32-bit wrapping.
std::uint32_t ByteSum(const std::uint8_t* data, std::size_t length);

void ScrambleBytes(std::uint8_t* data, std::size_t length, std::uint32_t seed,
                   const std::uint8_t* key, std::size_t keyLength);
void UnscrambleBytes(std::uint8_t* data, std::size_t length, std::uint32_t seed,
                     const std::uint8_t* key, std::size_t keyLength);

}  // namespace pelagor::storage
