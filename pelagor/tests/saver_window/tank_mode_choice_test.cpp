// The tank mode that a scene kind code chooses: the table of codes, the rules that wait for
// the aquarium flag, and the settings record set loaded and stored for the code.
#include <gtest/gtest.h>

#include <vector>

#include "tests/saver_window/recording_tank.h"
#include "saver/app/app_state.h"
#include "saver/app/tank_mode_choice.h"
#include "tests/platform/temp_env.h"

namespace {

TEST(TankModeChoice, KindCodesChooseModeRecordSetAndLevel) {
  const struct {
    int code;
    bool chosen;
    int mode, settings, level;
  } cases[] = {
      {1763, true, 1, 3763, 1}, {2763, true, 1, 3763, 2}, {3764, true, 2, 3764, 3},
      {1765, true, 3, 3765, 1}, {2766, true, 5, 3766, 2}, {3766, true, 5, 3766, 3},
      {3792, true, 4, 3792, 1}, {1792, false, 0, 0, 0},   {4763, false, 0, 0, 0},
      {763, false, 0, 0, 0},    {3767, false, 0, 0, 0},   {0, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto choice = ChooseTankMode(c.code);
    ASSERT_EQ(choice.has_value(), c.chosen) << c.code;
    EXPECT_EQ(SettingsCodeFor(c.code), c.chosen ? c.settings : 3763) << c.code;
    if (!choice) continue;
    EXPECT_EQ(choice->mode, c.mode) << c.code;
    EXPECT_EQ(choice->settings_code, c.settings) << c.code;
    EXPECT_EQ(choice->set_level, c.level) << c.code;
  }
}

class SceneKindTest : public SaverInputTest {
 protected:
  void SetUp() override {
    SaverInputTest::SetUp();
    TheAppState() = AppState();
    TheSaverTankActions().SetTankMode = [this](int m) { Record(FormatC("mode %d", m)); };
    TheSaverTankActions().SetTankSetLevel = [this](int l) { Record(FormatC("level %d", l)); };
  }
  void TearDown() override {
    TheAppState() = AppState();
    g_tankSettingsStore.ResetCode();
    SaverInputTest::TearDown();
  }
};

TEST_F(SceneKindTest, ApplySceneKindSetsTheModeOnceTheAquariumFlagIsSet) {
  const struct {
    int code;
    int aquarium_before;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {2766, 0, 0, {"level 2"}},  // the first load only sets the flag
      {2766, 1, 1, {"level 2", "mode 5"}}, {1765, 1, 0, {"level 1", "mode 3"}},
      {3792, 1, 0, {"level 1", "mode 4"}}, {5000, 1, 0, {}},
  };
  TheAppState().player_road = 1;
  for (const auto& c : cases) {
    TheAppState().aquarium = c.aquarium_before;
    EXPECT_EQ(ApplySceneKind(c.code), c.result) << c.code;
    EXPECT_EQ(Take(), c.calls) << c.code;
    EXPECT_EQ(TheAppState().aquarium, 1) << c.code;
  }
  // In the editor a project is an aquarium only while it holds one (its tank says so): a
  // loaded project's code leaves the flag as it was.
  TheAppState() = AppState();
  for (const int before : {0, 1}) {
    TheAppState().aquarium = before;
    ApplySceneKind(2766);
    EXPECT_EQ(TheAppState().aquarium, before);
  }
  Take();
}

TEST_F(SceneKindTest, SelectTankModeLoadsTheRecordSetAndSavingKeepsTheChanges) {
  TempEnv env;
  TankHooks().aquariumEdition = [] { return true; };
  g_tankSettingsStore.SetPath(env.Path("Pelagor.conf"));
  // A code outside the table keeps the tank mode and its settings live in the first tank's
  // record set, read and written alike.
  SelectTankMode(4321);
  EXPECT_EQ(g_tankSettingsStore.Code(), 3763);
  Take();
  ResetTankSettings();  // nothing loaded: the saving code alone chooses the record set
  g_tankOptions.gamma = 0.61f;
  SaveTankSettings(4321);
  EXPECT_EQ(g_tankSettingsStore.Code(), 3763);
  ResetTankSettings();
  SelectTankMode(4321);
  for (const std::string& call : Take()) EXPECT_NE(call.rfind("mode", 0), 0u) << call;
  EXPECT_FLOAT_EQ(g_tankOptions.gamma, 0.61f);
  ResetTankSettings();
  SelectTankMode(3763);
  EXPECT_FLOAT_EQ(g_tankOptions.gamma, 0.61f);
  Take();

  SelectTankMode(2766);
  const std::vector<std::string> calls = Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "mode 5");  // then the loaded settings apply their gamma
  EXPECT_EQ(g_tankSettingsStore.Code(), 3766);
  g_tankOptions.gamma = 1.37f;
  SaveTankSettings(2766);
  ResetTankSettings();
  ASSERT_NE(g_tankOptions.gamma, 1.37f);
  SelectTankMode(1766);  // the same record set
  EXPECT_FLOAT_EQ(g_tankOptions.gamma, 1.37f);
}

}  // namespace
