// The swimming controllers: the heading's wrap and spin, the pitch's dead band and limits,
// the speed energy and its decay reference.
#include <gtest/gtest.h>

#include <cmath>

#include "saver/fish/fish_controls.h"
#include "platform/clock.h"
#include "saver/tankcore/tank_random.h"

namespace {

TEST(FishHeadingControl, WrapsBy628AndCarriesThePreviousHeading) {
  struct Case {
    float heading, turnVelocity, heading2, previous2;
  };
  // rate 1, no input: w keeps its value and the heading turns by -w.
  const Case cases[] = {
      {6.25f, -0.1f, 6.35f - 6.28f, 6.25f - 6.28f},
      {-6.25f, 0.1f, -6.35f + 6.28f, -6.25f + 6.28f},
      {6.0f, -0.2f, 6.2f, 6.0f},  // inside: no wrap
      {3.0f, 0.5f, 2.5f, 3.0f},
  };
  for (const Case& c : cases) {
    float rate = 1.0f;
    FishHeadingControl h;
    h.rate = &rate;
    h.heading = c.heading;
    h.turnVelocity = c.turnVelocity;
    h.Update(0.0f, 0.0f);
    EXPECT_NEAR(h.heading, c.heading2, 1e-5f) << c.heading;
    EXPECT_NEAR(h.previousHeading, c.previous2, 1e-5f) << c.heading;
    EXPECT_NEAR(h.sinHeading, std::sin(h.heading), 1e-6f);
    EXPECT_NEAR(h.cosHeading, std::cos(h.heading), 1e-6f);
  }
}

TEST(FishHeadingControl, SpinDrainsTheSpeedEnergyAndResetsOnATurnBack) {
  struct Case {
    float spin, lastTurnVelocity, energyAfter, spinAfter;
  };
  // rate 0.5, input 1, gain 1: impulse 1.14, w = 0.57.
  const Case cases[] = {
      {0.0f, 0.1f, 2.0f, 0.57f},         // no spin: energy kept; same sign: spin grows
      {2.5f, 0.1f, 1.0f, 2.5f + 0.57f},  // x (1 - 0.5)
      {5.0f, 0.1f, 0.0f, 5.57f},         // saturated: x 0
      {9.0f, 0.1f, 0.0f, 5.57f},         // limited to 5 before the drain
      {2.5f, -0.1f, 1.0f, 0.0f},         // the turn changed direction: spin starts again
  };
  for (const Case& c : cases) {
    float rate = 0.5f;
    FishSpeedControl speed;
    speed.energy = 2.0f;
    FishHeadingControl h;
    h.rate = &rate;
    h.speedLink = &speed;
    h.spin = c.spin;
    h.lastTurnVelocity = c.lastTurnVelocity;
    h.Update(1.0f, 1.0f);
    EXPECT_NEAR(h.turnVelocity, 0.57f, 1e-5f);
    EXPECT_NEAR(speed.energy, c.energyAfter, 1e-5f) << c.spin;
    EXPECT_NEAR(h.spin, c.spinAfter, 1e-5f) << c.spin;
    EXPECT_FLOAT_EQ(h.lastTurnVelocity, h.turnVelocity);
  }
}

TEST(FishHeadingControl, ConstructionReseedsFromTheClockSeconds) {
  ManualClock clock(42'999);  // 42 whole seconds
  SetMillisecondClock(&clock);
  LcgTankRandom a, b;
  b.Seed(42);
  {
    ScopedTankRandom scoped(a);
    FishHeadingControl h;
    EXPECT_EQ(TankRand(), b.Rand());
  }
  SetMillisecondClock(nullptr);
}

TEST(FishPitchControl, MovesTowardsTheTargetOutsideTheDeadBandAndStaysWithinLimits) {
  struct Case {
    float pitch, speed, target, dt, after;
  };
  const Case cases[] = {
      {0.0f, 7.0f, 0.01f, 0.1f, 0.0f},    // inside the dead band
      {0.0f, 7.0f, -0.02f, 0.1f, 0.0f},   // on its edge
      {0.0f, 7.0f, 0.5f, 0.1f, 0.1f},     // full rate at speed 7
      {0.0f, 14.0f, 0.5f, 0.1f, 0.1f},    // the speed counts up to 7
      {0.0f, 3.5f, -0.5f, 0.1f, -0.05f},  // half rate, downwards
      {0.0f, -1.0f, 0.5f, 0.1f, 0.0f},    // no speed, no change
      {0.79f, 7.0f, 2.0f, 0.5f, 0.8f},    // limited to 0.8
      {-0.79f, 7.0f, -2.0f, 0.5f, -0.8f},
      {1.5f, 0.0f, 1.5f, 0.1f, 0.8f},  // a pitch out of range comes back at once
  };
  for (const Case& c : cases) {
    FishPitchControl p;
    p.pitch = c.pitch;
    p.Update(c.speed, c.target, c.dt);
    EXPECT_NEAR(p.pitch, c.after, 1e-6f) << c.pitch << " -> " << c.target;
    EXPECT_FLOAT_EQ(p.previousPitch, c.pitch);
    EXPECT_NEAR(p.sinPitch, std::sin(p.pitch), 1e-6f);
  }
}

TEST(FishSpeedControl, EnergyFollowsTheChangeOfInputAndTheLiveDecayWord) {
  float decay = 0.3f;
  FishSpeedControl s;
  s.decay = &decay;
  s.Update(0.5f, 8.0f, 8.0f);  // r 0.5: energy (0 + 0.5 (4 + 8)) x 0.3 = 1.8
  EXPECT_NEAR(s.energy, 1.8f, 1e-5f);
  EXPECT_NEAR(s.speed, 1.8f * 0.65f, 1e-5f);
  s.Update(0.5f, 8.0f, 8.0f);  // no change of input: the energy decays
  EXPECT_NEAR(s.energy, 0.54f, 1e-5f);
  EXPECT_NEAR(s.speed, (0.54f + 1.17f) * 0.65f, 1e-5f);
  EXPECT_NEAR(s.previousSpeed, 1.17f, 1e-5f);
  decay = 0.0f;  // the row is edited live
  s.Update(2.0f, 8.0f, 8.0f);
  EXPECT_FLOAT_EQ(s.energy, 0.0f);
}

}  // namespace
