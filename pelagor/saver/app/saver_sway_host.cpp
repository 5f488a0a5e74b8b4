/*
 * Connects the sway code to the tank mode table, the cursor and the tank. CurrentRow hands out a
 * copy of the current row, and StoreRow writes back what changed in it, so the two calls belong
 * together in that order. Without a tank CurrentRow returns null and StoreRow does nothing.
 */
#include "saver/app/saver_sway_host.h"

#include <QCursor>
#include <QPoint>

#include "saver/app/saver_tank_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

float& SaverPanPosition() {
  static float position = 0.0f;
  return position;
}

SwayHost::Row* SaverSwayHost::CurrentRow() {
  table_row_ = nullptr;
  if (!TheSaverTankActions().HasTank()) return nullptr;
  g_tankModeTable.SelectRow(TankHooks().TankMode());
  table_row_ = &g_tankModeTable.CurrentRow();
  row_.pan_velocity = table_row_->panVelocity;
  row_.pan_position = table_row_->panPosition;
  // Keeps the values as handed out, for StoreRow to compare with. If the position alone went from
  // 2 to 3, the velocity in the table is left untouched.
  taken_ = row_;
  return &row_;
}

void SaverSwayHost::StoreRow() {
  if (!table_row_) return;
  // Only what the tick wrote: the table may have been loaded anew meanwhile.
  if (row_.pan_velocity != taken_.pan_velocity) table_row_->panVelocity = row_.pan_velocity;
  if (row_.pan_position != taken_.pan_position) table_row_->panPosition = row_.pan_position;
  // Dropped after use, so a second call without a new CurrentRow writes nothing.
  table_row_ = nullptr;
}

int SaverSwayHost::TankMode() { return TankHooks().TankMode(); }

SwayHost::Point SaverSwayHost::CursorPosition() {
  const QPoint p = QCursor::pos();
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

void SaverSwayHost::SetCursorPosition(float x, float y) {
  QCursor::setPos(static_cast<int>(x), static_cast<int>(y));
}

bool SaverSwayHost::MirroredView() { return g_tankModeTable.CurrentRow().mirror == 1; }

float SaverSwayHost::FieldOfViewMode0() { return TheSaverTankActions().CameraOneFieldOfView(0); }

float SaverSwayHost::FieldOfViewMode3() { return TheSaverTankActions().CameraOneFieldOfView(3); }

int SaverSwayHost::ImageMode() { return TheSaverTankActions().ImageMode(); }

void SaverSwayHost::Pan(float position) {
  // Kept here too, so SaverPanPosition gives the last position passed on.
  SaverPanPosition() = position;
  TheSaverTankActions().Pan(position);
}
