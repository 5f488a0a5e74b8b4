// The background view: image-mode rules by tank mode and tank variant, the camera tables,
// the image-mode key and the pan.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/camera.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

// Checks how a background view picks an image mode, fills its per-camera tables and writes the
// result into two cameras. Init gives both cameras known values and hands them to the view, which
// computes field of view and aspect by camera (first index) and image mode (second index).
// SetImageMode, NextImageMode and Pan then work from those tables, and the tests compare cameras
// and tables. The tank mode is global state that the tables depend on, so it has to be set before
// Init.
class BackgroundViewTest : public TankWorld {
 protected:
  void Init(float w, float h) {
    // The cameras are reset on each call because the view writes to them; a second Init in the
    // same test would otherwise build its tables from changed cameras.
    camera0.m_fieldOfView = 0.8f;
    camera0.m_aspect = 1.3333f;
    camera1.m_fieldOfView = 0.7f;
    camera1.m_aspect = 1.3333f;
    view.Init(&camera0, &camera1, w, h);
  }
  CCamera camera0{0};
  CCamera camera1{1};
  TankBackgroundView view;
};

TEST_F(BackgroundViewTest, ModeRulesByTankModeAndVariant) {
  const struct {
    int tankMode, variant, requested, result;
    const char* message;  // null: no message
  } cases[] = {
      {1, 2, 0, 0, "Stretch image to whole screen."},
      {1, 2, 1, 1, "Show full image and keep 4:3 aspect ratio."},
      {1, 2, 2, 0, "Stretch image to whole screen."},  // mode 2 is never reached
      {1, 2, 3, 0, "Stretch image to whole screen."},
      {1, 2, 4, 0, "Stretch image to whole screen."},
      {1, 1, 1, 0, "Stretch image to whole screen."},
      {3, 1, 0, 0, "Stretch image to whole screen."},
      {5, 2, 0, 3, "Wide & Panning mode."},
      {5, 2, 3, 3, "Wide & Panning mode."},
      {5, 2, 4, 4, "Stretch image to whole screen."},
      {5, 2, 7, 7, nullptr},  // a stored mode above 4 passes; it uses mode 4's tables
      {5, 1, 0, 0, "Stretch image to whole screen."},
      {5, 1, 2, 0, "Stretch image to whole screen."},
      {5, 1, 3, 0, "Stretch image to whole screen."},
  };
  for (const auto& c : cases) {
    g_tankState.mode = c.tankMode;
    variant = c.variant;
    // The chosen mode is also stored in the selected row, so the row has to match the tank mode
    // before the view runs.
    g_tankModeTable.SelectRow(c.tankMode);
    Init(1280.0f, 720.0f);
    // Cleared after Init, so that the count below covers the messages of SetImageMode alone.
    status.clear();
    view.SetImageMode(c.requested, true);
    EXPECT_EQ(view.m_currentMode, c.result) << c.tankMode << " " << c.requested;
    EXPECT_EQ(g_tankModeTable.CurrentRow().imageMode, c.result);
    if (c.message) {
      ASSERT_EQ(status.size(), 1u);
      EXPECT_EQ(status[0], c.message);
    } else {
      EXPECT_TRUE(status.empty());
    }
    // Modes above 4 share the last column: a result of 7 is compared with column 4.
    const int column = c.result > 4 ? 4 : c.result;
    if (c.result != 3) {
      EXPECT_FLOAT_EQ(camera1.m_aspect, view.m_aspect[1][column]);
      // Compared by magnitude, so a negative table entry still matches a positive camera angle.
      EXPECT_FLOAT_EQ(camera1.m_fieldOfView, std::fabs(view.m_fieldOfView[1][column]));
    }
  }
}

TEST_F(BackgroundViewTest, TablesKeepTheCamerasFieldOfViewOnWideScreens) {
  g_tankState.mode = 1;
  Init(1280.0f, 720.0f);  // 1.78
  EXPECT_FLOAT_EQ(view.m_fieldOfView[0][1], 0.8f);
  EXPECT_FLOAT_EQ(view.m_fieldOfView[0][4], 0.8f);
  EXPECT_FLOAT_EQ(view.m_aspect[0][1], 1280.0f / 720.0f);
  EXPECT_FLOAT_EQ(view.m_aspect[1][2], 1.2f * 1280.0f / 720.0f);
  Init(1000.0f, 1000.0f);  // square: the field of view widens to keep the picture
  // The tangent of half the angle is scaled, not the angle: tan(0.4) = 0.423, times 1.3333 is
  // 0.564, which gives about 1.03 instead of 0.8.
  EXPECT_NEAR(view.m_fieldOfView[0][1], 2.0f * std::atan(std::tan(0.4f) * 1.3333f), 1e-5f);
  EXPECT_NEAR(view.m_fieldOfView[0][3], 2.0f * std::atan(1.777f * std::tan(0.4f)), 1e-5f);
  EXPECT_NEAR(view.m_fieldOfView[1][3], 2.0f * std::atan(1.77f * std::tan(0.35f)), 1e-5f);
  EXPECT_NEAR(view.m_fieldOfView[1][4], 2.0f * std::atan(1.3333333f * 0.6000002f * std::tan(0.35f)),
              1e-5f);
}

TEST_F(BackgroundViewTest, TankModeFiveUsesItsOwnCameras) {
  g_tankState.mode = 5;
  Init(1600.0f, 1200.0f);
  // The 0.8 and 0.7 that Init put into the cameras do not reach these entries; tank mode 5
  // replaces them.
  EXPECT_FLOAT_EQ(view.m_fieldOfView[0][0], 0.56f);
  EXPECT_FLOAT_EQ(view.m_fieldOfView[1][0], 0.7975f);
  EXPECT_FLOAT_EQ(view.m_aspect[1][0], 1.3333f);
  EXPECT_FLOAT_EQ(camera1.m_position.z, -6.0f);
}

TEST_F(BackgroundViewTest, TheImageModeKeyCyclesByTankMode) {
  g_tankState.mode = 1;
  g_tankModeTable.SelectRow(1);
  // The stored mode is where the cycle starts, so the first key press leads to 1.
  g_tankModeTable.CurrentRow().imageMode = 0;
  Init(1280.0f, 720.0f);
  int seen[4];
  for (int& m : seen) {
    view.NextImageMode();
    m = view.m_currentMode;
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);  // 2 becomes 0
  EXPECT_EQ(seen[2], 1);
  EXPECT_EQ(seen[3], 0);

  // Tank mode 5: 3 and 4 alternate when camera 1's wide view is more than 0.1 wider.
  g_tankState.mode = 5;
  g_tankModeTable.SelectRow(5);
  g_tankModeTable.CurrentRow().imageMode = 3;
  Init(1000.0f, 1000.0f);
  // Guards the premise of the next steps: without this gap the key would stay at 3.
  ASSERT_GT(view.m_fieldOfView[1][3] - view.m_fieldOfView[1][1], 0.1f);
  view.NextImageMode();
  EXPECT_EQ(view.m_currentMode, 4);
  view.NextImageMode();
  EXPECT_EQ(view.m_currentMode, 3);
  Init(1920.0f, 1080.0f);  // on a wide screen the two views are alike: the key keeps 3
  ASSERT_LE(view.m_fieldOfView[1][3] - view.m_fieldOfView[1][1], 0.1f);
  view.NextImageMode();
  EXPECT_EQ(view.m_currentMode, 3);
}

TEST_F(BackgroundViewTest, PanBlendsModeThreeTowardsModeOneAndMirrors) {
  g_tankState.mode = 5;
  Init(1000.0f, 1000.0f);
  view.Pan(0.5f);  // mode 1 in force: nothing
  EXPECT_FLOAT_EQ(camera0.m_aspect, 1.3333f);
  view.SetImageMode(3, false);
  int mirror = 0;
  // The hook captures the local by reference, so each assignment in the loop changes what the next
  // Pan sees.
  TheTankHooks().applied_mirror = [&] { return mirror; };
  const struct {
    int mirror;
    float u;
  } cases[] = {{0, 0.0f}, {0, 0.5f}, {0, 1.0f}, {1, 0.25f}};
  for (const auto& c : cases) {
    mirror = c.mirror;
    view.Pan(c.u);
    // Mirroring negates camera 0's aspect and leaves camera 1's field of view alone. At u = 0.25
    // the aspect is 0.75 of column 3 plus 0.25 of column 1, negated.
    const float s = c.mirror ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(camera0.m_aspect,
                    ((1 - c.u) * view.m_aspect[0][3] + c.u * view.m_aspect[0][1]) * s);
    EXPECT_FLOAT_EQ(camera1.m_fieldOfView,
                    (1 - c.u) * view.m_fieldOfView[1][3] + c.u * view.m_fieldOfView[1][1]);
  }
}

TEST_F(BackgroundViewTest, ASceneWithoutCamerasLeavesTheViewHarmless) {
  view.Init(nullptr, nullptr, 800.0f, 600.0f);
  view.SetImageMode(1, true);
  view.Pan(0.5f);
  view.NextImageMode();
  // The request for mode 1 has no effect without cameras, and neither does the key.
  EXPECT_EQ(view.m_currentMode, 0);
}

}  // namespace
