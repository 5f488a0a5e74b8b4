// The stored form of a kind's clip clock (chunk 1 of the skinned-mesh and scene objects):
// exactly 40 bytes, little-endian.
//
//   offset  size  value
//    0      4     reserved, written 0, not read
//    4      4     reserved, written 0, not read (once the clock's real-time source)
//    8      4     time, float seconds
//   12      4     last real time, float
//   16      4     length, float seconds
//   20      4     play mode, int32 (1 once, 2 loop, 3 ping-pong)
//   24      4     direction, int32
//   28      4     stop-at time, float
//   32      4     resume direction, int32
//   36      4     speed, float
//
// The clock's real-time source is never read from a file: it stays what the clock has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/timeline_clock.h"

constexpr int kClockImageSize = 40;

void WriteClockImage(const CTimelineClock& clock, std::uint8_t* out);
// Reads an image into the clock; false (the clock unchanged) for a size other than 40.
bool ReadClockImage(const void* image, std::size_t size, CTimelineClock& clock);
// Copies the clock's values (not its real-time source) from another clock.
void CopyClockValues(const CTimelineClock& from, CTimelineClock& to);
