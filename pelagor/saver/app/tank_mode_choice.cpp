#include "saver/app/tank_mode_choice.h"

#include "saver/app/app_state.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

constexpr int kDefaultSettingsCode = 3763;

// The row of a tank mode: the kind codes that choose it end in these digits.
struct Row {
  int mode;
  int settings_code;
  bool levels;  // 1763, 2763 and 3763 alike (else the settings code alone)
};
constexpr Row kRows[] = {
    {1, 3763, true}, {2, 3764, true}, {3, 3765, true}, {5, 3766, true}, {4, 3792, false},
};

const Row* RowOf(int kind_code) {
  for (const Row& row : kRows) {
    if (row.levels) {
      const int level = kind_code / 1000;
      if (level >= 1 && level <= 3 && kind_code % 1000 == row.settings_code % 1000) return &row;
    } else if (kind_code == row.settings_code) {
      return &row;
    }
  }
  return nullptr;
}

int TryRow(int kind_code, int mode) {
  const Row* row = RowOf(kind_code);
  if (!row || row->mode != mode || !TheAppState().aquarium) return 0;
  TheSaverTankActions().SetTankMode(mode);
  return 1;
}

}  // namespace

std::optional<TankModeChoice> ChooseTankMode(int kind_code) {
  const Row* row = RowOf(kind_code);
  if (!row) return std::nullopt;
  return TankModeChoice{row->mode, row->settings_code, row->levels ? kind_code / 1000 : 1};
}

int SettingsCodeFor(int kind_code) {
  const auto choice = ChooseTankMode(kind_code);
  return choice ? choice->settings_code : kDefaultSettingsCode;
}

void SelectTankMode(int kind_code) {
  const auto choice = ChooseTankMode(kind_code);
  if (choice) TheSaverTankActions().SetTankMode(choice->mode);
  // The settings are read from the record set they are saved to (the first tank's for a
  // code outside the table), so that a choice made in one run holds in the next.
  g_tankSettingsStore.Load(SettingsCodeFor(kind_code));
}

void SaveTankSettings(int kind_code) { g_tankSettingsStore.SaveAs(SettingsCodeFor(kind_code)); }

int TryTankMode1(int kind_code) { return TryRow(kind_code, 1); }
int TryTankMode2(int kind_code) { return TryRow(kind_code, 2); }
int TryTankMode3(int kind_code) { return TryRow(kind_code, 3); }
int TryTankMode4(int kind_code) { return TryRow(kind_code, 4); }
int TryTankMode5(int kind_code) { return TryRow(kind_code, 5); }

int ApplySceneKind(int kind_code) {
  if (const auto choice = ChooseTankMode(kind_code))
    TheSaverTankActions().SetTankSetLevel(choice->set_level);
  TryTankMode1(kind_code);
  TryTankMode2(kind_code);
  TryTankMode3(kind_code);
  TryTankMode4(kind_code);
  const int mode5 = TryTankMode5(kind_code);
  // The player of a built saver plays the aquarium edition from here on. In the editor a
  // project is an aquarium while it holds one: its tank sets the flag and clears it again
  // when it goes, so that a plain project opened after an aquarium builds a plain saver.
  const AppState& state = TheAppState();
  if (state.player_road || state.player_build || state.player_mode) TheAppState().aquarium = 1;
  return mode5;
}
