// The pattern choices of a fish's three key animators, its speed retarget and the followers
// of the pectoral stroke.
#include <cmath>

#include "saver/fish/fish.h"
#include "saver/fish/fish_clock.h"
#include "saver/fish/fish_motion.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_random.h"

namespace {

// The arguments of one AppendKey call in their order, so that the patterns below can be plain
// tables.
struct SwimKey {
  float turn, second, duration, beat;
};

template <std::size_t N>
void Append(CMotionAnimator& animator, const SwimKey (&keys)[N]) {
  for (const SwimKey& k : keys) animator.AppendKey(k.turn, k.second, k.duration, k.beat);
}

constexpr float kBeat = CFishMotion::kActiveBeat;

// The turns alternate in sign, so the fish sways about its course; the durations add up to 2.5.
constexpr SwimKey kActive1[] = {{0.1f, 1.0f, 0.5f, kBeat},
                                {-0.5f, 1.0f, 0.8f, kBeat},
                                {0.8f, 1.0f, 0.7f, kBeat},
                                {-0.1f, 1.0f, 0.5f, kBeat}};
constexpr SwimKey kActive2[] = {{0.4f, 1.0f, 0.4f, kBeat},
                                {-0.3f, 1.0f, 0.6f, kBeat},
                                {0.3f, 1.0f, 0.6f, kBeat},
                                {-0.4f, 1.0f, 0.4f, kBeat}};
constexpr SwimKey kActive3Pair[] = {{0.2f, 1.0f, 0.6f, kBeat}, {-0.2f, 1.0f, 0.6f, kBeat}};
constexpr SwimKey kCalm1[] = {{1.1f, 0.3f, 0.7f, kBeat}, {-1.1f, 0.3f, 0.7f, kBeat}};
constexpr SwimKey kCalm2[] = {{0.5f, 0.3f, 0.35f, kBeat}, {-0.9f, 0.3f, 0.5f, kBeat}};
constexpr SwimKey kCalm3[] = {{0.9f, 0.3f, 0.5f, kBeat}, {-0.5f, 0.3f, 0.35f, kBeat}};
// The beat of 0.1 is about a seventh of kBeat, which slows the fins in Bend to match.
constexpr SwimKey kCalm4Pair[] = {{0.2f, 0.5f, 0.7f, 0.1f}, {-0.2f, 0.5f, 0.7f, 0.1f}};

// Appends the pair, then draws n = int(RandomRange(1, top, 100)) after the i-th pair and
// appends another while i < n.
template <std::size_t N>
void AppendRepeated(CMotionAnimator& animator, const SwimKey (&pair)[N], float top) {
  // The pair goes in at least once, and n is drawn anew on each pass. With draws of 3 and then 1,
  // the first pass goes on and the second stops, giving two pairs.
  for (int i = 1;; ++i) {
    Append(animator, pair);
    const int n = static_cast<int>(RandomRange(1.0f, top, 100));
    if (i >= n) break;
  }
}

// a is stored upside down: the key's value is built from 1 - a, so a = 0 stands for 1. b is the
// key's second argument.
struct StrokeKey {
  float a, b;
};

}  // namespace

// Refills the swim animator when its keys have run out: pick a number, clear the old keys, append
// the new ones, restart. A number without a case restarts the animator with no keys.
void CFishMotion::ChooseSwimPattern() {
  // The sign test makes the eyes change sides from one choice to the next, by up to 0.3.
  m_lookTarget = m_lookTarget < 0.0f ? RandomRange(0.0f, 0.3f, 10) : RandomRange(-0.3f, 0.0f, 10);

  // The seed is the clock's seconds x y x x, its integer part wrapped modulo 2^32.
  const D3DXVECTOR3& pos = m_fish->m_position;
  // The position in the seed lets fish that choose within the same second draw different patterns.
  // The product is formed in double because it can outgrow 32 bits.
  TankSrand(WrapSeed(static_cast<double>(FishClockSeconds()) * pos.y * pos.x));

  m_currentPattern = RandomInt(1, 4);
  // A pending pattern replaces the drawn one and is cleared here, so one sighting yields one
  // evasive choice.
  if (m_pendingPattern >= 0) {
    m_currentPattern = m_pendingPattern;
    m_pendingPattern = kNoPattern;
  }
  m_swim.ClearKeys();

  if (m_fish->Row().lifeSpeed >= 1.0f) {
    switch (m_currentPattern) {
      case 1:
        Append(m_swim, kActive1);
        break;
      case 2:
        Append(m_swim, kActive2);
        break;
      case 3:
        AppendRepeated(m_swim, kActive3Pair, 4.0f);
        break;
      case kEvasivePattern: {
        // A hard turn to one side is followed by a short, slight counter-turn. The draws sit in
        // statements of their own because C++ leaves the order of evaluation of call arguments
        // open, and another order would give other values from the same seed.
        const float turn = RandomRange(0.85f, 1.0f, 100);
        const float first = RandomRange(0.7f, 1.2f, 100);
        m_swim.AppendKey(turn, 1.0f, first, 1.0f);
        m_swim.AppendKey(-0.1f, 1.0f, RandomRange(0.3f, 0.5f, 100), 1.0f);
        break;
      }
      default:
        break;
    }
  } else {
    // Rows with a lifeSpeed below 1 draw their own number here, in place of the one settled above.
    m_currentPattern = RandomInt(1, 5);
    switch (m_currentPattern) {
      case 1:
        Append(m_swim, kCalm1);
        break;
      case 2:
        Append(m_swim, kCalm2);
        break;
      case 3:
        Append(m_swim, kCalm3);
        break;
      case 4:
        AppendRepeated(m_swim, kCalm4Pair, 3.0f);
        break;
      default:
        break;
    }
  }
  m_swim.RestartKeys();
}

void CFishMotion::RetargetSpeed() {
  m_swim.speed = RandomInRange(m_speedRange, 100);
  // Each firing also draws the wait until the next one, so the speed changes at uneven intervals.
  m_swim.timer1Period = RandomRange(5.0f, 12.0f, 100);
}

void CFishMotion::ChooseMouthPattern() {
  static constexpr StrokeKey k0[] = {{0, 3}, {1, 2}, {0, 1}, {0, 3}};
  static constexpr StrokeKey k1[] = {{0, 2}, {0.5f, 2}, {0, 2}, {0.5f, 2}};
  static constexpr StrokeKey k2[] = {{0, 1}, {0.2f, 1}, {0, 1}, {0.2f, 1}};
  static constexpr StrokeKey k3[] = {{0.2f, 4}};
  static constexpr StrokeKey k4[] = {{0, 3}, {1, 2}, {0, 1}, {0.5f, 1}, {0, 3}};
  struct Shape {
    const StrokeKey* keys;
    int count;
  };
  static constexpr Shape kShapes[] = {{k0, 4}, {k1, 4}, {k2, 4}, {k3, 1}, {k4, 5}};

  // The cast cuts the draw to a whole number. The range test below covers a draw of exactly 5,
  // which would lie past the table and leaves the animator without keys.
  const int x = static_cast<int>(RandomRange(0.0f, 5.0f, 10));
  m_mouth.ClearKeys();
  if (x >= 0 && x < 5) {
    for (int i = 0; i < kShapes[x].count; ++i) {
      // The first shape becomes the values 1, 0, 1, 1; in Bend a 1 gives a jaw angle of 0.02 and a
      // 0 gives -0.08 for kinds other than 4.
      m_mouth.AppendKey(1.0f - kShapes[x].keys[i].a, kShapes[x].keys[i].b);
    }
  }
  m_mouth.RestartKeys();
}

void CFishMotion::ChoosePectoralPattern() {
  static constexpr StrokeKey k0[] = {{1.2f, 0.6f}, {-0.2f, 0.4f}};
  static constexpr StrokeKey k1[] = {{1.0f, 1.0f}, {0.0f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.4f}};
  static constexpr StrokeKey k2[] = {{1.0f, 1.0f}, {0.5f, 0.4f}, {1.2f, 0.5f}, {-0.2f, 0.3f}};
  static constexpr StrokeKey k3[] = {{1.0f, 1.0f}, {0.0f, 0.4f}, {1.2f, 0.6f}, {-0.3f, 0.3f}};
  struct Shape {
    const StrokeKey* keys;
    int count;
  };
  // The last stroke is listed twice, so a random pick lands on it for both 3 and 4.
  static constexpr Shape kShapes[] = {{k0, 2}, {k1, 4}, {k2, 4}, {k3, 4}, {k3, 4}};

  const int x = static_cast<int>(RandomRange(0.0f, 5.0f, 10));
  const float v = m_fish->m_frameSpeed;
  // Below speed 10 the speed alone picks the stroke: 1 under 1.5, 0 under 4, 2 under 10. The
  // random x counts from 10 upwards.
  int shape = x;
  if (v < 1.5f) {
    shape = 1;
  } else if (v < 4.0f) {
    shape = 0;
  } else if (v < 10.0f) {
    shape = 2;
  }
  m_pectoral.ClearKeys();
  if (shape >= 0 && shape < 5) {
    for (int i = 0; i < kShapes[shape].count; ++i) {
      const StrokeKey& k = kShapes[shape].keys[i];
      // One factor scales both value and length, so a wider stroke also takes longer. With c = 1.2
      // the key {1.2, 0.6} becomes -0.24 and 0.72.
      const float c = RandomRange(1.0f, 1.35f, 10);
      m_pectoral.AppendKey(c * (1.0f - k.a), c * (k.b == 0.0f ? 1.0f : k.b));
    }
  }
  m_pectoral.RestartKeys();
}

// Each follower is a damped chase that keeps 0.6 of its velocity. With the stroke held at 1 and
// follower 1 at rest on 0, it moves to 0.1 and then 0.25. The second chases the already updated
// first and so lags further. Within 0.01 of its goal a follower stands still.
void CFishMotion::FollowPectoral() {
  const float s2 = m_pectoral.output;
  if (std::fabs(s2 - m_follower1) > 0.01f) {
    m_followerVelocity1 = (s2 - m_follower1) * 0.1f + m_followerVelocity1 * 0.6f;
    m_follower1 += m_followerVelocity1;
  }
  if (std::fabs(m_follower1 - m_follower2) > 0.01f) {
    m_followerVelocity2 = (m_follower1 - m_follower2) * 0.1f + m_followerVelocity2 * 0.6f;
    m_follower2 += m_followerVelocity2;
  }
}
