/*
 * Advances one shared 32-bit state per draw; from seed 1 the first is 41.
 */
#include "platform/crt_rand.h"

#include <cstdint>

namespace crt {
namespace {
std::uint32_t g_hold = 1;
}

int rand() {
  g_hold = g_hold * 214013u + 2531011u;
  return static_cast<int>((g_hold >> 16) & 0x7fffu);
}

void srand(unsigned int seed) { g_hold = seed; }

}  // namespace crt
