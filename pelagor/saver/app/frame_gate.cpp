#include "saver/app/frame_gate.h"

#include <cmath>

bool FrameGate::Tick(std::uint32_t now_ms) {
  if (!(interval_ > 0.0f)) return true;
  bank_ += now_ms - last_tick_;
  last_tick_ = now_ms;
  if (static_cast<double>(bank_) <= interval_) return false;
  // Each spend takes the integer part of (bank - interval), i.e. removes
  // ceil(interval) whole milliseconds; take all the spends at once.
  const double interval = interval_;
  const double step = std::ceil(interval);
  const double excess = static_cast<double>(bank_) - interval;
  const double spends = std::ceil(excess / step);
  bank_ -= static_cast<std::uint32_t>(spends * step);
  return true;
}

void RedrawGate::Changed(std::uint32_t now_ms) {
  until_ = now_ms + kLingerMs;
  lingering_ = true;
  pending_ = true;
}

bool RedrawGate::Tick(std::uint32_t now_ms, bool animating) {
  // The difference is read signed, so the clock may wrap.
  if (lingering_ && static_cast<std::int32_t>(until_ - now_ms) <= 0) lingering_ = false;
  const bool draw = animating || pending_ || lingering_;
  pending_ = false;
  return draw;
}

bool ProjectStartGate::ShouldStep(std::uint32_t now_ms, bool player_road, bool* first_frame) {
  *first_frame = false;
  const float now = static_cast<float>(now_ms);
  if (start_time_ == 0.0f) {
    start_time_ = now + 500.0f;
    *first_frame = true;
  }
  return now > start_time_ || !player_road;
}
