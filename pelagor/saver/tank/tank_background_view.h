// TankBackgroundView: fits the tank scene's cameras 0 and 1 to the screen's shape in one of
// five image modes, and pans the picture between the wide mode 3 and the full mode 1.
#pragma once

class CCamera;

class TankBackgroundView {
 public:
  static constexpr int kModes = 5;
  static constexpr int kNotInitialised = 123;

  // Not initialised (mode 123).
  void Reset() { m_currentMode = kNotInitialised; }
  bool Initialised() const { return m_currentMode != kNotInitialised; }
  // Builds the aspect and field-of-view tables for a target of w x h pixels; mode 1.
  void Init(CCamera* camera0, CCamera* camera1, float width, float height);
  // Applies a mode after the tank-mode rules; with show set its message is shown.
  void SetImageMode(int mode, bool show);
  // Blends the projection between modes 3 and 1 while mode 3 is in force.
  void Pan(float u);
  // The saver's image-mode key.
  void NextImageMode();

  // The message of an image mode.
  static const char* ModeMessage(int mode);

  float m_aspect[2][kModes] = {};
  float m_fieldOfView[2][kModes] = {};
  CCamera* m_cameras[2] = {nullptr, nullptr};
  int m_currentMode = kNotInitialised;

 private:
  // The table column of a mode: modes above 4 (a stored mode of tank mode 5) use mode 4's
  // values, negative ones mode 0's.
  static int Column(int mode);
  void ApplyToCameras(int column);
};
