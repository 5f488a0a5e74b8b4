// Defaults and preset choice of the tank option block.
#include "saver/tanksettings/tank_options.h"

#include "saver/tanksettings/tank_mode_table.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

D3DCOLORVALUE Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, 1.0f};
}

const D3DCOLORVALUE kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

// Caustics, water flow and fog level of a preset in a tank mode.
struct ModeValues {
  float caustics;
  float flow;
  float fog;
};

// Modes 3 and 5 have fixed values and drop the caller's completely; every other mode gets them
// unchanged.
ModeValues ForMode(int tankMode, ModeValues other) {
  if (tankMode == 3) return {0.58f, 2.0f, 0.4f};
  if (tankMode == 5) return {0.18f, 0.8f, 0.1f};
  return other;
}

// Writes every field of the preset, so nothing of its earlier state survives. The fog argument
// counts only outside modes 3 and 5.
void SetBase(TankLightPreset& p, int tankMode, float otherFog) {
  const ModeValues m = ForMode(tankMode, {0.25f, 1.36f, otherFog});
  p.lightIntensity = 0.5f;
  p.causticsIntensity = m.caustics;
  p.saturation = 1.0f;
  p.waterFlowSpeed = m.flow;
  p.fogLevel = m.fog;
  p.unused5 = 0.0f;
  p.lightColor = kWhite;
  p.fadeColor = Rgb(82, 153, 204);
  p.fogColor = Rgb(82, 153, 204);
}

}  // namespace

// Besides the given preset this resets the gamma, which all ten presets share.
void TankOptions::ResetToBasicValues(TankLightPreset& preset) {
  const TankSettingsHooks& hooks = TankHooks();
  SetBase(preset, hooks.TankMode(), 0.22f);
  gamma = 1.0f;
  // Calling an empty std::function throws, hence the test before each optional hook.
  if (hooks.applyGamma) hooks.applyGamma(gamma);
  if (hooks.requestReapply) hooks.requestReapply();
}

void TankOptions::SetDefaults() {
  const TankSettingsHooks& hooks = TankHooks();
  const int mode = hooks.TankMode();
  reserved0 = 0;
  lightEventMinutes = 5.0f;
  lightEventPreset = 9.0f;
  lightEventOn = 1.0f;
  soundOff = 0;
  exitOnMouseMove = 0;
  showBubbles = 1;
  showWater = 1;
  // Without the hook both volumes keep the values they had.
  if (hooks.readDeviceVolume) hooks.readDeviceVolume(rightVolume, leftVolume);
  // Slots 0 to 5 become random fish and 6 to 11 stay empty.
  for (int i = 0; i < 12; ++i) fish[i] = i < 6 ? 1 : 0;  // the 13th slot is kept
  gamma = 1.0f;

  // The base must come first, since the lines below change only the fields in which a preset
  // differs from it.
  for (TankLightPreset& p : presets) SetBase(p, mode, 0.25f);
  presets[2].fadeColor = Rgb(0, 0, 13);
  presets[2].fogColor = Rgb(0, 140, 242);
  presets[3].lightColor = Rgb(247, 140, 0);
  presets[3].fadeColor = Rgb(90, 0, 28);
  presets[3].fogColor = Rgb(46, 0, 219);
  presets[4].lightColor = Rgb(58, 247, 255);
  presets[4].fadeColor = Rgb(0, 145, 219);
  presets[5].lightColor = Rgb(255, 255, 194);
  presets[5].fadeColor = Rgb(0, 31, 23);
  presets[6].lightColor = Rgb(41, 156, 255);
  presets[6].fadeColor = Rgb(0, 0, 69);
  presets[6].fogColor = Rgb(255, 255, 255);
  // Holds in every tank mode, so in mode 3 it replaces the base level of 0.4.
  presets[6].fogLevel = 0.25f;
  presets[7].lightColor = Rgb(76, 0, 255);
  presets[7].fadeColor = Rgb(76, 8, 255);
  presets[8].fadeColor = Rgb(8, 201, 237);
  presets[8].waterFlowSpeed = 2.1f;
  presets[9].lightColor = Rgb(51, 119, 255);
  presets[9].lightIntensity = 0.2f;

  currentPresetField = 0;
  currentPresetIndex = 1;
  reserved976 = 0;
  editedColor = 0;
  // Outside modes 3 and 5 this lowers the fog of preset 1 from the loop's 0.25 to 0.22. The other
  // presets keep what was set above.
  ResetToBasicValues(presets[1]);
}

void TankOptions::SelectPreset(int index, TankModeTable& table) {
  const TankSettingsHooks& hooks = TankHooks();
  table.SelectRow(hooks.TankMode());
  currentPresetField = 0;
  if (index == 0) {
    // The current preset goes back to the basic values and stays current.
    ResetToBasicValues(CurrentPreset());
    // The water-flow hook is not called on this path; the reset has asked for a re-apply instead.
    return;
  }
  // An index of 10 or -1 becomes 1 before it is stored, so the array access below stays in range.
  if (index < 0 || index >= kPresets) index = 1;
  currentPresetIndex = index;
  if (hooks.setWaterFlow) hooks.setWaterFlow(presets[index].waterFlowSpeed);
}

// Index 0 is a valid preset here, while SelectPreset takes 0 as the request to reset.
TankLightPreset& TankOptions::CurrentPreset() {
  const int index =
      currentPresetIndex >= 0 && currentPresetIndex < kPresets ? currentPresetIndex : 1;
  return presets[index];
}
