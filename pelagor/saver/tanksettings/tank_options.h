// TankOptions: the tank option block of the aquarium edition (984 bytes as stored): light
// events, sound, mouse and bubble switches, volumes, the fish selection, the gamma, the ten
// light presets and the current preset. The in-memory preset pointer of the stored form is
// kept as a 4-byte field written as 0; the current preset is found from its index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saver/tanksettings/tank_light_preset.h"

struct TankModeTable;

struct TankOptions {
  static constexpr int kPresets = 10;
  static constexpr int kFishSlots = 13;

  std::int32_t reserved0;
  float lightEventMinutes;
  float lightEventPreset;
  float lightEventOn;  // 0 or 1
  std::int32_t soundOff;
  std::int32_t exitOnMouseMove;
  std::int32_t showBubbles;
  std::int32_t showWater;
  std::int32_t reserved32;
  float rightVolume;  // 0 ... 65535
  float leftVolume;
  std::int32_t fish[kFishSlots];  // species index each: 0 none, 1 random
  std::int32_t reserved96[37];
  float gamma;  // "Contrast", 0 ... 2
  TankLightPreset presets[kPresets];
  std::uint32_t currentPresetField;  // stored pointer slot, written as 0, ignored on reading
  std::int32_t currentPresetIndex;
  std::int32_t reserved976;
  std::int32_t editedColor;  // colour the saver keys edit: 0 light, 1 fog, 2 fade

  // The defaults of the option block for the current tank mode (see TankHooks), ending with
  // the basic values in preset 1 and the gamma applied.
  void SetDefaults();

  // Index above 0: that preset becomes current and sets the water flow; 0: the current preset
  // is reset to the basic values and stays current, with the gamma back at 1.0. Both first select
  // the mode table's row of the current tank mode. An index outside the ten presets selects
  // preset 1.
  void SelectPreset(int index, TankModeTable& table);

  TankLightPreset& CurrentPreset();

 private:
  void ResetToBasicValues(TankLightPreset& preset);
};
static_assert(sizeof(TankOptions) == 984);
static_assert(offsetof(TankOptions, rightVolume) == 36);
static_assert(offsetof(TankOptions, fish) == 44);
static_assert(offsetof(TankOptions, gamma) == 244);
static_assert(offsetof(TankOptions, presets) == 248);
static_assert(offsetof(TankOptions, currentPresetIndex) == 972);
static_assert(offsetof(TankOptions, editedColor) == 980);
