// CRC-32 by folding with carry-less multiplication.
//
// The data is taken as a polynomial over GF(2). Four 128-bit lanes are folded forward by 512
// bits per step (each half of a lane multiplied by a power of x modulo P), then folded into one
// lane, reduced to 64 bits and brought to the 32-bit register by Barrett reduction. All
// constants are for the bit-reflected polynomial, so no byte or bit order changes are needed.

#include "kelvbook/intake/crc32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kelvbook {

#if defined(__x86_64__) || defined(__i386__)

#define CRC32_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

namespace {

// Powers of x mod P (reflected) that move a lane 512 bits on: fold four lanes at once.
alignas(16) constexpr std::uint64_t fold_by_4[2] = {0x0154442bd4, 0x01c6e41596};
// The same for 128 bits: fold one lane into the next.
alignas(16) constexpr std::uint64_t fold_by_1[2] = {0x01751997d0, 0x00ccaa009e};
// For 96 bits down to 64.
alignas(16) constexpr std::uint64_t fold_64[2] = {0x0163cd6124, 0};
// P' and the Barrett constant u = floor(x^64 / P), both reflected.
alignas(16) constexpr std::uint64_t barrett[2] = {0x01db710641, 0x01f7011641};

CRC32_CLMUL_TARGET inline __m128i load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

CRC32_CLMUL_TARGET inline __m128i fold(__m128i lane, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Four lanes that stand for the data before p, and `length` more bytes (a multiple of 16):
// folded into one lane and reduced to the register.
CRC32_CLMUL_TARGET std::uint32_t finish(__m128i x1, __m128i x2, __m128i x3, __m128i x4, const std::uint8_t* p,
                                        std::size_t length) {
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(fold_by_1));
  x1 = fold(x1, k, x2);
  x1 = fold(x1, k, x3);
  x1 = fold(x1, k, x4);
  while (length >= 16) {
    x1 = fold(x1, k, load(p));
    p += 16;
    length -= 16;
  }

  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i t = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fold_64));
  t = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), t);

  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(barrett));
  t = _mm_and_si128(x1, low32);
  t = _mm_clmulepi64_si128(t, k, 0x10);
  t = _mm_and_si128(t, low32);
  t = _mm_clmulepi64_si128(t, k, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

// Length at least 64 and a multiple of 16.
CRC32_CLMUL_TARGET std::uint32_t fold_blocks(std::uint32_t reg, const std::uint8_t* p, std::size_t length) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = load(p + 16);
  __m128i x3 = load(p + 32);
  __m128i x4 = load(p + 48);
  p += 64;
  length -= 64;

  const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(fold_by_4));
  while (length >= 64) {
    x1 = fold(x1, k, load(p));
    x2 = fold(x2, k, load(p + 16));
    x3 = fold(x3, k, load(p + 32));
    x4 = fold(x4, k, load(p + 48));
    p += 64;
    length -= 64;
  }
  return finish(x1, x2, x3, x4, p, length);
}

// The same on 512-bit registers: four registers of four lanes each, 256 bytes per step.
#define CRC32_WIDE_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

// Powers of x mod P that move a lane 2,048 bits on.
alignas(16) constexpr std::uint64_t fold_by_16[2] = {0x011542778a, 0x01322d1430};

CRC32_WIDE_TARGET inline __m512i load_wide(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

// The masked forms, because the plain ones start from an undefined register.
CRC32_WIDE_TARGET inline __m512i broadcast_lane(__m128i lane) { return _mm512_maskz_broadcast_i32x4(0xFFFF, lane); }

template <int index>
CRC32_WIDE_TARGET inline __m128i lane(__m512i lanes) {
  return _mm512_maskz_extracti32x4_epi32(0xF, lanes, index);
}

CRC32_WIDE_TARGET inline __m512i fold_wide(__m512i lanes, __m512i k, __m512i next) {
  const __m512i lo = _mm512_clmulepi64_epi128(lanes, k, 0x00);
  const __m512i hi = _mm512_clmulepi64_epi128(lanes, k, 0x11);
  return _mm512_ternarylogic_epi64(lo, hi, next, 0x96);  // three-way exclusive or
}

// Length at least 256 and a multiple of 16.
CRC32_WIDE_TARGET std::uint32_t fold_blocks_wide(std::uint32_t reg, const std::uint8_t* p, std::size_t length) {
  __m512i z0 = _mm512_xor_si512(load_wide(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
  __m512i z1 = load_wide(p + 64);
  __m512i z2 = load_wide(p + 128);
  __m512i z3 = load_wide(p + 192);
  p += 256;
  length -= 256;

  __m512i k = broadcast_lane(_mm_load_si128(reinterpret_cast<const __m128i*>(fold_by_16)));
  while (length >= 256) {
    z0 = fold_wide(z0, k, load_wide(p));
    z1 = fold_wide(z1, k, load_wide(p + 64));
    z2 = fold_wide(z2, k, load_wide(p + 128));
    z3 = fold_wide(z3, k, load_wide(p + 192));
    p += 256;
    length -= 256;
  }

  k = broadcast_lane(_mm_load_si128(reinterpret_cast<const __m128i*>(fold_by_4)));
  z1 = fold_wide(z0, k, z1);
  z2 = fold_wide(z1, k, z2);
  z3 = fold_wide(z2, k, z3);
  while (length >= 64) {
    z3 = fold_wide(z3, k, load_wide(p));
    p += 64;
    length -= 64;
  }
  return finish(lane<0>(z3), lane<1>(z3), lane<2>(z3), lane<3>(z3), p, length);
}

}  // namespace

std::uint32_t crc32_update_clmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < 64) return crc32_update_slicing8(reg, data, length);
  const std::size_t folded = length & ~std::size_t{15};
  reg = fold_blocks(reg, data, folded);
  return crc32_update_slicing8(reg, data + folded, length - folded);
}

std::uint32_t crc32_update_clmul_wide(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < 256) return crc32_update_clmul(reg, data, length);
  const std::size_t folded = length & ~std::size_t{15};
  reg = fold_blocks_wide(reg, data, folded);
  return crc32_update_slicing8(reg, data + folded, length - folded);
}

#else

std::uint32_t crc32_update_clmul_wide(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return crc32_update_slicing8(reg, data, length);
}

std::uint32_t crc32_update_clmul(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return crc32_update_slicing8(reg, data, length);
}

#endif

}  // namespace kelvbook
