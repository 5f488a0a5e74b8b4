// The tank's background view: image-mode tables, mode rules and the pan.
#include "saver/tank/tank_background_view.h"

#include <cmath>

#include "engine/objects/camera.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"

namespace {

// These stand in for a null camera, so Init can fill both tables whether or not the scene has the
// camera.
constexpr float kDefaultAspect = 1.3333f;
constexpr float kDefaultFieldOfView = 0.7853982f;

}  // namespace

const char* TankBackgroundView::ModeMessage(int mode) {
  switch (mode) {
    case 1:
      return "Show full image and keep 4:3 aspect ratio.";
    case 2:
      return "Fit image width and keep 4:3 acpect ratio on wide screens.";
    case 3:
      return "Wide & Panning mode.";
    default:
      return "Stretch image to whole screen.";
  }
}

int TankBackgroundView::Column(int mode) {
  if (mode < 0) return 0;
  return mode < kModes ? mode : kModes - 1;
}

// The view keeps the raw camera pointers without owning them, so the cameras must outlive their
// use here. The tables start from the aspect and field of view the cameras hold at this moment.
void TankBackgroundView::Init(CCamera* camera0, CCamera* camera1, float width, float height) {
  m_cameras[0] = camera0;
  m_cameras[1] = camera1;
  m_currentMode = 1;
  float baseAspect[2];
  float baseFov[2];
  for (int c = 0; c < 2; ++c) {
    baseAspect[c] = m_cameras[c] ? m_cameras[c]->m_aspect : kDefaultAspect;
    baseFov[c] = m_cameras[c] ? m_cameras[c]->m_fieldOfView : kDefaultFieldOfView;
  }
  if (g_tankState.mode == 5) {
    baseAspect[0] = baseAspect[1] = 1.3333f;
    baseFov[0] = 0.56f;
    baseFov[1] = 0.7975f;
    if (camera1) {
      camera1->m_position.z = -6.0f;
    }
  }
  // A zero or negative height falls back to 4:3 instead of dividing by it.
  const float r = height > 0.0f ? width / height : 1.3333f;
  for (int c = 0; c < 2; ++c) {
    const float a = baseAspect[c];
    const float f = baseFov[c];
    const float k = c == 0 ? 1.777f : 1.77f;
    const float halfTan = std::tan(f / 2.0f);
    float* aspect = m_aspect[c];
    float* fov = m_fieldOfView[c];
    aspect[0] = a;
    fov[0] = f;
    aspect[1] = r;
    // Multiplying the half-angle tangent by a / r on narrow screens keeps the visible width
    // constant. With a = 1.3333, f = 0.7854 and r = 1.0 the angle grows to about 1.009.
    fov[1] = r >= 1.34f ? f : 2.0f * std::atan(halfTan * a / r);
    aspect[2] = 1.2f * r;
    // The 0.8333333 cancels the 1.2 in the aspect above, so the visible width again matches the
    // base.
    fov[2] = r >= 1.3333334f ? f : 2.0f * std::atan(halfTan * (a / r) * 0.8333333f);
    aspect[3] = r;
    // The visible width is fixed at k x halfTan here: at r = k the angle is f, and narrower
    // screens get a larger one.
    fov[3] = 2.0f * std::atan((k / r) * halfTan);
    const float q = 1.3333333f * r;
    aspect[4] = q;
    // This reads fov[1], so column 1 must be filled first.
    fov[4] = q >= 1.34f ? fov[1] : 2.0f * std::atan(q * 0.6000002f * halfTan);
  }
}

void TankBackgroundView::ApplyToCameras(int column) {
  for (int c = 0; c < 2; ++c) {
    CCamera* camera = m_cameras[c];
    if (!camera) continue;
    camera->SetAspect(m_aspect[c][column]);
    camera->SetFieldOfView(std::fabs(m_fieldOfView[c][column]));
    camera->BuildProjection();
  }
}

void TankBackgroundView::SetImageMode(int m, bool show) {
  AquariumTankHooks& hooks = TheTankHooks();
  if (g_tankState.mode == 5) {
    if (m < 3) m = 3;
  } else if (m > 2) {
    m = 0;
  }
  // Mode 2 falls back to 0 in every case, modes 1 and 3 only for a tank variant below 2.
  if (m == 2 || ((m == 1 || m == 3) && hooks.tank_variant() < 2)) m = 0;
  g_tankModeTable.CurrentRow().imageMode = m;
  m_currentMode = m;
  if (show && m >= 0 && m < kModes) hooks.show_status(ModeMessage(m), 2.5f);
  ApplyToCameras(Column(m));
  // The aspect just applied carries no mirror sign, so the mirror goes on again after it, and Pan
  // then reads the applied state.
  hooks.reapply_mirror();
  if (m == 3) Pan(hooks.pan_value());
}

// u = 0 gives column 3 and u = 1 gives column 1. A negative aspect mirrors the picture.
void TankBackgroundView::Pan(float u) {
  if (m_currentMode != 3) return;
  const float s = TheTankHooks().applied_mirror() == 1 ? -1.0f : 1.0f;
  for (int c = 0; c < 2; ++c) {
    CCamera* camera = m_cameras[c];
    if (!camera) continue;
    camera->SetAspect(((1.0f - u) * m_aspect[c][3] + u * m_aspect[c][1]) * s);
    camera->SetFieldOfView(std::fabs((1.0f - u) * m_fieldOfView[c][3] + u * m_fieldOfView[c][1]));
    camera->BuildProjection();
  }
}

void TankBackgroundView::NextImageMode() {
  const int rowMode = g_tankModeTable.CurrentRow().imageMode;
  int next;
  if (g_tankState.mode == 5) {
    // Mode 4 is offered only where camera 1's wide angle exceeds the full one by more than 0.1
    // radian: about 0.22 at 4:3, almost nothing at 16:9.
    next = (rowMode == 3 && m_fieldOfView[1][3] - m_fieldOfView[1][1] > 0.1f) ? 4 : 3;
  } else {
    next = ((rowMode % 3) + 4) % 3;  // (row + 1) mod 3, also for a negative stored mode
  }
  SetImageMode(next, true);
}
