// The camera sway's view of the saver: the tank-mode table's current row, the cursor on the
// screen and the tank's background view (through the saver's tank table). Without a tank
// there is no row, and the sway stays at rest.
#pragma once

#include "saver/app/camera_sway.h"

struct TankModeRow;

// The sway's pan position after its last tick (0 ... 1), which the background view pans to.
float& SaverPanPosition();

class SaverSwayHost : public SwayHost {
 public:
  Row* CurrentRow() override;
  int TankMode() override;
  Point CursorPosition() override;
  void SetCursorPosition(float x, float y) override;
  bool MirroredView() override;
  float FieldOfViewMode0() override;
  float FieldOfViewMode3() override;
  int ImageMode() override;
  void Pan(float position) override;

  // Writes what the last tick changed in the row back into the tank-mode table.
  void StoreRow();

 private:
  TankModeRow* table_row_ = nullptr;
  Row row_;
  Row taken_;
};
