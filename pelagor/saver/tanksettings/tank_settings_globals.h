// The three tank settings records as process globals, read and written directly by the
// saver, the tank and the settings windows, and the one store that loads and saves them.
#pragma once

#include "saver/tanksettings/saver_display_settings.h"
#include "saver/tanksettings/tank_mode_table.h"
#include "saver/tanksettings/tank_options.h"
#include "saver/tanksettings/tank_settings_store.h"

extern SaverDisplaySettings g_saverDisplaySettings;
extern TankOptions g_tankOptions;
extern TankModeTable g_tankModeTable;
extern CTankSettingsStore g_tankSettingsStore;

// Start-up state: store code 0 and the defaults of the three records.
void ResetTankSettings();
