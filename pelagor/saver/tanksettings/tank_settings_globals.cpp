// The process-wide tank settings records and their store.
#include "saver/tanksettings/tank_settings_globals.h"

SaverDisplaySettings g_saverDisplaySettings{};
TankOptions g_tankOptions{};
TankModeTable g_tankModeTable{};
// The store keeps references, so loading changes these globals directly.
CTankSettingsStore g_tankSettingsStore(g_saverDisplaySettings, g_tankOptions, g_tankModeTable);

void ResetTankSettings() {
  // Code 0 makes Save refuse until Load or SaveAs sets another.
  g_tankSettingsStore.ResetCode();
  g_tankOptions.SetDefaults();
  g_tankModeTable.SetDefaults();
  g_saverDisplaySettings.SetDefaults();
}
