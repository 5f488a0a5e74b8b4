// FishSpaceGrid: the process-wide occupancy grid of the tank box that the fish look ahead
// in. One byte a cell (1 blocked, 0 free) at x x 2501 + y x 61 + z, room for x 0..120,
// y 0..40, z 0..60. The walls of the swimming box and the plane z = 20 are blocked; the
// editor paints obstacles into the plane z = 15.
#pragma once

#include <array>
#include <cstdint>

struct FishSpaceGrid {
  static constexpr int kStrideX = 2501;
  static constexpr int kStrideY = 61;
  static constexpr int kSizeX = 121;                // x 0..120
  static constexpr int kSizeY = 41;                 // y 0..40
  static constexpr int kSizeZ = 61;                 // z 0..60
  static constexpr int kCells = kSizeX * kStrideX;  // 302,621 bytes
  static constexpr int kBlockedPlaneZ = 20;
  static constexpr int kPaintedPlaneZ = 15;

  // True when (x, y, z) is a cell of the grid.
  static bool Inside(int x, int y, int z) {
    return x >= 0 && x < kSizeX && y >= 0 && y < kSizeY && z >= 0 && z < kSizeZ;
  }
  // A cell outside the grid reads as free; setting it does nothing.
  bool Blocked(int x, int y, int z) const {
    return Inside(x, y, z) && cells[x * kStrideX + y * kStrideY + z] != 0;
  }
  void Set(int x, int y, int z, bool blocked) {
    if (Inside(x, y, z)) cells[x * kStrideX + y * kStrideY + z] = blocked ? 1 : 0;
  }

  // The cell index of a coordinate: its integer part, or -1 (below every box) for values
  // that are not numbers or lie beyond a billion cells.
  static int CellOf(float v) { return v > -1e9f && v < 1e9f ? static_cast<int>(v) : -1; }

  // The look-ahead from cell (gx, gy, gz) along (a, b, c): five probes at 2, 4, 8, 16 and
  // 32 times the direction (b moves y, c moves z). It stops at the first probe whose cell
  // has an index below 1 or reaches the box (X, Y, Z), or is blocked; the limits are tested
  // before the cell is read, and a cell outside the grid is free. Returns the number of
  // the probe it stopped at, 5 when none stopped it.
  int Probe(int gx, int gy, int gz, float a, float b, float c, const int box[3]) const;

  std::array<std::uint8_t, kCells> cells{};
  int cellSize = 1;  // tank units per cell; nothing changes it
  bool built = false;
};

// The one grid of the process.
FishSpaceGrid& TheFishSpaceGrid();

// Rebuilds the grid from the swimming box in effect (TankState::extent, each limited to the
// grid): clears the cells of the box, blocks its walls and the plane z = 20, and marks the
// grid built.
void BuildFishSpaceGrid();
