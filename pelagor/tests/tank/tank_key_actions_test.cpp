// The saver's tank actions and the range and percent rules of its preset keys.
#include <gtest/gtest.h>

#include <functional>

#include "saver/tank/tank_key_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

using KeyActionsTest = TankWorld;

// Checks the actions behind the saver's keys: each changes a global option or the running tank,
// and the adjusting ones return the text to show. Current gives a reference to the preset those
// actions edit, so a test can set a start value and read the result in the same place. The first
// tests work on the options alone, without making a tank. The later ones make a tank and follow
// its preset state through blends, light events and the help switch.
TankLightPreset& Current() { return g_tankOptions.CurrentPreset(); }

// One row of the table: the start value goes into the field, the key runs, then the returned text
// and the new value are compared. The key is a callable because it must run after the loop has set
// the mode and the start value.
struct RuleCase {
  const char* what;
  int tankMode;
  // A pointer to member, so that a single loop can test different preset fields.
  float TankLightPreset::*field;
  float start;
  std::function<std::string()> key;
  float expected;
  const char* text;
};

TEST_F(KeyActionsTest, AdjustmentsKeepTheirRangesAndShowTheirPercent) {
  // Percents are cut, not rounded: saturation 0.525 shows 52%. In tank mode 2 the fog percent runs
  // backwards, so a level of 0.485 shows 51%. Light intensity is first raised to its lower limit,
  // so 0.05 becomes 0.17 and the step gives 0.182.
  const RuleCase cases[] = {
      {"flow up", 1, &TankLightPreset::waterFlowSpeed, 1.36f,
       [] { return StepWaterFlowSpeed(0.09f); }, 1.45f, "Water Flow Speed:  67%"},
      {"flow at the top stays", 1, &TankLightPreset::waterFlowSpeed, 2.08f,
       [] { return StepWaterFlowSpeed(0.09f); }, 2.08f, "Water Flow Speed:  100%"},
      {"flow near the bottom shows 0", 1, &TankLightPreset::waterFlowSpeed, 0.2f,
       [] { return StepWaterFlowSpeed(-0.09f); }, 0.2f, "Water Flow Speed:  0%"},
      {"flow loaded outside resets", 1, &TankLightPreset::waterFlowSpeed, 5.0f,
       [] { return StepWaterFlowSpeed(0.09f); }, 1.36f, "Water Flow Speed:  62%"},
      {"fog mode 2 goes down", 2, &TankLightPreset::fogLevel, 0.505f,
       [] { return StepFogLevel(0.02f); }, 0.485f, "Fog:  51%"},
      {"fog mode 2 at 0 shows 100", 2, &TankLightPreset::fogLevel, 0.0f,
       [] { return StepFogLevel(0.02f); }, 0.0f, "Fog:  100%"},
      {"fog mode 3 goes up", 3, &TankLightPreset::fogLevel, 0.2025f,
       [] { return StepFogLevel(0.02f); }, 0.2225f, "Fog:  44%"},
      {"fog mode 3 stops at 0.5", 3, &TankLightPreset::fogLevel, 0.49f,
       [] { return StepFogLevel(0.02f); }, 0.49f, "Fog:  100%"},
      {"fog other modes: nothing", 1, &TankLightPreset::fogLevel, 0.3f,
       [] { return StepFogLevel(0.02f); }, 0.3f, ""},
      {"caustics mode 3", 3, &TankLightPreset::causticsIntensity, 0.5f,
       [] { return StepCausticsIntensity(0.02f); }, 0.52f, "Caustics Light Intensity:  45%"},
      {"caustics mode 3 outside resets", 3, &TankLightPreset::causticsIntensity, 0.05f,
       [] { return StepCausticsIntensity(0.02f); }, 0.13f, "Caustics Light Intensity:  1%"},
      {"caustics other modes", 1, &TankLightPreset::causticsIntensity, 0.25f,
       [] { return StepCausticsIntensity(-0.02f); }, 0.23f, "Caustics Light Intensity:  51%"},
      {"caustics other modes near top", 1, &TankLightPreset::causticsIntensity, 0.39f,
       [] { return StepCausticsIntensity(0.02f); }, 0.39f, "Caustics Light Intensity:  100%"},
      {"saturation", 1, &TankLightPreset::saturation, 0.505f, [] { return StepSaturation(0.02f); },
       0.525f, "Saturation of Light Color:  52%"},
      {"saturation at 1 stays", 1, &TankLightPreset::saturation, 1.0f,
       [] { return StepSaturation(0.02f); }, 1.0f, "Saturation of Light Color:  100%"},
      {"intensity clamped first", 1, &TankLightPreset::lightIntensity, 0.05f,
       [] { return StepLightIntensity(0.012f); }, 0.182f, "Light Intensity:  1%"},
      {"intensity at the top", 1, &TankLightPreset::lightIntensity, 1.0f,
       [] { return StepLightIntensity(0.012f); }, 1.0f, "Light Intensity:  100%"},
  };
  for (const RuleCase& c : cases) {
    g_tankState.mode = c.tankMode;
    Current().*c.field = c.start;
    // The action runs here, as part of the comparison, so the field must be read after this line.
    EXPECT_EQ(c.key(), c.text) << c.what;
    EXPECT_NEAR(Current().*c.field, c.expected, 1e-5f) << c.what;
  }
}

TEST_F(KeyActionsTest, ContrastStepsTheGammaWithinItsOpenRange) {
  // The range is open, from 0 to 2, and the percent is half the gamma: 1.025 shows 51%. A step
  // that would leave the range is dropped (1.99 + 0.02), while a start outside it, such as 2.0,
  // resets to 1.
  const struct {
    float start, step, expected;
    const char* text;
  } cases[] = {{1.005f, 0.02f, 1.025f, "Contrast: 51%"},
               {1.99f, 0.02f, 1.99f, "Contrast: 99%"},
               {0.01f, -0.02f, 0.01f, "Contrast: 0%"},
               {2.0f, -0.0f, 1.0f, "Contrast: 50%"}};
  for (const auto& c : cases) {
    g_tankOptions.gamma = c.start;
    EXPECT_EQ(StepContrast(c.step), c.text);
    EXPECT_NEAR(g_tankOptions.gamma, c.expected, 1e-5f);
  }
}

TEST_F(KeyActionsTest, EditedColourTargetsAndClamps) {
  g_tankState.mode = 1;
  EXPECT_EQ(NextEditedColourTarget(), "");  // only tank modes 3 and 5 switch the target
  EXPECT_EQ(g_tankOptions.editedColor, 0);
  Current().lightColor = {0.99f, 0.505f, 0.01f, 1.0f};
  // Red 0.99 + 0.03 is clamped to 1 and blue 0.01 - 0.03 to 0; green 0.535 is cut to 53%.
  EXPECT_EQ(StepEditedColour(0.03f, 0.03f, -0.03f), "Light Color  R:100% G:53% B:0%");
  g_tankState.mode = 3;
  // In tank mode 3 the target goes from light to fog to fade and back to light, and
  // StepEditedColour edits whichever is selected.
  EXPECT_EQ(NextEditedColourTarget(), "Edit Fog Color");
  Current().fogColor = {0.205f, 0.205f, 0.205f, 1.0f};
  EXPECT_EQ(StepEditedColour(-0.03f, 0.0f, 0.0f), "Fog Color  R:17% G:20% B:20%");
  EXPECT_EQ(NextEditedColourTarget(), "Edit Background Fade Color");
  Current().fadeColor = {0.0f, 0.0f, 0.005f, 1.0f};
  EXPECT_EQ(StepEditedColour(0.0f, 0.0f, 0.03f), "Fade Color  R:0% G:0% B:3%");
  EXPECT_EQ(NextEditedColourTarget(), "Edit Light Color");
  // Showing the target does not advance it: the text is the same as after the last switch.
  EXPECT_EQ(ShowEditedColourTarget(), "Edit Light Color");
}

TEST_F(KeyActionsTest, WithoutATankTheActionsDoNothing) {
  // No tank has been made here, so each action has to cope with its absence; the counters below
  // show that none had an effect.
  SaverSelectPreset(3);
  SaverEndLightEvent();
  SaverExitUnlessBlending();
  SaverToggleHelp();
  NextImageMode();
  EXPECT_EQ(SaverTankIdle(), 0);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(shlp, 0);
}

TEST_F(KeyActionsTest, ExitAndIdleFollowTheBlend) {
  CAquariumTank& t = MakeTank();
  EXPECT_EQ(SaverTankIdle(), 1);
  SaverSelectPreset(4);
  EXPECT_EQ(t.m_presets->blendDuration, 0.25f);
  // Idle means that no blend is running; selecting a preset starts one at once, before any frame.
  EXPECT_EQ(SaverTankIdle(), 0);
  SaverExitUnlessBlending();  // during a blend: nothing
  EXPECT_EQ(exits, 0);
  g_tankState.hold = 0;
  Frames(3, 0.125f);  // 0.25 s of blend, then the frame that ends it
  EXPECT_EQ(g_tankOptions.currentPresetIndex, 4);
  EXPECT_EQ(SaverTankIdle(), 1);
  // The same call that was ignored during the blend now goes through.
  SaverExitUnlessBlending();
  EXPECT_EQ(exits, 1);
}

TEST_F(KeyActionsTest, EndLightEventBlendsBackAndRestartsTheTimers) {
  CAquariumTank& t = MakeTank();
  TankPresetState& s = *t.m_presets;
  // An index other than the default makes it visible that the event saves this preset and later
  // returns to it.
  g_tankOptions.currentPresetIndex = 2;
  Frames(1, 0.0f);  // the start sets the interval from the options
  EXPECT_EQ(s.eventInterval, 300.0f);
  // Shortened after the first frame, because that frame would overwrite an earlier value with 300.
  s.eventInterval = 1.0f;
  Frames(1, 1.0f);  // the event starts: a 2-second blend to the event preset 9
  // Stops the test if no event started, since ending one would then prove nothing.
  ASSERT_EQ(s.eventState, 1);
  EXPECT_EQ(s.toIndex, 9);
  EXPECT_EQ(s.savedIndex, 2);
  // Half a second into the two-second blend, so the event is ended while its blend is still under
  // way.
  Frames(1, 0.5f);
  SaverEndLightEvent();
  EXPECT_EQ(s.eventState, 0);
  EXPECT_EQ(s.eventTimer, 0.0f);
  EXPECT_EQ(s.eventHoldTimer, 0.0f);
  // The target is the saved preset 2 again, reached by a short blend of 0.3 seconds.
  EXPECT_EQ(s.toIndex, 2);
  EXPECT_FLOAT_EQ(s.blendDuration, 0.3f);
  // Outside an event only the timers restart.
  s.eventTimer = 0.4f;
  // Kept for comparison: an unchanged duration shows that no new blend was set up.
  const float duration = s.blendDuration;
  SaverEndLightEvent();
  EXPECT_EQ(s.eventTimer, 0.0f);
  EXPECT_EQ(s.blendDuration, duration);
}

TEST_F(KeyActionsTest, ToggleHelpFlipsTheDirectionAndMarksTheRegistry) {
  CAquariumTank& t = MakeTank();
  TankPresetState& s = *t.m_presets;
  // A direction of 0 counts as 1 and turns to -1, the direction in which the progress falls and
  // the help appears.
  const struct { int before, after; } cases[] = {{1, -1}, {0, -1}, {-1, 1}};
  for (const auto& c : cases) {
    s.helpDirection = c.before;
    // Set to 1 so that the check below can see the toggle clear it.
    s.helpDone = 1.0f;
    SaverToggleHelp();
    EXPECT_EQ(s.helpDirection, c.after);
    EXPECT_EQ(s.helpDone, 0.0f);
  }
  // Still 1 after three toggles: a mark, not a count.
  EXPECT_EQ(shlp, 1);
  // Without a help1 object the frames leave the progress alone.
  Frames(3, 0.1f);
  // With a help1 object, three frames of 0.1 s would have moved the progress by 0.6.
  EXPECT_EQ(s.helpProgress, 1.0f);
  EXPECT_EQ(s.helpDone, 0.0f);
}

}  // namespace
