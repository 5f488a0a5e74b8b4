/*
 * Holds the one grid of the process, fills it from the tank's extent and answers the look-ahead of
 * the fish. Before it is built all its cells are free, so the CFishMotion constructor builds it
 * ahead of any probe.
 */
#include "saver/fish/fish_space_grid.h"

#include <algorithm>

#include "saver/tankcore/tank_state.h"

FishSpaceGrid& TheFishSpaceGrid() {
  static FishSpaceGrid grid;
  return grid;
}

int FishSpaceGrid::Probe(int gx, int gy, int gz, float a, float b, float c,
                         const int box[3]) const {
  for (int n = 1; n <= 5; ++n) {
    // The doubling builds up over the passes: from x = 5 with a = 1 the probes read 7, 9, 13, 21,
    // 37, so a box of 20 stops the fourth.
    a *= 2.0f;
    b *= 2.0f;
    c *= 2.0f;
    const int x = CellOf(static_cast<float>(gx) + a);
    const int y = CellOf(static_cast<float>(gy) + b);
    const int z = CellOf(static_cast<float>(gz) + c);
    if (x < 1 || y < 1 || z < 1) return n;
    if (x >= box[0] || y >= box[1] || z >= box[2]) return n;
    if (Blocked(x, y, z)) return n;
  }
  return 5;
}

void BuildFishSpaceGrid() {
  FishSpaceGrid& grid = TheFishSpaceGrid();
  // An extent beyond the grid is cut to its last index, so X = 200 puts the wall at 120.
  const int X = std::clamp(g_tankState.extent[0], 0, FishSpaceGrid::kSizeX - 1);
  const int Y = std::clamp(g_tankState.extent[1], 0, FishSpaceGrid::kSizeY - 1);
  const int Z = std::clamp(g_tankState.extent[2], 0, FishSpaceGrid::kSizeZ - 1);
  for (int x = 0; x <= X; ++x) {
    for (int y = 0; y <= Y; ++y) {
      for (int z = 0; z <= Z; ++z) {
        const bool wall = z == 0 || z == Z || ((y == 0 || y == Y) && z < Z) || x == 0 || x == X;
        grid.Set(x, y, z, wall);
      }
    }
  }
  // This must follow the loop above, which would clear the plane again.
  for (int x = 0; x <= X; ++x) {
    for (int y = 0; y <= Y; ++y) grid.Set(x, y, FishSpaceGrid::kBlockedPlaneZ, true);
  }
  grid.built = true;
}
