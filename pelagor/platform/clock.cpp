/*
 * Sends time queries through one replaceable clock pointer that starts at the steady clock.
 */
#include "platform/clock.h"

#include <chrono>

namespace {

class SteadyMillisecondClock : public MillisecondClock {
 public:
  std::uint32_t NowMs() override {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, wrapping about every 49.7 days.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

SteadyMillisecondClock g_steady;
MillisecondClock* g_clock = &g_steady;

}  // namespace

std::uint32_t TimeGetTime() { return g_clock->NowMs(); }

void SetMillisecondClock(MillisecondClock* clock) { g_clock = clock ? clock : &g_steady; }
