// TankPresetState: the light blend record of one tank. While a blend runs every consumer
// reads `current`; `from` and `to` are the ends of the blend. It also carries the timers of
// the timed light events and the state of the help-screen animation. Every field starts at
// its construction value.
#pragma once

#include "saver/tanksettings/tank_light_preset.h"

struct TankPresetState {
  TankLightPreset current{};  // the values read while a blend runs
  TankLightPreset from{};     // start of the running blend
  TankLightPreset to{};       // end of the running blend
  int fromIndex = 0;          // preset index the blend starts from
  int toIndex = 0;            // preset index the blend ends on
  int blending = 0;           // 1 while a blend runs

  float eventTimer = 0.0f;      // seconds since the last light event ended
  float eventHoldTimer = 0.0f;  // seconds spent in the event preset
  float eventInterval = 7.0f;   // seconds between light events (set when the tank starts)
  float eventHold = 7.0f;       // seconds the event preset is held
  int eventState = 0;           // 0 = normal, 1 = the event preset is active
  int savedIndex = 0;           // preset index to return to after the event

  int helpDirection = 1;      // +1 or -1: direction of the help-screen animation
  float helpProgress = 1.0f;  // 0..1
  float helpDone = 1.0f;      // 1 when the help animation has finished
  float helpRaw = 0.0f;       // unclamped progress of the last step

  float blendWeight = 0.0f;    // u = elapsed / duration of the running blend
  float blendRest = 1.0f;      // 1 - u
  float blendElapsed = 0.0f;   // seconds into the running blend
  float blendDuration = 5.0f;  // 2.0 for light events
};
