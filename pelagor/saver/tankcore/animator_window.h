// Pieces shared by the two key animators: the four-tap window shift, the key index advance
// and the segment position advance.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace animator_window {

constexpr int kMaxKeys = 200;

template <typename T>
inline void Shift(T (&w)[4], T next) {
  w[0] = w[1];
  w[1] = w[2];
  w[2] = w[3];
  w[3] = next;
}

// The index after `index`; past the last index (limited to the key table) the keys-ran-out
// callback runs with -1 and the index returns to 0.
inline int NextIndex(int index, int lastIndex, const std::function<void(int)>& keysRanOut) {
  const int last = std::clamp(lastIndex, 0, kMaxKeys - 1);
  ++index;
  if (index > last || index < 0) {
    if (keysRanOut) keysRanOut(-1);
    index = 0;
  }
  return index;
}

// t advanced by dt / duration x speed. A segment of no duration (or a step that is not a
// number) ends at once; a position that is not a number starts the segment again.
inline float Advance(float t, float dt, float duration, float speed) {
  if (!std::isfinite(t)) t = 0.0f;
  const float step = dt / duration * speed;
  if (duration > 0.0f && std::isfinite(step)) return t + step;
  return std::max(t, 0.0f) + 1.0f + 1e-6f;
}

}  // namespace animator_window
