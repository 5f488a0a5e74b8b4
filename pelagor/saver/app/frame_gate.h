// The frame-rate gate of the frame timer. With a frame interval above 0 the
// real time between ticks goes into a time bank; a tick draws only when the
// bank holds more than one interval, and then spends whole intervals (the
// bank is kept in whole milliseconds) until at most one is left. So at most
// one frame is drawn per tick and the long-run rate is 1000 / interval.
#pragma once

#include <cstdint>

class FrameGate {
 public:
  explicit FrameGate(float interval_ms = 0.0f) : interval_(interval_ms) {}

  void SetInterval(float interval_ms) { interval_ = interval_ms; }
  float Interval() const { return interval_; }

  // One tick at the given time (TimeGetTime); true when this tick draws.
  bool Tick(std::uint32_t now_ms);

  std::uint32_t Bank() const { return bank_; }

 private:
  float interval_;
  std::uint32_t bank_ = 0;
  std::uint32_t last_tick_ = 0;
};

// When the editor's view draws at all: while something animates, and for a short while after
// anything changed (an input, a window change), so that what follows a change is drawn too.
// At rest nothing is drawn and the view keeps its last frame. The rate of the frames that are
// drawn is the frame gate's.
class RedrawGate {
 public:
  static constexpr std::uint32_t kLingerMs = 500;

  // Something changed at now_ms: the next tick draws, and every tick up to kLingerMs later.
  void Changed(std::uint32_t now_ms);
  // True when this tick draws.
  bool Tick(std::uint32_t now_ms, bool animating);

 private:
  std::uint32_t until_ = 0;
  bool lingering_ = false;
  bool pending_ = true;  // the first frame
};

// Decides whether the project steps this frame: in the player the project
// starts 500 ms after the first frame; the editor steps it on every frame.
class ProjectStartGate {
 public:
  // Returns true when the project steps. first_frame is set on the very
  // first call (the caller then sets the project clock to 0.001 s).
  bool ShouldStep(std::uint32_t now_ms, bool player_road, bool* first_frame);

 private:
  float start_time_ = 0.0f;
};
