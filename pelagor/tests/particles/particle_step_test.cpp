// The emitter on a stepped clock: emission, flight, death, colours and sizes over life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/frame.h"
#include "engine/particles/particle_system.h"
#include "tests/particles/particle_test_support.h"

namespace {

class ParticleStep : public ParticleTest {};

TEST_F(ParticleStep, EmitsThroughTheAccumulator) {
  CParticleSystem s;
  ASSERT_EQ(s.EmissionRate(CParticleSystem::kReadOnly), 150);
  struct Expected {
    int alive;        // particles in the pool after the step
    int liveCount;    // survivors of the step's update
    float remainder;  // what the accumulator keeps
  };
  const Expected steps[] = {{1, 0, 0.8f}, {3, 1, 0.6f}, {5, 3, 0.4f}, {7, 5, 0.2f}};
  for (const Expected& e : steps) {
    s.Step(0.01f);
    EXPECT_EQ(Alive(s), e.alive);
    EXPECT_EQ(s.m_liveCount, e.liveCount);
    EXPECT_NEAR(s.m_accumulator, e.remainder, 1e-5f);
  }
  // Births fill the first dead slots from slot 0.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(s.Particle(i).Alive()) << i;
  EXPECT_FALSE(s.Particle(7).Alive());
}

TEST_F(ParticleStep, FlightFollowsSpeedAndGravity) {
  CParticleSystem s;
  s.StartGravity(1.0f);  // direction (0, 1, 0): positive strength pulls down
  s.EndGravity(1.0f);
  const float dt = 0.01f;
  s.Step(dt);  // particle 0 is born at the emitter
  const CParticle& p = s.Particle(0);
  EXPECT_FLOAT_EQ(p.position.y, 0.0f);
  EXPECT_FLOAT_EQ(p.gravity.y, 9.8f);
  EXPECT_FLOAT_EQ(p.gravityRate.y, 0.0f);
  const int updates = 20;
  for (int i = 0; i < updates; ++i) s.Step(dt);
  // y after n updates: dt x sum of (20 - i x dt x 9.8 x 9.8) for i < n.
  const double n = updates;
  const double expected = dt * (20.0 * n - dt * 9.8 * 9.8 * n * (n - 1.0) / 2.0);
  EXPECT_NEAR(p.position.y, expected, 1e-3);
  EXPECT_NEAR(p.velocity.y, 20.0 - n * dt * 96.04, 1e-3);
  // A spread of 0.01 degrees keeps the particles on the emitter's y axis.
  EXPECT_LT(std::fabs(p.position.x), 1e-3f);
  EXPECT_LT(std::fabs(p.position.z), 1e-3f);
  EXPECT_NEAR(p.age, 0.2f, 1e-5f);
}

TEST_F(ParticleStep, CloudReachesASteadyCountAndDrainsWhenHeld) {
  CParticleSystem s;
  int most = 0;
  for (int i = 0; i < 300; ++i) {
    s.Step(0.01f);
    most = std::max(most, s.m_liveCount);
  }
  // 1.8 births per step, each living about 49 updates.
  EXPECT_GE(s.m_liveCount, 85);
  EXPECT_LE(most, 92);
  // With emission held the accumulator grows and the cloud dies out within one lifetime.
  s.m_holdEmission = 1;
  const float before = s.m_accumulator;
  for (int i = 0; i < 51; ++i) s.Step(0.01f);
  EXPECT_EQ(Alive(s), 0);
  EXPECT_NEAR(s.m_accumulator, before + 51 * 1.8f, 1e-2f);
}

TEST_F(ParticleStep, EmitsFromTheOwnersPlaceAndTurnsWithIt) {
  CFrame owner("owner");
  owner.m_transform.m_scale = D3DXVECTOR3(1.0f, 2.0f, 1.0f);
  // A quarter turn about z, then a move to (5, 0, 0): the emitter's up becomes -x.
  D3DXMATRIX world;
  D3DXMatrixRotationZ(&world, 1.5707964f);
  world._41 = 5.0f;
  owner.m_combined = world;
  CParticleSystem s;
  s.SetOwner(&owner);
  s.Step(0.01f);
  const CParticle& p = s.Particle(0);
  ASSERT_TRUE(p.Alive());
  EXPECT_NEAR(p.position.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.x, -40.0f, 1e-2f);  // speed 20 x scale 2 along the turned axis
  EXPECT_NEAR(p.velocity.y, 0.0f, 1e-2f);
  EXPECT_NEAR(s.m_emitter.x, 5.0f, 1e-6f);

  // Tank mode 5 puts the emitter at the origin; the emitter-position hold keeps it.
  TheEngineContext().hooks.tank_mode = [] { return 5; };
  CParticleSystem t;
  t.SetOwner(&owner);
  t.Step(0.01f);
  EXPECT_FLOAT_EQ(t.m_emitter.x, 0.0f);
  TheEngineContext().hooks.tank_mode = [] { return 0; };
  t.m_holdEmitterPosition = 1;
  t.Step(0.01f);
  EXPECT_FLOAT_EQ(t.m_emitter.x, 0.0f);
}

TEST_F(ParticleStep, DiesAboveTheTanksHeightLimitWhateverItsAge) {
  struct Case {
    int tankMode;
    float y;
    bool survives;
  };
  const Case cases[] = {{0, 55.5f, false}, {0, 54.5f, true}, {1, 42.5f, false}, {3, 42.5f, false},
                        {2, 42.5f, true},  {5, 55.5f, true}, {5, 65.5f, false}};
  for (const Case& c : cases) {
    TheEngineContext().hooks.tank_mode = [&c] { return c.tankMode; };
    CParticleSystem s;
    s.m_holdEmission = 1;
    CParticle& p = s.Particle(0);
    p.age = 0.0f;
    p.lifetime = 10.0f;
    p.position = {0.0f, c.y, 0.0f};
    s.Step(0.01f);
    EXPECT_EQ(p.Alive(), c.survives) << "mode " << c.tankMode << " y " << c.y;
  }
}

TEST_F(ParticleStep, ColoursAndSizesMoveThroughTheMiddleValues) {
  CParticleSystem s;
  const float start[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const float middle[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  const float end[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  s.StartColor(start);
  s.MiddleColor(middle);
  s.EndColor(end);
  s.StartSize(0.0f);
  s.MiddleSize(1.0f);
  s.EndSize(0.0f);
  s.Lifetime(1.0f);
  s.EmissionRate(1.0f);
  s.Step(1.0f);  // one particle, lifetime 1
  s.m_holdEmission = 1;
  const CParticle& p = s.Particle(0);
  for (int i = 0; i < 50; ++i) s.Step(0.01f);
  EXPECT_NEAR(p.color.r, 0.0f, 1e-4f);
  EXPECT_NEAR(p.color.g, 1.0f, 1e-4f);
  EXPECT_NEAR(p.size, 1.0f, 1e-4f);
  for (int i = 0; i < 49; ++i) s.Step(0.01f);
  ASSERT_TRUE(p.Alive());
  EXPECT_NEAR(p.color.b, 0.98f, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.02f, 1e-3f);
  EXPECT_NEAR(p.size, 0.02f, 1e-3f);
}

TEST_F(ParticleStep, EndSizeFourKeepsEveryParticlesBirthSize) {
  CParticleSystem s;
  s.EndSize(4.0f);
  s.StartSize(3.0f);
  s.SizeVariability(1.0f);
  for (int i = 0; i < 20; ++i) s.Step(0.01f);
  EXPECT_FLOAT_EQ(s.m_startSize, 0.2f);
  EXPECT_FLOAT_EQ(s.m_sizeVariability, 0.2f);
  float birth[CParticleSystem::kPoolSize];
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) birth[i] = s.Particle(i).size;
  s.m_holdEmission = 1;
  for (int i = 0; i < 10; ++i) s.Step(0.01f);
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) {
    const CParticle& p = s.Particle(i);
    if (!p.Alive()) continue;
    EXPECT_EQ(p.size, birth[i]);
    EXPECT_GE(p.size, 0.0f);
    EXPECT_LE(p.size, 0.4f);
  }
}

TEST_F(ParticleStep, ColourVariabilityReachesTheWholeRangeClamped) {
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  CParticleSystem t;
  t.StartColor(grey);
  t.ColorVariability(1.0f);
  t.EmissionRate(1000.0f);
  t.Step(0.5f);  // 600 newborns with their birth colours
  float lo = 1.0f, hi = 0.0f;
  int seen = 0;
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) {
    const CParticle& p = t.Particle(i);
    if (!p.Alive()) continue;
    ++seen;
    for (float c : {p.color.r, p.color.g, p.color.b}) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LE(c, 1.0f);
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    }
    EXPECT_FLOAT_EQ(p.color.a, 1.0f);  // no alpha variability
  }
  EXPECT_EQ(seen, 600);
  EXPECT_LT(lo, 0.05f);
  EXPECT_GT(hi, 0.95f);
}

// The box offset is centred on the emitter: each axis spans -box ... box.
TEST_F(ParticleStep, EmitterBoxIsCentredOnTheEmitter) {
  CParticleSystem s;
  s.m_boxSize = {1.0f, 2.0f, 3.0f};
  s.Speed(0.0f);
  s.Lifetime(10.0f);
  for (int i = 0; i < 300; ++i) s.Step(0.01f);
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) {
    const CParticle& p = s.Particle(i);
    if (!p.Alive()) continue;
    const float v[3] = {p.position.x, p.position.y, p.position.z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], v[a]);
      hi[a] = std::max(hi[a], v[a]);
      sum[a] += v[a];
    }
    ++n;
  }
  ASSERT_GT(n, 500);
  const float box[3] = {1.0f, 2.0f, 3.0f};
  for (int a = 0; a < 3; ++a) {
    EXPECT_GE(lo[a], -box[a]) << a;
    EXPECT_LE(hi[a], box[a]) << a;
    EXPECT_LT(lo[a], -0.8f * box[a]) << a;
    EXPECT_GT(hi[a], 0.8f * box[a]) << a;
    EXPECT_NEAR(sum[a] / n, 0.0, 0.1 * box[a]) << a;
  }
}

TEST_F(ParticleStep, AFullPoolEmitsNothingAndKeepsOnlyTheFraction) {
  CParticleSystem s;
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) {
    CParticle& p = s.Particle(i);
    p.age = 0.0f;
    p.lifetime = 10.0f;
  }
  s.m_accumulator = 0.3f;
  s.Step(0.01f);  // 0.3 + 1.8 = 2.1: two wanted, none free
  EXPECT_EQ(s.m_liveCount, CParticleSystem::kPoolSize);
  EXPECT_NEAR(s.m_accumulator, 0.1f, 1e-5f);
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i)
    EXPECT_NEAR(s.Particle(i).age, 0.01f, 1e-6f) << i;

  s.KillAll();
  EXPECT_EQ(Alive(s), 0);
  EXPECT_FLOAT_EQ(s.Speed(CParticleSystem::kReadOnly), 20.0f);
}

}  // namespace
