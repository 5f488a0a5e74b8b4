/*
 * Asks the processor once, on the first call, and keeps the answer; a feature counts only together
 * with the others its code path needs.
 */
#include "kelvbook/intake/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kelvbook {

namespace {

cpu_features detect() {
  cpu_features f;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return f;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  f.pclmulqdq = sse41 && (ecx & bit_PCLMUL) != 0;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  // Overwrites ecx, so the leaf 1 bits are taken out before.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return f;
  f.sha = ssse3 && sse41 && (ebx & bit_SHA) != 0;
  const bool avx512 = (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512VL) != 0;
  // Without OSXSAVE the xgetbv instruction would fault.
  if (f.pclmulqdq && avx512 && (ecx & bit_VPCLMULQDQ) != 0 && osxsave) {
    // The system must save the vector, opmask and upper 512-bit register state.
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // 0xE6 is bits 1, 2, 5, 6 and 7, and all must be set.
    f.vpclmulqdq_avx512 = (lo & 0xE6u) == 0xE6u;
  }
#endif
  return f;
}

}  // namespace

const cpu_features& this_cpu() {
  static const cpu_features features = detect();
  return features;
}

}  // namespace kelvbook
