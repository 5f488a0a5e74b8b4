/*
 * Turns key, button and mouse messages into setting changes or a request to end the saver. Without
 * a tank, a key, a button or a real mouse move asks for the exit directly. With one, OnKeyOrButton
 * handles the keys that work at any time and passes the rest to IdleKey only while the tank is
 * idle. Mouse moves build up score_, which decays as messages arrive and is tested against the
 * limit. Most adjustments write to the shared g_tankOptions and show a status text.
 */
#include "saver/app/saver_keys.h"

#include <algorithm>

#include "platform/c_format.h"
#include "saver/app/frame_texts.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/music/wave_volume.h"
#include "saver/tanksettings/step_range.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

// The volume step of A and Q, and the bound a stepped volume stays under (0xFF00).
constexpr int kVolumeStep = 768;
constexpr int kVolumeBound = 65280;

void ShowText(const std::string& text) { SetStatusText(text.c_str(), SaverKeys::kTextSeconds); }

// The text an adjustment of the tank returned, when it has one.
void ShowIfAny(const std::string& text) {
  if (!text.empty()) ShowText(text);
}

// "%s:  %d%%" with a percent that shows as 100 above its top.
void ShowPercent(const char* name, int percent, int top) {
  ShowText(FormatC("%s:  %d%%", name, percent > top ? 100 : percent));
}

int TankMode() { return TankHooks().TankMode(); }

// The factors map each range to 0 to 100 percent: 0.88 wide in mode 3, 0.35 wide otherwise. In
// mode 3 a value of 0.5 gives 0.38 * 113.63636, shown as 43%. The cast cuts the fraction off, so
// percents above the given top are shown as 100.
void StepCaustics(float step) {
  float& value = g_tankOptions.CurrentPreset().causticsIntensity;
  if (TankMode() == 3) {
    StepRange{0.12f, 1.0f, false, 0.13f}.Step(value, step);
    ShowPercent("Caustics Light Intensity", static_cast<int>((value - 0.12f) * 113.63636f), 97);
  } else {
    StepRange{0.05f, 0.4f, false, 0.06f}.Step(value, step);
    ShowPercent("Caustics Light Intensity", static_cast<int>((value - 0.05f) * 285.71428f), 93);
  }
}

// The gamma runs from 0 to 2, so half of it is the percent: 1.5 shows as 75%.
void StepContrast(float step) {
  float& gamma = g_tankOptions.gamma;
  StepRange{0.0f, 2.0f, true, 1.0f}.Step(gamma, step);
  if (TankHooks().applyGamma) TankHooks().applyGamma(gamma);
  ShowText(FormatC("%s: %d%%", "Contrast", static_cast<int>(gamma * 50.0f)));
}

void StepSaturation(float step) {
  float& value = g_tankOptions.CurrentPreset().saturation;
  StepRange{0.0f, 1.0f, false, 0.0f}.Step(value, step);
  ShowPercent("Saturation of Light Color", static_cast<int>(value * 100.0f), 97);
}

void StepLightIntensity(float step) {
  float& value = g_tankOptions.CurrentPreset().lightIntensity;
  // Brought into the range before the step, since a preset may hold a value outside it. The
  // percent counts from 0.17: a value of 0.5 shows as 39%.
  value = std::clamp(value, 0.17f, 1.0f);
  StepRange{0.17f, 1.0f, false, 0.17f}.Step(value, step);
  ShowPercent("Light Intensity", static_cast<int>((value - 0.17f) * 120.48193f), 97);
}

void StepVolume(int step) {
  TankOptions& o = g_tankOptions;
  const int volume = static_cast<int>(o.leftVolume + static_cast<float>(step));
  // A step that would reach 0 or the bound is dropped whole, though the text still shows. From 768
  // the A key changes nothing, and from 64512 neither does Q. An accepted step also ends the
  // muting.
  if (volume > 0 && volume < kVolumeBound) {
    o.soundOff = 0;
    o.leftVolume = o.rightVolume = static_cast<float>(volume);
    music::SetWaveVolume(volume, volume);
  }
  ShowText(FormatC("%s: %d%%", "Sound Volume",
                   static_cast<int>(o.rightVolume * (1.0f / 255.0f) * 0.3921569f)));
}

// Muting leaves leftVolume and rightVolume as they are, so the next press can give the same volume
// back.
void ToggleSound() {
  TankOptions& o = g_tankOptions;
  if (o.soundOff == 1) {
    music::SetWaveVolume(static_cast<int>(o.leftVolume), static_cast<int>(o.rightVolume));
    o.soundOff = 0;
    ShowText("Sounds ON");
  } else {
    music::SetWaveVolume(0, 0);
    o.soundOff = 1;
    ShowText("Sounds OFF");
  }
}

// True when no fade is under way, or when its level is still below 0.3.
bool FadeAllowsSwitch() {
  SaverTankActions& tank = TheSaverTankActions();
  return tank.FadeDirection() == 0.0f || tank.FadeLevel() < 0.3f;
}

// Records the step, prepares the file for it and only then sets the fade direction. A press that
// comes when the fade does not allow a switch is dropped, not queued.
void SwitchDataSet(int step) {
  if (!FadeAllowsSwitch()) return;
  SaverTankActions& tank = TheSaverTankActions();
  tank.SetFadeSpeed(1.0f);
  tank.AddPendingSwitch(step);
  tank.PrepareNextDataFile(step);
  tank.SetFadeDirection(1.0f);
}

constexpr const char* kColourTargetTexts[] = {"Edit Light Color", "Edit Fog Color",
                                              "Edit Background Fade Color"};

void NextColourTarget() {
  const int mode = TankMode();
  if (mode != 3 && mode != 5) return;
  int& target = g_tankOptions.editedColor;
  // Goes 0, 1, 2 and back to 0. A value outside that range also becomes 0, which keeps the index
  // inside the three texts.
  target = target >= 2 || target < 0 ? 0 : target + 1;
  ShowText(kColourTargetTexts[target]);
}

}  // namespace

// Each call takes 2% off the score. From 0, with an idle tank and no other message between, eleven
// counted moves reach about 9.8 and the twelfth about 10.5, which passes the limit. Mode 5 never
// ends the saver this way.
void SaverKeys::DecayAndCheck() {
  score_ *= kScoreDecay;
  if (score_ <= kScoreLimit || !g_tankOptions.exitOnMouseMove || TankMode() == 5) return;
  SaverTankActions& tank = TheSaverTankActions();
  if (tank.FadeDirection() == 0.0f || tank.FadeLevel() < 0.3f) tank.SaverExitUnlessBlending();
}

void SaverKeys::OnMessage() {
  if (TheSaverTankActions().HasTank()) DecayAndCheck();
}

// With a tank the request goes to the tank, which may hold it back; without one the exit is
// direct.
void SaverKeys::OnClose() {
  SaverTankActions& tank = TheSaverTankActions();
  if (tank.HasTank())
    tank.SaverExitUnlessBlending();
  else
    RequestSaverExit();
}

void SaverKeys::OnMouseMove(int x, int y) {
  SaverTankActions& tank = TheSaverTankActions();
  const bool moved = has_last_ && (x != last_x_ || y != last_y_);
  has_last_ = true;
  last_x_ = x;
  last_y_ = y;
  if (!tank.HasTank()) {
    // Without a tank nothing holds the saver: a real move ends it (the first position seen
    // is where the cursor already was).
    if (moved) RequestSaverExit();
    return;
  }
  // Only the sum is compared, so (640, 384) counts as the centre.
  const bool off_centre = x + y != kCentreSum;
  if (off_centre) score_ += 1.0f;
  if (!tank.SaverTankIdle()) {
    if (off_centre) tank.SaverEndLightEvent();
    // A busy tank starts the count below zero, so this call cannot pass the limit and later moves
    // must first make up the difference.
    score_ = -5.0f;
  }
  DecayAndCheck();
}

void SaverKeys::OnKeyDown(int virtual_key) { OnKeyOrButton(virtual_key); }

// A button has no case of its own, so with an idle tank it ends up in IdleKey's default.
void SaverKeys::OnButtonDown() { OnKeyOrButton(vk::kOther); }

void SaverKeys::OnKeyOrButton(int key) {
  SaverTankActions& tank = TheSaverTankActions();
  if (!tank.HasTank()) {
    RequestSaverExit();
    return;
  }
  DecayAndCheck();
  tank.SaverEndLightEvent();
  if (TankHooks().requestReapply) TankHooks().requestReapply();
  // The digit 0 is not a preset key: it falls through to the switch and, with an idle tank, asks
  // for the exit.
  if (key >= '1' && key <= '9') {
    const int k = key - '0';
    tank.SaverSelectPreset(k);
    if (TankHooks().setWaterFlow) TankHooks().setWaterFlow(g_tankOptions.presets[k].waterFlowSpeed);
    ShowText(FormatC("%s%d", "Settings Preset #", k));
    return;
  }
  switch (key) {
    case 'A':
      StepVolume(-kVolumeStep);
      return;
    case 'Q':
      StepVolume(kVolumeStep);
      return;
    case 'Z':
      ToggleSound();
      return;
    case 'C': {
      TankModeRow& row = g_tankModeTable.CurrentRow();
      row.mirror = row.mirror == 1 ? 0 : 1;
      tank.ApplyMirror();
      return;
    }
    case 'M':
      SwitchDataSet(1);
      return;
    case 'N':
      SwitchDataSet(-1);
      return;
    case 'V':
      tank.NextImageMode();
      return;
    // Caught here so that it does not reach IdleKey, where it would ask for the exit.
    case 'Y':
      return;
    case vk::kF1:
      tank.SaverToggleHelp();
      return;
    default:
      // Asked after SaverEndLightEvent, so it sees the state that call left. While the tank is
      // busy, the remaining keys do nothing more.
      if (tank.SaverTankIdle()) IdleKey(key);
      return;
  }
}

void SaverKeys::IdleKey(int key) {
  SaverTankActions& tank = TheSaverTankActions();
  switch (key) {
    case vk::kLeft:
      tank.NudgeTurnRate(-1);
      return;
    case vk::kRight:
      tank.NudgeTurnRate(1);
      return;
    case 'E':
      ShowIfAny(tank.StepWaterFlowSpeed(0.09f));
      return;
    case 'D':
      ShowIfAny(tank.StepWaterFlowSpeed(-0.09f));
      return;
    case 'R':
      ShowIfAny(tank.StepFogLevel(0.02f));
      return;
    case 'F':
      ShowIfAny(tank.StepFogLevel(-0.02f));
      return;
    case 'W':
      StepCaustics(0.02f);
      return;
    case 'S':
      StepCaustics(-0.02f);
      return;
    case 'O':
      StepContrast(0.02f);
      return;
    case 'P':
      StepContrast(-0.02f);
      return;
    case vk::kNumpad0 + 1:
      StepSaturation(0.02f);
      return;
    case vk::kNumpad0:
      StepSaturation(-0.02f);
      return;
    case vk::kAdd:
      StepLightIntensity(0.012f);
      return;
    case vk::kSubtract:
      StepLightIntensity(-0.012f);
      return;
    case vk::kNumpad0 + 7:
    case vk::kNumpad0 + 8:
    case vk::kNumpad0 + 9: {
      // Turns the key into a component index: numpad 8 gives 1, so only the second component rises
      // by 0.03. Numpad 4 to 6 lower the same three components.
      const int c = key - (vk::kNumpad0 + 7);
      ShowIfAny(tank.StepEditedColour(c == 0 ? 0.03f : 0.0f, c == 1 ? 0.03f : 0.0f,
                                      c == 2 ? 0.03f : 0.0f));
      return;
    }
    case vk::kNumpad0 + 4:
    case vk::kNumpad0 + 5:
    case vk::kNumpad0 + 6: {
      const int c = key - (vk::kNumpad0 + 4);
      ShowIfAny(tank.StepEditedColour(c == 0 ? -0.03f : 0.0f, c == 1 ? -0.03f : 0.0f,
                                      c == 2 ? -0.03f : 0.0f));
      return;
    }
    case vk::kMultiply:
      NextColourTarget();
      return;
    case vk::kNumpad0 + 2:
    case vk::kNumpad0 + 3:
      // Preset 0 is the one the digit keys cannot select.
      g_tankOptions.SelectPreset(0, g_tankModeTable);
      ShowText("Reset Settings");
      return;
    default:  // Space and every other key
      tank.SaverExitUnlessBlending();
      return;
  }
}
