// The saver window's actions on the current tank and its light presets: preset choice, the
// end of a light event, the exit and idle tests, the help screens, the image mode, and the
// preset adjustments of the keys. Each adjustment returns the status text to show (empty
// for none); the window shows it for 1.5 seconds.
#pragma once

#include <string>

// Starts a 0.25-second blend to preset k (nothing without a tank).
void SaverSelectPreset(int k);
// Ends a light event early with a 0.3-second blend back to the saved preset; the event
// timers restart.
void SaverEndLightEvent();
// Asks the program to end unless a preset blend runs (nothing without a tank).
void SaverExitUnlessBlending();
// 1 when a tank exists and no blend runs, else 0.
int SaverTankIdle();
// Flips the help screens' direction and starts their animation; marks "shlp".
void SaverToggleHelp();
// The image-mode key: the next mode of the current tank's background view.
void NextImageMode();

std::string StepWaterFlowSpeed(float step);
std::string StepFogLevel(float step);
std::string StepEditedColour(float dr, float dg, float db);

// The gamma ramp of a factor on the device (nothing without a device): entry i is
// clamp(i x f, 0, 255) x 256 on each channel.
void SetGammaFactor(float factor);
