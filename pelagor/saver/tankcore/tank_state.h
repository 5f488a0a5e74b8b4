// TankState: the tank-wide state that the saver window, the tank, the fish, the settings
// windows and the engine read and write between and during frames. One process-wide
// instance, g_tankState; every field starts at the value given beside it.
#pragma once

#include "render/d3d_base_types.h"

struct TankState {
  // Tank mode 1..5, chosen from the played scene's kind code. Any other value is run as an
  // ordinary tank (modes 1-4). Starts at 1.
  int mode = 1;
  // Tank-set level 1..3 (the thousands digit of the scene kind code); the editor uses 3.
  int setLevel = 3;
  // 1 = a data-set switch is under way and scene objects are not drawn, 2 = the tank has
  // drawn its first frame since (the frame road sets 2 back to 0), 0 = normal.
  int hold = 0;
  // Opacity of the black fade overlay, 0..1.
  float fadeLevel = 0.0f;
  // +1 fades to black, -1 fades back, 0 is still.
  float fadeDirection = 0.0f;
  // Fade speed: 0.2 for a timed scene change, 1.0 after a fade has ended.
  float fadeSpeed = 1.0f;
  // +1 or -1: the data set to switch to once the screen is black; 0 = none.
  int pendingSwitch = 0;
  // Seconds since the last scene change.
  float sceneTimer = 0.0f;
  // Seconds between automatic scene changes: registry "se" x 6, at least 7 (default 50 x 6).
  float sceneInterval = 300.0f;
  // Registry "shaq" (default 1); 0 switches automatic scene changes off.
  float autoChange = 1.0f;
  // 1 asks the next tank update to bind the scene objects again and re-apply the preset.
  int reapply = 0;
  // The effective light colour computed when the preset is applied to the scene.
  D3DCOLORVALUE lightColour = {1.0f, 1.0f, 1.0f, 1.0f};
  // The fish swimming box (X, Y, Z): (90, 35, 45) in modes 1-4, (115, 35, 35) in mode 5;
  // set by every fish pass.
  int extent[3] = {90, 35, 45};
};

// The process-wide tank state.
extern TankState g_tankState;

// Puts every field of g_tankState back to its starting value.
void ResetTankState();
