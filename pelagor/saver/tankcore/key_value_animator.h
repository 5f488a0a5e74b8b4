// CKeyValueAnimator: a random value animator over up to 200 keys (value, duration). It
// plays the keys one segment at a time through a window of four values, interpolated by
// Catmull-Rom, linearly or smoothed linearly. When it has played its last key it calls its
// keys-ran-out callback, whose owner usually clears the keys, appends a new pattern and
// restarts them; the clam's shell and the fish's mouth and pectoral fins run on it.
#pragma once

#include <functional>

class CKeyValueAnimator {
 public:
  static constexpr int kMaxKeys = 200;
  static constexpr float kNotStarted = 123.0f;

  // Callback slots: keys-ran-out (called with -1) and value-updated (called with 0 after
  // every evaluation).
  enum Slot { kKeysRanOut = 0, kValueUpdated = 1 };
  using Callback = std::function<void(int)>;

  // Modes: 0 or 3 Catmull-Rom, 1 linear, 2 smoothed linear (0.3 x linear + 0.7 x the
  // previous output). Any other mode is played as Catmull-Rom.
  explicit CKeyValueAnimator(float mode = 0.0f) : mode(mode) {}

  void SetCallback(Slot slot, Callback callback) { callbacks[slot] = std::move(callback); }

  // Key filling: clearing starts again at index 0; each append writes the next index (the
  // absolute value of the duration is used when the key is played). Returns false, and
  // writes nothing, when all 200 keys are taken.
  void ClearKeys() { keyCount_ = 0; }
  bool AppendKey(float value, float duration);
  int KeyCount() const { return keyCount_; }
  // Plays the appended keys from the first: last index = key count - 1 (0 with no keys),
  // index = 0.
  void RestartKeys();

  // Advances to the next key (past the last index: keys-ran-out callback, then index 0) and
  // shifts that key's value and duration into the windows.
  void Step();
  // Advances the segment position by dt seconds (the scene clock's frame delta), steps when
  // the segment is over, and returns the new output. The first call fills the windows with
  // five steps. A key of no duration is passed at once; a result that is not a number keeps
  // the previous output.
  float Evaluate(float dt);

  Callback callbacks[2];
  float window[4] = {};           // w0..w3
  float windowDurations[4] = {};  // d0..d3
  float values[kMaxKeys] = {};
  float durations[kMaxKeys] = {};
  float mode;
  float t = kNotStarted;  // position in the current segment, 0..1
  float output = 0.0f;    // last value
  int lastIndex = 0;      // index of the last valid key
  int index = 0;          // current key

 private:
  int keyCount_ = 0;
};
