/*
 * Turns the cursor's offset from (512, 512) into a smoothed sway and position. Tick loads both
 * from the current row, limits them, and stores them back only when ImageMode() is 3.
 */
#include "saver/app/camera_sway.h"

#include <algorithm>
#include <cmath>

float& HorizontalSway() {
  static float sway = 0.0f;
  return sway;
}

void NudgeHorizontalSway(float amount) {
  float& sway = HorizontalSway();
  sway += 0.02f * amount;
  if (sway > 0.2f) sway = 0.19f;
  if (sway < -0.2f) sway = -0.19f;
}

void SaverFrameTimer::Tick(SwayHost& host) {
  float& sway = HorizontalSway();
  SwayHost::Row* row = host.CurrentRow();
  if (!row) {
    sway = 0.0f;
    return;
  }
  sway = row->pan_velocity;
  state_.position = row->pan_position;

  const SwayHost::Point cursor = host.CursorPosition();
  float dx = cursor.x - 512.0f;
  float dy = cursor.y - 512.0f;
  // A smoothed_x of 123 works as a marker: this tick then treats the cursor as centred.
  if (state_.smoothed_x == 123.0f) {
    dx = dy = 0.0f;
    state_.smoothed_x = 0.0f;
  }
  if (host.TankMode() == 5) host.SetCursorPosition(512.0f, 512.0f);

  // The offset both builds up and decays: a steady dx of 100 settles near 0.57.
  state_.smoothed_x = (dx * 0.001f + state_.smoothed_x) * 0.85f;
  state_.smoothed_y = (dy * 0.001f + state_.smoothed_y) * 0.85f;

  const float sign = host.MirroredView() ? -1.0f : 1.0f;
  sway = sway - sign * state_.smoothed_x * 0.1f;
  state_.position = std::clamp(state_.position - state_.smoothed_y, 0.0f, 1.0f);

  const float a1 = host.FieldOfViewMode0();
  const float a2 = host.FieldOfViewMode3();
  float limit = 0.0f;
  if (std::fabs(std::tan(a1 / 2) - std::tan(a2 / 2)) >= 0.08f)
    limit = 0.185f * state_.position;
  else
    state_.position = 0.0f;
  // The limit grows with the position, so 0.5 allows 0.0925 either way; nearly equal fields of
  // view leave it at 0.
  sway = std::clamp(sway, -limit, limit);

  if (host.ImageMode() != 3) {
    sway = 0.0f;
    state_.position = 0.0f;
    return;
  }
  host.Pan(state_.position);
  row->pan_velocity = sway;
  row->pan_position = state_.position;
}
