// The move step: the box limits and the turns they give, the look-ahead that asks for the
// evasive pattern, the wander signal's limits near the floor and the top, and a long run of
// one fish in the tank with a fixed seed.
#include <gtest/gtest.h>

#include <cmath>

#include "saver/fish/fish_space_grid.h"
#include "tests/fish/fish_test_support.h"

namespace {

class FishMotionTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    BuildFishSpaceGrid();  // box (90, 35, 45)
  }
};

TEST_F(FishMotionTest, TheBoxPutsTheFishBackAndTurnsIt) {
  struct Case {
    const char* what;
    D3DXVECTOR3 pos;
    float heading, speed;
    D3DXVECTOR3 after;
    float headingAfter;
    bool energyCleared;
  };
  const Case cases[] = {
      {"past X - 1", {95, 17, 10}, 3.0f, 1.0f, {89, 17, 10}, 1.57f, true},
      {"below x = 1", {0.5f, 17, 10}, 3.0f, 1.0f, {1, 17, 10}, 4.71f, true},
      {"at the back, heading 0.2..1.7 grows", {45, 17, 44}, 1.0f, 2.0f, {45, 17, 42}, 1.01f, true},
      {"at the back, slow", {45, 17, 44}, 1.0f, 0.5f, {45, 17, 42}, 1.005f, true},
      {"at the back, heading 4.5..6.4 shrinks",
       {45, 17, 43},
       5.0f,
       3.0f,
       {45, 17, 42},
       4.99f,
       true},
      {"at the back, heading 3 stays", {45, 17, 44}, 3.0f, 2.0f, {45, 17, 42}, 3.0f, true},
      {"at the back, heading 1.7 stays", {45, 17, 44}, 1.7f, 2.0f, {45, 17, 42}, 1.7f, true},
      {"at the front", {45, 17, 0.2f}, 3.0f, 1.0f, {45, 17, 1}, 3.0f, true},
      {"at the top", {45, 36, 10}, 3.0f, 1.0f, {45, 34, 10}, 3.0f, true},
      {"at the floor", {45, -2, 10}, 3.0f, 1.0f, {45, 1, 10}, 3.0f, true},
      {"inside", {45, 17, 10}, 3.0f, 1.0f, {45, 17, 10}, 3.0f, false},
  };
  for (const Case& c : cases) {
    auto fish = MakeFish(1);
    fish->m_position = c.pos;
    fish->m_heading.heading = c.heading;
    fish->m_speed.speed = c.speed;
    fish->m_speed.energy = 1.0f;
    fish->m_motion->Move(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(fish->m_position.x, c.after.x) << c.what;
    EXPECT_FLOAT_EQ(fish->m_position.y, c.after.y) << c.what;
    EXPECT_FLOAT_EQ(fish->m_position.z, c.after.z) << c.what;
    EXPECT_NEAR(fish->m_heading.heading, c.headingAfter, 1e-5f) << c.what;
    EXPECT_EQ(fish->m_speed.energy == 0.0f, c.energyCleared) << c.what;
  }
}

TEST_F(FishMotionTest, ASideWallTurnsThePreviousHeadingToo) {
  auto fish = MakeFish(1);
  fish->m_position = {95, 17, 10};
  fish->m_heading.previousHeading = 2.0f;
  fish->m_motion->Move(0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(fish->m_heading.previousHeading, 1.57f);
}

TEST_F(FishMotionTest, AnObstacleWithinTwoProbesAsksForTheEvasivePattern) {
  struct Case {
    const char* what;
    D3DXVECTOR3 pos;
    float heading, pitch;
    int pending;
  };
  // Heading 0, pitch 0 looks along +y (the grid's y index); pitch turns the look to z.
  const Case cases[] = {
      {"open water", {45, 10, 10}, 0.0f, 0.0f, CFishMotion::kNoPattern},
      {"the top within 2 units", {45, 33, 10}, 0.0f, 0.0f, CFishMotion::kEvasivePattern},
      {"the top within 4 units", {45, 31, 10}, 0.0f, 0.0f, CFishMotion::kEvasivePattern},
      {"the top on the third probe", {45, 27, 10}, 0.0f, 0.0f, CFishMotion::kNoPattern},
      {"the plane z = 20 on the second probe",
       {45, 10, 18},
       0.0f,
       0.8f,
       CFishMotion::kEvasivePattern},
      {"the side wall, heading pi/2 looks to -x",
       {3, 10, 10},
       1.5707964f,
       0.0f,
       CFishMotion::kEvasivePattern},
      // No cell index is taken from a value that is not a number: the probe stops at once.
      {"a position that is not a number", {NAN, 10, 10}, 0.0f, 0.0f, CFishMotion::kEvasivePattern},
  };
  for (const Case& c : cases) {
    auto fish = MakeFish(1);
    fish->m_position = c.pos;
    fish->m_heading.heading = c.heading;
    fish->m_pitch.pitch = c.pitch;
    fish->m_motion->Move(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(fish->m_motion->m_pendingPattern, c.pending) << c.what;
  }
}

TEST_F(FishMotionTest, TheMoveAddsTheStepAfterTheBox) {
  auto fish = MakeFish(1);
  fish->m_position = {95, 17, 10};
  fish->m_motion->Move(0.5f, -0.25f, 2.0f);
  EXPECT_FLOAT_EQ(fish->m_position.x, 89.5f);
  EXPECT_FLOAT_EQ(fish->m_position.y, 16.75f);
  EXPECT_FLOAT_EQ(fish->m_position.z, 12.0f);
}

TEST_F(FishMotionTest, WanderNeverPointsOutOfTheFloorOrTheTop) {
  struct Case {
    float y;
    int sign;  // the sign every new tap must not have
  };
  for (const Case c : {Case{3.0f, -1}, Case{32.0f, +1}}) {
    auto fish = MakeFish(1);
    LastFrameDelta() = 0.5f;
    for (int i = 0; i < 400; ++i) {
      fish->m_position = {45, c.y, 10};
      fish->m_motion->m_wander.phase = 1.5f;
      fish->m_motion->Move(0.0f, 0.0f, 0.0f);
      const float tap = fish->m_motion->m_wander.taps[3];
      EXPECT_FALSE(c.sign < 0 ? tap < 0.0f : tap > 0.0f) << c.y << ": " << tap;
      EXPECT_GE(fish->m_motion->m_wanderSegment, 1.0f);
      EXPECT_LT(fish->m_motion->m_wanderSegment, 2.5f);
    }
  }
}

// One fish in the tank for many frames at 30 frames a second of a stepped clock: it stays in
// the swimming box, nothing becomes a NaN, and the same seed gives the same path.
D3DXVECTOR3 SwimFor(int steps, CFish& fish, bool& inside, bool& finite) {
  const int* box = g_tankState.extent;
  float time = 0.0f;
  inside = finite = true;
  for (int i = 0; i < steps; ++i) {
    LastFrameDelta() = 1.0f / 30.0f;
    time += 0.2f / 30.0f;
    fish.Render(time);
    const D3DXVECTOR3& p = fish.m_position;
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
             std::isfinite(fish.m_frameHeading) && std::isfinite(fish.m_frameSpeed);
    inside = inside && p.x >= 0.0f && p.x <= static_cast<float>(box[0]) && p.y >= 0.0f &&
             p.y <= static_cast<float>(box[1]) && p.z >= 0.0f && p.z <= static_cast<float>(box[2]);
  }
  return fish.m_position;
}

TEST_F(FishMotionTest, OneFishSwimsTenThousandFramesInsideTheBox) {
  for (int kind : {1, 2, 4, 6, 8}) {
    random_.Seed(99);
    clock_.Set(5'000'000);
    auto a = MakeFish(kind);
    bool inside = false, finite = false;
    const D3DXVECTOR3 end = SwimFor(10'000, *a, inside, finite);
    EXPECT_TRUE(inside) << "kind " << kind;
    EXPECT_TRUE(finite) << "kind " << kind;

    random_.Seed(99);
    clock_.Set(5'000'000);
    auto b = MakeFish(kind);
    const D3DXVECTOR3 again = SwimFor(10'000, *b, inside, finite);
    EXPECT_EQ(end.x, again.x) << "kind " << kind;
    EXPECT_EQ(end.y, again.y) << "kind " << kind;
    EXPECT_EQ(end.z, again.z) << "kind " << kind;
  }
}

}  // namespace

namespace {

class FishSwimTest : public FishMotionTest {};

TEST_F(FishSwimTest, TheControllersTickOnceAFrameAndThePhaseKeepsTheRemainder) {
  struct Case {
    const char* what;
    float lastTime, time, rate;
    float phaseAfter;  // k x b, less the periods a tick takes away
    bool ticks;
  };
  // Row 1 swims at life speed 1.0: k = the time step.
  const Case cases[] = {
      {"a short frame", 1.0f, 1.01f, 1.0f, 0.01f, false},
      {"time standing still takes k = 0.01", 1.0f, 1.0f, 2.0f, 0.02f, false},
      {"time going back takes k = 0.01", 1.0f, 0.5f, 2.0f, 0.02f, false},
      {"a negative rate is taken as 0.01", 1.0f, 3.0f, -5.0f, 0.02f, false},
      {"one period and a quarter", 1.0f, 1.0625f, 1.0f, 0.0125f, true},
      {"a long frame still ticks once", 1.0f, 11.02f, 1.0f, 0.02f, true},
  };
  for (const Case& c : cases) {
    auto fish = MakeFish(1);
    fish->Setup();
    fish->m_lastTime = c.lastTime;
    fish->m_phase = 0.0f;
    fish->m_motion->m_swim.rateOutput = c.rate;
    fish->m_velocity = {7, 7, 7};
    fish->Swim(c.time);
    EXPECT_NEAR(fish->m_phase, c.phaseAfter, 1e-3f) << c.what;
    EXPECT_LT(fish->m_phase, CFish::kPeriod) << c.what;
    EXPECT_FLOAT_EQ(fish->m_lastTime, c.time) << c.what;
    // One tick moves the sentinel velocity into the previous one; a second would replace it.
    EXPECT_EQ(fish->m_previousVelocity.x == 7.0f, c.ticks) << c.what;
    EXPECT_NEAR(fish->m_blend + fish->m_restBlend, 1.0f, 1e-6f);
  }
}

TEST_F(FishSwimTest, ThePitchFollowsTheSecondOldestWanderTap) {
  auto fish = MakeFish(1);
  fish->Setup();
  float* taps = fish->m_motion->m_wander.taps;
  taps[0] = -0.7f, taps[1] = 0.6f, taps[2] = -0.7f, taps[3] = -0.7f;
  fish->m_speed.speed = 7.0f;
  fish->m_pitch.pitch = 0.0f;
  LastFrameDelta() = 0.01f;  // no wander step in so short a frame
  fish->m_motion->m_wander.phase = 0.0f;
  fish->m_phase = 0.0f;
  fish->m_motion->m_swim.rateOutput = 1.0f;
  fish->m_lastTime = 10.0f;
  fish->Swim(10.05f);
  EXPECT_GT(fish->m_pitch.pitch, 0.0f);
}

}  // namespace
