// The emitter's accessors, the keys they record and the tracks that steer the step.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/scene/frame.h"
#include "engine/storage/key_list.h"
#include "engine/particles/particle_system.h"
#include "tests/particles/particle_test_support.h"

namespace {

// Checks how a particle system's accessors, its key tracks and its step work together. An accessor
// returns the current value when given its read marker and otherwise stores the new one; while
// recording is on, a change to a keyed value also leaves a key at scene time multiplied by the
// owner's rate. Stepping goes the other way and loads the tracks into the live fields when the
// scene time has changed. The key counts show both that the right track was written and that no
// other was.
class ParticleParams : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    owner_.m_transform.m_rate = 10.0f;
    system_.SetOwner(&owner_);
  }
  // Keys() can be null, which counts as zero keys here.
  int KeyCount(CKeyTrack& track) { return track.Keys() ? track.Keys()->Count() : 0; }
  int AllKeys() {
    int n = 0;
    for (int i = 0; i < CParticleSystem::kTrackCount; ++i) n += KeyCount(*system_.TrackAt(i));
    return n;
  }

  // Declared before the system that points to it, so it is destroyed after that system.
  CFrame owner_{"owner"};
  CParticleSystem system_;
};

TEST_F(ParticleParams, ReadMarkerChangesAndRecordsNothing) {
  // Recording is on so that a read which wrongly counted as a change would leave a key behind.
  SetAnimationRecording(true);
  CParticleSystem& s = system_;
  using Accessor = std::function<float(float)>;
  const std::pair<const char*, Accessor> accessors[] = {
      {"Speed", [&](float v) { return s.Speed(v); }},
      {"Spread", [&](float v) { return s.Spread(v); }},
      {"EmissionRate", [&](float v) { return static_cast<float>(s.EmissionRate(v)); }},
      {"StartSize", [&](float v) { return s.StartSize(v); }},
      {"MiddleSize", [&](float v) { return s.MiddleSize(v); }},
      {"EndSize", [&](float v) { return s.EndSize(v); }},
      {"Lifetime", [&](float v) { return s.Lifetime(v); }},
      {"StartGravity", [&](float v) { return s.StartGravity(v); }},
      {"EndGravity", [&](float v) { return s.EndGravity(v); }},
      {"SpeedVariability", [&](float v) { return s.SpeedVariability(v); }},
      {"SizeVariability", [&](float v) { return s.SizeVariability(v); }},
      {"LifetimeVariability", [&](float v) { return s.LifetimeVariability(v); }},
      {"GravityVariability", [&](float v) { return s.GravityVariability(v); }},
      {"ColorVariability", [&](float v) { return s.ColorVariability(v); }},
      {"AlphaVariability", [&](float v) { return s.AlphaVariability(v); }}};
  std::uint8_t before[CParticleSystem::kBlockSize], after[CParticleSystem::kBlockSize];
  s.WriteBlock(before);
  for (const auto& [name, accessor] : accessors) {
    const float current = accessor(CParticleSystem::kReadOnly);
    EXPECT_NE(current, CParticleSystem::kReadOnly) << name;
    s.WriteBlock(after);
    // Comparing the whole block also catches an accessor that writes to some other stored field.
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before)) << name;
  }
  // Colour and direction accessors take pointers, and null is their read marker.
  EXPECT_EQ(s.StartColor(nullptr).g, 0.5f);
  EXPECT_EQ(s.EndGravityDirection(nullptr).y, 1.0f);
  EXPECT_EQ(AllKeys(), 0);
}

TEST_F(ParticleParams, EmissionRateKeepsTheIntegerAndRecordsHundredths) {
  SetAnimationRecording(true);
  TheEngineContext().frame.time = 2.55f;  // key frame 25 at the owner's rate 10
  EXPECT_EQ(system_.EmissionRate(12.7f), 12);
  ASSERT_EQ(KeyCount(system_.m_rateTrack), 1);
  // The stored rate is cut to 12, but the key keeps the fraction: 12.7 x 100 = 1270.
  EXPECT_FLOAT_EQ(system_.m_rateTrack.EvaluateLinear(25.0f), 1270.0f);
  EXPECT_EQ(system_.m_rateTrack.LastKeyFrame(), 25);
  // The same whole rate again records nothing; a new fraction does.
  EXPECT_EQ(system_.EmissionRate(12.0f), 12);
  EXPECT_EQ(KeyCount(system_.m_rateTrack), 1);
  TheEngineContext().frame.time = 3.0f;
  // The change check uses the value as passed: 12.5 differs from the stored 12, although it is cut
  // to 12 as well. The later time gives key 30, so a second key appears.
  system_.EmissionRate(12.5f);
  EXPECT_EQ(KeyCount(system_.m_rateTrack), 2);
}

TEST_F(ParticleParams, SettersRecordOnlyWhileRecordingAndOnChange) {
  system_.Speed(30.0f);
  EXPECT_EQ(AllKeys(), 0);
  EXPECT_FLOAT_EQ(system_.Speed(CParticleSystem::kReadOnly), 30.0f);

  SetAnimationRecording(true);
  TheEngineContext().frame.time = 1.0f;
  system_.Speed(30.0f);  // unchanged
  EXPECT_EQ(KeyCount(system_.m_speedTrack), 0);
  system_.Speed(40.0f);
  EXPECT_EQ(KeyCount(system_.m_speedTrack), 1);
  EXPECT_EQ(system_.m_speedTrack.LastKeyFrame(), 10);
  system_.SpeedVariability(5.0f);  // not keyed
  EXPECT_EQ(AllKeys(), 1);

  // Gravity setters recompute both vectors and record the one they changed.
  system_.StartGravity(2.0f);
  EXPECT_FLOAT_EQ(system_.m_startGravityVector.y, 2.0f);
  const float sideways[3] = {1.0f, 0.0f, 0.0f};
  system_.EndGravity(3.0f);
  // Strength 3 was first recorded along y at key 10. Turning the direction replaces that key at
  // the same time, so the count stays at 1 and the value read back points along x.
  system_.EndGravityDirection(sideways);
  EXPECT_FLOAT_EQ(system_.m_endGravityVector.x, 3.0f);
  EXPECT_FLOAT_EQ(system_.m_endGravityVector.y, 0.0f);
  EXPECT_EQ(KeyCount(system_.m_startGravityTrack), 1);
  EXPECT_EQ(KeyCount(system_.m_endGravityTrack), 1);
  EXPECT_FLOAT_EQ(system_.m_endGravityTrack.Evaluate(10.0f).x, 3.0f);

  // The colour picker's kinds 1, 2, 3 go to the start, middle and end colours.
  system_.SetColor(CParticleSystem::kMiddleColor, 0xff00ff00u);
  EXPECT_FLOAT_EQ(system_.m_middleColor.g, 1.0f);
  EXPECT_FLOAT_EQ(system_.m_middleColor.r, 0.0f);
  EXPECT_EQ(KeyCount(system_.m_middleColorTrack), 1);
}

TEST_F(ParticleParams, TrackKeysSteerTheStepOncePerSceneTime) {
  CParticleSystem& s = system_;
  // Key time 5 lies halfway between these two keys, which gives a speed of 75.
  s.m_speedTrack.InsertValue(0, 50.0f);
  s.m_speedTrack.InsertValue(10, 100.0f);
  // Rate keys are in hundredths, so 5000 means 50 particles per second.
  s.m_rateTrack.InsertValue(0, 5000.0f);
  s.m_startColorTrack.InsertValue(0, {0.0f, 0.0f, 1.0f, 1.0f});
  s.m_startGravityTrack.InsertValue(0, {0.0f, -1.0f, 0.0f});
  const float middle = s.m_middleSize;

  TheEngineContext().frame.time = 0.5f;  // key time 5 at the owner's rate 10
  s.Step(0.1f);                          // 50 x 0.1 x 1.2: six newborns
  EXPECT_FLOAT_EQ(s.m_speed, 75.0f);
  EXPECT_EQ(s.m_rate, 50);
  EXPECT_FLOAT_EQ(s.m_startColor.b, 1.0f);
  EXPECT_FLOAT_EQ(s.m_startGravityVector.y, -1.0f);
  EXPECT_FLOAT_EQ(s.m_middleSize, middle);  // a track without keys leaves its value
  // The newborn took the keyed values: blue, and pushed up by the negative gravity.
  EXPECT_FLOAT_EQ(s.Particle(0).color.b, 1.0f);
  EXPECT_FLOAT_EQ(s.Particle(0).gravity.y, -9.8f);

  // The same scene time again: the tracks are not read again.
  s.m_speed = 1.0f;
  s.Step(0.01f);
  EXPECT_FLOAT_EQ(s.m_speed, 1.0f);
  // The new time maps to key 10, so the step reads the tracks again and 100 replaces the hand-set
  // 1.
  TheEngineContext().frame.time = 1.0f;
  s.Step(0.01f);
  EXPECT_FLOAT_EQ(s.m_speed, 100.0f);
}

}  // namespace
