// CFishMotion: a fish's motion object. It owns the three key animators of the fish (swim
// patterns, mouth, pectoral stroke) and their pattern choices, moves the fish along its
// step inside the tank's swimming box, keeps a slowly wandering pitch target, turns the
// eyes and looks ahead in the fish space grid so that the next swim pattern can be an
// evasive one.
#pragma once

#include "render/d3dx/d3dx_math_types.h"
#include "saver/tankcore/key_value_animator.h"
#include "saver/tankcore/motion_animator.h"

class CFish;

// The pitch target source: four taps (oldest first) and a phase 0..1.
struct WanderSignal {
  float taps[4] = {};
  float phase = 0.0f;

  // The newest tap enters, the oldest drops out.
  void Push(float value);
};

class CFishMotion {
 public:
  static constexpr int kNoPattern = -1;
  static constexpr int kEvasivePattern = 50;
  static constexpr float kActiveBeat = 0.7123f;

  // Builds the fish space grid when it has not been built yet, creates the animators with
  // their callbacks and turns the swim-pattern animator's channels B and C on.
  explicit CFishMotion(CFish* fish);
  CFishMotion(const CFishMotion&) = delete;
  CFishMotion& operator=(const CFishMotion&) = delete;

  // The move step of one frame: mouth and pectoral animators, eyes, wander, the box, the
  // look-ahead, then position += (dx, dy, dz).
  void Move(float dx, float dy, float dz);
  // The look-ahead in the fish space grid from a cell along a direction; returns the
  // number of probes made (fewer than 3: an obstacle is near).
  int Probe(int x, int y, int z, const D3DXVECTOR3& direction) const;

  // Keys-ran-out callback of the swim-pattern animator: the next swim pattern.
  void ChooseSwimPattern();
  // Timer-1 callback of the swim-pattern animator: a new speed between the row's minimum
  // and maximum, and a new period of 5 to 12 seconds.
  void RetargetSpeed();
  // Keys-ran-out callback of the mouth animator.
  void ChooseMouthPattern();
  // Keys-ran-out callback of the pectoral animator: a stroke shape chosen by the speed.
  void ChoosePectoralPattern();
  // Value-updated callback of the pectoral animator: two delayed followers of the stroke.
  void FollowPectoral();

  int m_currentPattern = 0;
  int m_pendingPattern = kNoPattern;  // 50 after the look-ahead saw an obstacle
  CFish* m_fish;
  WanderSignal m_wander;
  float m_axis[3] = {1.0f, 1.0f, 1.0f};
  float m_wanderSegment = 1.0f;          // seconds per wander step
  float m_look = 0.0f;                   // eye direction
  float m_lookTarget = 0.0f;             // set by every swim-pattern choice
  CKeyValueAnimator m_mouth{0.0f};       // S1: Catmull-Rom
  CKeyValueAnimator m_pectoral{2.0f};    // S2: smoothed linear
  CMotionAnimator m_swim;                // turn signal, rate output, beat (channel C)
  float m_speedRange[2] = {0.5f, 1.7f};  // minimum and maximum speed of the retarget
  // The pectoral followers F1, F2 and their velocities V1, V2.
  float m_follower1 = 0.0f;
  float m_follower2 = 0.0f;
  float m_followerVelocity1 = 0.0f;
  float m_followerVelocity2 = 0.0f;
};
