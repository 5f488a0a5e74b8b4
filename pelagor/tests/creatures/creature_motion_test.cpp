// The creatures' motion: the clam's shell on its key animator (random phase, refills, the
// two halves turning against each other) and the Kupus sway per variant and tank mode.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "saver/creatures/creature_hooks.h"
#include "saver/creatures/creature_kinds.h"
#include "saver/creatures/creature_motion.h"
#include "render/d3dx/d3dx_matrix.h"
#include "engine/objects/engine_context.h"
#include "saver/tankcore/tank_random.h"

namespace {

// Makes the base class's Animate callable from the tests, without changing it.
class TestClam : public CClamObject {
 public:
  using CClamObject::Animate;
};

class CreatureMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this fixture, so TearDown must reset it before the fixture goes away. The
    // clock stands still unless a test changes seconds.
    TheCreatureHooks().seconds = [this] { return seconds; };
  }
  void TearDown() override {
    ResetCreatureHooks();
    TheEngineContext().frame = SceneFrameState{};
  }
  std::uint32_t seconds = 1'700'000'000u;
};

// Used half-open: lo may occur, hi may not.
struct Range {
  float lo, hi;
};
// The pattern a refill draws: values and durations of the five keys.
constexpr Range kValues[5] = {
    {0.15f, 0.25f}, {0.15f, 0.25f}, {-0.25f, -0.15f}, {-0.25f, -0.15f}, {0.15f, 0.25f}};
// The lower ends add up to 25 seconds and the upper ends to 52, the length of one full pattern.
constexpr Range kDurations[5] = {{4, 7}, {6, 20}, {3, 5}, {5, 8}, {7, 12}};

// The key count is asserted before the loop reads five values and durations.
void ExpectPattern(const CKeyValueAnimator& a) {
  ASSERT_EQ(a.lastIndex, 4);
  ASSERT_EQ(a.KeyCount(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_GE(a.values[k], kValues[k].lo) << k;
    EXPECT_LT(a.values[k], kValues[k].hi) << k;
    EXPECT_GE(a.durations[k], kDurations[k].lo) << k;
    EXPECT_LT(a.durations[k], kDurations[k].hi) << k;
  }
}

TEST_F(CreatureMotion, ClamStartsAtARandomKeyAndRefillsWithNewPatterns) {
  std::set<int> startIndices;
  std::set<float> firstValues;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    LcgTankRandom random(seed);
    // Must be in place before the clam is made, because the constructor already draws its first
    // pattern and start key.
    ScopedTankRandom use(random);
    TestClam clam;
    ExpectPattern(clam.m_animator);
    startIndices.insert(clam.m_animator.index);
    firstValues.insert(clam.m_animator.values[0]);
  }
  // Three different results among twelve seeds are enough, since seeds may agree by chance.
  EXPECT_GE(startIndices.size(), 3u);
  EXPECT_GE(firstValues.size(), 3u);

  // The same seed and calendar time give the same clam.
  LcgTankRandom a(7), b(7);
  // Two generators with equal seeds are needed: one generator used twice would have moved on after
  // the first clam.
  std::vector<float> keys[2];
  for (int i = 0; i < 2; ++i) {
    ScopedTankRandom use(i == 0 ? a : b);
    TestClam clam;
    keys[i].assign(clam.m_animator.values, clam.m_animator.values + 5);
  }
  EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(CreatureMotion, ClamShellOpensAndClosesOverItsRefills) {
  LcgTankRandom random(3);
  ScopedTankRandom use(random);
  TestClam clam;
  // Animate steps by this frame time, so the 30 * 240 frames below make 240 seconds.
  TheEngineContext().frame.last_delta = 1.0f / 30.0f;

  int refills = 0;
  // The clam's own callback is kept and called from the wrapper, as it is what supplies the new
  // keys. The clock moves on a second first, so no two refills see the same time.
  auto refill = clam.m_animator.callbacks[CKeyValueAnimator::kKeysRanOut];
  clam.m_animator.SetCallback(CKeyValueAnimator::kKeysRanOut, [&](int arg) {
    ++refills;
    ++seconds;
    refill(arg);
  });
  std::vector<std::vector<float>> patterns;
  float lowest = 1.0f, highest = -1.0f;
  for (int frame = 0; frame < 30 * 240; ++frame) {
    // A changed count means that the refill happened inside this Animate, so the new keys are
    // copied before the next one can replace them.
    const int before = refills;
    clam.Animate();
    if (refills != before) {
      ExpectPattern(clam.m_animator);
      patterns.emplace_back(clam.m_animator.values, clam.m_animator.values + 5);
    }
    // The halves turn by v and -v about x: one undoes the other.
    const D3DXMATRIX& front = clam.m_matrices[0];
    const D3DXMATRIX& back = clam.m_matrices[1];
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &front, &back);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ASSERT_NEAR(both.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    ASSERT_FLOAT_EQ(front._11, 1.0f);
    // In a rotation about x, _23 is the sine and _22 the cosine, so atan2 gives back the signed
    // angle.
    const float v = std::atan2(front._23, front._22);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Four minutes hold several cycles of 25 to 52 seconds.
  EXPECT_GE(refills, 4);
  // Keys reach at least 0.15 and stay within 0.25 on either side. The limits of 0.12 and 0.3 leave
  // room for frames that miss a peak.
  EXPECT_LT(lowest, -0.12f);
  EXPECT_GT(highest, 0.12f);
  EXPECT_GT(lowest, -0.3f);
  EXPECT_LT(highest, 0.3f);
  for (std::size_t i = 1; i < patterns.size(); ++i) EXPECT_NE(patterns[i], patterns[i - 1]);
}

// Largest shift of the first five bones along one axis (0 to 2 for x to z), sampled over 40
// seconds. Row 3 of a matrix holds its translation.
float MaxAbsTranslation(int variant, int mode, int axis) {
  float most = 0.0f;
  for (float t = 0.0f; t < 40.0f; t += 0.37f) {
    D3DXMATRIX m[KupusBones::kMatrices];
    KupusMotion(variant, mode, true, t, 1.0f, m);
    for (int i = 0; i < 5; ++i) most = std::max(most, std::fabs(m[i].m[3][axis]));
  }
  return most;
}

TEST(KupusMotion, SwayPerVariantAndTankMode) {
  struct Case {
    int variant, mode;
    bool movesAlongZ;
  };
  const Case cases[] = {
      {kKupusDefault, 3, false}, {kKupusWorm, 3, false}, {kKupusDefault, 4, true},
      {kKupusWorm, 5, true},     {kKupusGrass, 3, true}, {kKupusDefault, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " mode " << c.mode);
    EXPECT_GT(MaxAbsTranslation(c.variant, c.mode, 1), 0.5f);
    // Compares both ways: a shape that should stay still along z fails if it moves, and the
    // reverse.
    EXPECT_EQ(MaxAbsTranslation(c.variant, c.mode, 2) > 0.5f, c.movesAlongZ);
  }

  // The worm sways twice as far as the plain body.
  for (float t : {0.3f, 2.9f, 17.0f}) {
    D3DXMATRIX worm[KupusBones::kMatrices], plain[KupusBones::kMatrices];
    KupusMotion(kKupusWorm, 4, true, t, 1.0f, worm);
    KupusMotion(kKupusDefault, 4, true, t, 1.0f, plain);
    for (int i = 0; i < 5; ++i)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(worm[i].m[3][axis], 2.0f * plain[i].m[3][axis], 1e-4f);
  }

  // The tree and the algae bend their seven bones without moving them; the heave below
  // mode 3 leaves the extra bones alone.
  for (int variant : {kKupusPurpleTree, kKupusAlgae}) {
    D3DXMATRIX m[KupusBones::kMatrices];
    KupusMotion(variant, 4, true, 5.0f, 1.0f, m);
    for (const D3DXMATRIX& bone : m) {
      // Squares cannot cancel out, so a zero sum means each of the three shifts is zero.
      EXPECT_FLOAT_EQ(bone._41 * bone._41 + bone._42 * bone._42 + bone._43 * bone._43, 0.0f);
      // The diagonal of a rotation adds up to 1 + 2 cos(angle), which is 3 only when nothing is
      // turned.
      EXPECT_LT(bone._11 + bone._22 + bone._33, 3.0f);  // turned
    }
  }
  D3DXMATRIX m[KupusBones::kMatrices];
  // The motion is expected to leave these two untouched, so they need known values beforehand;
  // otherwise the checks would read uninitialised memory.
  D3DXMatrixIdentity(&m[5]);
  D3DXMatrixIdentity(&m[6]);
  KupusMotion(kKupusPurpleTree, 2, true, 5.0f, 1.0f, m);
  EXPECT_FLOAT_EQ(m[5]._22, 1.0f);
  EXPECT_FLOAT_EQ(m[6]._22, 1.0f);
  for (float phase : {-10.0f, 0.0f, 1.57f, 4.71f, 100.0f}) {
    EXPECT_GE(KupusFrequency(phase), 0.3f);
    EXPECT_LE(KupusFrequency(phase), 1.3f);
  }
}

}  // namespace
