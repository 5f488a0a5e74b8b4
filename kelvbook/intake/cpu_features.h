#pragma once

namespace kelvbook {
// Processor features that the checksum code can use, asked once at run time.

struct cpu_features {
  bool pclmulqdq = false;          // carry-less multiplication (with SSE4.1)
  bool vpclmulqdq_avx512 = false;  // carry-less multiplication on 512-bit registers, enabled by the system
  bool sha = false;                // SHA-1 instructions (with SSSE3 and SSE4.1)
};

const cpu_features& this_cpu();

}  // namespace kelvbook
