/*
 * Checks the tank's random helpers, the exchange of their source, the seed conversion and the
 * small arithmetic helpers. The random tests seed a generator with 1 and compare against the known
 * start of the C runtime sequence, so the number and order of draws is part of what they check.
 * ScopedTankRandom puts a private source in place for its scope and restores the previous one at
 * the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/crt_rand.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_random.h"

namespace {

// The C runtime sequence after srand(1): 41, 18467, 6334, 26500, 19169, 15724, ...
TEST(TankRandomHelpers, DrawOneValueEachFromTheSeededSequence) {
  LcgTankRandom source(1);
  ScopedTankRandom scoped(source);
  const float pair[2] = {-0.3f, 0.0f};
  // Each call takes one value, so adding or moving a line shifts every expected value after it.
  // Here 41 / 200 of the span 10 gives 4.05.
  EXPECT_FLOAT_EQ(RandomRange(2.0f, 12.0f, 200.0f), 2.0f + 41.0f / 200.0f * 10.0f);
  // The upper end is excluded: 18467 % 3 = 2 gives 3, the largest possible result for (1, 4).
  EXPECT_EQ(RandomInt(1, 4), 1 + 18467 % 3);
  EXPECT_FLOAT_EQ(RandomBelow(10), 4.0f);                 // 6334 % 10
  EXPECT_FLOAT_EQ(RandomInRange(pair, 10.0f), -0.3f);     // 26500 % 10 = 0
  EXPECT_FLOAT_EQ(RandomRange(0.0f, 5.0f, 10.0f), 4.5f);  // 19169 % 10 = 9
  EXPECT_EQ(RandomInt(1, 5), 1 + 15724 % 4);
}

TEST(TankRandomHelpers, ZeroDivisorsGiveTheLowEndAndDrawNothing) {
  LcgTankRandom source(1);
  ScopedTankRandom scoped(source);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(RandomRange(3.0f, 9.0f, 0.0f), 3.0f);
  // A divisor of 0.5 has no whole part and counts as zero. NaN and 1e30, which no int can hold,
  // are treated the same way.
  EXPECT_FLOAT_EQ(RandomRange(3.0f, 9.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(RandomRange(3.0f, 9.0f, nan), 3.0f);
  EXPECT_FLOAT_EQ(RandomRange(3.0f, 9.0f, 1e30f), 3.0f);
  EXPECT_EQ(RandomInt(5, 5), 5);
  EXPECT_FLOAT_EQ(RandomBelow(0), 0.0f);
  EXPECT_EQ(TankRand(), 41);  // still the first value of the sequence
}

TEST(TankRandomSource, DefaultsToTheCRuntimeGeneratorAndScopesRestore) {
  crt::srand(1);
  EXPECT_EQ(TankRand(), 41);
  TankSrand(1);
  EXPECT_EQ(crt::rand(), 41);  // reseeding reaches the C runtime generator
  {
    LcgTankRandom own(1);
    ScopedTankRandom scoped(own);
    // Two generators are in play. The private one starts at 41 while the shared one goes on from
    // its second value, 18467, and after the scope TankRand takes the shared third value, 6334.
    EXPECT_EQ(TankRand(), 41);
    EXPECT_EQ(crt::rand(), 18467);  // the private source left the shared one alone
    EXPECT_EQ(&TankRandomSource(), &own);
  }
  EXPECT_EQ(TankRand(), 6334);
}

TEST(TankRandomSource, WrapSeedTakesTheProductModulo2To32) {
  struct Case {
    double value;
    std::uint32_t seed;
  };
  // The fraction is dropped towards zero before the wrap, so -0.5 gives 0, while -1 wraps to 2^32
  // - 1. NaN and infinity have no remainder and give 0.
  const Case cases[] = {
      {0.0, 0u},
      {3.9, 3u},
      {-0.5, 0u},
      {-1.0, 4294967295u},
      {4294967296.0 + 5.0, 5u},
      {1099511627776.0 + 7.0, 7u},  // 2^40 + 7
      {1e20, 1661992960u},
      {std::numeric_limits<double>::quiet_NaN(), 0u},
      {std::numeric_limits<double>::infinity(), 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapSeed(c.value), c.seed) << c.value;
}

TEST(TankMaths, ClampAndAbs) {
  struct Case {
    float min, max, v, clamped;
  };
  const Case cases[] = {
      {0.17f, 1.0f, 0.1f, 0.17f},  {0.17f, 1.0f, 0.5f, 0.5f}, {0.17f, 1.0f, 1.5f, 1.0f},
      {-1.0f, 1.0f, -1.0f, -1.0f}, {0.0f, 0.0f, 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ClampValue(c.min, c.max, c.v), c.clamped);
    // ClampInPlace writes to its argument, and the case itself is const, so it works on a copy.
    float v = c.v;
    ClampInPlace(c.min, c.max, v);
    EXPECT_FLOAT_EQ(v, c.clamped);
  }
  EXPECT_FLOAT_EQ(AbsValue(-2.5f), 2.5f);
  EXPECT_FLOAT_EQ(AbsValue(2.5f), 2.5f);
}

TEST(TankMaths, CatmullRomPassesThroughTheMiddleTaps) {
  struct Case {
    float p0, p1, p2, p3, s, value;
  };
  // At s = 0.5 the outer taps weigh -1/16 and the inner ones 9/16. The bump therefore gives 9/16 +
  // 9/16 = 1.125, and a lone p0 of 1 gives -0.0625.
  const Case cases[] = {
      {7.0f, 1.0f, 2.0f, -5.0f, 0.0f, 1.0f},     // s = 0: p1
      {7.0f, 1.0f, 2.0f, -5.0f, 1.0f, 2.0f},     // s = 1: p2
      {0.0f, 1.0f, 2.0f, 3.0f, 0.25f, 1.25f},    // evenly spaced taps: a straight line
      {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f},      // symmetric step
      {0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1.125f},    // a bump overshoots its taps
      {1.0f, 0.0f, 0.0f, 0.0f, 0.5f, -0.0625f},  // weight of p0 at s = 0.5
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CatmullRomScalar(c.p0, c.p1, c.p2, c.p3, c.s), c.value, 1e-6f) << c.s;
}

}  // namespace
