/*
 * Moves a clip clock's values to and from a fixed 40-byte image, with writer and reader using the
 * same offsets. A copy between two clocks goes through such an image, so it carries over exactly
 * the values that a save would keep.
 */
#include "engine/kinds/clock_image.h"

#include <cstring>

#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

void WriteClockImage(const CTimelineClock& c, std::uint8_t* out) {
  std::memset(out, 0, kClockImageSize);
  WriteFloat(out + 8, c.m_time);
  WriteFloat(out + 12, c.m_lastRealTime);
  WriteFloat(out + 16, c.m_length);
  WriteInt32(out + 20, c.m_playMode);
  WriteInt32(out + 24, c.m_direction);
  WriteFloat(out + 28, c.m_stopAt);
  WriteInt32(out + 32, c.m_resumeDirection);
  WriteFloat(out + 36, c.m_speed);
}

bool ReadClockImage(const void* image, std::size_t size, CTimelineClock& c) {
  // The size is checked before the first write to c, so a refused image leaves no half-read clock.
  if (!image || size != static_cast<std::size_t>(kClockImageSize)) return false;
  const auto* p = static_cast<const unsigned char*>(image);
  c.m_time = ReadFloat(p + 8);
  c.m_lastRealTime = ReadFloat(p + 12);
  c.m_length = ReadFloat(p + 16);
  c.m_playMode = ReadInt32(p + 20);
  c.m_direction = ReadInt32(p + 24);
  c.m_stopAt = ReadFloat(p + 28);
  c.m_resumeDirection = ReadInt32(p + 32);
  c.m_speed = ReadFloat(p + 36);
  return true;
}

void CopyClockValues(const CTimelineClock& from, CTimelineClock& to) {
  std::uint8_t image[kClockImageSize];
  WriteClockImage(from, image);
  ReadClockImage(image, sizeof image, to);
}
