// The saver's camera sway (timer 100 every 5 ms on the saver window): the
// cursor's offset from (512, 512), smoothed, turns the horizontal sway and
// pans the tank's background picture within a limit that the two image
// modes' fields of view allow.
#pragma once

class SwayHost {
 public:
  struct Row {
    float pan_velocity = 0.0f;
    float pan_position = 0.0f;  // 0..1
  };
  struct Point {
    float x = 0.0f, y = 0.0f;
  };

  virtual ~SwayHost() = default;
  // The tank-mode table row of the current tank mode; null when the played
  // scene has no tank (the tick then leaves the sway at 0).
  virtual Row* CurrentRow() = 0;
  virtual int TankMode() = 0;
  virtual Point CursorPosition() = 0;
  virtual void SetCursorPosition(float x, float y) = 0;
  virtual bool MirroredView() = 0;
  // Camera 1's fields of view for the background view's image modes 0 and 3.
  virtual float FieldOfViewMode0() = 0;
  virtual float FieldOfViewMode3() = 0;
  virtual int ImageMode() = 0;
  virtual void Pan(float position) = 0;
};

// The process-wide horizontal sway, also read by the frame matrices, the
// texture mappings, the fish and the editor's turn keys.
float& HorizontalSway();

// The turn keys of the editor and the saver: the sway += 0.02 x amount; above 0.2 it becomes
// 0.19, below -0.2 it becomes -0.19.
void NudgeHorizontalSway(float amount);

struct SwayState {
  float smoothed_x = 123.0f;  // 123 until the first tick
  float smoothed_y = 0.0f;
  float position = 0.0f;
};

class SaverFrameTimer {
 public:
  static constexpr int kTimerId = 100;
  static constexpr int kPeriodMs = 5;

  void Tick(SwayHost& host);
  const SwayState& State() const { return state_; }

 private:
  SwayState state_;
};
