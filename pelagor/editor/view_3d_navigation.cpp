/*
 * Turns key codes and mouse states into velocities, rotations and keys on transforms, and into
 * transport calls. For motion keys, KeyDown sets a rate on the current camera and KeyUp zeroes it
 * and then keys the result. A drag runs from ButtonDown through MouseMove to ButtonUp: the cursor
 * is hidden and put at the screen centre, its offset from there drives the target, a timer keeps
 * pulling it back, and the release restores it. The drag flags tie these steps together, and the
 * current scene is fetched anew for each message instead of being stored.
 */
#include "editor/view_3d_navigation.h"

#include "editor/editor_commands.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "saver/app/camera_sway.h"
#include "engine/scene/scene.h"
#include "engine/scene/timeline_clock.h"

namespace {

constexpr float kThird = 0.33333334f;

CCamera* CurrentCameraOf(CScene& scene) { return scene.CurrentCamera(); }

// Phrases of the navigation on one transform, with the camera's world matrix (or the
// scene's view matrix for world axes) as the reference.
void VelocityInCameraAxes(CAnimTransform& t, const CCamera& camera, D3DVECTOR v) {
  t.SetVelocityRef(&camera.m_world, v);
}
void RotationInCameraAxes(CAnimTransform& t, const CCamera& camera, D3DVECTOR v) {
  t.SetWorldRotationRef(&camera.m_world, v);
}
void StopVelocity(CAnimTransform& t) { t.SetVelocity(D3DVECTOR{0.0f, 0.0f, 0.0f}); }
void StopRotation(CAnimTransform& t) { t.SetWorldRotation(D3DVECTOR{0.0f, 0.0f, 0.0f}); }

// The transport clock's pause: the project's clock while the track view shows the project
// timeline, else the current scene's.
void PauseTransport() {
  if (TheProjectHooks().track_view_shows_project()) {
    CTimelineClock& clock = TheProject();
    // Has to precede the next line, which overwrites the running direction with 0.
    clock.m_resumeDirection = clock.m_direction;
    clock.m_direction = 0;
    clock.m_stopAt = -1.0f;
    return;
  }
  if (CScene* scene = TheCurrentScene()) scene->Pause();
}

}  // namespace

ViewTransport EditorTransport() {
  // The lambdas look up the editor commands when they run, so building the transport does not
  // touch them.
  ViewTransport t;
  t.rewind = [] { TheEditorCommands().OnFirstKey(); };
  t.step_back = [] { TheEditorCommands().OnPrevKey(); };
  t.step_forward = [] { TheEditorCommands().OnNextKey(); };
  t.go_to_end = [] { TheEditorCommands().OnLastKey(); };
  t.pause = PauseTransport;
  t.play = [](int mode) {
    EditorCommands& commands = TheEditorCommands();
    if (mode == CTimelineClock::kPlayOnce) commands.OnPlayOnce();
    if (mode == CTimelineClock::kPlayLoop) commands.OnPlayLoop();
    if (mode == CTimelineClock::kPlayPingPong) commands.OnPlayPingPong();
  };
  return t;
}

// The platform is held by reference and must outlive the navigation; the transport is moved in and
// owned.
ViewNavigation::ViewNavigation(ViewPlatform& platform, ViewTransport transport)
    : platform_(platform), transport_(std::move(transport)) {}

void ViewNavigation::NudgeTurnRate(float amount) { NudgeHorizontalSway(amount); }

void ViewNavigation::ShowSystemCursor() { platform_.ShowCursor(true); }

// Evaluated afresh on each call, so toggling Caps Lock in mid-drag changes the target at the next
// mouse move. The result can be null, and callers check for it.
CAnimTransform* ViewNavigation::Target(CScene& scene) {
  if (platform_.CapsLock() && scene.m_pickedMeshFrame) return &scene.m_pickedMeshFrame->m_transform;
  return scene.m_selectedTransform;
}

void ViewNavigation::KeyDown(int key) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  CCamera* camera = CurrentCameraOf(*scene);
  const float m = m_moveStep, r = m_turnStep;
  // A missing camera disables only the camera keys; the step, scale and transport keys below still
  // work without one.
  auto move = [&](D3DVECTOR v) {
    if (camera) VelocityInCameraAxes(*camera, *camera, v);
  };
  auto turn = [&](D3DVECTOR v) {
    if (camera) RotationInCameraAxes(*camera, *camera, v);
  };
  // Numpad 4 and 6 pass the same y rotation as 1 and 3; only the reference matrix differs.
  auto turn_world = [&](D3DVECTOR v) {
    if (camera) camera->SetWorldRotationRef(&scene->m_viewMatrix, v);
  };
  // Calling an empty std::function throws, so a transport with unset entries is tolerated by
  // skipping them.
  auto run = [](const std::function<void()>& f) {
    if (f) f();
  };
  auto play = [this](int mode) {
    if (transport_.play) transport_.play(mode);
  };
  // Factors compound with each press: ten presses of + give about 1.34. One + followed by one -
  // gives 1.03 x 0.97 = 0.9991, not exactly the starting size.
  auto scale = [&](float factor) {
    CAnimTransform* target = Target(*scene);
    if (!target) return;
    target->m_scale.x *= factor;
    target->m_scale.y *= factor;
    target->m_scale.z *= factor;
    // The scale fields are written directly here, so the change mark is set by hand before the key
    // is written.
    target->m_changed = 1.0f;
    target->KeyScale();
  };
  static constexpr float kMoveSteps[] = {1.5f, 5.0f, 10.0f, 20.0f, 40.0f, 80.0f};
  if (key >= '1' && key <= '6') {
    // '1' picks index 0 (1.5) and '6' index 5 (80). The initial step of 15 is not in the table, so
    // these keys cannot bring it back.
    m_moveStep = kMoveSteps[key - '1'];
    return;
  }
  switch (key) {
    case vk::kLeft:
      return move({-m, 0.0f, 0.0f});
    case vk::kRight:
      return move({m, 0.0f, 0.0f});
    case vk::kUp:
      return move({0.0f, m, 0.0f});
    case vk::kDown:
      return move({0.0f, -m, 0.0f});
    case vk::kNumpad0:
      return move({0.0f, 0.0f, -m});
    case vk::kNumpad0 + 5:
      return move({0.0f, 0.0f, m});
    case vk::kNumpad0 + 8:
      return turn({-r, 0.0f, 0.0f});
    case vk::kNumpad0 + 2:
      return turn({r, 0.0f, 0.0f});
    case vk::kNumpad0 + 1:
      return turn({0.0f, -r, 0.0f});
    case vk::kNumpad0 + 3:
      return turn({0.0f, r, 0.0f});
    case vk::kNumpad0 + 4:
      return turn_world({0.0f, -r, 0.0f});
    case vk::kNumpad0 + 6:
      return turn_world({0.0f, r, 0.0f});
    case vk::kNumpad0 + 7:
      return turn({0.0f, 0.0f, r});
    case vk::kNumpad0 + 9:
      return turn({0.0f, 0.0f, -r});
    case '8':
      m_turnStep += 0.005f;
      return;
    case '9':
      m_turnStep -= 0.005f;
      return;
    case 'A':
      return NudgeTurnRate(1.0f);
    case 'S':
      return NudgeTurnRate(-1.0f);
    case vk::kAdd:
      return scale(1.03f);
    case vk::kSubtract:
      return scale(0.97f);
    case vk::kDecimal:
      if (!camera) return;
      // Level comes first so that the key records the levelled orientation.
      camera->Level();
      camera->KeyOrientation();
      return;
    case 'W':
      return run(transport_.rewind);
    case 'E':
      return run(transport_.step_back);
    case 'R':
      return run(transport_.step_forward);
    case 'T':
      return run(transport_.go_to_end);
    case 'U':
      return play(CTimelineClock::kPlayOnce);
    case 'I':
    case 'M':
      return play(CTimelineClock::kPlayLoop);
    case 'O':
      return play(CTimelineClock::kPlayPingPong);
    case 'Y':
      return run(transport_.pause);
    default:
      return;
  }
}

void ViewNavigation::KeyUp(int key) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  CCamera* camera = CurrentCameraOf(*scene);
  if (!camera) return;
  switch (key) {
    case vk::kLeft:
    case vk::kRight:
    case vk::kUp:
    case vk::kDown:
    case vk::kNumpad0:
    case vk::kNumpad0 + 5:
      // All three components are zeroed, so releasing one of two held arrows also ends the motion
      // of the other. The position is keyed once the camera has been stopped.
      StopVelocity(*camera);
      camera->KeyPosition();
      return;
    case vk::kNumpad0 + 1:
    case vk::kNumpad0 + 2:
    case vk::kNumpad0 + 3:
    case vk::kNumpad0 + 4:
    case vk::kNumpad0 + 6:
    case vk::kNumpad0 + 7:
    case vk::kNumpad0 + 8:
    case vk::kNumpad0 + 9:
      StopRotation(*camera);
      camera->KeyOrientation();
      return;
    default:
      return;
  }
}

// Both the recentring and the offsets in MouseMove use this integer result, so a recentred cursor
// reads as exactly zero offset even on odd sizes: a width of 1365 gives 682.
void ViewNavigation::ScreenCentre(int* x, int* y) {
  int width = 0, height = 0;
  platform_.ScreenSize(&width, &height);
  *x = width / 2;
  *y = height / 2;
}

void ViewNavigation::MouseMove(const MouseState& mouse) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  // Happens on every move, with or without a button, so pointing at the view is enough to give it
  // the keys.
  platform_.FocusView();
  int cx = 0, cy = 0, x = 0, y = 0;
  ScreenCentre(&cx, &cy);
  platform_.CursorPos(&x, &y);
  // A steady offset d settles at d / 2, since (d / 2 + d) / 3 = d / 2. From rest, an offset of 30
  // gives 10, 13.3, 14.4 and so on towards 15; with no offset the value drops to a third at each
  // move.
  m_smoothedX = (m_smoothedX + static_cast<float>(x - cx)) * kThird;
  m_smoothedY = (m_smoothedY + static_cast<float>(y - cy)) * kThird;
  CAnimTransform* target = Target(*scene);
  // Also runs for a null target, so that ButtonUp does not act on a transform that is no longer
  // chosen.
  if (target != m_dragTarget.Get()) m_dragTarget.Bind(target);
  CCamera* camera = CurrentCameraOf(*scene);
  if (target && camera) {
    const float sx = m_smoothedX, sy = m_smoothedY;
    // Tested before the plain right drag, which would match with Shift down too. The flag is
    // required besides the button, so a button that went down without ButtonDown moves nothing.
    if (mouse.right && mouse.shift && m_rightDrag) {
      VelocityInCameraAxes(*target, *camera, {sx, 0.0f, -sy});
      target->KeyPosition();
      return;
    }
    if (mouse.right && m_rightDrag) {
      // Screen y grows downwards, hence the minus: a cursor above the centre gives a positive y
      // velocity.
      VelocityInCameraAxes(*target, *camera, {sx, -sy, 0.0f});
      target->KeyPosition();
      return;
    }
    if (mouse.left && m_leftDrag) {
      // The axes cross over: vertical travel turns about x, horizontal travel about y.
      RotationInCameraAxes(*target, *camera, {-sy, -sx, 0.0f});
      target->KeyOrientation();
      return;
    }
  }
  if (camera) {
    StopRotation(*camera);
    StopVelocity(*camera);
  }
}

void ViewNavigation::ButtonDown(bool right, const MouseState& mouse) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  // The pick comes before CaptureCursor, which moves the cursor away from the clicked spot to the
  // screen centre.
  if (mouse.control) scene->PickAndDrag();
  platform_.CaptureMouse(true);
  (right ? m_rightDrag : m_leftDrag) = true;
  CaptureCursor(true);
  // Clears what the previous drag left in the smoothing, which would otherwise push the new target
  // on its first move.
  m_smoothedX = 0.0f;
  m_smoothedY = 0.0f;
}

void ViewNavigation::ButtonUp(bool right) {
  // A drag that began ends even when the scene went away meanwhile, so that the mouse and
  // the cursor are never left captured.
  if (!TheCurrentScene() && !m_leftDrag && !m_rightDrag) return;
  platform_.CaptureMouse(false);
  (right ? m_rightDrag : m_leftDrag) = false;
  // Follows the clearing of the flag, because CaptureCursor reads both flags to decide whether the
  // timer keeps running.
  CaptureCursor(false);
  // Uses the binding instead of Target(), since the selection or Caps Lock may have changed after
  // the last move. It is null if the object was destroyed or nothing was bound.
  if (CAnimTransform* target = m_dragTarget.Get()) {
    if (right)
      StopVelocity(*target);
    else
      StopRotation(*target);
  }
}

void ViewNavigation::RunRecentreTimer(bool run) {
  if (run == m_timerRunning) return;
  m_timerRunning = run;
  platform_.RunRecentreTimer(run);
}

void ViewNavigation::CaptureCursor(bool on) {
  // The timer has work only while a drag holds the cursor; left running, it would wake the
  // idle editor a thousand times a second.
  RunRecentreTimer(on || m_leftDrag || m_rightDrag);
  if (on) {
    // Saved before the cursor is moved, as the release puts it back at this point.
    platform_.CursorPos(&m_savedCursorX, &m_savedCursorY);
    int cx = 0, cy = 0;
    ScreenCentre(&cx, &cy);
    platform_.SetCursorPos(cx, cy);
    platform_.HideCursorShape();
    // Tied to m_cursorShown so that a second button pressed during a drag does not lower the count
    // again.
    if (m_cursorShown) platform_.ShowCursor(false);
    m_cursorShown = false;
    return;
  }
  platform_.SetCursorPos(m_savedCursorX, m_savedCursorY);
  platform_.RestoreCursorShape();
  if (!m_cursorShown) {
    platform_.ShowCursor(true);
    m_cursorShown = true;
  }
  if (CScene* scene = TheCurrentScene())
    if (CCamera* camera = CurrentCameraOf(*scene)) StopRotation(*camera);
}

void ViewNavigation::RecentreCursorTimer() {
  // Outside a drag a tick leaves the cursor alone. During one, the steady pull keeps it off the
  // screen edges, where its offset could grow no further.
  if (!m_leftDrag && !m_rightDrag) return;
  int cx = 0, cy = 0;
  ScreenCentre(&cx, &cy);
  platform_.SetCursorPos(cx, cy);
}
