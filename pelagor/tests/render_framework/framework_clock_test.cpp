#include "render/framework/framework_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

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

TEST(FrameworkClock, ANewSourceStartsApplicationTimeAgainFromItsOwnNow) {
  auto first = std::make_shared<ManualTimeSource>();
  FrameworkClock clock(first);
  first->Advance(5.0);
  auto second = std::make_shared<ManualTimeSource>();
  second->Set(1000.0);
  clock.SetSource(second);
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.ElapsedTime(), 0.0f);
  second->Advance(0.25);
  first->Advance(7.0);  // the old source no longer counts
  EXPECT_FLOAT_EQ(clock.AppTime(), 0.25f);
  EXPECT_FLOAT_EQ(clock.ElapsedTime(), 0.25f);
}

// Without a source of its own the clock reads the steady system clock in seconds, counted
// from its making: what it says lies within the real time measured around it.
TEST(FrameworkClock, TheDefaultSourceCountsRealSecondsFromTheClocksMaking) {
  using std::chrono::steady_clock;
  const auto before = steady_clock::now();
  FrameworkClock clock;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const float app = clock.AppTime();
  const float absolute = clock.AbsoluteTime();
  const double around = std::chrono::duration<double>(steady_clock::now() - before).count();
  EXPECT_GE(app, 0.03f - 1e-4f);
  EXPECT_LE(app, around + 1e-4);
  EXPECT_GE(absolute, app - 1e-4f);
  EXPECT_LE(absolute, around + 1e-4);
}
