// The 3D view's navigation: keys set velocities and rotations of the current camera's
// transform, mouse drags move and turn the selected object, Ctrl with a button picks, and
// the letter keys drive the timeline's transport. No widgets here: the window system is
// reached through ViewPlatform, so the rules run in tests without a display.
#pragma once

#include <functional>

#include "editor/object_binding.h"

class CAnimTransform;
class CCamera;
class CScene;

// Virtual key codes as the window system numbers them.
namespace vk {
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kCapital = 0x14;  // Caps Lock
inline constexpr int kNumpad0 = 0x60;  // kNumpad0 + n for Numpad n
inline constexpr int kAdd = 0x6B;
inline constexpr int kSubtract = 0x6D;
inline constexpr int kDecimal = 0x6E;
}  // namespace vk

// What the navigation asks of the window system; screen coordinates in pixels.
class ViewPlatform {
 public:
  virtual ~ViewPlatform() = default;
  virtual void CursorPos(int* x, int* y) = 0;
  virtual void SetCursorPos(int x, int y) = 0;
  virtual void ScreenSize(int* width, int* height) = 0;
  // Remembers the cursor shape and shows none; puts the remembered shape back.
  virtual void HideCursorShape() = 0;
  virtual void RestoreCursorShape() = 0;
  // Raises (true) or lowers the cursor display count.
  virtual void ShowCursor(bool show) = 0;
  // Starts (true) or stops the 1 ms timer that calls ViewNavigation::RecentreCursorTimer.
  virtual void RunRecentreTimer(bool run) = 0;
  // Mouse capture to the 3D view.
  virtual void CaptureMouse(bool on) = 0;
  // The focus to the 3D view, then to the view host.
  virtual void FocusView() = 0;
  // Caps Lock toggled on or held.
  virtual bool CapsLock() = 0;
};

// The transport of the timeline (on the transport clock).
struct ViewTransport {
  std::function<void()> rewind, step_back, step_forward, go_to_end, pause;
  std::function<void(int mode)> play;
};
// The editor's transport: the editor commands' clock operations.
ViewTransport EditorTransport();

// The state of a button message: which buttons and modifiers are down.
struct MouseState {
  bool left = false;
  bool right = false;
  bool shift = false;
  bool control = false;
};

class ViewNavigation {
 public:
  ViewNavigation(ViewPlatform& platform, ViewTransport transport);
  ViewNavigation(const ViewNavigation&) = delete;
  ViewNavigation& operator=(const ViewNavigation&) = delete;

  // Messages of the view; without a current scene they do nothing.
  void KeyDown(int key);
  void KeyUp(int key);
  void MouseMove(const MouseState& mouse);
  void ButtonDown(bool right, const MouseState& mouse);
  void ButtonUp(bool right);

  void CaptureCursor(bool on);
  // The timer's tick: the cursor to the screen centre while a drag is on.
  void RecentreCursorTimer();
  // The horizontal sway (HorizontalSway) += 0.02 x amount; above 0.2 it becomes 0.19, below -0.2 it
  // becomes -0.19.
  static void NudgeTurnRate(float amount);

  // Shows the system cursor once more (its display count goes up by one).
  void ShowSystemCursor();

  // The transform that the numpad scale keys and the mouse act on: the picked mesh frame's
  // with Caps Lock on and a picked mesh frame, else the scene's selected transform.
  CAnimTransform* Target(CScene& scene);

  float m_moveStep = 15.0f;
  float m_turnStep = 1.0f;
  float m_smoothedX = 0.0f;
  float m_smoothedY = 0.0f;
  bool m_leftDrag = false;
  bool m_rightDrag = false;
  // The transform the last mouse move chose; it lets go when the object is destroyed.
  ObjectBinding<CAnimTransform> m_dragTarget;
  int m_savedCursorX = 0;
  int m_savedCursorY = 0;
  bool m_cursorShown = false;
  // The recentre timer runs while the cursor is captured for a drag, and only then.
  bool m_timerRunning = false;

 private:
  void ScreenCentre(int* x, int* y);
  void RunRecentreTimer(bool run);

  ViewPlatform& platform_;
  ViewTransport transport_;
};
