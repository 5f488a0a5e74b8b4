/*
 * Turns keyed patterns into a smooth value, with an optional rate and second curve beside it. Step
 * feeds the windows from the key arrays; Evaluate moves t, steps when the threshold is passed,
 * runs the timers and then computes the outputs. Timer callbacks therefore run before the outputs
 * of the same call are computed.
 */
#include "saver/tankcore/motion_animator.h"

#include <algorithm>
#include <cmath>

#include "saver/tankcore/animator_window.h"
#include "saver/tankcore/tank_maths.h"

bool CMotionAnimator::AppendKey(float value, float channelB, float duration, float channelC) {
  if (keyCount_ >= kMaxKeys) return false;
  values[keyCount_] = value;
  channelBValues[keyCount_] = channelB;
  durations[keyCount_] = duration;
  channelCValues[keyCount_] = channelC;
  ++keyCount_;
  return true;
}

void CMotionAnimator::RestartKeys() {
  lastIndex = std::max(keyCount_ - 1, 0);
  index = 0;
}

void CMotionAnimator::Step() {
  index = animator_window::NextIndex(index, lastIndex, callbacks[kKeysRanOut]);
  animator_window::Shift(window, values[index]);
  animator_window::Shift(windowDurations, std::fabs(durations[index]));
  animator_window::Shift(signWindow, durations[index] < 0.0f ? -1 : 1);
  // A channel's window moves only while the channel is on, so after switching on it needs four
  // steps to fill with current keys.
  if (channelBOn != 0.0f) animator_window::Shift(windowB, channelBValues[index]);
  if (channelCOn != 0.0f) animator_window::Shift(windowC, channelCValues[index]);
}

namespace {
// A running timer grows by dt; past its period it restarts at 0 and its callback runs.
void RunTimer(float& timer, float period, float dt, const CMotionAnimator::Callback& callback,
              int slot) {
  if (timer == CMotionAnimator::kTimerOff) return;
  timer += dt;
  if (timer > period) {
    // Resetting before the callback lets the callback switch its own timer off by storing
    // kTimerOff.
    timer = 0.0f;
    if (callback) callback(slot);
  }
}
}  // namespace

float CMotionAnimator::Evaluate(float dt) {
  if (t == kNotStarted) {
    t = 0.0f;
    for (int i = 0; i < 5; ++i) Step();
  }
  t = animator_window::Advance(t, dt, windowDurations[1], speed);
  if (t > threshold) {
    if (t > 1.0f) t -= 1.0f;
    t = std::max(t, 0.0f);
    Step();
  }
  RunTimer(timer1, timer1Period, dt, callbacks[kTimer1], 1);
  RunTimer(timer2, timer2Period, dt, callbacks[kTimer2], 2);
  if (channelBOn != 0.0f) {
    // The duration eases over during the first quarter of a segment: going from 1 to 2 at t =
    // 0.125, k is 0.5 and blended 1.5, so a speed of 1.5 gives a rate of 1.
    const float k = 4.0f * t;
    const float blended =
        k >= 1.0f ? windowDurations[1] : (1.0f - k) * windowDurations[0] + k * windowDurations[1];
    const float rate = speed / blended;
    if (std::isfinite(rate)) rateOutput = rate;
  }
  if (channelCOn != 0.0f) {
    const float c = CatmullRomScalar(windowC[0], windowC[1], windowC[2], windowC[3], t);
    if (std::isfinite(c)) channelCOutput = c;
  }
  const float value = CatmullRomScalar(window[0], window[1], window[2], window[3], t);
  if (std::isfinite(value)) output = value;
  return output;
}
