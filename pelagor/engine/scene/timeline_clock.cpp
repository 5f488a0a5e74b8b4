/*
 * Advances a clip's time from a real-time source in seconds, or maps an unbounded time into the
 * clip. Each Tick works on the difference from the previous one, so the source has to be updated
 * between ticks. The clamped step is shared by all clocks and holds the last tick's value, before
 * speed is applied.
 */
#include "engine/scene/timeline_clock.h"

#include <cmath>

float& LastFrameDelta() {
  static float delta = 0.0f;
  return delta;
}

float& SceneWorldTime() {
  static float seconds = 0.0f;
  return seconds;
}

CTimelineClock::CTimelineClock() : m_realTime(&SceneWorldTime()) {}

void CTimelineClock::Tick() {
  const float now = *m_realTime;
  // The first tick only takes the starting time and yields a step of 0.
  if (m_lastRealTime < 0.0f) m_lastRealTime = now;
  float delta = now - m_lastRealTime;
  if (delta > kMaxDelta) delta = kMaxDelta;
  // Written as a negation so that NaN also becomes 0, as does a source that went backward.
  if (!(delta >= 0.0f)) delta = 0.0f;
  LastFrameDelta() = delta;
  if (m_stopAt >= 0.0f || m_stopAt == kSpeedMarker) delta *= m_speed;
  if (m_direction >= 1 && m_time <= m_length)
    m_time += delta;
  else if (m_direction < 0 && m_time > 0.0f)
    m_time -= delta;
  if (m_stopAt >= 0.0f) {
    if (m_time >= m_stopAt && m_direction == 1) m_direction = 0;
    if (m_time <= m_stopAt && m_direction == -1) m_direction = 0;
  }
  m_lastRealTime = now;
  if (m_time < 0.0f) m_time = 0.0f;
}

void CTimelineClock::WrapTime(float t) {
  // A clip of no length has nothing to wrap into: it stays at its start.
  if (!(m_length > 0.0f) || !std::isfinite(t)) {
    if (m_playMode >= kPlayOnce && m_playMode <= kPlayPingPong) m_time = 0.0f;
    return;
  }
  // With length 5 and t = 12 the quotient is 2 and r is 2, so a loop stands at 2.
  const float quotient = std::trunc(t / m_length);
  const float r = t - quotient * m_length;
  switch (m_playMode) {
    case kPlayOnce:
      m_time = t > m_length ? m_length : t;
      break;
    case kPlayLoop:
      m_time = r;
      break;
    case kPlayPingPong: {
      const float p = std::fmod(quotient, 2.0f);  // -1, 0 or 1, with the sign of the quotient
      m_direction = static_cast<int>(p);
      if (p == 0.0f) {
        m_time = r;
        m_direction = -1;
      } else {
        m_time = m_length - r;
      }
      break;
    }
    default:
      break;
  }
}
