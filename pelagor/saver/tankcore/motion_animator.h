// CMotionAnimator: the fish's swim-pattern animator. Like CKeyValueAnimator it plays up to
// 200 keys through a four-tap Catmull-Rom window, at a speed of its own, and carries two
// more channels: channel B turns the blended key duration into a rate output (speed /
// duration), channel C interpolates a second value per key. Two timers call their
// callbacks periodically. A negative key duration is played by its absolute value and
// leaves -1 in the sign window.
#pragma once

#include <functional>

class CMotionAnimator {
 public:
  static constexpr int kMaxKeys = 200;
  static constexpr float kNotStarted = 123.0f;
  static constexpr float kTimerOff = -1.0f;

  // Callback slots: keys-ran-out (called with -1), timer 1 and timer 2 (called with 1 and 2).
  enum Slot { kKeysRanOut = 0, kTimer1 = 1, kTimer2 = 2 };
  using Callback = std::function<void(int)>;

  void SetCallback(Slot slot, Callback callback) { callbacks[slot] = std::move(callback); }

  // Key filling as in CKeyValueAnimator; a key carries its value, its channel B value, its
  // duration and its channel C value. Returns false, writing nothing, when the table is full.
  void ClearKeys() { keyCount_ = 0; }
  bool AppendKey(float value, float channelB, float duration, float channelC);
  int KeyCount() const { return keyCount_; }
  // last index = key count - 1 (0 with no keys), index = 0.
  void RestartKeys();

  // Advances to the next key and shifts its value, |duration|, duration sign and, for the
  // channels that are on, its channel B and C values into the windows.
  void Step();
  // Advances by dt seconds: the segment position (at `speed` segments per key duration),
  // the timers, the rate output (channel B) and channel C's output; returns the
  // Catmull-Rom output. The first call fills the windows with five steps. A key of no
  // duration is passed at once; results that are not numbers keep their previous value.
  float Evaluate(float dt);

  Callback callbacks[3];
  float window[4] = {};           // w0..w3
  float windowDurations[4] = {};  // d0..d3
  float windowB[4] = {};
  float channelBOn = 0.0f;  // non-zero: channel B is active
  float rateOutput = 0.0f;  // speed / blended duration
  float windowC[4] = {};
  float channelCOn = 0.0f;  // non-zero: channel C is active
  float channelCOutput = 0.5f;
  int signWindow[4] = {};  // signs of the recent durations
  float channelBValues[kMaxKeys] = {};
  float values[kMaxKeys] = {};
  float durations[kMaxKeys] = {};
  float channelCValues[kMaxKeys] = {};
  int lastIndex = 0;
  int index = 0;
  float t = kNotStarted;
  float output = 0.0f;
  float speed = 1.5f;
  float timer1 = kTimerOff;
  float timer2 = kTimerOff;
  float threshold = 1.0f;
  float timer1Period = 1.0f;
  float timer2Period = 1.0f;

 private:
  int keyCount_ = 0;
};
