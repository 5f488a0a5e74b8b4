// CTimelineClock: the clip clock of a scene, of the project and of the kinds that play a clip
// of their own.
//
// Tick reads the real-time source (seconds), clamps the step to 0 ... 0.5 s, scales it by
// the speed while a seek target is set (or the -123.0 marker), and moves the time forward or
// backward by it. Playing forward runs past the length by at most one step and then stands;
// Tick never wraps (WrapTime does, for the project).
#pragma once

class CTimelineClock {
 public:
  static constexpr int kPlayOnce = 1;
  static constexpr int kPlayLoop = 2;
  static constexpr int kPlayPingPong = 3;
  static constexpr float kMaxDelta = 0.5f;
  static constexpr float kSpeedMarker = -123.0f;  // stop-at: no target, but speed applies

  CTimelineClock();
  virtual ~CTimelineClock() = default;

  void Tick();
  // Sets the time (and in ping-pong the direction) from an unbounded time.
  void WrapTime(float t);

  const float* m_realTime;  // seconds; never null
  float m_time = -1.0f;
  float m_lastRealTime = -1.0f;
  float m_length = 5.0f;
  int m_playMode = kPlayPingPong;
  int m_direction = 0;  // 1 forward, -1 backward, 0 stopped
  float m_stopAt = -1.0f;
  int m_resumeDirection = 0;
  float m_speed = 3.0f;
};

// The clamped step of the last tick of any clock.
float& LastFrameDelta();

// The application's scene clock in seconds: the default real-time source of every clock. The
// frame road writes it once per frame.
float& SceneWorldTime();
