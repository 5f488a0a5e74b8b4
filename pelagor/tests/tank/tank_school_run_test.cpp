// A stepped-clock run of a full school of real fish with a fixed seed: after 10,000 frames
// every fish is inside the tank and nothing is NaN, and the same seed gives the same school.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/objects/camera.h"
#include "engine/objects/engine_context.h"
#include "saver/fish/fish.h"
#include "tests/support/offscreen_device.h"
#include "platform/clock.h"
#include "engine/scene/scene.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

class SchoolRunTest : public TankWorld {
 protected:
  void SetUp() override {
    TankWorld::SetUp();
    device_ = CreateOffscreenDevice(320, 240);
    ASSERT_EQ(device_.result, D3D_OK);
    TheEngineContext().device = device_.device.get();
    scene_.AddCamera(0);
    scene_.AddCamera(1);
    TheCurrentScene() = &scene_;
    // Real fish without a model: they swim and draw nothing.
    TheTankHooks().make_fish = [](int, const std::string&) {
      return std::unique_ptr<CFishInterface>(std::make_unique<CFish>());
    };
    for (int& f : g_tankOptions.fish) f = 0;
  }
  void TearDown() override {
    TankWorld::TearDown();
    TheCurrentScene() = nullptr;
    TheEngineContext().device = nullptr;
  }
  // Positions of a 30-fish school after the given frames from one seed.
  // The seed is the program clock's seconds, which the tank and the fish both read.
  std::vector<D3DXVECTOR3> Run(int frames, std::uint32_t seconds) {
    ManualClock clock(seconds * 1000u);
    SetMillisecondClock(&clock);
    LcgTankRandom random(1);
    ScopedTankRandom scoped(random);
    MakeTank();
    const int species[] = {2, 4, 5, 7, 8, 11, 16, 23, 28, 41};
    for (int i = 0; i < CAquariumTank::kMaxFish; ++i) tank->AddFish(species[i % 10]);
    EXPECT_EQ(tank->m_fishCount, CAquariumTank::kMaxFish);
    Frames(frames, 0.04f);
    std::vector<D3DXVECTOR3> out;
    for (int i = 0; i < CAquariumTank::kMaxFish; ++i) out.push_back(tank->Fish(i)->m_position);
    SetMillisecondClock(nullptr);
    return out;
  }

  OffscreenDevice device_;
  CScene scene_;
};

TEST_F(SchoolRunTest, TenThousandFramesKeepEveryFishInsideAndFinite) {
  const std::vector<D3DXVECTOR3> school = Run(10000, 12345);
  const int* box = g_tankState.extent;
  for (size_t i = 0; i < school.size(); ++i) {
    const D3DXVECTOR3& p = school[i];
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    EXPECT_GE(p.x, 0.0f) << i;
    EXPECT_LE(p.x, static_cast<float>(box[0])) << i;
    EXPECT_GE(p.y, 0.0f) << i;
    EXPECT_LE(p.y, static_cast<float>(box[1])) << i;
    EXPECT_GE(p.z, 0.0f) << i;
    EXPECT_LE(p.z, static_cast<float>(box[2])) << i;
    const CFish* f = tank->Fish(static_cast<int>(i))->GetFish();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::isfinite(f->m_speed.speed) && std::isfinite(f->m_frameHeading)) << i;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(f->m_model.m[r][c])) << i;
  }
  // The school keeps its distances: no two fish sit on the same spot.
  for (size_t i = 0; i < school.size(); ++i)
    for (size_t j = i + 1; j < school.size(); ++j) {
      const D3DXVECTOR3 d = school[i] - school[j];
      EXPECT_GT(d.x * d.x + d.y * d.y + d.z * d.z, 0.01f) << i << " " << j;
    }
}

TEST_F(SchoolRunTest, OneSeedGivesOneSchool) {
  const auto start = Run(0, 777);
  const auto a = Run(200, 777);
  const auto b = Run(200, 777);
  const auto c = Run(200, 778);
  int moved = 0;
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
    EXPECT_EQ(a[i].z, b[i].z) << i;
    differ += a[i].x != c[i].x;
    moved += a[i].x != start[i].x || a[i].z != start[i].z;
  }
  EXPECT_GT(differ, 0);
  EXPECT_EQ(moved, CAquariumTank::kMaxFish);  // every fish swims
}

}  // namespace
