// The fish space grid: the walls and the blocked plane of a built box, and the look-ahead's
// stop rules, with starts and boxes outside the grid read safely.
#include <gtest/gtest.h>

#include <climits>

#include "saver/fish/fish_space_grid.h"
#include "saver/tankcore/tank_state.h"

namespace {

class FishSpaceGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTankState(); }
  void TearDown() override { ResetTankState(); }
};

TEST_F(FishSpaceGridTest, BuildBlocksTheWallsAndThePlaneZ20) {
  FishSpaceGrid& grid = TheFishSpaceGrid();
  grid.Set(100, 10, 10, true);  // outside the box: the build leaves it alone
  grid.Set(40, 10, 10, true);   // inside: cleared
  g_tankState.extent[0] = 90;
  g_tankState.extent[1] = 35;
  g_tankState.extent[2] = 45;
  BuildFishSpaceGrid();
  EXPECT_TRUE(grid.built);
  struct Case {
    int x, y, z;
    bool blocked;
  };
  const Case cases[] = {
      {40, 10, 10, false}, {1, 1, 1, false},    {89, 34, 44, false}, {0, 10, 10, true},
      {90, 10, 10, true},  {40, 0, 10, true},   {40, 35, 10, true},  {40, 10, 0, true},
      {40, 10, 45, true},  {40, 10, 20, true},  {89, 34, 20, true},  {40, 10, 19, false},
      {40, 10, 21, false}, {100, 10, 10, true}, {40, 35, 45, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.Blocked(c.x, c.y, c.z), c.blocked) << c.x << "," << c.y << "," << c.z;
  }
}

TEST_F(FishSpaceGridTest, BoxesLargerThanTheGridBuildOnlyInsideIt) {
  g_tankState.extent[0] = 500;
  g_tankState.extent[1] = 100;
  g_tankState.extent[2] = 100;
  BuildFishSpaceGrid();  // the address sanitizer sees any write past the cells
  const FishSpaceGrid& grid = TheFishSpaceGrid();
  EXPECT_TRUE(grid.Blocked(FishSpaceGrid::kSizeX - 1, 10, 10));
  EXPECT_FALSE(grid.Blocked(FishSpaceGrid::kSizeX, 10, 10));  // outside reads free
  EXPECT_FALSE(grid.Blocked(-1, -1, -1));
}

TEST_F(FishSpaceGridTest, ProbeStopsAtBlockedCellsAndTheBoxLimits) {
  g_tankState.extent[0] = 90;
  g_tankState.extent[1] = 35;
  g_tankState.extent[2] = 45;
  BuildFishSpaceGrid();
  const FishSpaceGrid& grid = TheFishSpaceGrid();
  struct Case {
    const char* what;
    int x, y, z;
    float a, b, c;
    int box[3];
    int probes;
  };
  const Case cases[] = {
      {"open water", 45, 17, 10, 1, 0, 0, {90, 35, 45}, 5},
      {"probes at 2, 4, 8, 16 skip over the plane z = 20", 45, 17, 10, 0, 0, 1, {90, 35, 45}, 5},
      {"second probe on the plane z = 20", 45, 17, 16, 0, 0, 1, {90, 35, 45}, 2},
      {"first probe on the plane z = 20", 45, 17, 18, 0, 0, 1, {90, 35, 45}, 1},
      {"x reaches X", 88, 17, 10, 1, 0, 0, {90, 35, 45}, 1},
      {"y reaches Y on the third probe", 45, 27, 10, 0, 1, 0, {90, 35, 45}, 3},
      {"index below 1", 4, 17, 10, -1, 0, 0, {90, 35, 45}, 2},
      {"a start below the grid", -5, 10, 10, 1, 0, 0, {90, 35, 45}, 1},
      {"a start beyond the grid", 400, 10, 10, -1, 0, 0, {90, 35, 45}, 1},
      {"a start far below the grid", -100000, -100000, -100000, 1, 1, 1, {90, 35, 45}, 1},
      // A box wider than the grid: the cells past x = 120 are outside the grid and free.
      {"cells outside the grid are free", 119, 10, 10, 1, 0, 0, {500, 35, 45}, 5},
      {"huge start inside a huge box", 100000, 10, 10, 1, 0, 0, {1 << 30, 35, 45}, 5},
      {"a start at the int limit",
       INT_MAX,
       INT_MAX,
       INT_MAX,
       1,
       1,
       1,
       {INT_MAX, INT_MAX, INT_MAX},
       1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.Probe(c.x, c.y, c.z, c.a, c.b, c.c, c.box), c.probes) << c.what;
  }
}

}  // namespace
