/*
 * Renders single frames by hand and checks which callbacks ran, what was presented and how the
 * clock stood. Time moves only when a test advances it, so elapsed times and frame rates are
 * exact. The tests clear calls after Started where they compare it, because the start itself
 * records entries. A lost device, or a running clock that has not moved, ends a frame before any
 * callback.
 */
#include "tests/render_framework/framework_fixture.h"

using namespace framework;

TEST_F(FrameworkTest, FramesAnimateDrawPresentAndCountTheRate) {
  Started();
  fw->calls.clear();
  time->Advance(0.6);
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Animate", "Draw"}));
  EXPECT_FLOAT_EQ(fw->m_time, 0.6f);
  EXPECT_FLOAT_EQ(fw->m_elapsedTime, 0.6f);
  EXPECT_EQ(log.presents, 1);
  // After 0.6 s there is no rate yet. The next frame brings the total to 1.2 s, and two frames
  // over 1.2 s give 1.67.
  EXPECT_TRUE(fw->m_frameStats.empty());

  time->Advance(0.6);
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  EXPECT_NEAR(fw->m_frameRate, 2.0f / 1.2f, 1e-4);
  EXPECT_EQ(fw->m_frameStats, "1.67 fps (640x480x32) (D32)");
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_EQ(silent[0], "FORMAT: 1.67 fps (640x480x32) (D32)");

  time->Advance(1.1);
  fw->RenderFrame();
  // One frame over 1.1 s gives 0.91, so the count and the time start afresh after each rate.
  EXPECT_EQ(fw->m_frameStats, "0.91 fps (640x480x32) (D32)");
  EXPECT_EQ(silent.size(), 1u);  // the format goes out once
}

TEST_F(FrameworkTest, NoTimePassedDrawsNothing) {
  Started();
  fw->calls.clear();
  // A skipped frame is not an error.
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  EXPECT_TRUE(fw->calls.empty());
  EXPECT_EQ(log.presents, 0);
}

TEST_F(FrameworkTest, StoppedTimeDrawsWithoutAnimatingUntilASingleStep) {
  Started();
  fw->SendCommand(kCmdToggleFrameMoving);
  EXPECT_FALSE(fw->m_frameMoving);
  EXPECT_TRUE(fw->Clock().IsStopped());
  fw->calls.clear();
  time->Advance(1.0);
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  // Unlike a running clock that has not moved, stopped time still draws and presents; only Animate
  // is left out.
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Draw"}));

  fw->SendCommand(kCmdSingleStep);  // stopped: one step forward
  fw->calls.clear();
  fw->RenderFrame();
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Animate", "Draw"}));
  // The step is a fixed 0.1 s; the second that passed while stopped is not in it.
  EXPECT_NEAR(fw->lastElapsed, 0.1f, 1e-5);
  // The frame that uses the step clears the flag.
  EXPECT_FALSE(fw->m_singleStep);

  fw->SendCommand(kCmdToggleFrameMoving);  // running again
  EXPECT_FALSE(fw->Clock().IsStopped());
  fw->SendCommand(kCmdSingleStep);  // running: stops the clock, one frame is stepped
  EXPECT_TRUE(fw->Clock().IsStopped());
  EXPECT_FALSE(fw->m_frameMoving);
  EXPECT_TRUE(fw->m_singleStep);
}

TEST_F(FrameworkTest, LostDeviceSkipsFramesUntilItCanBeReset) {
  Started();
  fw->calls.clear();
  Device()->cooperativeLevel = D3DERR_DEVICELOST;
  time->Advance(0.5);
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  EXPECT_TRUE(fw->calls.empty());
  EXPECT_EQ(log.presents, 0);

  Device()->cooperativeLevel = D3DERR_DEVICENOTRESET;
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  // The frame that resets the device does not draw; drawing resumes with the next one. Create and
  // Free are absent because the device itself is kept.
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Lose", "Reset"}));
  ASSERT_EQ(log.resets, 1);
  EXPECT_EQ(log.resetParams[0].BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(log.presents, 0);

  fw->calls.clear();
  time->Advance(0.5);
  EXPECT_EQ(fw->RenderFrame(), S_OK);
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Animate", "Draw"}));
  EXPECT_EQ(log.presents, 1);
}

TEST_F(FrameworkTest, FailedResetIsReturnedAndOtherErrorsToo) {
  Started();
  Device()->cooperativeLevel = D3DERR_DEVICENOTRESET;
  Device()->resetResult = E_OUTOFMEMORY;
  // No time has passed here, which alone would return S_OK, so the device state must be checked
  // before the clock.
  EXPECT_EQ(fw->RenderFrame(), E_OUTOFMEMORY);
  Device()->cooperativeLevel = E_FAIL;
  EXPECT_EQ(fw->RenderFrame(), E_FAIL);
}

TEST_F(FrameworkTest, ResetWithStoppedTimeDrawsOneStep) {
  Started();
  fw->SendCommand(kCmdToggleFrameMoving);
  EXPECT_EQ(fw->ResetDevice(), S_OK);
  // The reset asks for one step, so the next frame animates even though time stands still.
  EXPECT_TRUE(fw->m_singleStep);
  fw->calls.clear();
  fw->RenderFrame();
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Animate", "Draw"}));
}

TEST_F(FrameworkTest, NestedPausesStopTheClockUntilTheLastEnds) {
  Started();
  fw->SetPaused(true);
  fw->SetPaused(true);
  EXPECT_FALSE(fw->m_ready);
  EXPECT_TRUE(fw->Clock().IsStopped());
  fw->SetPaused(false);
  EXPECT_FALSE(fw->m_ready);
  EXPECT_TRUE(fw->Clock().IsStopped());
  fw->SetPaused(false);
  EXPECT_TRUE(fw->m_ready);
  EXPECT_FALSE(fw->Clock().IsStopped());
  // The count stays at 0. If it went to -1, the next pause would only bring it back to 0 and leave
  // the framework ready.
  fw->SetPaused(false);  // one unpause too many
  EXPECT_EQ(fw->PauseCount(), 0);
  fw->SetPaused(true);
  EXPECT_FALSE(fw->m_ready);
}
