/*
 * Truncates the millisecond clock to seconds, so 1999 ms reads 1.
 */
#include "saver/fish/fish_clock.h"

#include "platform/clock.h"

std::uint32_t FishClockSeconds() { return TimeGetTime() / 1000u; }
