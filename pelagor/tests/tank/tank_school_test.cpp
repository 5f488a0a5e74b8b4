// The fish table and the school step: adding fish by species and level, the 30-slot bound,
// the depth order of the draw list, the height tie-break and the vertical separation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "saver/tankcore/fish_table.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

struct P {
  float x, y, z;
};

// A fish that only holds a place and counts the tank's calls.
struct StubFish : CFishInterface {
  // The body assigns m_position itself, so the tests can rely on the fish's place whatever the
  // base constructor does with its argument.
  StubFish(float x, float y, float z, int* renders = nullptr)
      : CFishInterface(D3DXVECTOR3(x, y, z)), renders(renders) {
    m_position = D3DXVECTOR3(x, y, z);
  }
  HRESULT Render(float) override {
    if (renders) ++*renders;
    return 1;
  }
  // Each of these three calls returns its new count. The counts are positive, so as HRESULTs they
  // read as success codes, and a tank that tests for failure sees none. Index 0 counts destroy, 1
  // restore and 2 invalidate.
  HRESULT DestroyMesh() override { return ++calls[0]; }
  HRESULT RestoreMesh() override { return ++calls[1]; }
  HRESULT InvalidateMesh() override { return ++calls[2]; }
  int* renders;
  int calls[3] = {};
};

class SchoolTest : public TankWorld {
 protected:
  // The base SetUp must run first: it replaces the whole hook set, so hooks installed before it
  // would be lost. The selection is cleared afterwards because the default options already choose
  // a fish, and a test must start with none.
  void SetUp() override {
    TankWorld::SetUp();
    // Records the species and path of each request before handing out a stub, which lets a test
    // read what the tank asked for without any mesh being loaded.
    TheTankHooks().make_fish = [this](int species, const std::string& path) {
      made.push_back({species, path});
      return std::unique_ptr<CFishInterface>(std::make_unique<StubFish>(10, 10, 10));
    };
    TheTankHooks().fish_data_folder = [] { return std::string("/data/fish"); };
    for (int& f : g_tankOptions.fish) f = 0;
  }
  // The fish's y after n school steps of a tank holding the given fish.
  CAquariumTank& Place(std::initializer_list<P> fish) {
    // A new tank replaces the one from an earlier call, so a loop can call Place once per case.
    // Slots follow the order of the list, which matters wherever the tank treats the first of two
    // fish differently.
    MakeTank();
    int slot = 0;
    for (const P& f : fish) tank->PlaceFish(slot++, std::make_unique<StubFish>(f.x, f.y, f.z));
    return *tank;
  }
  float Y(int slot) const { return tank->Fish(slot)->m_position.y; }

  struct Made {
    int species;
    std::string path;
  };
  std::vector<Made> made;
};

TEST_F(SchoolTest, FishAreAddedFromTheSelectionWithinTheTankLevel) {
  const struct {
    int level;
    std::vector<int> selection;
    size_t added;
  } cases[] = {
      {3, {3, 0, 4}, 2},     // 0 adds nothing
      {2, {3, 4}, 1},        // species 4 is a level-3 species
      {3, {1, 1, 1}, 3},     // species 1 three times: three random fish
      {3, {99, -4, 43}, 0},  // slots without a record
  };
  for (const auto& c : cases) {
    made.clear();
    // Both the record and the selection must be emptied for each case. The first case leaves 4 in
    // entry 2 and the second writes only entries 0 and 1, so the old 4 would otherwise be offered
    // again.
    for (int& f : g_tankOptions.fish) f = 0;
    for (size_t i = 0; i < c.selection.size(); ++i) g_tankOptions.fish[i] = c.selection[i];
    player = true;  // the level comes from the scene kind in the player
    g_tankState.setLevel = c.level;
    MakeTank();
    // MakeTank runs no frame, so this single Update comes before the counts are read. The zero
    // step lets no time pass.
    Frames(1, 0.0f);
    EXPECT_EQ(made.size(), c.added) << c.level;
    EXPECT_EQ(tank->m_fishCount, static_cast<int>(c.added));
    for (const Made& m : made) {
      EXPECT_LE(SpeciesSlot(m.species)->level, c.level);
      // Species 1 is the random entry and must have been replaced by a real species, 2 or higher,
      // by the time make_fish is called. The selection {1, 1, 1} exercises this.
      EXPECT_GE(m.species, 2);
      EXPECT_EQ(m.path, "/data/fish/" + SpeciesSlot(m.species)->meshFile);
    }
  }
}

TEST_F(SchoolTest, ALevelOneTankShowsOnlyLevelOneSpecies) {
  player = true;
  g_tankState.setLevel = 1;
  g_tankOptions.fish[0] = 4;  // ignored at level 1
  MakeTank();
  Frames(1, 0.0f);
  // Without this stop an empty list would pass the loop below without a single check.
  ASSERT_FALSE(made.empty());
  for (const Made& m : made) EXPECT_EQ(SpeciesSlot(m.species)->level, 1);
}

TEST_F(SchoolTest, ThePlayerNeedsTheModelAndTheSkinInTheLoadedData) {
  player = true;
  // Reports just the percula skin as absent. The model percula.X still counts as present, so the
  // missing skin alone must keep species 4 out, while species 7 has both files and is made.
  TheTankHooks().in_loaded_data = [](const std::string& name) { return name != "percula.dds"; };
  g_tankOptions.fish[0] = 4;  // percula
  g_tankOptions.fish[1] = 7;  // lionfish
  MakeTank();
  Frames(1, 0.0f);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].species, 7);
}

TEST_F(SchoolTest, AddFishStopsAtThirtyFish) {
  MakeTank();
  int added = 0;
  // AddFish returns how many fish it added, so the sum over 40 calls is 30 and the last ten calls
  // contribute nothing.
  for (int i = 0; i < 40; ++i) added += tank->AddFish(4);
  EXPECT_EQ(added, CAquariumTank::kMaxFish);
  EXPECT_EQ(tank->m_fishCount, CAquariumTank::kMaxFish);
  // Before any school step the draw list is in slot order: entry i points at fish i.
  for (int i = 0; i < CAquariumTank::kMaxFish; ++i) EXPECT_EQ(tank->Fish(i), tank->DrawEntry(i));
}

TEST_F(SchoolTest, ATankWithoutFishOrWithAnUnknownModeRuns) {
  // The mode lives in the global state, not in the tank, so it is set before each new tank is
  // made. Modes 0 and 9 must end with the same extent[0] as mode 1.
  for (int mode : {1, 0, 9}) {
    g_tankState.mode = mode;
    MakeTank();
    Frames(5, 0.04f);
    EXPECT_EQ(tank->m_fishCount, 0);
    EXPECT_EQ(g_tankState.extent[0], 90);
  }
  g_tankState.mode = 5;
  MakeTank();
  Frames(1, 0.04f);
  Frames(1, 0.04f);
  EXPECT_EQ(g_tankState.extent[0], 115);
  EXPECT_EQ(g_tankState.extent[2], 35);
}

// A fish compared with itself would always be at equal height, and the tie-break would lower it by
// 0.01 a step, about 3 units over these 300 steps. The exact comparison catches even one such
// step.
TEST_F(SchoolTest, TheSelfPairNoLongerSinksAFish) {
  Place({{0, 20, 0}});
  for (int i = 0; i < 300; ++i) tank->StepSchool();
  EXPECT_EQ(Y(0), 20.0f);
}

TEST_F(SchoolTest, OfTwoFishAtOneHeightTheFirstSinks) {
  // Far apart, so only the tie-break acts.
  Place({{0, 20, 0}, {80, 20, 0}, {0, 30, 90}});
  // The tie is broken on one side only. Fish 0 drops from 20 to 19.99, fish 1 keeps its height,
  // and fish 2 at 30 shares its height with nobody.
  tank->StepSchool();
  EXPECT_FLOAT_EQ(Y(0), 19.99f);
  EXPECT_FLOAT_EQ(Y(1), 20.0f);
  EXPECT_FLOAT_EQ(Y(2), 30.0f);
}

// The first two cases swap which slot holds the lower fish, so the direction must follow height
// and not slot order. The cases marked 0 need the height to be exactly unchanged, since the sign
// of even a tiny difference is not 0.
TEST_F(SchoolTest, NeighboursPushEachOtherApartVertically) {
  const struct {
    const char* what;
    P a, b;
    int dyA, dyB;  // signs of the changes: +1 up, -1 down, 0 none
  } cases[] = {
      {"close pair", {0, 20, 0}, {5, 18, 0}, 1, -1},
      {"close pair, the lower first", {0, 18, 0}, {0, 20, 5}, -1, 1},
      {"40 apart", {0, 20, 0}, {40, 18, 0}, 0, 0},
      {"8 apart in height", {0, 20, 0}, {1, 12, 0}, 0, 0},
      {"beyond the shrinking limit", {0, 20, 0}, {30, 17, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    Place({c.a, c.b});
    tank->StepSchool();
    const float da = Y(0) - c.a.y;
    const float db = Y(1) - c.b.y;
    // The difference of the two comparisons gives the sign: a change of -0.05 gives 0 - 1 = -1.
    EXPECT_EQ((da > 0) - (da < 0), c.dyA) << c.what << " " << da;
    EXPECT_EQ((db > 0) - (db < 0), c.dyB) << c.what << " " << db;
    // Each of the two pushes of a pair moves a fish by at most 0.051 x 1.3.
    EXPECT_LE(std::fabs(da), 2 * 0.051f * 1.3f) << c.what;
  }
}

TEST_F(SchoolTest, NearTheFloorTheUpperFishTakesThePush) {
  // The same pair above the floor and with its lower fish below 2: the upper fish rises more.
  for (bool lowerFirst : {true, false}) {
    // Both entries use a pair 2 apart in height and 1 apart in x, so only the distance to the
    // floor differs. Braced initialisers run from left to right, and each lambda reads its result
    // before the next Place replaces the tank.
    const float rise[2] = {[&] {
                             Place(lowerFirst ? std::initializer_list<P>{{0, 11, 0}, {1, 13, 0}}
                                              : std::initializer_list<P>{{1, 13, 0}, {0, 11, 0}});
                             tank->StepSchool();
                             return Y(lowerFirst ? 1 : 0) - 13.0f;
                           }(),
                           [&] {
                             Place(lowerFirst ? std::initializer_list<P>{{0, 1, 0}, {1, 3, 0}}
                                              : std::initializer_list<P>{{1, 3, 0}, {0, 1, 0}});
                             tank->StepSchool();
                             return Y(lowerFirst ? 1 : 0) - 3.0f;
                           }()};
    EXPECT_GT(rise[0], 0.0f) << lowerFirst;
    EXPECT_GT(rise[1], rise[0]) << lowerFirst;
  }
}

// Depth is z = slot, so the list starts near-first, the reverse of the wanted order. The wide
// spacing in x and y keeps the fish out of each other's reach. Entries 28 and 29 hold the two
// largest depths and would move to the front if the sort took them in.
TEST_F(SchoolTest, TheDrawListConvergesToFarFirstAndLeavesTheLastTwoAlone) {
  MakeTank();
  for (int i = 0; i < CAquariumTank::kMaxFish; ++i)
    tank->PlaceFish(
        i, std::make_unique<StubFish>(i * 100.0f, 1000.0f + i * 50.0f, static_cast<float>(i)));
  CFishInterface* last[2] = {tank->DrawEntry(28), tank->DrawEntry(29)};
  // One step need not finish the sort, so the test allows 30 before it checks the order.
  for (int step = 0; step < 30; ++step) tank->StepSchool();
  for (int i = 0; i + 1 < CAquariumTank::kSortedEntries; ++i)
    EXPECT_GE(tank->DrawEntry(i)->m_position.z, tank->DrawEntry(i + 1)->m_position.z) << i;
  EXPECT_EQ(tank->DrawEntry(28), last[0]);
  EXPECT_EQ(tank->DrawEntry(29), last[1]);
}

TEST_F(SchoolTest, DeviceCallsReachEveryFish) {
  MakeTank();
  for (int i = 0; i < 3; ++i) tank->PlaceFish(i, std::make_unique<StubFish>(0, 0, 0));
  tank->InvalidateFishMeshes();
  tank->RestoreFishMeshes();
  tank->DestroyFishMeshes();
  for (int i = 0; i < 3; ++i) {
    // The cast is valid because PlaceFish put only stubs in these slots. Each count must be
    // exactly 1, so a call that reached a fish twice would fail too.
    const auto* f = static_cast<StubFish*>(tank->Fish(i));
    EXPECT_EQ(f->calls[0], 1);
    EXPECT_EQ(f->calls[1], 1);
    EXPECT_EQ(f->calls[2], 1);
  }
}

}  // namespace
