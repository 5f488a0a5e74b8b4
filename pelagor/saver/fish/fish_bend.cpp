// The bends of a fish's skeleton frames and its root frame, from the swimming state and the
// animators, scaled by the body-kind row.
#include <cmath>

#include "render/d3dx/d3dx_matrix.h"
#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "engine/skinning/skinned_mesh.h"
#include "saver/tankcore/tank_maths.h"
#include "engine/scene/timeline_clock.h"

namespace {

// Each setter leaves the matrix as it was when its angle is not a number, so that a zero
// divisor word of the row never puts an infinity or a NaN into a frame.
bool Finite(float v) { return std::isfinite(v); }

// A skipped call leaves the last good rotation in place, so a bad angle freezes that joint instead
// of breaking it.
void SetRotY(D3DXMATRIX& m, float angle) {
  if (Finite(angle)) D3DXMatrixRotationY(&m, angle);
}
void SetRotZ(D3DXMATRIX& m, float angle) {
  if (Finite(angle)) D3DXMatrixRotationZ(&m, angle);
}
// RotX(ax) then RotZ(az).
void SetRotXZ(D3DXMATRIX& m, float ax, float az) {
  // Both angles are tested before m is written, so one bad angle keeps the whole old rotation and
  // not half of a new one.
  if (!Finite(ax) || !Finite(az)) return;
  D3DXMATRIX x, z;
  D3DXMatrixRotationX(&x, ax);
  D3DXMatrixRotationZ(&z, az);
  D3DXMatrixMultiply(&m, &x, &z);
}

}  // namespace

// Turns this frame's swimming state into joint matrices. The setters build rotations from scratch,
// so the state that feeds the next call's angles is just m_finPhase and m_rollBend. Both are
// stored after a finite test, because a NaN in a running value would feed itself from then on.
void CFish::Bend() {
  const FishBodyKind& w = Row();
  const CFishMotion& motion = *m_motion;
  const float dt = LastFrameDelta();
  const float X = m_turnSignal;
  const float C = m_frameTurnRate;
  const float v = m_frameSpeed;
  const float p = m_framePitch;
  const float h = m_frameHeading;
  const float s = -C;
  const float t = m_lastTime;
  // Share of the row's top speed, 0 to 1: v = 2 with maxSpeed 4 gives 0.5. A maxSpeed of 0 makes
  // it not finite, which the tests further down catch.
  const float r = ClampValue(0.0f, w.maxSpeed, v) / w.maxSpeed;
  const float beat = motion.m_swim.channelCOutput;
  const float s1 = motion.m_mouth.output;
  const float s2 = motion.m_pectoral.output;
  const float f1 = motion.m_follower1;
  const float f2 = motion.m_follower2;

  // Kept in a variable because the roll of the root frame uses it again below.
  const float b4 = (s - 0.5f * X) / w.elasticityB4;
  // The front joints follow the turn signal and the rear ones shift to the turn rate. With X =
  // 0.4, C = 0.2 and elasticities of 2, the first four angles are -0.2, -0.2, -0.25 and -0.2.
  SetRotY(m_segmentBend[0], -X / w.elasticityB1);
  SetRotY(m_segmentBend[1], -X / w.elasticityB2);
  SetRotY(m_segmentBend[2], (0.5f * s - X) / w.elasticityB3);
  SetRotY(m_segmentBend[3], b4);
  SetRotY(m_segmentBend[4], s / w.elasticityB5 + 0.1f * s / w.tailElasticity);

  // The beat sets the pace of the fins: at 0.7123 the phase gains about 3.56 radians a second, a
  // full cycle in some 1.8 seconds.
  const float phase = m_finPhase + dt * beat * 5.0f;
  if (Finite(phase)) m_finPhase = phase;
  const float fp = m_finPhase;
  // Fin swing shrinks with speed: a falls from 2 at speed 1 to 1 at speed 5, and a2 from 1.5 at
  // rest to 0 at speed 5.
  const float a = 2.0f - 0.25f * ClampValue(0.0f, 4.0f, v - 1.0f);
  const float a2 = 1.5f * (1.0f - 0.2f * ClampValue(0.0f, 5.0f, v));
  const float e = 0.4f * (1.0f - r) - 0.2f;
  const float tail = w.tailElasticity;
  const float flutter = w.finFlutterDivisor;
  // The phase offsets make the wave run along the three tail joints, while the middle joint takes
  // four times the steering share of its neighbours.
  SetRotY(m_tailBend[0], 0.3f * s / tail - std::sin(fp) * a / flutter);
  SetRotY(m_tailBend[1], 1.2f * s / tail - std::sin(fp + 2.2f) * a / flutter);
  SetRotY(m_tailBend[2], 0.3f * s / tail - std::sin(fp + 4.71f) * a / flutter);

  SetRotY(m_rest, -0.35f * ClampValue(-1.0f, 1.0f, C));
  SetRotY(m_dorsalRest, -0.05f * ClampValue(-1.0f, 1.0f, C));

  static constexpr float kFinOffsets[3] = {0.0f, 2.2f, 4.71f};
  if (w.finGroup2Mode == 1 || w.finGroup3Mode == 1 || w.finGroup4Mode == 1) {
    for (int i = 0; i < 3; ++i) {
      SetRotY(m_flutter[i], std::sin(fp + kFinOffsets[i]) * a2 / flutter * beat);
    }
  }
  if (w.finGroup4Mode == 2) {
    static constexpr float kSpineSign[3] = {1.0f, -1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
      SetRotXZ(m_spines[i], 0.3f * std::sin(10.0f * t + kFinOffsets[i]), kSpineSign[i] * e);
    }
  }

  // In mode 0 the stroke and its two delayed followers drive successive joints, so the fin tip
  // trails its base. The left side is negated, and pectoralMirror picks whether the right side
  // opposes it or matches it.
  if (w.pectoralMode == 0) {
    const float m = w.pectoralMirror == 1 ? 1.0f : -1.0f;
    auto g = [&](float u) { return u * w.pectoralGain + w.pectoralOffset; };
    SetRotY(m_rightBend[0], m * g(s2));
    SetRotY(m_rightBend[1], m * g(f1));
    SetRotY(m_rightBend[2], m * g(f2));
    SetRotY(m_leftBend[0], -g(s2));
    SetRotY(m_leftBend[1], -g(f1));
    SetRotY(m_leftBend[2], -g(f2));
  } else {
    // Other modes leave the stroke unused: the fins take the first body joint's angle plus a
    // ripple of 0.15 radians.
    const float q = -X / w.elasticityB1;
    const float c0 = 0.15f * std::sin(10.0f * t);
    const float c15 = 0.15f * std::sin(10.0f * t + 1.5f);
    const float c45 = 0.15f * std::sin(10.0f * t + 4.5f);
    SetRotY(m_rightBend[0], q + c0);
    SetRotY(m_rightBend[1], q + c15);
    SetRotY(m_rightBend[2], q + c45);
    SetRotY(m_leftBend[0], q - c0);
    SetRotY(m_leftBend[1], q + c15);
    SetRotY(m_leftBend[2], q - c45);
  }

  // D3DX matrices act on row vectors, so the turn comes first and the lift stays vertical: 0.6
  // radians and 4 units at full speed.
  if (Finite(r)) {
    D3DXMATRIX turn, lift;
    D3DXMatrixRotationZ(&turn, 0.6f * r);
    D3DXMatrixTranslation(&lift, 0.0f, 4.0f * r, 0.0f);
    D3DXMatrixMultiply(&m_sideFin, &turn, &lift);
  }

  // Kind 4 holds the first jaw half still and moves the other further. At s1 = 1 the halves get
  // 0.02 and -0.02, but for kind 4 they get 0 and -0.04.
  if (w.baseKind != 4) {
    const float j = (s1 - 0.8f) * 0.1f;
    SetRotZ(m_jawBend[0], j);
    SetRotZ(m_jawBend[1], -j);
  } else {
    D3DXMatrixIdentity(&m_jawBend[0]);
    SetRotZ(m_jawBend[1], -(1.6f * s1 - 1.2f) * 0.1f);
  }
  SetRotY(m_eyeBend, w.eyeTurnGain * motion.m_look);

  // A steady b4 settles the roll at 0.35 / 0.65 of it: b4 = 0.2 gives 0.07, then 0.0945, then
  // towards 0.108.
  if (Finite(b4)) {
    const float roll = (m_rollBend + b4) * 0.35f;
    if (Finite(roll)) m_rollBend = roll;
  }
  SkinFrame* root = m_mesh ? m_mesh->m_rootFrame : nullptr;
  const float tilt = 0.5f * w.pitchTiltGain * p;
  const float turn = -(h + m_rollBend);
  // The tilt is applied before the turn, so the heading carries the tilted body round with it.
  if (root && Finite(tilt) && Finite(turn)) {
    D3DXMATRIX y, z;
    D3DXMatrixRotationY(&y, tilt);
    D3DXMatrixRotationZ(&z, turn);
    D3DXMatrixMultiply(&root->R, &y, &z);
  }
}
