// The saver's tank actions and the preset adjustments of its keys.
#include "saver/tank/tank_key_actions.h"

#include <algorithm>

#include "saver/tank/aquarium_tank.h"
#include "platform/c_format.h"
#include "engine/objects/engine_context.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

// One adjustment rule: the stepped value replaces the value only inside the range; a value
// left outside the range (as a loaded one can be) becomes the reset value.
struct Range {
  float low, high;
  bool open;  // both ends excluded
  float reset;
  bool Inside(float v) const { return open ? (v > low && v < high) : (v >= low && v <= high); }
};

// A step past an end is dropped, not cut to the end: 0.98 + 0.05 with a limit of 1 stays 0.98. The
// percentages below therefore show 100 a little before the true end.
void Step(float& value, float stepped, const Range& r) {
  if (r.Inside(stepped)) value = stepped;
  if (!r.Inside(value)) value = r.reset;
}

std::string Percent(const char* name, int percent) { return FormatC("%s:  %d%%", name, percent); }

// The steps write straight into the stored preset. While a blend runs, ActivePreset returns the
// blend's own copy, so an edit is not seen until the blend is over.
TankLightPreset& Edited() { return g_tankOptions.CurrentPreset(); }

}  // namespace

// An index outside the stored presets becomes preset 1 in StartBlend.
void SaverSelectPreset(int k) {
  if (CAquariumTank* tank = TheCurrentTank()) tank->StartBlend(k, 0.25f);
}

void SaverEndLightEvent() {
  CAquariumTank* tank = TheCurrentTank();
  if (!tank) return;
  TankPresetState& s = *tank->m_presets;
  // Only a running event has a saved preset to return to; in the waiting state just the timers
  // restart. The test must come before the state is cleared.
  if (s.eventState == 1) tank->StartBlend(s.savedIndex, 0.3f);
  s.eventState = 0;
  s.eventTimer = 0.0f;
  s.eventHoldTimer = 0.0f;
}

void SaverExitUnlessBlending() {
  CAquariumTank* tank = TheCurrentTank();
  if (tank && !tank->m_presets->blending) TheTankHooks().request_exit();
}

int SaverTankIdle() {
  CAquariumTank* tank = TheCurrentTank();
  return tank && !tank->m_presets->blending ? 1 : 0;
}

void SaverToggleHelp() {
  CAquariumTank* tank = TheCurrentTank();
  if (!tank) return;
  TankPresetState& s = *tank->m_presets;
  // A direction of zero counts as forward, so the next press turns it to -1. Clearing helpDone
  // lets StepHelp move on from the progress already reached.
  s.helpDirection = s.helpDirection >= 0 ? -1 : 1;
  s.helpDone = 0.0f;
  TheTankHooks().write_number("shlp", 1);
}

void NextImageMode() {
  if (CAquariumTank* tank = TheCurrentTank()) tank->m_view.NextImageMode();
}

std::string StepWaterFlowSpeed(float step) {
  float& v = Edited().waterFlowSpeed;
  Step(v, v + step, {0.12f, 2.1f, true, 1.36f});
  // The factor is 100 / (2.1 - 0.12), so 1.36 shows as 62%. Both ends are excluded from the range,
  // so values close to them are shown as 0 and 100.
  int percent = static_cast<int>((v - 0.12f) * 50.50505f);
  if (percent > 97) percent = 100;
  if (percent < 5) percent = 0;
  return Percent("Water Flow Speed", percent);
}

std::string StepFogLevel(float step) {
  float& v = Edited().fogLevel;
  int percent;
  if (g_tankState.mode == 2) {
    // The level is inverted in mode 2, so a positive step lowers it and the text shows the rest:
    // 0.25 reads as 75%.
    Step(v, v - step, {0.0f, 1.0f, false, 0.0f});
    percent = static_cast<int>(100.0f - v * 100.0f);
    if (percent > 97) percent = 100;
  } else if (g_tankState.mode == 3) {
    Step(v, v + step, {0.0f, 0.5f, false, 0.0f});
    // The mode 3 range ends at 0.5, hence the factor 200: 0.25 reads as 50%.
    percent = static_cast<int>(v * 200.0f);
    if (percent > 95) percent = 100;
  } else {
    // Other tank modes leave the preset untouched and give no status text.
    return {};
  }
  return Percent("Fog", percent);
}

std::string StepCausticsIntensity(float step) {
  float& v = Edited().causticsIntensity;
  int percent;
  if (g_tankState.mode == 3) {
    Step(v, v + step, {0.12f, 1.0f, false, 0.13f});
    // Each factor is 100 divided by the width of its range, 0.88 here and 0.35 below. A value of
    // 0.2 outside mode 3 shows as 42%.
    percent = static_cast<int>((v - 0.12f) * 113.63636f);
    if (percent > 97) percent = 100;
  } else {
    Step(v, v + step, {0.05f, 0.4f, false, 0.06f});
    percent = static_cast<int>((v - 0.05f) * 285.71428f);
    if (percent > 93) percent = 100;
  }
  return Percent("Caustics Light Intensity", percent);
}

// The gamma belongs to the options as a whole, not to a preset, and goes to the device at once.
// The neutral factor 1 shows as 50%.
std::string StepContrast(float step) {
  float& v = g_tankOptions.gamma;
  Step(v, v + step, {0.0f, 2.0f, true, 1.0f});
  SetGammaFactor(v);
  return FormatC("%s: %d%%", "Contrast", static_cast<int>(v * 50.0f));
}

std::string StepSaturation(float step) {
  float& v = Edited().saturation;
  Step(v, v + step, {0.0f, 1.0f, false, 0.0f});
  int percent = static_cast<int>(v * 100.0f);
  if (percent > 97) percent = 100;
  return Percent("Saturation of Light Color", percent);
}

std::string StepLightIntensity(float step) {
  float& v = Edited().lightIntensity;
  // Clamping first brings an out-of-range value to the nearest end; without it Step could reset a
  // value of 1.4 to 0.17 instead of 1.
  v = std::clamp(v, 0.17f, 1.0f);
  Step(v, v + step, {0.17f, 1.0f, false, 0.17f});
  int percent = static_cast<int>((v - 0.17f) * 120.48193f);
  if (percent > 97) percent = 100;
  return Percent("Light Intensity", percent);
}

std::string StepEditedColour(float dr, float dg, float db) {
  TankLightPreset& p = Edited();
  const int target = g_tankOptions.editedColor;
  D3DCOLORVALUE& c = target == 1 ? p.fogColor : target == 2 ? p.fadeColor : p.lightColor;
  const char* name = target == 1 ? "Fog Color" : target == 2 ? "Fade Color" : "Light Color";
  // Colour channels are cut to the ends, unlike Step, which drops a step that goes too far.
  c.r = std::clamp(c.r + dr, 0.0f, 1.0f);
  c.g = std::clamp(c.g + dg, 0.0f, 1.0f);
  c.b = std::clamp(c.b + db, 0.0f, 1.0f);
  return FormatC("%s  R:%d%% G:%d%% B:%d%%", name, static_cast<int>(c.r * 100.0f),
                 static_cast<int>(c.g * 100.0f), static_cast<int>(c.b * 100.0f));
}

std::string ShowEditedColourTarget() {
  switch (g_tankOptions.editedColor) {
    case 1:
      return "Edit Fog Color";
    case 2:
      return "Edit Background Fade Color";
    default:
      return "Edit Light Color";
  }
}

std::string NextEditedColourTarget() {
  if (g_tankState.mode != 3 && g_tankState.mode != 5) return {};
  int& target = g_tankOptions.editedColor;
  // The target runs 0, 1, 2 and back to 0; a value outside that range also restarts at 0.
  target = target >= 2 || target < 0 ? 0 : target + 1;
  return ShowEditedColourTarget();
}

void SetGammaFactor(float factor) {
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return;
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i) {
    const float v = std::clamp(static_cast<float>(i) * factor, 0.0f, 255.0f);
    // The fraction is dropped before scaling, and the largest entry, 255 x 256 = 65280, still fits
    // a 16-bit WORD. With a factor of 2, entry 200 is cut from 400 to 255.
    const auto entry = static_cast<WORD>(static_cast<int>(v) * 256);
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
  }
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}
