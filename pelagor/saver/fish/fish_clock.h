// The clock the fish seed their random draws from: whole seconds of the program's
// millisecond clock (TimeGetTime), which tests replace with a manual clock.
#pragma once

#include <cstdint>

std::uint32_t FishClockSeconds();
