/*
 * Plays a list of keyed values as one continuous output. Appended keys wait in the arrays until
 * Step shifts them into the four-entry windows, and Evaluate interpolates between the values there
 * by the segment position t. RestartKeys must follow the appends, because AppendKey leaves
 * lastIndex as it was.
 */
#include "saver/tankcore/key_value_animator.h"

#include <algorithm>
#include <cmath>

#include "saver/tankcore/animator_window.h"
#include "saver/tankcore/tank_maths.h"

bool CKeyValueAnimator::AppendKey(float value, float duration) {
  if (keyCount_ >= kMaxKeys) return false;
  values[keyCount_] = value;
  durations[keyCount_] = duration;
  ++keyCount_;
  return true;
}

void CKeyValueAnimator::RestartKeys() {
  lastIndex = std::max(keyCount_ - 1, 0);
  index = 0;
}

void CKeyValueAnimator::Step() {
  index = animator_window::NextIndex(index, lastIndex, callbacks[kKeysRanOut]);
  animator_window::Shift(window, values[index]);
  animator_window::Shift(windowDurations, std::fabs(durations[index]));
}

float CKeyValueAnimator::Evaluate(float dt) {
  if (t == kNotStarted) {
    t = 0.0f;
    for (int i = 0; i < 5; ++i) Step();
  }
  const float d = mode == 3.0f ? windowDurations[2] : windowDurations[1];
  t = animator_window::Advance(t, dt, d, 1.0f);
  if (t > 1.0f) {
    // The excess carries into the next segment: t of 1.2 goes on at 0.2.
    t = std::max(t - 1.0f, 0.0f);
    Step();
  }
  const float linear = (1.0f - t) * window[0] + t * window[1];
  float value;
  if (mode == 1.0f) {
    value = linear;
  } else if (mode == 2.0f) {
    // output still holds the previous result: from 0 towards a steady 10 it gives 3, then 5.1.
    value = 0.3f * linear + 0.7f * output;
  } else {
    value = CatmullRomScalar(window[0], window[1], window[2], window[3], t);
  }
  if (std::isfinite(value)) output = value;
  if (callbacks[kValueUpdated]) callbacks[kValueUpdated](0);
  return output;
}
