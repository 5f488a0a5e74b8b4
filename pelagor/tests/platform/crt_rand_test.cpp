/*
 * Holds crt::rand to the C runtime's known sequence for seed 1 and to the range 0 to 32767, both
 * ends included.
 */
#include <gtest/gtest.h>

#include "platform/crt_rand.h"

TEST(CrtRand, FollowsTheRuntimeSequenceAndRange) {
  crt::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(crt::rand(), value);
  crt::srand(12345);
  const int first = crt::rand();
  crt::srand(12345);
  EXPECT_EQ(crt::rand(), first);
  // They start at opposite ends, so draws pull them outward.
  int low = crt::kRandMax, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const int v = crt::rand();
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
}
