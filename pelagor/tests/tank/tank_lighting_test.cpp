// Light presets: blends, light events, the effective light colour, the water fog, the fade
// and the timed scene change of the tank.
#include <gtest/gtest.h>

#include "saver/tank/tank_key_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

using LightingTest = TankWorld;

TankLightPreset Preset(float v, float r) {
  TankLightPreset p{};
  p.lightIntensity = v;
  p.causticsIntensity = v;
  p.saturation = v;
  p.waterFlowSpeed = v;
  p.fogLevel = v;
  p.unused5 = 10.0f * v;
  p.lightColor = {r, r, r, 1.0f};
  p.fadeColor = {r, 0.0f, 0.0f, 1.0f};
  p.fogColor = {0.0f, r, 0.0f, 1.0f};
  return p;
}

TEST_F(LightingTest, ABlendMovesEveryValueButTheFifthAndEndsOnTheStoredPreset) {
  g_tankOptions.presets[1] = Preset(0.2f, 0.0f);
  g_tankOptions.presets[3] = Preset(0.6f, 1.0f);
  g_tankOptions.currentPresetIndex = 1;
  CAquariumTank& t = MakeTank();
  Frames(1, 0.0f);
  SaverSelectPreset(3);
  const struct {
    float dt, value, colour;
    int blending, index;
  } steps[] = {{0.125f, 0.4f, 0.5f, 1, 1},   // half way
               {0.125f, 0.6f, 1.0f, 1, 1},   // at the end, still blending
               {0.125f, 0.6f, 1.0f, 0, 3},   // the next frame ends it
               {0.125f, 0.6f, 1.0f, 0, 3}};  // and it stays
  for (const auto& s : steps) {
    Frames(1, s.dt);
    const TankLightPreset& p = t.ActivePreset();
    EXPECT_FLOAT_EQ(p.lightIntensity, s.value);
    EXPECT_FLOAT_EQ(p.causticsIntensity, s.value);
    EXPECT_FLOAT_EQ(p.saturation, s.value);
    EXPECT_FLOAT_EQ(p.waterFlowSpeed, s.value);
    EXPECT_FLOAT_EQ(p.fogLevel, s.value);
    EXPECT_FLOAT_EQ(p.lightColor.g, s.colour);
    EXPECT_FLOAT_EQ(p.fadeColor.r, s.colour);
    EXPECT_FLOAT_EQ(p.fogColor.g, s.colour);
    EXPECT_EQ(t.m_presets->blending, s.blending);
    EXPECT_EQ(g_tankOptions.currentPresetIndex, s.index);
  }
  EXPECT_FLOAT_EQ(t.m_presets->current.unused5, 2.0f);  // never blended
  // The finished blend reads the stored preset: a later change shows at once.
  g_tankOptions.presets[3].fogLevel = 0.9f;
  EXPECT_FLOAT_EQ(t.ActivePreset().fogLevel, 0.9f);
}

TEST_F(LightingTest, ABlendStartedDuringABlendGoesOnFromTheBlendedValues) {
  g_tankOptions.presets[1] = Preset(0.0f, 0.0f);
  g_tankOptions.presets[2] = Preset(1.0f, 1.0f);
  g_tankOptions.presets[4] = Preset(0.5f, 0.0f);
  g_tankOptions.currentPresetIndex = 1;
  CAquariumTank& t = MakeTank();
  Frames(1, 0.0f);
  t.StartBlend(2, 1.0f);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(t.ActivePreset().fogLevel, 0.25f);
  t.StartBlend(4, 1.0f);
  EXPECT_FLOAT_EQ(t.m_presets->from.fogLevel, 0.25f);
  Frames(1, 0.0f);  // no jump
  EXPECT_FLOAT_EQ(t.ActivePreset().fogLevel, 0.25f);
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(t.ActivePreset().fogLevel, 0.375f);
  EXPECT_EQ(t.m_presets->fromIndex, 1);  // the stored index moves only when a blend ends
}

TEST_F(LightingTest, PresetIndicesOutsideTheTenSelectPresetOne) {
  CAquariumTank& t = MakeTank();
  for (int index : {-1, 10, 1000}) {
    t.StartBlend(index, 1.0f);
    EXPECT_EQ(t.m_presets->toIndex, 1) << index;
  }
}

TEST_F(LightingTest, EventIntervalComesFromTheOptions) {
  const struct {
    float minutes, on, interval;
  } cases[] = {{5.0f, 1.0f, 300.0f}, {0.0f, 1.0f, 90000.0f}, {3.0f, 0.0f, 90000.0f}};
  for (const auto& c : cases) {
    g_tankOptions.lightEventMinutes = c.minutes;
    g_tankOptions.lightEventOn = c.on;
    CAquariumTank& t = MakeTank();
    Frames(1, 0.0f);
    EXPECT_EQ(t.m_presets->eventInterval, c.interval) << c.minutes << " " << c.on;
  }
}

TEST_F(LightingTest, ALightEventBlendsToTheEventPresetHoldsAndBlendsBack) {
  g_tankOptions.currentPresetIndex = 5;
  g_tankOptions.lightEventPreset = 8.0f;
  CAquariumTank& t = MakeTank();
  TankPresetState& s = *t.m_presets;
  Frames(1, 0.0f);
  s.eventInterval = 3.0f;
  // time, event state, blend target, stored index
  const struct {
    int frames;
    float dt;
    int state, to, index;
  } steps[] = {{2, 1.0f, 0, 0, 5},   // 2 s: nothing yet
               {1, 1.0f, 1, 8, 5},   // 3 s: the event starts, 2-second blend
               {3, 1.0f, 1, 8, 8},   // the blend ends on the event preset
               {3, 1.0f, 1, 8, 8},   // held
               {1, 1.0f, 0, 5, 8},   // 7 s held: the blend back starts
               {2, 1.0f, 0, 5, 5}};  // and ends on the saved preset
  for (const auto& st : steps) {
    Frames(st.frames, st.dt);
    EXPECT_EQ(s.eventState, st.state);
    if (st.to) {
      EXPECT_EQ(s.toIndex, st.to);
    }
    EXPECT_EQ(g_tankOptions.currentPresetIndex, st.index);
  }
  EXPECT_FLOAT_EQ(s.blendDuration, 2.0f);
}

TEST_F(LightingTest, EffectiveLightColour) {
  const struct {
    float intensity, saturation;
    D3DCOLORVALUE expected;
  } cases[] = {
      {0.05f, 1.0f, {0.17f, 0.085f, 0.0f, 0.17f}},  // below 0.085: the floor factor
      {0.25f, 1.0f, {0.5f, 0.25f, 0.0f, 0.5f}},
      {0.5f, 1.0f, {1.0f, 0.5f, 0.0f, 1.0f}},              // the saturated colour itself
      {1.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},              // white
      {0.5f, 0.0f, {0.57020f, 0.57020f, 0.57020f, 1.0f}},  // grey
  };
  for (const auto& c : cases) {
    TankLightPreset p{};
    p.lightIntensity = c.intensity;
    p.saturation = c.saturation;
    p.lightColor = {1.0f, 0.5f, 0.0f, 0.3f};
    const D3DCOLORVALUE got = EffectiveLightColour(p);
    EXPECT_NEAR(got.r, c.expected.r, 1e-4f) << c.intensity;
    EXPECT_NEAR(got.g, c.expected.g, 1e-4f) << c.intensity;
    EXPECT_NEAR(got.b, c.expected.b, 1e-4f) << c.intensity;
    EXPECT_NEAR(got.a, c.expected.a, 1e-4f) << c.intensity;
  }
}

TEST_F(LightingTest, WaterFogByTankModeAndSceneKind) {
  TankLightPreset p{};
  p.fogLevel = 0.4f;
  p.fogColor = {1.0f, 0.5f, 0.0f, 1.0f};
  const D3DCOLORVALUE light{1.0f, 1.0f, 1.0f, 1.0f};
  const struct {
    int mode, kind;
    float start, end;
    D3DCOLOR color;
  } cases[] = {{1, 3763, 130.0f, 620.0f, 0xffff8000u},
               {3, 1765, 70.0f, 540.0f, 0xffff8000u},
               {3, 3765, 70.0f, 540.0f, 0xffff8000u},
               {4, 3792, 130.0f, 210.0f, 0xff00678eu},
               {7, 0, 130.0f, 620.0f, 0xffff8000u}};  // an unknown mode runs as an ordinary tank
  for (const auto& c : cases) {
    const TankFog fog = WaterFogFor(p, light, c.mode, c.kind);
    EXPECT_FLOAT_EQ(fog.start, c.start) << c.mode;
    EXPECT_FLOAT_EQ(fog.end, c.end) << c.mode;
    EXPECT_EQ(fog.color, c.color) << std::hex << fog.color;
  }
}

TEST_F(LightingTest, TimedSceneChangeFadesToBlackSwitchesAndFadesBack) {
  player = true;
  TheTankHooks().read_number = [](const char* name, int fallback) {
    return std::string(name) == "se" ? 0 : fallback;  // 0: the 7-second floor
  };
  MakeTank();
  EXPECT_EQ(g_tankState.sceneInterval, 7.0f);
  Frames(1, 0.0f);
  Frames(8, 1.0f);  // past 7 s: the fade to black starts at 0.2
  ASSERT_EQ(prepared.size(), 1u);
  EXPECT_EQ(g_tankState.fadeDirection, 1.0f);
  EXPECT_FLOAT_EQ(g_tankState.fadeSpeed, 0.2f);
  // 0.6 a second: the level goes past 1 and is limited to it; the switch follows a frame
  // later, with the tank held for that frame.
  EXPECT_FLOAT_EQ(g_tankState.fadeLevel, 0.6f);
  Frames(1, 1.0f);
  EXPECT_EQ(g_tankState.fadeLevel, 1.0f);
  EXPECT_TRUE(switches.empty());
  dt = 1.0f;
  tank->Update();
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0], 1);
  EXPECT_EQ(g_tankState.hold, 1);
  EXPECT_EQ(g_tankState.fadeDirection, -1.0f);
  EXPECT_EQ(g_tankState.pendingSwitch, 0);
  EXPECT_EQ(g_tankState.reapply, 1);
  Frames(4, 1.0f);  // a held frame, then 0.4 a second back to 0
  EXPECT_EQ(g_tankState.fadeLevel, 0.0f);
  EXPECT_EQ(g_tankState.fadeDirection, 0.0f);
  EXPECT_EQ(g_tankState.fadeSpeed, 1.0f);
}

TEST_F(LightingTest, AFadeReachingExactlyOneSwitchesInTheSameFrame) {
  player = true;
  MakeTank();
  Frames(1, 0.0f);
  g_tankState.fadeDirection = 1.0f;
  g_tankState.fadeSpeed = 1.0f;
  g_tankState.pendingSwitch = -1;
  dt = 0.125f;
  g_tankState.fadeLevel = 0.625f;  // exactly one after this frame
  tank->Update();
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0], -1);
}

TEST_F(LightingTest, SceneChangesOnlyInThePlayerWithAutomaticChangeOn) {
  const struct {
    bool player;
    int shaq;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    player = c.player;
    TheTankHooks().read_number = [c](const char* name, int fallback) {
      return std::string(name) == "shaq" ? c.shaq : fallback;
    };
    MakeTank();
    Frames(1, 0.0f);
    Frames(40, 10.0f);
    EXPECT_TRUE(prepared.empty());
    EXPECT_EQ(g_tankState.fadeDirection, 0.0f);
  }
}

}  // namespace
