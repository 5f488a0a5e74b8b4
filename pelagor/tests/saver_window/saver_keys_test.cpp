// The saver's keys, buttons and mouse: the adjustments with their ranges, reset values and
// percent texts (in single precision, as the saver computes them), the tank operations each
// key calls, what a running blend holds back, the end without a tank, and the mouse score.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/saver_window/recording_tank.h"
#include "saver/app/saver_keys.h"
#include "saver/music/wave_volume.h"

namespace {

using Calls = std::vector<std::string>;

constexpr int kPad = vk::kNumpad0;

float& Caustics() { return g_tankOptions.CurrentPreset().causticsIntensity; }
float& Saturation() { return g_tankOptions.CurrentPreset().saturation; }
float& LightIntensity() { return g_tankOptions.CurrentPreset().lightIntensity; }
float& Gamma() { return g_tankOptions.gamma; }
float& LeftVolume() { return g_tankOptions.leftVolume; }

TEST_F(SaverInputTest, AdjustmentsKeepTheirRangesAndShowTheirPercent) {
  const struct {
    int mode;
    int key;
    float& (*field)();
    float before, after;
    const char* text;
  } cases[] = {
      // Caustics in tank mode 3: [0.12, 1], reset 0.13.
      {3, 'W', Caustics, 0.99f, 0.99f, "Caustics Light Intensity:  100%"},  // 1.01 is outside
      {3, 'W', Caustics, 1.5f, 0.13f, "Caustics Light Intensity:  1%"},     // loaded outside
      {3, 'S', Caustics, 0.5f, 0.48f, "Caustics Light Intensity:  40%"},
      // Other modes: [0.05, 0.4], reset 0.06, 100 above 93.
      {1, 'W', Caustics, 0.39f, 0.39f, "Caustics Light Intensity:  100%"},
      {1, 'S', Caustics, 0.06f, 0.06f, "Caustics Light Intensity:  2%"},
      {2, 'W', Caustics, 0.2f, 0.22f, "Caustics Light Intensity:  48%"},
      {1, 'S', Caustics, 0.9f, 0.06f, "Caustics Light Intensity:  2%"},
      // Contrast: (0, 2) with both ends out, reset 1.
      {1, 'O', Gamma, 1.0f, 1.02f, "Contrast: 51%"},
      {1, 'P', Gamma, 0.01f, 0.01f, "Contrast: 0%"},
      {1, 'O', Gamma, 1.99f, 1.99f, "Contrast: 99%"},
      {1, 'O', Gamma, 2.5f, 1.0f, "Contrast: 50%"},
      // Saturation: [0, 1], reset 0.
      {1, kPad + 1, Saturation, 0.99f, 0.99f, "Saturation of Light Color:  100%"},
      {1, kPad + 1, Saturation, 0.5f, 0.52f, "Saturation of Light Color:  52%"},
      {1, kPad + 0, Saturation, 0.01f, 0.01f, "Saturation of Light Color:  1%"},
      // Light intensity: clamped to [0.17, 1] first, then stepped in it.
      {1, vk::kAdd, LightIntensity, 0.1f, 0.182f, "Light Intensity:  1%"},
      {1, vk::kSubtract, LightIntensity, 0.175f, 0.175f, "Light Intensity:  0%"},
      {1, vk::kAdd, LightIntensity, 1.5f, 1.0f, "Light Intensity:  100%"},
      {1, vk::kAdd, LightIntensity, 0.5f, 0.512f, "Light Intensity:  41%"},
      // Volume: steps of 768 inside (0, 65280); the text is shown either way.
      {1, 'Q', LeftVolume, 64600.0f, 64600.0f, "Sound Volume: 99%"},
      {1, 'A', LeftVolume, 64600.0f, 63832.0f, "Sound Volume: 98%"},
      {1, 'A', LeftVolume, 700.0f, 700.0f, "Sound Volume: 1%"},
      {1, 'Q', LeftVolume, 64511.0f, 65279.0f, "Sound Volume: 100%"},
  };
  for (const auto& c : cases) {
    tank_mode = c.mode;
    c.field() = c.before;
    g_tankOptions.rightVolume = g_tankOptions.leftVolume;
    SaverKeys keys;
    keys.OnKeyDown(c.key);
    EXPECT_EQ(c.field(), c.after) << c.text;
    EXPECT_EQ(TheStatusMessage().text, c.text);
    EXPECT_FLOAT_EQ(TheStatusMessage().seconds_left, 1.5f) << c.text;
  }
}

TEST_F(SaverInputTest, VolumeKeysSetTheProgramsOwnVolume) {
  LeftVolume() = g_tankOptions.rightVolume = 10000.0f;
  g_tankOptions.soundOff = 1;
  music::SetWaveVolume(1, 1);
  SaverKeys keys;
  keys.OnKeyDown('Q');
  EXPECT_EQ(music::WaveVolume(), 10768u | 10768u << 16);
  EXPECT_EQ(g_tankOptions.soundOff, 0);
  keys.OnKeyDown('Z');
  EXPECT_EQ(TheStatusMessage().text, "Sounds OFF");
  EXPECT_EQ(music::WaveVolume(), 0u);
  EXPECT_EQ(g_tankOptions.soundOff, 1);
  keys.OnKeyDown('Z');
  EXPECT_EQ(TheStatusMessage().text, "Sounds ON");
  EXPECT_EQ(music::WaveVolume(), 10768u | 10768u << 16);
  EXPECT_EQ(g_tankOptions.soundOff, 0);
}

TEST_F(SaverInputTest, EachKeyCallsItsTankOperation) {
  const Calls before = {"end light event", "reapply"};
  auto with = [&](Calls rest) {
    Calls all = before;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const struct {
    int key;
    bool blend;
    Calls calls;
  } cases[] = {
      {'3', false, with({"preset 3", "flow source 1.36"})},
      {'V', false, with({"next image mode"})},
      {vk::kF1, false, with({"help"})},
      {'Y', false, with({})},
      {'E', false, with({"water flow +0.09"})},
      {'D', false, with({"water flow -0.09"})},
      {'R', false, with({"fog +0.02"})},
      {'F', false, with({"fog -0.02"})},
      {vk::kLeft, false, with({"turn -1"})},
      {vk::kRight, false, with({"turn +1"})},
      {kPad + 7, false, with({"colour +0.03 +0.00 +0.00"})},
      {kPad + 9, false, with({"colour +0.00 +0.00 +0.03"})},
      {kPad + 5, false, with({"colour +0.00 -0.03 +0.00"})},
      {vk::kSpace, false, with({"exit unless blending"})},
      {'X', false, with({"exit unless blending"})},
      {vk::kOther, false, with({"exit unless blending"})},
      {'M', false, with({"fade speed 1.0", "pending +1", "prepare +1", "fade direction 1.0"})},
      {'N', false, with({"fade speed 1.0", "pending -1", "prepare -1", "fade direction 1.0"})},
      // During a blend the first table still works; the idle keys and the end do nothing.
      {'3', true, with({"preset 3", "flow source 1.36"})},
      {'V', true, with({"next image mode"})},
      {'E', true, with({})},
      {vk::kSpace, true, with({})},
      {'X', true, with({})},
  };
  for (const auto& c : cases) {
    blending = c.blend;
    SaverKeys keys;
    keys.OnKeyDown(c.key);
    EXPECT_EQ(Take(), c.calls) << "key " << c.key << (c.blend ? " blending" : "");
  }
  EXPECT_EQ(quits, 0);
}

TEST_F(SaverInputTest, TheTanksAdjustmentsShowTheTextTheyReturn) {
  for (const int key : {int('E'), int('R'), kPad + 8, kPad + 4, kPad + 6}) {
    TheStatusMessage() = {};
    tank_text = "";
    SaverKeys keys;
    keys.OnKeyDown(key);
    EXPECT_EQ(TheStatusMessage().text, "") << key;
    tank_text = "Fog:  40%";
    keys.OnKeyDown(key);
    EXPECT_EQ(TheStatusMessage().text, "Fog:  40%") << key;
    EXPECT_FLOAT_EQ(TheStatusMessage().seconds_left, 1.5f) << key;
  }
}

TEST_F(SaverInputTest, DataSetKeysWaitForADarkFade) {
  fade_direction = 1.0f;
  fade_level = 0.5f;
  SaverKeys keys;
  keys.OnKeyDown('M');
  EXPECT_EQ(Take(), (Calls{"end light event", "reapply"}));
  fade_level = 0.29f;
  keys.OnKeyDown('N');
  EXPECT_EQ(Take().size(), 6u);
}

TEST_F(SaverInputTest, MirrorKeyInvertsTheRowAndAppliesIt) {
  g_tankModeTable.CurrentRow().mirror = 0;
  SaverKeys keys;
  keys.OnKeyDown('C');
  EXPECT_EQ(g_tankModeTable.CurrentRow().mirror, 1);
  keys.OnKeyDown('C');
  EXPECT_EQ(g_tankModeTable.CurrentRow().mirror, 0);
  EXPECT_EQ(Take(), (Calls{"end light event", "reapply", "apply mirror", "end light event",
                           "reapply", "apply mirror"}));
}

TEST_F(SaverInputTest, ColourTargetTurnsInModesThreeAndFiveOnly) {
  const struct {
    int mode, before, after;
    const char* text;
  } cases[] = {
      {3, 0, 1, "Edit Fog Color"},
      {3, 1, 2, "Edit Background Fade Color"},
      {5, 2, 0, "Edit Light Color"},
      {1, 0, 0, ""},
  };
  for (const auto& c : cases) {
    tank_mode = c.mode;
    g_tankOptions.editedColor = c.before;
    TheStatusMessage() = {};
    SaverKeys keys;
    keys.OnKeyDown(vk::kMultiply);
    EXPECT_EQ(g_tankOptions.editedColor, c.after) << c.mode;
    EXPECT_EQ(TheStatusMessage().text, c.text) << c.mode;
  }
}

// The reset keys put the current preset back to the basic values and keep it current; the
// other presets stay as they were.
TEST_F(SaverInputTest, ResetKeyPutsTheCurrentPresetBack) {
  for (int key : {kPad + 2, kPad + 3}) {
    g_tankOptions.currentPresetIndex = 4;
    Gamma() = 1.5f;
    Saturation() = 0.3f;
    g_tankOptions.presets[0].saturation = 0.4f;
    SaverKeys keys;
    keys.OnKeyDown(key);
    EXPECT_EQ(g_tankOptions.currentPresetIndex, 4);
    EXPECT_FLOAT_EQ(Gamma(), 1.0f);
    EXPECT_FLOAT_EQ(g_tankOptions.presets[4].saturation, 1.0f);
    EXPECT_FLOAT_EQ(g_tankOptions.presets[0].saturation, 0.4f);
    EXPECT_EQ(TheStatusMessage().text, "Reset Settings");
  }
}

TEST_F(SaverInputTest, WithoutATankEveryInputEndsTheSaver) {
  has_tank = false;
  const struct {
    const char* what;
    std::function<void(SaverKeys&)> input;
  } cases[] = {
      {"a key", [](SaverKeys& k) { k.OnKeyDown('E'); }},
      {"Y", [](SaverKeys& k) { k.OnKeyDown('Y'); }},
      {"a button", [](SaverKeys& k) { k.OnButtonDown(); }},
      {"a close request", [](SaverKeys& k) { k.OnClose(); }},
      {"a move",
       [](SaverKeys& k) {
         k.OnMouseMove(300, 200);  // where the cursor was when the saver started
         k.OnMouseMove(300, 200);
         k.OnMessage();
         k.OnMouseMove(301, 200);
       }},
  };
  for (const auto& c : cases) {
    ResetSaverExit();
    quits = 0;
    SaverKeys keys;
    c.input(keys);
    EXPECT_EQ(quits, 1) << c.what;
    EXPECT_TRUE(Take().empty()) << c.what;
  }
  // The cursor only seen where it rests does not end it.
  ResetSaverExit();
  quits = 0;
  SaverKeys keys;
  keys.OnMouseMove(300, 200);
  keys.OnMouseMove(300, 200);
  EXPECT_EQ(quits, 0);
}

// Moves to alternating positions (or, with a step of 0, to one position); returns how many it
// took to ask for the end, or 0 when no end was asked within the count.
int MovesToEnd(SaverInputTest& test, int count, int x = 100, int y = 100, int step = 1) {
  SaverKeys keys;
  for (int i = 1; i <= count; ++i) {
    keys.OnMouseMove(x + step * (i % 2), y);
    for (const std::string& call : test.Take())
      if (call == "exit unless blending") return i;
  }
  return 0;
}

TEST_F(SaverInputTest, MouseScoreEndsTheSaverAfterASteadyStreamOfMoves) {
  g_tankOptions.exitOnMouseMove = 1;
  // (score + 1) x 0.98 passes 10 at the twelfth move.
  EXPECT_EQ(MovesToEnd(*this, 100), 12);
  // A cursor held at (512, 512) by tank mode 5 never counts.
  EXPECT_EQ(MovesToEnd(*this, 100, 512, 512, 0), 0);
  // Not while a fade is more than 30 % dark.
  fade_direction = 1.0f;
  fade_level = 0.5f;
  EXPECT_EQ(MovesToEnd(*this, 100), 0);
  fade_level = 0.2f;
  EXPECT_EQ(MovesToEnd(*this, 100), 12);
  fade_direction = 0.0f;
  // Not in tank mode 5, and not with the option off.
  tank_mode = 5;
  EXPECT_EQ(MovesToEnd(*this, 100), 0);
  tank_mode = 1;
  g_tankOptions.exitOnMouseMove = 0;
  EXPECT_EQ(MovesToEnd(*this, 100), 0);
}

TEST_F(SaverInputTest, MessagesDecayTheScoreAndABlendResetsIt) {
  g_tankOptions.exitOnMouseMove = 1;
  SaverKeys keys;
  for (int i = 0; i < 11; ++i) keys.OnMouseMove(100 + i % 2, 100);
  const float score = keys.MouseScore();
  keys.OnMessage();
  EXPECT_FLOAT_EQ(keys.MouseScore(), score * 0.98f);
  blending = true;
  Take();
  keys.OnMouseMove(400, 100);
  EXPECT_FLOAT_EQ(keys.MouseScore(), -5.0f * 0.98f);
  EXPECT_EQ(Take(), (Calls{"end light event"}));
  keys.OnMouseMove(512, 512);  // a move to the centre ends no light event
  EXPECT_TRUE(Take().empty());
}

TEST(SaverExit, FirstRequestEndsTheProgramOnce) {
  for (const bool player : {true, false}) {
    std::vector<std::string> steps;
    ResetSaverExit();
    SaverExitHooks& h = TheSaverExitHooks();
    h = {};
    h.player_mode = [player] { return player; };
    h.stop_music = [&] { steps.push_back("music"); };
    h.save_tank_settings = [&] { steps.push_back("tank settings"); };
    h.restore_volume = [&] { steps.push_back("volume"); };
    h.delete_temp_files = [&] { steps.push_back("temp files"); };
    h.quit = [&] { steps.push_back("quit"); };
    EXPECT_EQ(RequestSaverExit(), 1);
    EXPECT_EQ(RequestSaverExit(), 0);
    EXPECT_TRUE(SaverExiting());
    const std::vector<std::string> expected =
        player ? std::vector<std::string>{"music", "tank settings", "volume", "temp files", "quit"}
               : std::vector<std::string>{"temp files", "quit"};
    EXPECT_EQ(steps, expected);
    h = {};
  }
  ResetSaverExit();
}

}  // namespace
