// The swim, mouth and pectoral pattern choices, the speed retarget and the pectoral
// followers, against the pattern tables.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "tests/fish/fish_test_support.h"

namespace {

// One swim key gathered from the animator's parallel arrays: `turn` comes from the main values,
// `second` from channel B and `beat` from channel C.
struct Key {
  float turn, second, duration, beat;
};

std::vector<Key> SwimKeys(const CMotionAnimator& a) {
  std::vector<Key> keys;
  for (int i = 0; i < a.KeyCount(); ++i) {
    keys.push_back({a.values[i], a.channelBValues[i], a.durations[i], a.channelCValues[i]});
  }
  return keys;
}

// `pattern` only labels the failure messages. The size ASSERT returns from this helper before the
// loop could index past the shorter list, and the calling test goes on.
void ExpectKeys(const std::vector<Key>& got, const std::vector<Key>& want, int pattern) {
  ASSERT_EQ(got.size(), want.size()) << "pattern " << pattern;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].turn, want[i].turn) << "pattern " << pattern << " key " << i;
    EXPECT_FLOAT_EQ(got[i].second, want[i].second) << "pattern " << pattern << " key " << i;
    EXPECT_FLOAT_EQ(got[i].duration, want[i].duration) << "pattern " << pattern << " key " << i;
    EXPECT_FLOAT_EQ(got[i].beat, want[i].beat) << "pattern " << pattern << " key " << i;
  }
}

// Pairs of a repeated pattern: the count of repetitions of `pair`, or -1 when the keys are
// not made of it.
int PairCount(const std::vector<Key>& keys, const Key (&pair)[2]) {
  // An empty or odd list counts as a mismatch, not as zero pairs. The comparison is exact because
  // the table values are expected to be stored unchanged.
  if (keys.empty() || keys.size() % 2 != 0) return -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& k = keys[i];
    const Key& p = pair[i % 2];
    if (k.turn != p.turn || k.second != p.second || k.duration != p.duration || k.beat != p.beat)
      return -1;
  }
  return static_cast<int>(keys.size() / 2);
}

// The beat expected in the table keys below, except in calm pattern 4, which has 0.1. It also
// differs from the 1.0 of the evasive pattern, so a beat of 1.0 identifies that one.
constexpr float kB = 0.7123f;

class FishPatternsTest : public FishTest {};

TEST_F(FishPatternsTest, EveryPatternOfActiveAndCalmFishMatchesItsTable) {
  const std::vector<Key> active1 = {
      {0.1f, 1, 0.5f, kB}, {-0.5f, 1, 0.8f, kB}, {0.8f, 1, 0.7f, kB}, {-0.1f, 1, 0.5f, kB}};
  const std::vector<Key> active2 = {
      {0.4f, 1, 0.4f, kB}, {-0.3f, 1, 0.6f, kB}, {0.3f, 1, 0.6f, kB}, {-0.4f, 1, 0.4f, kB}};
  const Key active3[2] = {{0.2f, 1, 0.6f, kB}, {-0.2f, 1, 0.6f, kB}};
  const std::vector<Key> calm1 = {{1.1f, 0.3f, 0.7f, kB}, {-1.1f, 0.3f, 0.7f, kB}};
  const std::vector<Key> calm2 = {{0.5f, 0.3f, 0.35f, kB}, {-0.9f, 0.3f, 0.5f, kB}};
  const std::vector<Key> calm3 = {{0.9f, 0.3f, 0.5f, kB}, {-0.5f, 0.3f, 0.35f, kB}};
  const Key calm4[2] = {{0.2f, 0.5f, 0.7f, 0.1f}, {-0.2f, 0.5f, 0.7f, 0.1f}};

  struct Row {
    int kind;
    bool calm;
  };
  // Rows 4 and 5 (life speed 0.6) are calm, the others active.
  for (const Row row : {Row{1, false}, Row{6, false}, Row{4, true}, Row{5, true}}) {
    auto fish = MakeFish(row.kind);
    // Guards the premise of the case: a life speed below 1.0 is what makes a fish calm, so an
    // edited row fails here and not in a confusing table mismatch.
    ASSERT_EQ(fish->Row().lifeSpeed < 1.0f, row.calm);
    std::set<int> patterns, pairs;
    for (int i = 0; i < 300; ++i) {
      // The choice is seeded from the clock's seconds and the product of x and y. Moving the fish
      // and advancing a whole second therefore gives each draw a new seed; with both held still,
      // the same pattern would come up each time. The values stay at 1..89 for x and 1..33 for y.
      fish->m_position = {1.0f + static_cast<float>(i % 89), 1.0f + static_cast<float>(i % 33),
                          10.0f};
      clock_.Advance(1000);
      fish->m_motion->ChooseSwimPattern();
      const CMotionAnimator& swim = fish->m_motion->m_swim;
      const auto keys = SwimKeys(swim);
      // A new pattern starts from its first key, and the last index must match the new key count,
      // or playback would run past the keys or stop short of them.
      EXPECT_EQ(swim.lastIndex, swim.KeyCount() - 1);
      EXPECT_EQ(swim.index, 0);
      const int pattern = fish->m_motion->m_currentPattern;
      patterns.insert(pattern);
      if (!row.calm) {
        if (pattern == 1) ExpectKeys(keys, active1, 1);
        if (pattern == 2) ExpectKeys(keys, active2, 2);
        if (pattern == 3) pairs.insert(PairCount(keys, active3));
        ASSERT_TRUE(pattern >= 1 && pattern <= 3) << pattern;
      } else {
        if (pattern == 1) ExpectKeys(keys, calm1, 1);
        if (pattern == 2) ExpectKeys(keys, calm2, 2);
        if (pattern == 3) ExpectKeys(keys, calm3, 3);
        if (pattern == 4) pairs.insert(PairCount(keys, calm4));
        ASSERT_TRUE(pattern >= 1 && pattern <= 4) << pattern;
      }
    }
    // Active pattern 3 plays one to three pairs, calm pattern 4 one or two.
    EXPECT_EQ(patterns, row.calm ? std::set<int>({1, 2, 3, 4}) : std::set<int>({1, 2, 3}));
    // Set equality works both ways: each allowed count must turn up within the 300 draws, and a -1
    // from PairCount, meaning keys that do not fit the pair, fails the comparison.
    EXPECT_EQ(pairs, row.calm ? std::set<int>({1, 2}) : std::set<int>({1, 2, 3}));
  }
}

TEST_F(FishPatternsTest, AnObstacleMakesActiveFishEvadeAndCalmFishDropIt) {
  for (int kind = 0; kind <= 8; ++kind) {
    auto fish = MakeFish(kind);
    // Set by hand here in place of the look-ahead in Move, so the choice can be checked without an
    // obstacle.
    fish->m_motion->m_pendingPattern = CFishMotion::kEvasivePattern;
    fish->m_motion->ChooseSwimPattern();
    const auto keys = SwimKeys(fish->m_motion->m_swim);
    // The request is used up by the choice in both kinds of fish. If a calm fish kept it, it would
    // stay pending for later choices.
    EXPECT_EQ(fish->m_motion->m_pendingPattern, CFishMotion::kNoPattern) << kind;
    if (fish->Row().lifeSpeed >= 1.0f) {
      EXPECT_EQ(fish->m_motion->m_currentPattern, CFishMotion::kEvasivePattern) << kind;
      // The evasive pattern is one hard turn followed by a short, slight turn back. The ASSERT
      // protects the two indexed reads below.
      ASSERT_EQ(keys.size(), 2u);
      EXPECT_GE(keys[0].turn, 0.85f);
      EXPECT_LT(keys[0].turn, 1.0f);
      EXPECT_GE(keys[0].duration, 0.7f);
      EXPECT_LT(keys[0].duration, 1.2f);
      EXPECT_FLOAT_EQ(keys[1].turn, -0.1f);
      EXPECT_GE(keys[1].duration, 0.3f);
      EXPECT_LT(keys[1].duration, 0.5f);
      for (const Key& k : keys) EXPECT_FLOAT_EQ(k.beat, 1.0f);
    } else {
      EXPECT_NE(fish->m_motion->m_currentPattern, CFishMotion::kEvasivePattern) << kind;
      for (const Key& k : keys) EXPECT_NE(k.beat, 1.0f);
    }
  }
}

TEST_F(FishPatternsTest, TheEyesTurnToTheOtherSideAtEveryPattern) {
  auto fish = MakeFish(1);
  CFishMotion& m = *fish->m_motion;
  for (int i = 0; i < 20; ++i) {
    // Read before the call, which overwrites it: the side to expect depends on the previous
    // target.
    const float before = m.m_lookTarget;
    m.ChooseSwimPattern();
    if (before < 0.0f) {
      EXPECT_GE(m.m_lookTarget, 0.0f);
      EXPECT_LT(m.m_lookTarget, 0.3f);
    } else {
      // A target of exactly 0 counts as the positive side, so the next one is negative or 0. Both
      // ends are closed here because a draw of 0 stays 0 when its sign is turned.
      EXPECT_GE(m.m_lookTarget, -0.3f);
      EXPECT_LE(m.m_lookTarget, 0.0f);
    }
  }
}

TEST_F(FishPatternsTest, FishSeededInTheSameSecondWithEqualProductsDrawTheSamePattern) {
  auto a = MakeFish(1);
  auto b = MakeFish(1);
  // Both products are 60, while z differs to show that it plays no part in the seed. The two fish
  // draw in turn from one generator, so their patterns agree only because each choice seeds it
  // again.
  a->m_position = {10.0f, 6.0f, 3.0f};
  b->m_position = {6.0f, 10.0f, 30.0f};
  for (int i = 0; i < 10; ++i) {
    a->m_motion->ChooseSwimPattern();
    b->m_motion->ChooseSwimPattern();
    EXPECT_EQ(a->m_motion->m_currentPattern, b->m_motion->m_currentPattern);
    ExpectKeys(SwimKeys(a->m_motion->m_swim), SwimKeys(b->m_motion->m_swim), i);
  }
}

TEST_F(FishPatternsTest, LargeTimeProductsSeedWithoutOverflow) {
  // Seconds x y x x far beyond an int: the seed wraps (the undefined-behaviour sanitizer
  // would stop a conversion that overflows).
  ManualClock late(4'000'000'000u);
  SetMillisecondClock(&late);
  auto fish = MakeFish(1);
  // 4,000,000 seconds x 34 x 89 is about 1.2e10, well above the int limit of 2,147,483,647.
  fish->m_position = {89.0f, 34.0f, 10.0f};
  fish->m_motion->ChooseSwimPattern();
  EXPECT_GT(fish->m_motion->m_swim.KeyCount(), 0);
  // `late` is a local, so the fixture's clock must be back in place before the global pointer
  // would outlive it.
  SetMillisecondClock(&clock_);
}

TEST_F(FishPatternsTest, MouthKeysAreOneMinusTheShapeValues) {
  // Each pair is (a, duration) and is stored as the value 1 - a. The first shape thus becomes 0,
  // 1, 0, 0 over 3, 2, 1 and 3.
  const std::vector<std::vector<std::pair<float, float>>> shapes = {
      {{1, 3}, {0, 2}, {1, 1}, {1, 3}},
      {{1, 2}, {0.5f, 2}, {1, 2}, {0.5f, 2}},
      {{1, 1}, {0.8f, 1}, {1, 1}, {0.8f, 1}},
      {{0.8f, 4}},
      {{1, 3}, {0, 2}, {1, 1}, {0.5f, 1}, {1, 3}},
  };
  auto fish = MakeFish(1);
  CKeyValueAnimator& mouth = fish->m_motion->m_mouth;
  std::set<size_t> seen;
  for (int i = 0; i < 100; ++i) {
    // Neither the clock nor the position changes between these draws, so the variety comes from
    // the random sequence running on.
    fish->m_motion->ChooseMouthPattern();
    EXPECT_EQ(mouth.lastIndex, mouth.KeyCount() - 1);
    bool matched = false;
    for (size_t s = 0; s < shapes.size() && !matched; ++s) {
      if (static_cast<size_t>(mouth.KeyCount()) != shapes[s].size()) continue;
      bool same = true;
      for (int k = 0; k < mouth.KeyCount(); ++k) {
        same = same && std::fabs(mouth.values[k] - shapes[s][k].first) < 1e-6f &&
               mouth.durations[k] == shapes[s][k].second;
      }
      if (same) {
        matched = true;
        seen.insert(s);
      }
    }
    EXPECT_TRUE(matched) << "draw " << i;
  }
  EXPECT_EQ(seen.size(), shapes.size());
}

TEST_F(FishPatternsTest, PectoralStrokeShapeFollowsTheSpeed) {
  // Shapes as (a, b); each key is stored as c (1 - a) with duration c b, c in [1, 1.35).
  const std::vector<std::vector<std::pair<float, float>>> shapes = {
      {{1.2f, 0.6f}, {-0.2f, 0.4f}},
      {{1.0f, 1.0f}, {0.0f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.4f}},
      {{1.0f, 1.0f}, {0.5f, 0.4f}, {1.2f, 0.5f}, {-0.2f, 0.3f}},
      {{1.0f, 1.0f}, {0.0f, 0.4f}, {1.2f, 0.6f}, {-0.3f, 0.3f}},
  };
  auto matches = [&](const CKeyValueAnimator& a, size_t s) {
    if (static_cast<size_t>(a.KeyCount()) != shapes[s].size()) return false;
    for (int k = 0; k < a.KeyCount(); ++k) {
      // The random factor is recovered from the duration and then used to check the value,
      // separately for each key. For shape 0, key 1, a duration of 0.5 gives c = 0.5 / 0.4 = 1.25,
      // and the value must be 1.25 x 1.2 = 1.5. The lower bound has a small margin because the
      // division can round just below 1.
      const float c = a.durations[k] / shapes[s][k].second;
      if (c < 1.0f - 1e-6f || c >= 1.35f) return false;
      if (std::fabs(a.values[k] - c * (1.0f - shapes[s][k].first)) > 1e-5f) return false;
    }
    return true;
  };
  struct Case {
    float speed;
    std::set<size_t> shapes;
  };
  // The speeds sit on both sides of each threshold: below 1.5 shape 1, from 1.5 shape 0, from 4
  // shape 2, and from 10 any of the four. A threshold itself belongs to the upper range.
  const Case cases[] = {
      {0.0f, {1}}, {1.49f, {1}}, {1.5f, {0}},           {3.9f, {0}},
      {4.0f, {2}}, {9.9f, {2}},  {10.0f, {0, 1, 2, 3}}, {25.0f, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto fish = MakeFish(1);
    fish->m_frameSpeed = c.speed;
    std::set<size_t> seen;
    for (int i = 0; i < 100; ++i) {
      fish->m_motion->ChoosePectoralPattern();
      for (size_t s = 0; s < shapes.size(); ++s) {
        if (matches(fish->m_motion->m_pectoral, s)) seen.insert(s);
      }
    }
    EXPECT_EQ(seen, c.shapes) << "speed " << c.speed;
  }
}

TEST_F(FishPatternsTest, PectoralFollowersLagTheStrokeOutsideTheirDeadBand) {
  struct Case {
    float s2, f1, v1, f2, v2;
    float f1After, v1After, f2After, v2After;
  };
  // The expected values fit v' = 0.6 v + 0.1 (target - f) and f' = f + v'. Follower 1 chases the
  // stroke and follower 2 the new follower 1. In the third row v1 = 0.12 + 0.05 = 0.17 and f1 =
  // 0.67, then v2 = 0.1 x (0.67 - 0.5) = 0.017. Inside the dead band neither position nor velocity
  // changes, so the velocity is kept, not damped.
  const Case cases[] = {
      {0.005f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f, 0.3f},  // both within 0.01
      {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.01f, 0.01f},
      {1.0f, 0.5f, 0.2f, 0.5f, 0.0f, 0.67f, 0.17f, 0.517f, 0.017f},
      {-1.0f, 0.0f, 0.0f, 0.005f, 0.5f, -0.1f, -0.1f, 0.2945f, 0.2895f},
  };
  for (const Case& c : cases) {
    auto fish = MakeFish(1);
    CFishMotion& m = *fish->m_motion;
    m.m_pectoral.output = c.s2;
    m.m_follower1 = c.f1;
    m.m_followerVelocity1 = c.v1;
    m.m_follower2 = c.f2;
    m.m_followerVelocity2 = c.v2;
    m.FollowPectoral();
    EXPECT_NEAR(m.m_follower1, c.f1After, 1e-5f) << c.s2;
    EXPECT_NEAR(m.m_followerVelocity1, c.v1After, 1e-5f) << c.s2;
    EXPECT_NEAR(m.m_follower2, c.f2After, 1e-5f) << c.s2;
    EXPECT_NEAR(m.m_followerVelocity2, c.v2After, 1e-5f) << c.s2;
  }
}

TEST_F(FishPatternsTest, SpeedRetargetStaysBetweenTheRowsMinimumAndMaximum) {
  auto fish = MakeFish(2);  // 0.4 .. 1.0
  fish->Setup();
  CFishMotion& m = *fish->m_motion;
  // Setup starts the fish at the row's life speed; only the retargets after it draw from the
  // range.
  EXPECT_FLOAT_EQ(m.m_swim.speed, fish->Row().lifeSpeed);
  for (int i = 0; i < 200; ++i) {
    // Each retarget also draws a new period for timer 1, from 5 up to but not including 12.
    m.RetargetSpeed();
    EXPECT_GE(m.m_swim.speed, 0.4f);
    EXPECT_LT(m.m_swim.speed, 1.0f);
    EXPECT_GE(m.m_swim.timer1Period, 5.0f);
    EXPECT_LT(m.m_swim.timer1Period, 12.0f);
  }
}

}  // namespace
