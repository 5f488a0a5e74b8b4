// TankModeTable: the background row of each tank mode (172 bytes as stored): image mode,
// mirror and pan of the background view, and the row of the current tank mode. The
// in-memory row pointer of the stored form is kept as a 4-byte field written as 0; the
// current row is found from its index.
#pragma once

#include <cstddef>
#include <cstdint>

struct TankModeRow {
  std::int32_t imageMode;
  std::int32_t mirror;  // 1 = mirrored
  float panVelocity;
  float panPosition;
};
static_assert(sizeof(TankModeRow) == 16);

struct TankModeTable {
  static constexpr int kRows = 10;

  TankModeRow rows[kRows];
  std::uint32_t currentRowField;  // stored pointer slot, written as 0, ignored on reading
  std::int32_t currentRowIndex;
  std::int32_t reserved;

  // Every row (1, 0, 0, 1.0); current row 1.
  void SetDefaults();
  // With a tank mode other than 0, that mode's row becomes current.
  void SelectRow(int tankMode);
  TankModeRow& CurrentRow();
};
static_assert(sizeof(TankModeTable) == 172);
static_assert(offsetof(TankModeTable, currentRowIndex) == 164);
