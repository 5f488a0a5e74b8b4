// What both paths of taking a row's partners share: the full-share moves and the lane helpers,
// written so that the scalar code does exactly what the vector instructions do.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace row_share {

// The moves of a full share (both shares at 0.051) after the floor rule and the split, as the
// push works them out: fish i at or above fish j (p), fish j under the floor height (f), fish
// i below fish j (m), fish i under the floor height (f); A for fish i, B for fish j.
constexpr float kA_pn = 0.7f * 0.051f;
constexpr float kB_pn = 0.051f + 0.3f * 0.051f;
constexpr float kA_pf = 0.7f * (0.051f + 0.051f);
constexpr float kB_pf = 0.0f + 0.3f * (0.051f + 0.051f);
constexpr float kA_mn = -0.051f + 0.3f * -0.051f;
constexpr float kB_mn = 0.7f * -0.051f;
constexpr float kA_mf = 0.0f + 0.3f * (-0.051f + -0.051f);
constexpr float kB_mf = 0.7f * (-0.051f + -0.051f);
// They are three values, doubled or negated (both exact, also after the division by d), so
// that three divisions give all eight moves of a pair.
constexpr float kP = kA_pn, kQ = kB_pn, kR = 0.3f * 0.051f;
static_assert(kA_pf == 2.0f * kP && kB_mn == -kP && kB_mf == -2.0f * kP);
static_assert(kA_mn == -kQ && kB_pf == 2.0f * kR && kA_mf == -2.0f * kR);
// The largest height below the floor height 2.
constexpr float kBelowFloor = 1.99999988f;
static_assert(kBelowFloor < 2.0f && kBelowFloor + 1.2e-7f == 2.0f);

// The full-share bound of a pair: both shares are full when (limit - dy) is at least this.
// Fish j's share is 0.2 x hh x (1 + wj - wi) before rounding, hh = ((limit - dy) / 2)^2, with
// the factor as FullShareFactor gives it (1e-6 below the exact value, which covers every
// rounding of the push's own operations; fish i's share, hh x (1 + 0.2 (wi - wj)), is then full
// as well). The bound is 2 sqrt(0.051 / factor) times 1.002, from the processor's approximate
// reciprocal square root where it has SSE (relative error at most 1.5 x 2^-12; the 0.2 percent
// covers four times that and the roundings): a bound only needs to be large enough, and both
// paths take the same approximation. No bound (infinity) when the factor is below 0.001.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kFullShareScale = 2.0f * 0.2258318f * 1.002f;  // sqrt(0.051) = 0.22583180...
inline float FullShareFactor(float wi, float wj) { return 0.2f * ((1.0f + wj) - wi) - 1e-6f; }
inline float FullShareBound(float factor) {
  if (!(factor > 1e-3f)) return kInfinity;
#if defined(__SSE__)
  return kFullShareScale * _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(factor)));
#else
  return kFullShareScale / std::sqrt(factor);
#endif
}

// std::nextafter(v, -infinity) for numbers: a positive number's bits one down, a negative
// number's one up, and either zero the smallest negative number.
inline float Below(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = v > 0.0f ? bits - 1 : v == 0.0f ? 0x80000001u : bits + 1;
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}

// maxps and minps: the second operand unless the first is strictly greater (smaller).
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Min(float a, float b) { return a < b ? a : b; }

}  // namespace row_share
