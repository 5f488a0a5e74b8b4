// The millisecond clock behind the frame timers. Production code reads the
// steady clock; tests install a ManualClock and step time exactly.
#pragma once

#include <cstdint>

class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  virtual std::uint32_t NowMs() = 0;
};

// Milliseconds of the installed clock (wraps like a 32-bit tick count).
std::uint32_t TimeGetTime();

// Installs a clock; nullptr goes back to the steady clock. The caller keeps
// the clock alive while it is installed.
void SetMillisecondClock(MillisecondClock* clock);

class ManualClock : public MillisecondClock {
 public:
  explicit ManualClock(std::uint32_t start_ms = 0) : now_(start_ms) {}
  std::uint32_t NowMs() override { return now_; }
  void Advance(std::uint32_t ms) { now_ += ms; }
  void Set(std::uint32_t ms) { now_ = ms; }

 private:
  std::uint32_t now_;
};
