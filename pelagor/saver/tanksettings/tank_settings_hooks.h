// What the tank settings need from the rest of the program, installed at start-up: the
// registry value "smst" (shared record), the aquarium flag, the current tank mode, the
// wave-out volume, the gamma, the water-flow source of the texture mappings and the tank's
// re-apply request. A hook left empty reads as "0" / false / tank mode 0 and does nothing.
// Filled in by pelagor/app/player_connection.cpp and saver_connection.cpp (the tank's own
// through saver/tank/tank_install.cpp).
#pragma once

#include <functional>
#include <string>

struct TankSettingsHooks {
  std::function<std::string()> sharedRecordSetting;  // registry text "smst", default "0"
  std::function<bool()> aquariumEdition;             // the aquarium flag
  std::function<int()> tankMode;                     // TankState::mode
  std::function<void(float& right, float& left)> readDeviceVolume;  // 0 ... 65535
  std::function<void(float gamma)> applyGamma;
  std::function<void(float speed)> setWaterFlow;
  std::function<void()> requestReapply;  // TankState::reapply

  bool SharedRecord() const;
  bool Aquarium() const { return aquariumEdition && aquariumEdition(); }
  int TankMode() const { return tankMode ? tankMode() : 0; }
};

// The process-wide hooks.
TankSettingsHooks& TankHooks();
