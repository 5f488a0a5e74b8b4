// Checksum and scramble of package images. The loops walk the key in runs so that the inner
// loops carry no modulo.
#include "engine/storage/package_scramble.h"

#include <algorithm>

namespace pelagor::storage {
namespace {

// Sums bytes and applies or undoes the chained scramble. Both directions derive the same four
// bytes from StartValue and let ForEachKeyRun split the data at key boundaries, so they stay in
// step only if seed, key and addend agree. A null key adds nothing to the start value and nothing
// per byte, whatever its stated length.
std::uint32_t StartValue(std::uint32_t seed, const std::uint8_t* key, std::size_t keyLength) {
  return seed + ByteSum(key, keyLength) + kScrambleAddend;
}

// Calls run(offset, count, keyBytes) over the data in pieces that each use the key from its
// start; an empty key gives one piece with null key bytes.
template <typename Run>
void ForEachKeyRun(std::size_t length, const std::uint8_t* key, std::size_t keyLength, Run run) {
  if (key == nullptr || keyLength == 0) {
    run(std::size_t{0}, length, static_cast<const std::uint8_t*>(nullptr));
    return;
  }
  // With 8 bytes and a key of 3 the pieces are (0, 3), (3, 3) and (6, 2); the last one is cut to
  // the data.
  for (std::size_t offset = 0; offset < length; offset += keyLength) {
    run(offset, std::min(keyLength, length - offset), key);
  }
}

}  // namespace

std::uint32_t ByteSum(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr) return 0;
  std::uint32_t sum = 0;
  std::size_t i = 0;
  // Grouping by eight does not alter the result, since unsigned addition wraps the same way in any
  // order; 12 bytes take one round here and four in the loop below.
  for (; i + 8 <= length; i += 8) {
    sum += static_cast<std::uint32_t>(data[i]) + data[i + 1] + data[i + 2] + data[i + 3] +
           data[i + 4] + data[i + 5] + data[i + 6] + data[i + 7];
  }
  for (; i < length; ++i) sum += data[i];
  return sum;
}

void ScrambleBytes(std::uint8_t* data, std::size_t length, std::uint32_t seed,
                   const std::uint8_t* key, std::size_t keyLength) {
  const std::uint32_t v = StartValue(seed, key, keyLength);
  const std::uint8_t vb[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                              static_cast<std::uint8_t>(v >> 16),
                              static_cast<std::uint8_t>(v >> 24)};
  // Declared outside the lambda so that the chain runs on across key pieces instead of restarting
  // at each.
  std::uint8_t previous = 0;
  ForEachKeyRun(
      length, key, keyLength, [&](std::size_t offset, std::size_t count, const std::uint8_t* k) {
        std::uint8_t* p = data + offset;
        for (std::size_t j = 0; j < count; ++j) {
          const std::uint8_t kb = k ? k[j] : 0;
          // The v byte follows the absolute position, not the place in the key. Plain 20 with v
          // byte 10, key byte 5 and previous 250 gives 285, stored as 29.
          previous = static_cast<std::uint8_t>(p[j] + vb[(offset + j) & 3] + kb + previous);
          p[j] = previous;
        }
      });
}

void UnscrambleBytes(std::uint8_t* data, std::size_t length, std::uint32_t seed,
                     const std::uint8_t* key, std::size_t keyLength) {
  const std::uint32_t v = StartValue(seed, key, keyLength);
  const std::uint8_t vb[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                              static_cast<std::uint8_t>(v >> 16),
                              static_cast<std::uint8_t>(v >> 24)};
  std::uint8_t previous = 0;
  ForEachKeyRun(length, key, keyLength,
                [&](std::size_t offset, std::size_t count, const std::uint8_t* k) {
                  std::uint8_t* p = data + offset;
                  for (std::size_t j = 0; j < count; ++j) {
                    // The scrambled byte is saved before it is overwritten, because the next byte
                    // was chained to it: 29 - 10 - 5 - 250 wraps back to 20.
                    const std::uint8_t y = p[j];
                    const std::uint8_t kb = k ? k[j] : 0;
                    p[j] = static_cast<std::uint8_t>(y - vb[(offset + j) & 3] - kb - previous);
                    previous = y;
                  }
                });
}

}  // namespace pelagor::storage
