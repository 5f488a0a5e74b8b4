/*
 * Checks how a clock turns real seconds into clip time and how the transport calls steer it. The
 * clock reads real time through a pointer, so the tests aim it at a float of their own and tick
 * once for a baseline; later ticks move by the difference. SteppedClock drives a bare clock this
 * way, and the Transport fixture does the same with a whole CScene. WrapTime is tested apart from
 * Tick, because it folds the time passed to it, not one read from the real-time source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene.h"
#include "tests/scene/scene_test_support.h"
#include "engine/scene/timeline_clock.h"

namespace {

// A clock on its own real-time source, started at real time 0.
struct SteppedClock {
  float now = 0.0f;
  CTimelineClock clock;
  // The source must be set before the tick, which takes its value as the baseline. Without that
  // tick the first Advance would be spent on the baseline and move nothing.
  SteppedClock() {
    clock.m_realTime = &now;
    clock.m_time = 0.0f;
    clock.Tick();
  }
  void Advance(float seconds) {
    now += seconds;
    clock.Tick();
  }
};

TEST(TimelineClock, DefaultsAndFirstTick) {
  CTimelineClock c;
  EXPECT_EQ(c.m_time, -1.0f);
  EXPECT_EQ(c.m_length, 5.0f);
  EXPECT_EQ(c.m_playMode, CTimelineClock::kPlayPingPong);
  EXPECT_EQ(c.m_direction, 0);
  EXPECT_EQ(c.m_speed, 3.0f);
  EXPECT_EQ(c.m_realTime, &SceneWorldTime());
  // The first tick only takes the real time and lifts a negative time to 0.
  float now = 100.0f;
  c.m_realTime = &now;
  c.m_direction = 1;
  c.Tick();
  EXPECT_EQ(c.m_time, 0.0f);
  EXPECT_EQ(c.m_lastRealTime, 100.0f);
}

TEST(TimelineClock, StepsAreClampedAndScaledOnlyWhileSeeking) {
  struct Case {
    float stopAt;
    float realStep;
    float expectedAdvance;
    float expectedDelta;
  };
  const Case cases[] = {
      {-1.0f, 0.25f, 0.25f, 0.25f},  // playing: the real step
      {-1.0f, 2.0f, 0.5f, 0.5f},     // a stalled frame counts as 0.5 s
      {-1.0f, -1.0f, 0.0f, 0.0f},    // the real time went back: no step
      {20.0f, 2.0f, 1.5f, 0.5f},     // seeking: 0.5 s x speed 3
      {-123.0f, 0.1f, 0.3f, 0.1f},   // the speed marker scales without a target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stop-at " << c.stopAt << " step " << c.realStep);
    SteppedClock s;
    s.clock.m_length = 30.0f;
    s.clock.m_direction = 1;
    s.clock.m_stopAt = c.stopAt;
    // Starts away from both ends, so no case meets a limit. The seeking row goes from 1.0 to 2.5,
    // while LastFrameDelta stays at the unscaled 0.5.
    s.clock.m_time = 1.0f;
    s.Advance(c.realStep);
    EXPECT_FLOAT_EQ(s.clock.m_time, 1.0f + c.expectedAdvance);
    EXPECT_FLOAT_EQ(LastFrameDelta(), c.expectedDelta);
  }
}

TEST(TimelineClock, PlayingOnceStandsJustPastTheEnd) {
  SteppedClock s;
  s.clock.m_length = 30.0f;
  s.clock.m_direction = 1;
  for (int i = 0; i < 200; ++i) s.Advance(0.4f);
  EXPECT_GT(s.clock.m_time, 30.0f);
  // The last step may begin at or just below 30 and is not cut back, so the overshoot is at most
  // one step of 0.4.
  EXPECT_LE(s.clock.m_time, 30.4f + 1e-4f);
  const float stood = s.clock.m_time;
  s.Advance(0.4f);
  EXPECT_EQ(s.clock.m_time, stood);
  // Backwards it runs to 0 and stops there.
  s.clock.m_direction = -1;
  for (int i = 0; i < 200; ++i) s.Advance(0.5f);
  EXPECT_EQ(s.clock.m_time, 0.0f);
}

TEST(TimelineClock, WrapTimeByPlayMode) {
  struct Case {
    int mode;
    float t;
    float time;
    int direction;  // 99: unchanged
  };
  const Case cases[] = {
      {CTimelineClock::kPlayOnce, 4.0f, 4.0f, 99},
      {CTimelineClock::kPlayOnce, 12.0f, 10.0f, 99},
      {CTimelineClock::kPlayLoop, 12.0f, 2.0f, 99},
      {CTimelineClock::kPlayLoop, 30.5f, 0.5f, 99},
      {CTimelineClock::kPlayPingPong, 12.0f, 8.0f, 1},
      {CTimelineClock::kPlayPingPong, 21.0f, 1.0f, -1},
      {CTimelineClock::kPlayPingPong, 3.0f, 3.0f, -1},
      {CTimelineClock::kPlayPingPong, -12.0f, 12.0f, -1},  // n = -1: p = -1, time 10 - (-2)
      {7, 12.0f, 5.5f, 99},                                // other modes: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " t " << c.t);
    CTimelineClock clock;
    clock.m_length = 10.0f;
    clock.m_playMode = c.mode;
    // 5.5 and 99 are results no wrapping case gives, so a field left alone can be told from one
    // written. With length 10, ping-pong folds 12 to 10 - 2 = 8 and 21 to 1, two whole lengths
    // being dropped.
    clock.m_time = 5.5f;
    clock.m_direction = 99;
    clock.WrapTime(c.t);
    EXPECT_FLOAT_EQ(clock.m_time, c.time);
    EXPECT_EQ(clock.m_direction, c.direction);
  }
}

TEST(TimelineClock, WrapTimeOfAClipWithoutLengthStaysAtItsStart) {
  for (int mode : {1, 2, 3}) {
    CTimelineClock clock;
    // A zero length leaves nothing to divide by or fold into, so the result must be plain 0.
    clock.m_length = 0.0f;
    clock.m_playMode = mode;
    clock.WrapTime(7.0f);
    EXPECT_EQ(clock.m_time, 0.0f) << mode;
  }
}

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.NewScene();
    scene.m_realTime = &now;
    scene.Tick();
  }
  // Time passes in small frames because one long step would be cut to 0.5 s.
  void Advance(float seconds, int frames) {
    for (int i = 0; i < frames; ++i) {
      now += seconds;
      scene.Tick();
    }
  }
  // Members are destroyed in reverse order, so the scene goes before the float it points at, and
  // the guard restores the hooks last.
  SceneHooksGuard guard;
  float now = 0.0f;
  CScene scene;
};

TEST_F(Transport, SeekRunsToTheTargetAtClockSpeedAndStops) {
  scene.SeekTo(6.0f);
  EXPECT_EQ(scene.m_direction, 1);
  EXPECT_EQ(scene.m_playMode, CTimelineClock::kPlayOnce);
  // 19 frames x 0.1 s x speed 3 = 5.7, one frame short of the target; the twentieth reaches 6.0
  // and clears the direction.
  Advance(0.1f, 19);  // 0.3 s of clip time per frame
  EXPECT_NEAR(scene.m_time, 5.7f, 1e-4f);
  EXPECT_EQ(scene.m_direction, 1);
  Advance(0.1f, 1);
  EXPECT_EQ(scene.m_direction, 0);
  EXPECT_NEAR(scene.m_time, 6.0f, 1e-4f);
  scene.SeekTo(2.0f);
  EXPECT_EQ(scene.m_direction, -1);
  Advance(0.1f, 40);
  EXPECT_EQ(scene.m_direction, 0);
  // 4 s back is no whole number of 0.3 s steps, so the stop may miss the target by up to one step.
  EXPECT_NEAR(scene.m_time, 2.0f, 0.31f);
}

TEST_F(Transport, SeekToTheCurrentTimeOrBelowZeroStopsAtOnce) {
  scene.Play(CTimelineClock::kPlayLoop);
  Advance(0.1f, 5);
  scene.SeekTo(scene.m_time);
  EXPECT_EQ(scene.m_direction, 0);
  EXPECT_EQ(scene.m_stopAt, -1.0f);
  scene.Play(CTimelineClock::kPlayLoop);
  scene.SeekTo(-1.0f);
  EXPECT_EQ(scene.m_direction, 0);
}

TEST_F(Transport, PlayPauseStepsEndAndRewind) {
  scene.Play(CTimelineClock::kPlayPingPong);
  EXPECT_EQ(scene.m_direction, 1);
  EXPECT_EQ(scene.m_playMode, 3);
  Advance(0.25f, 4);
  EXPECT_FLOAT_EQ(scene.m_time, 1.0f);
  scene.Pause();
  EXPECT_EQ(scene.m_direction, 0);
  EXPECT_EQ(scene.m_resumeDirection, 1);
  Advance(0.25f, 4);
  EXPECT_FLOAT_EQ(scene.m_time, 1.0f);

  scene.m_stepLength = 2.0f;
  scene.StepForward();
  EXPECT_EQ(scene.m_stopAt, 3.0f);
  scene.m_time = 29.5f;
  // 29.5 + 2 would be 31.5, so the target is held to the clip length of 30; the step back from 1.0
  // is likewise held to 0.
  scene.StepForward();
  EXPECT_EQ(scene.m_stopAt, 30.0f);
  scene.m_time = 1.0f;
  scene.StepBack();
  EXPECT_EQ(scene.m_stopAt, 0.0f);
  EXPECT_EQ(scene.m_direction, -1);

  scene.GoToEnd();
  EXPECT_EQ(scene.m_time, 30.0f);
  EXPECT_EQ(scene.m_direction, 0);
  scene.Rewind();
  EXPECT_EQ(scene.m_time, 0.0f);
}

}  // namespace
