// The process-wide hooks of the tank settings.
#include "saver/tanksettings/tank_settings_hooks.h"

#include <cstdlib>

bool TankSettingsHooks::SharedRecord() const {
  if (!sharedRecordSetting) return false;
  const std::string text = sharedRecordSetting();
  // Text without a leading number gives 0, so it reads as false.
  return std::strtol(text.c_str(), nullptr, 10) != 0;
}

TankSettingsHooks& TankHooks() {
  // Built on the first call, then shared by all callers.
  static TankSettingsHooks hooks;
  return hooks;
}
