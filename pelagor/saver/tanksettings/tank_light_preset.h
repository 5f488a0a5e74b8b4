// TankLightPreset: one light preset of the aquarium, 18 floats (72 bytes) as the tank
// settings file stores ten of them inside the tank option block.
#pragma once

#include "render/d3d_base_types.h"

struct TankLightPreset {
  float lightIntensity;      // 0
  float causticsIntensity;   // 1
  float saturation;          // 2: saturation of the light colour
  float waterFlowSpeed;      // 3
  float fogLevel;            // 4
  float unused5;             // 5: not used, 0
  D3DCOLORVALUE lightColor;  // 6-9
  D3DCOLORVALUE fadeColor;   // 10-13: background fade object
  D3DCOLORVALUE fogColor;    // 14-17
};
static_assert(sizeof(TankLightPreset) == 72);
