// The tank mode that the played scene's kind code chooses, with the record set of the tank
// settings file that goes with it and the tank-set level (the code's thousands digit).
#pragma once

#include <optional>

struct TankModeChoice {
  int mode;
  int settings_code;
  int set_level;
};

// The choice of a kind code; nothing for a code outside the table.
std::optional<TankModeChoice> ChooseTankMode(int kind_code);

// The record set kept for a kind code: its own, or 3763 for a code outside the table.
int SettingsCodeFor(int kind_code);

// Sets the tank mode of the code and loads the settings of its record set; a code outside the
// table keeps the tank mode and reads the record set of code 3763.
void SelectTankMode(int kind_code);

// Stores the current tank's settings in the record set of the code (3763 for a code outside
// the table).
void SaveTankSettings(int kind_code);

// One rule each: sets its tank mode and returns 1 when the code is in its row and the
// aquarium flag is already set, else 0.
int TryTankMode1(int kind_code);
int TryTankMode2(int kind_code);
int TryTankMode3(int kind_code);
int TryTankMode4(int kind_code);
int TryTankMode5(int kind_code);

// A project or data file was loaded: the tank-set level, then the five rules in order, then
// (on the player road only) the aquarium flag is set. Returns the result of the mode-5 rule.
int ApplySceneKind(int kind_code);
