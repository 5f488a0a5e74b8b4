/*
 * Moves a fish once per frame and ties its animators' callbacks to the pattern choices. Move
 * advances the mouth and pectoral animators, refreshes the wander signal, holds the position in
 * the box, and probes the grid from there before it adds the step. The probe's verdict waits in
 * m_pendingPattern until the next swim-pattern choice takes it. Move does not advance m_swim.
 */
#include "saver/fish/fish_motion.h"

#include <cmath>

#include "saver/fish/fish.h"
#include "saver/fish/fish_space_grid.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_state.h"
#include "engine/scene/timeline_clock.h"

void WanderSignal::Push(float value) {
  taps[0] = taps[1];
  taps[1] = taps[2];
  taps[2] = taps[3];
  taps[3] = value;
}

CFishMotion::CFishMotion(CFish* fish) : m_fish(fish) {
  if (!TheFishSpaceGrid().built) BuildFishSpaceGrid();
  // The callbacks capture this, so the object must stay at one address while its animators live;
  // the deleted copy operations keep to that.
  m_swim.SetCallback(CMotionAnimator::kKeysRanOut, [this](int) { ChooseSwimPattern(); });
  m_swim.SetCallback(CMotionAnimator::kTimer1, [this](int) { RetargetSpeed(); });
  m_mouth.SetCallback(CKeyValueAnimator::kKeysRanOut, [this](int) { ChooseMouthPattern(); });
  m_pectoral.SetCallback(CKeyValueAnimator::kKeysRanOut, [this](int) { ChoosePectoralPattern(); });
  m_pectoral.SetCallback(CKeyValueAnimator::kValueUpdated, [this](int) { FollowPectoral(); });
  m_swim.channelBOn = 1.0f;
  m_swim.channelCOn = 1.0f;
}

int CFishMotion::Probe(int x, int y, int z, const D3DXVECTOR3& direction) const {
  return TheFishSpaceGrid().Probe(x, y, z, direction.x, direction.y, direction.z,
                                  g_tankState.extent);
}

void CFishMotion::Move(float dx, float dy, float dz) {
  const float dt = LastFrameDelta();
  m_mouth.Evaluate(dt);
  m_pectoral.Evaluate(dt);

  if (m_lookTarget > m_look) m_look += 7.0f * dt;
  if (m_lookTarget < m_look) m_look -= 7.0f * dt;

  D3DXVECTOR3& pos = m_fish->m_position;
  const int X = g_tankState.extent[0];
  const int Y = g_tankState.extent[1];
  const int Z = g_tankState.extent[2];
  const float fy = static_cast<float>(Y);

  // The phase counts the share of the current segment: 0.05 seconds of a 2-second segment add
  // 0.025. A new tap is drawn once it passes 1.
  m_wander.phase += dt / m_wanderSegment;
  if (m_wander.phase > 1.0f) {
    m_wander.phase = 0.0f;
    float j = RandomRange(-0.7f, 0.7f, 255);
    if (RandomBelow(10) < 3) j = 0.0f;
    // Kinds other than 5 are sent back from above 30 or below 10 in some of the draws. Kind 5 is
    // sent down whenever it is above a third of the height, so above 12 in a box 36 high.
    if (m_fish->Row().baseKind != 5) {
      if (RandomBelow(10) < 5) {
        if (pos.y > 30.0f && j > 0.0f) j = -j;
        if (pos.y < 10.0f && j < 0.0f) j = -j;
      }
    } else if (pos.y > static_cast<float>(Y / 3) && j > 0.0f) {
      j = -j;
    }
    m_wanderSegment = RandomRange(1.0f, 2.5f, 200);
    // These two tests come last and without a draw, so within 5 units of the floor or the top the
    // target cannot point outwards.
    if (pos.y < 5.0f && j < 0.0f) j = -j;
    if (pos.y > fy - 5.0f && j > 0.0f) j = -j;
    m_wander.Push(j);
  }

  m_axis[0] = m_axis[1] = m_axis[2] = 1.0f;

  FishHeadingControl& heading = m_fish->m_heading;
  FishSpeedControl& speed = m_fish->m_speed;
  const float fx = static_cast<float>(X);
  const float fz = static_cast<float>(Z);
  // The new heading faces back into the box: the x direction is -sin(h), about -1 at 1.57 and
  // about +1 at 4.71.
  if (pos.x > fx - 1.0f) {
    pos.x = fx - 1.0f;
    heading.TurnTo(1.57f);
    speed.energy = 0.0f;
  } else if (pos.x < 1.0f) {
    pos.x = 1.0f;
    heading.TurnTo(4.71f);
    speed.energy = 0.0f;
  }
  if (pos.z > fz - 3.0f) {
    pos.z = fz - 3.0f;
    speed.energy = 0.0f;
    // This wall eases the heading by at most 0.01 a frame towards 1.57 or 4.71, the two headings
    // along x, instead of turning the fish at once.
    const float turn = ClampValue(0.0f, 1.0f, speed.speed) * 0.01f;
    if (heading.heading > 0.2f && heading.heading < 1.7f) heading.heading += turn;
    if (heading.heading > 4.5f && heading.heading < 6.4f) heading.heading -= turn;
  } else if (pos.z < 1.0f) {
    pos.z = 1.0f;
    speed.energy = 0.0f;
  }
  if (pos.y > fy - 1.0f) {
    pos.y = fy - 1.0f;
    speed.energy = 0.0f;
  } else if (pos.y < 1.0f) {
    pos.y = 1.0f;
    speed.energy = 0.0f;
  }

  const float s = static_cast<float>(TheFishSpaceGrid().cellSize);
  const float h = heading.heading;
  const float p = m_fish->m_pitch.pitch;
  const D3DXVECTOR3 direction(-std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p));
  const int n = Probe(FishSpaceGrid::CellOf(pos.x / s), FishSpaceGrid::CellOf(pos.y / s),
                      FishSpaceGrid::CellOf(pos.z / s), direction);
  // Fewer than 3 means one of the first two probes, 2 or 4 cells ahead, was stopped. The value is
  // written afresh each frame, so a request lapses once the way is clear.
  m_pendingPattern = n >= 3 ? kNoPattern : kEvasivePattern;

  // The step is added after the box tests, so a position past a wall stands until the next call
  // pulls it back.
  pos.x += dx * m_axis[0];
  pos.y += dy;
  pos.z += dz * m_axis[2];
}
