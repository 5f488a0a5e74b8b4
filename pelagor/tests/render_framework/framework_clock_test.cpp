#include "render/framework/framework_clock.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(FrameworkClock, RunsStopsStepsAndRestarts) {
  auto source = std::make_shared<ManualTimeSource>();
  source->Set(100.0);
  FrameworkClock clock(source);
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.0f);

  source->Advance(1.5);
  EXPECT_FLOAT_EQ(clock.AppTime(), 1.5f);
  EXPECT_FLOAT_EQ(clock.ElapsedTime(), 1.5f);
  EXPECT_FLOAT_EQ(clock.ElapsedTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.AbsoluteTime(), 101.5f);

  clock.Stop();
  source->Advance(10.0);
  EXPECT_TRUE(clock.IsStopped());
  EXPECT_FLOAT_EQ(clock.AppTime(), 1.5f);
  EXPECT_FLOAT_EQ(clock.ElapsedTime(), 0.0f);

  clock.Advance();
  EXPECT_FLOAT_EQ(clock.AppTime(), 1.6f);
  EXPECT_NEAR(clock.ElapsedTime(), 0.1f, 1e-5);

  clock.Start();  // time stopped for the stop and the step is not counted again
  source->Advance(0.4);
  EXPECT_NEAR(clock.AppTime(), 2.0f, 1e-5);
  EXPECT_NEAR(clock.ElapsedTime(), 0.4f, 1e-5);

  clock.Advance();  // a running clock does not step
  EXPECT_NEAR(clock.AppTime(), 2.0f, 1e-5);

  clock.Reset();
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.0f);
  source->Advance(0.25);
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.25f);
}

TEST(FrameworkClock, StoppedClockStaysStoppedAcrossReset) {
  auto source = std::make_shared<ManualTimeSource>();
  FrameworkClock clock(source);
  source->Advance(3.0);
  clock.Stop();
  clock.Reset();
  source->Advance(2.0);
  EXPECT_TRUE(clock.IsStopped());
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.0f);
}

TEST(FrameworkClock, SteadySourceStartsNearZero) {
  FrameworkClock clock;
  EXPECT_LT(clock.AbsoluteTime(), 60.0f);
  EXPECT_GE(clock.ElapsedTime(), 0.0f);
}
