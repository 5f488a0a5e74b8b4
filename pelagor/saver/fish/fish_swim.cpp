// The swimming step of a fish: the swim-pattern animator's turn signal through the four
// controllers at 20 Hz of fish time, blended per frame, then the move.
#include <cmath>

#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "engine/scene/timeline_clock.h"

void CFish::Swim(float t) {
  FishBodyKind& row = Row();
  CMotionAnimator& swim = m_motion->m_swim;
  const float dt = LastFrameDelta();

  float b = swim.rateOutput;
  // A negative rate becomes a small forward one, so the phase does not run backwards; zero passes
  // and holds it still.
  if (b < 0.0f) b = 0.01f;
  float k = (t - m_lastTime) * row.lifeSpeed;
  m_lastTime = t;
  // The negated test catches a NaN along with zero and negative time.
  if (!(k > 0.0f)) k = 0.01f;
  m_phase += k * b;
  if (!std::isfinite(m_phase)) m_phase = 0.0f;

  m_previousTurnSignal = m_turnSignal;
  m_turnSignal = swim.Evaluate(dt);
  const float X = m_turnSignal;

  if (m_phase >= kPeriod) {
    // Drops all whole periods at once: a phase of 2.5 periods leaves 0.5, and the controllers
    // below still run only once.
    m_phase -= std::floor(m_phase / kPeriod) * kPeriod;
    m_turn.Update(X);
    m_speed.Update(b * X, g_fishTuning.P3, g_fishTuning.P4);
    // Capped here because heading and pitch read the speed next.
    m_speed.speed = std::fmin(m_speed.speed, row.maxSpeed);
    m_heading.Update(2.0f * X, 0.065f * m_speed.speed);
    m_pitch.Update(m_speed.speed, m_motion->m_wander.taps[1], dt);
    m_previousVelocity = m_velocity;
    m_velocity = D3DXVECTOR3(-m_heading.sinHeading * m_pitch.cosPitch, m_pitch.sinPitch,
                             m_heading.cosHeading * m_pitch.cosPitch);
  }

  // Weight of the newest controller step: near 0 just after a step, so the frame starts from the
  // previous velocity and reaches the new one as the phase fills.
  const float f = m_phase / kPeriod;
  const float g = 1.0f - f;
  m_blend = f;
  m_restBlend = g;
  m_frameTurnSignal = X;
  m_frameTurnRate = f * m_turn.turnRate + g * m_turn.previousTurnRate;
  m_frameHeading = f * m_heading.heading + g * m_heading.previousHeading;
  m_frameSpeed = f * m_speed.speed + g * m_speed.previousSpeed;
  m_framePitch = f * m_pitch.pitch + g * m_pitch.previousPitch;

  const D3DXVECTOR3 u(f * m_velocity.x + g * m_previousVelocity.x,
                      f * m_velocity.y + g * m_previousVelocity.y,
                      f * m_velocity.z + g * m_previousVelocity.z);
  const float scale = k / kPeriod;
  // Averaging with the last frame's step halves the weight of older steps each frame.
  m_step = D3DXVECTOR3((u.x * scale + m_step.x) * 0.5f, (u.y * scale + m_step.y) * 0.5f,
                       (u.z * scale + m_step.z) * 0.5f);

  const float v = m_frameSpeed * m_speed.stepFactor;
  m_motion->Move(v * m_step.x, v * m_step.y, v * m_step.z);
}
