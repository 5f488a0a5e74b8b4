// Defaults and row choice of the tank-mode table.
#include "saver/tanksettings/tank_mode_table.h"

void TankModeTable::SetDefaults() {
  for (TankModeRow& row : rows) row = {1, 0, 0.0f, 1.0f};
  currentRowField = 0;
  currentRowIndex = 1;
}

void TankModeTable::SelectRow(int tankMode) {
  // Mode 0 and modes from 10 up keep the row already current.
  if (tankMode > 0 && tankMode < kRows) currentRowIndex = tankMode;
}

TankModeRow& TankModeTable::CurrentRow() {
  // A loaded index is unchecked, so 12, say, falls back to row 1.
  const int index = currentRowIndex >= 0 && currentRowIndex < kRows ? currentRowIndex : 1;
  return rows[index];
}
