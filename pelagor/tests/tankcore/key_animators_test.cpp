#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "saver/tankcore/key_value_animator.h"
#include "saver/tankcore/motion_animator.h"
#include "saver/tankcore/tank_maths.h"

namespace {

// An owner that refills its animator from the keys-ran-out callback, as the clam and the
// fish do, and records the arguments the callback got.
struct KeyOwner {
  std::vector<float> values;
  std::vector<float> durations;
  std::vector<int> ranOutArgs;

  void Attach(CKeyValueAnimator& a) {
    a.SetCallback(CKeyValueAnimator::kKeysRanOut, [this, &a](int arg) {
      ranOutArgs.push_back(arg);
      a.ClearKeys();
      for (size_t i = 0; i < values.size(); ++i) a.AppendKey(values[i], durations[i]);
      a.RestartKeys();
    });
  }
};

TEST(KeyValueAnimator, FirstEvaluationFillsTheWindowWithFiveSteps) {
  CKeyValueAnimator a(1.0f);
  KeyOwner owner{{0, 1, 2, 3, 4}, {1, 1, 2, 4, 1}, {}};
  owner.Attach(a);
  EXPECT_FLOAT_EQ(a.Evaluate(0.0f), 1.0f);
  // Five steps from the start: the refill, then keys 0..4; the window holds keys 1..4.
  EXPECT_EQ(owner.ranOutArgs, std::vector<int>{-1});
  EXPECT_EQ(a.index, 4);
  EXPECT_EQ(a.lastIndex, 4);
  const float w[4] = {1, 2, 3, 4}, d[4] = {1, 2, 4, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(a.window[i], w[i]);
    EXPECT_FLOAT_EQ(a.windowDurations[i], d[i]);
  }
}

TEST(KeyValueAnimator, ModesInterpolateTheWindow) {
  // Window (1, 2, 3, 4) with durations (1, 2, 4, 1); one second later mode 3 is a quarter
  // through its segment (d2 = 4), the others half through (d1 = 2).
  struct Case {
    float mode, t, value;
  };
  const Case cases[] = {
      {0.0f, 0.5f, 2.5f},   // Catmull-Rom: a straight line through evenly spaced taps
      {1.0f, 0.5f, 1.5f},   // linear between w0 and w1
      {2.0f, 0.5f, 0.66f},  // 0.3 x 1.5 + 0.7 x the first output (0.3 x 1)
      {3.0f, 0.25f, 2.25f}, {7.0f, 0.5f, 2.5f},  // an unknown mode plays as Catmull-Rom
  };
  for (const Case& c : cases) {
    CKeyValueAnimator a(c.mode);
    KeyOwner owner{{0, 1, 2, 3, 4}, {1, 1, 2, 4, 1}, {}};
    owner.Attach(a);
    a.Evaluate(0.0f);
    EXPECT_NEAR(a.Evaluate(1.0f), c.value, 1e-5f) << c.mode;
    EXPECT_FLOAT_EQ(a.t, c.t) << c.mode;
  }
}

TEST(KeyValueAnimator, SegmentEndStepsOnceAndKeepsTheRemainder) {
  CKeyValueAnimator a(1.0f);
  KeyOwner owner{{0, 1, 2, 3, 4}, {1, 1, 2, 4, -1}, {}};
  owner.Attach(a);
  a.Evaluate(0.0f);
  a.Evaluate(1.0f);                            // t = 0.5
  EXPECT_NEAR(a.Evaluate(1.2f), 2.1f, 1e-5f);  // t = 1.1 -> 0.1 in the next segment
  EXPECT_NEAR(a.t, 0.1f, 1e-5f);
  EXPECT_EQ(a.index, 0);  // past the last key: refilled and back at the first
  EXPECT_EQ(owner.ranOutArgs.size(), 2u);
  EXPECT_FLOAT_EQ(a.window[3], 0.0f);
  EXPECT_FLOAT_EQ(a.windowDurations[2], 1.0f);  // |-1|
}

TEST(KeyValueAnimator, ValueUpdatedRunsAfterEveryEvaluation) {
  CKeyValueAnimator a(0.0f);
  KeyOwner owner{{1, 1}, {1, 1}, {}};
  owner.Attach(a);
  std::vector<float> seen;
  a.SetCallback(CKeyValueAnimator::kValueUpdated, [&](int) { seen.push_back(a.output); });
  for (int i = 0; i < 3; ++i) a.Evaluate(0.1f);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(KeyValueAnimator, BadKeysNeverGiveNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> values, durations;
  };
  const Case cases[] = {
      {"zero durations", {0.5f, 1.0f, -0.5f}, {0.0f, 0.0f, 0.0f}},
      {"NaN values", {nan, 1.0f, nan}, {0.5f, 0.5f, 0.5f}},
      {"NaN durations", {0.5f, 1.0f, 0.2f}, {nan, nan, nan}},
      {"no keys", {}, {}},
  };
  for (const Case& c : cases) {
    for (float mode : {0.0f, 1.0f, 2.0f, 3.0f}) {
      CKeyValueAnimator a(mode);
      KeyOwner owner{c.values, c.durations, {}};
      owner.Attach(a);
      for (int i = 0; i < 50; ++i) ASSERT_TRUE(std::isfinite(a.Evaluate(0.05f))) << c.what;
      EXPECT_TRUE(std::isfinite(a.t)) << c.what;
    }
  }
}

TEST(KeyValueAnimator, KeyTableHoldsAtMost200AndIndexesStayInside) {
  CKeyValueAnimator a;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(a.AppendKey(float(i), 1.0f));
  EXPECT_FALSE(a.AppendKey(1.0f, 1.0f));
  EXPECT_EQ(a.KeyCount(), 200);
  a.lastIndex = 5000;  // an owner's bad last index is limited to the table
  a.index = 198;
  a.Step();
  EXPECT_EQ(a.index, 199);
  a.Step();
  EXPECT_EQ(a.index, 0);
  a.ClearKeys();
  a.RestartKeys();
  EXPECT_EQ(a.lastIndex, 0);
}

// The fish's set-up of the swim-pattern animator: both channels on; keys given as (turn,
// second, duration, beat).
struct MotionOwner {
  struct Key {
    float turn, second, duration, beat;
  };
  std::vector<Key> keys;
  int ranOut = 0;
  void Attach(CMotionAnimator& a) {
    a.channelBOn = 1.0f;
    a.channelCOn = 1.0f;
    a.SetCallback(CMotionAnimator::kKeysRanOut, [this, &a](int) {
      ++ranOut;
      a.ClearKeys();
      for (const Key& k : keys) a.AppendKey(k.turn, k.second, k.duration, k.beat);
      a.RestartKeys();
    });
  }
};

MotionOwner FiveKeys() {
  return {{{0, 10, 1, 0}, {1, 11, 2, 0.1f}, {2, 12, 4, 0.2f}, {3, 13, -2, 0.3f}, {4, 14, 1, 0.4f}}};
}

TEST(MotionAnimator, StartsFromItsConstructionValues) {
  CMotionAnimator a;
  EXPECT_FLOAT_EQ(a.t, 123.0f);
  EXPECT_FLOAT_EQ(a.speed, 1.5f);
  EXPECT_FLOAT_EQ(a.channelCOutput, 0.5f);
  EXPECT_FLOAT_EQ(a.timer1, -1.0f);
  EXPECT_FLOAT_EQ(a.timer2, -1.0f);
  EXPECT_FLOAT_EQ(a.threshold, 1.0f);
}

TEST(MotionAnimator, WindowsShiftEveryChannelAndTheDurationSigns) {
  CMotionAnimator a;
  MotionOwner owner = FiveKeys();
  owner.Attach(a);
  EXPECT_FLOAT_EQ(a.Evaluate(0.0f), 2.0f);  // w1 at t = 0
  const int signs[4] = {1, 1, -1, 1};
  const float d[4] = {2, 4, 2, 1}, b[4] = {11, 12, 13, 14}, c[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.signWindow[i], signs[i]);
    EXPECT_FLOAT_EQ(a.windowDurations[i], d[i]);
    EXPECT_FLOAT_EQ(a.windowB[i], b[i]);
    EXPECT_FLOAT_EQ(a.windowC[i], c[i]);
  }
  EXPECT_FLOAT_EQ(a.rateOutput, 1.5f / 2.0f);  // k = 0: the blended duration is d0
  EXPECT_NEAR(a.channelCOutput, 0.2f, 1e-6f);
}

TEST(MotionAnimator, RateOutputBlendsTheDurationsOverTheFirstQuarter) {
  // Durations window (2, 4, ...), speed 1: t = dt / 4.
  struct Case {
    float dt, rate;
  };
  const Case cases[] = {
      {0.5f, 1.0f / 3.0f},  // t = 0.125, k = 0.5: 0.5 x 2 + 0.5 x 4
      {1.0f, 0.25f},        // t = 0.25, k = 1: d1
      {2.0f, 0.25f},        // t = 0.5
  };
  for (const Case& c : cases) {
    CMotionAnimator a;
    MotionOwner owner = FiveKeys();
    owner.Attach(a);
    a.speed = 1.0f;
    a.Evaluate(0.0f);
    a.Evaluate(c.dt);
    EXPECT_NEAR(a.rateOutput, c.rate, 1e-6f) << c.dt;
    EXPECT_NEAR(a.channelCOutput, CatmullRomScalar(0.1f, 0.2f, 0.3f, 0.4f, c.dt / 4.0f), 1e-6f);
  }
}

TEST(MotionAnimator, ThresholdStepsWithoutWrappingBelowOne) {
  CMotionAnimator a;
  MotionOwner owner = FiveKeys();
  owner.Attach(a);
  a.speed = 1.0f;
  a.threshold = 0.5f;
  a.Evaluate(0.0f);
  a.Evaluate(2.4f);  // t = 0.6 > 0.5: one step, t kept
  EXPECT_NEAR(a.t, 0.6f, 1e-6f);
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(owner.ranOut, 2);
  a.threshold = 1.0f;
  a.Evaluate(0.0f);  // at or below the threshold: no step
  EXPECT_EQ(a.index, 0);
}

TEST(MotionAnimator, TimersCallBackPastTheirPeriod) {
  CMotionAnimator a;
  MotionOwner owner = FiveKeys();
  owner.Attach(a);
  std::vector<int> calls;
  a.SetCallback(CMotionAnimator::kTimer1, [&](int slot) {
    calls.push_back(slot);
    a.timer1Period = 5.0f;  // the retarget sets a new period from inside
  });
  a.SetCallback(CMotionAnimator::kTimer2, [&](int slot) { calls.push_back(slot); });
  a.timer1 = 0.0f;
  a.timer1Period = 3.0f;
  for (int i = 0; i < 3; ++i) a.Evaluate(1.0f);
  EXPECT_TRUE(calls.empty());  // exactly at the period: not yet past it
  a.Evaluate(0.25f);
  EXPECT_EQ(calls, std::vector<int>{1});
  EXPECT_FLOAT_EQ(a.timer1, 0.0f);
  for (int i = 0; i < 5; ++i) a.Evaluate(1.0f);
  EXPECT_EQ(calls, std::vector<int>{1});  // 5.0 is not past the new period
  a.Evaluate(0.5f);
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
  EXPECT_FLOAT_EQ(a.timer2, -1.0f);  // an off timer stays off
}

TEST(MotionAnimator, ChannelsOffLeaveTheirOutputs) {
  CMotionAnimator a;
  MotionOwner owner = FiveKeys();
  owner.Attach(a);
  a.channelBOn = 0.0f;
  a.channelCOn = 0.0f;
  a.Evaluate(0.0f);
  a.Evaluate(0.3f);
  EXPECT_FLOAT_EQ(a.rateOutput, 0.0f);
  EXPECT_FLOAT_EQ(a.channelCOutput, 0.5f);
  for (float v : a.windowB) EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(MotionAnimator, ZeroAndNaNDurationsNeverGiveNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float d : {0.0f, nan}) {
    CMotionAnimator a;
    MotionOwner owner{{{0.5f, 1, d, 0.7f}, {-0.5f, 1, d, 0.7f}}};
    owner.Attach(a);
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(std::isfinite(a.Evaluate(0.05f)));
      ASSERT_TRUE(std::isfinite(a.rateOutput));
      ASSERT_TRUE(std::isfinite(a.channelCOutput));
    }
  }
}

}  // namespace
