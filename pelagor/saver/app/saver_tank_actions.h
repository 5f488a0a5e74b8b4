// What the saver window's keys and mouse ask of the aquarium: one function per tank operation,
// with the operation's own parameters. Filled in at set-up by ConnectSaverTank
// (pelagor/app/saver_connection.cpp), whether or not a tank is played: each operation finds
// the current tank itself and those that need one do nothing without it. The defaults describe
// a program without the saver wired in (nothing happens, and the tank is never idle).
//
// The tank-wide values the keys also read or change come through the tank settings' hooks
// (TankHooks(): the tank mode, the gamma, the water-flow source, the re-apply request) and the
// settings records themselves (g_tankOptions, g_tankModeTable).
#pragma once

#include <functional>
#include <string>

struct SaverTankActions {
  // True when the played scene has a tank.
  std::function<bool()> HasTank = [] { return false; };
  // True when a tank exists and no preset blend runs.
  std::function<bool()> SaverTankIdle = [] { return false; };

  std::function<void(int preset)> SaverSelectPreset = [](int) {};
  std::function<void()> SaverEndLightEvent = [] {};
  // Ends the saver unless a preset blend runs.
  std::function<void()> SaverExitUnlessBlending = [] {};
  std::function<void()> SaverToggleHelp = [] {};
  // The background view's next image mode, with its message.
  std::function<void()> NextImageMode = [] {};
  // The preset adjustments of the idle keys; each returns the text to show (empty for none).
  std::function<std::string(float step)> StepWaterFlowSpeed = [](float) { return std::string(); };
  std::function<std::string(float step)> StepFogLevel = [](float) { return std::string(); };
  std::function<std::string(float dr, float dg, float db)> StepEditedColour =
      [](float, float, float) { return std::string(); };
  // The current mode row's mirror applied to the scene cameras.
  std::function<void()> ApplyMirror = [] {};
  // The editor's turn keys, which the saver's arrows share.
  std::function<void(int direction)> NudgeTurnRate = [](int) {};

  // The fade of a data-set switch (TankState::fadeDirection, fadeLevel, fadeSpeed,
  // pendingSwitch) and the switch it prepares.
  std::function<float()> FadeDirection = [] { return 0.0f; };
  std::function<float()> FadeLevel = [] { return 0.0f; };
  std::function<void(float speed)> SetFadeSpeed = [](float) {};
  std::function<void(float direction)> SetFadeDirection = [](float) {};
  std::function<void(int step)> AddPendingSwitch = [](int) {};
  std::function<void(int step)> PrepareNextDataFile = [](int) {};

  // TankState::mode and TankState::setLevel, which the played scene's kind code chooses.
  std::function<void(int mode)> SetTankMode = [](int) {};
  std::function<void(int level)> SetTankSetLevel = [](int) {};

  // The camera sway's view of the background (image mode 3 pans): camera 1's field of view
  // for an image mode, the background view's mode, and the pan.
  std::function<float(int image_mode)> CameraOneFieldOfView = [](int) { return 0.0f; };
  std::function<int()> ImageMode = [] { return 0; };
  std::function<void(float position)> Pan = [](float) {};
};

// The process-wide table.
SaverTankActions& TheSaverTankActions();
