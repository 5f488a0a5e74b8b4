/*
 * Raises glibc's heap trim threshold; with other C libraries the function is empty.
 */
#include "render/device/heap_policy.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapForDrawing() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 32 << 20); });
#endif
}
