// The saver's side of the aquarium: the mirror key's cameras, and the saver's table reading
// the tank state and ending the saver itself while no tank exists.
#include <gtest/gtest.h>

#include <memory>

#include "saver/tank/aquarium_tank.h"
#include "engine/objects/camera.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_keys.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/app/saver_tank_wiring.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"

namespace {

// Fixture with the real wiring connected to a scene of two cameras, both at aspect 1.25. The
// settings, tank state and hooks are globals shared between tests, so both ends of a test reset
// them.
class SaverTankWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTankSettings();
    ResetTankState();
    ResetSaverExit();
    TheSaverExitHooks() = {};
    // Set after the hooks are cleared, or the clearing would drop it. It captures this, so
    // TearDown must clear it before the fixture dies.
    TheSaverExitHooks().quit = [this] { ++quits; };
    ConnectSaverTank();
    // A 1 left by an earlier test would make a mirror row of 1 look already applied, and the fresh
    // cameras would keep +1.25.
    AppliedMirror() = 0;
    for (int c = 0; c < 2; ++c) {
      scene_.m_cameras[static_cast<std::size_t>(c)] = std::make_unique<CCamera>(c);
      scene_.m_cameras[static_cast<std::size_t>(c)]->m_aspect = 1.25f;
    }
    TheCurrentScene() = &scene_;
  }
  void TearDown() override {
    // The global points at a member of this fixture and would dangle once the test object is
    // destroyed.
    TheCurrentScene() = nullptr;
    TheSaverTankActions() = {};
    TheTankHooks() = {};
    TheSaverExitHooks() = {};
    ResetSaverExit();
  }
  float Aspect(int c) { return scene_.m_cameras[static_cast<std::size_t>(c)]->m_aspect; }

  CScene scene_;
  int quits = 0;
};

TEST_F(SaverTankWiring, MirrorSignsBothCamerasOnceForEachChange) {
  const struct {
    int row_mirror;
    float aspect;
    // The repeated rows catch a sign flipped on each call: the second 1 must leave -1.25, not
    // return to +1.25.
    int applied;
  } steps[] = {{1, -1.25f, 1}, {1, -1.25f, 1}, {0, 1.25f, 0}, {0, 1.25f, 0}, {1, -1.25f, 1}};
  for (const auto& s : steps) {
    g_tankModeTable.CurrentRow().mirror = s.row_mirror;
    ApplyMirror();
    EXPECT_FLOAT_EQ(Aspect(0), s.aspect) << s.row_mirror;
    EXPECT_FLOAT_EQ(Aspect(1), s.aspect) << s.row_mirror;
    EXPECT_EQ(AppliedMirror(), s.applied);
  }
  // The tank's re-application clears the state first, then applies the row again.
  scene_.m_cameras[0]->m_aspect = scene_.m_cameras[1]->m_aspect = 1.25f;
  // The applied state is still 1 here, so ApplyMirror alone would see no change and leave the
  // cameras at +1.25.
  TheTankHooks().reapply_mirror();
  EXPECT_FLOAT_EQ(Aspect(0), -1.25f);
  EXPECT_EQ(TheTankHooks().applied_mirror(), 1);
}

TEST_F(SaverTankWiring, MirrorNeedsCameraOne) {
  scene_.m_cameras[1].reset();
  g_tankModeTable.CurrentRow().mirror = 1;
  ApplyMirror();
  EXPECT_FLOAT_EQ(Aspect(0), 1.25f);
  // With camera 1 gone nothing is half done: camera 0 keeps its sign and the mirror is not
  // recorded as applied.
  EXPECT_EQ(AppliedMirror(), 0);
}

TEST_F(SaverTankWiring, TheTableReadsTheTankStateAndWithoutATankKeysEndTheSaver) {
  ASSERT_EQ(TheCurrentTank(), nullptr);
  SaverTankActions& t = TheSaverTankActions();
  EXPECT_FALSE(t.HasTank());
  EXPECT_FALSE(t.SaverTankIdle());
  g_tankState.fadeDirection = 1.0f;
  g_tankState.fadeLevel = 0.5f;
  EXPECT_EQ(t.FadeDirection(), 1.0f);
  EXPECT_EQ(t.FadeLevel(), 0.5f);
  t.SetTankMode(5);
  t.SetTankSetLevel(2);
  t.AddPendingSwitch(-1);
  EXPECT_EQ(g_tankState.mode, 5);
  EXPECT_EQ(g_tankState.setLevel, 2);
  EXPECT_EQ(g_tankState.pendingSwitch, -1);
  SaverKeys keys;
  // With no tank, even a letter key ends the saver.
  keys.OnKeyDown('E');
  EXPECT_EQ(quits, 1);
  // The tank's own exit request takes the same road (already under way: nothing more).
  TheTankHooks().request_exit();
  EXPECT_EQ(quits, 1);
}

}  // namespace
