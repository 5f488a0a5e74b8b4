// A saver tank table that records every operation the saver's input asks of the tank, and a
// fixture that puts the tank settings, the status message and the exit road back to their
// start for each case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/c_format.h"
#include "saver/app/frame_texts.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

// Fills global tables of hooks with closures that turn each operation into a short text in one
// list, which a test empties with Take and compares, order included. Questions such as the tank
// mode or the fade level leave no text: they are answered from plain members at the moment of the
// call, so a test steers the input by assigning these between keys. Requests to quit are counted
// apart from the list. Public members let free helpers such as MovesToEnd call Take.
class SaverInputTest : public ::testing::Test {
 public:
  void SetUp() override {
    TankHooks() = {};
    TankHooks().tankMode = [this] { return tank_mode; };
    TankHooks().applyGamma = [this](float g) { Record(FormatC("gamma %.2f", g)); };
    TankHooks().setWaterFlow = [this](float s) { Record(FormatC("flow source %.2f", s)); };
    TankHooks().requestReapply = [this] { Record("reapply"); };
    ResetTankSettings();
    TheStatusMessage() = {};
    ResetSaverExit();
    TheSaverExitHooks() = {};
    TheSaverExitHooks().quit = [this] { ++quits; };

    SaverTankActions& t = TheSaverTankActions();
    t = {};
    t.HasTank = [this] { return has_tank; };
    t.SaverTankIdle = [this] { return has_tank && !blending; };
    t.SaverSelectPreset = [this](int k) { Record(FormatC("preset %d", k)); };
    t.SaverEndLightEvent = [this] { Record("end light event"); };
    t.SaverExitUnlessBlending = [this] { Record("exit unless blending"); };
    t.SaverToggleHelp = [this] { Record("help"); };
    t.NextImageMode = [this] { Record("next image mode"); };
    // The sign is part of the text: a step of 0.09 gives "water flow +0.09", its opposite "water
    // flow -0.09".
    t.StepWaterFlowSpeed = [this](float s) {
      Record(FormatC("water flow %+.2f", s));
      return tank_text;
    };
    t.StepFogLevel = [this](float s) {
      Record(FormatC("fog %+.2f", s));
      return tank_text;
    };
    t.StepEditedColour = [this](float r, float g, float b) {
      Record(FormatC("colour %+.2f %+.2f %+.2f", r, g, b));
      return tank_text;
    };
    t.ApplyMirror = [this] { Record("apply mirror"); };
    t.NudgeTurnRate = [this](int d) { Record(FormatC("turn %+d", d)); };
    t.FadeDirection = [this] { return fade_direction; };
    t.FadeLevel = [this] { return fade_level; };
    t.SetFadeSpeed = [this](float s) { Record(FormatC("fade speed %.1f", s)); };
    t.SetFadeDirection = [this](float d) { Record(FormatC("fade direction %.1f", d)); };
    t.AddPendingSwitch = [this](int s) { Record(FormatC("pending %+d", s)); };
    t.PrepareNextDataFile = [this](int s) { Record(FormatC("prepare %+d", s)); };
    // Each test starts with an empty list, whatever the setup itself recorded.
    calls.clear();
  }
  // The closures hold this fixture's address while the tables are global, so they must go before
  // the fixture is destroyed.
  void TearDown() override {
    TheSaverTankActions() = {};
    TankHooks() = {};
    TheSaverExitHooks() = {};
    ResetSaverExit();
  }

  void Record(const std::string& call) { calls.push_back(call); }
  // The calls so far, then forgotten.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  bool has_tank = true;
  bool blending = false;
  int tank_mode = 1;
  float fade_direction = 0.0f;
  // Counts along with the direction: at direction 1, level 0.5 holds back the data set keys and
  // 0.29 lets them through.
  float fade_level = 0.0f;
  int quits = 0;
  std::string tank_text;  // what the tank's adjustments return
  std::vector<std::string> calls;
};
