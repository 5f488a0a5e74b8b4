/*
 * Flips the cameras' pictures by the sign of their aspect, remembering the applied state so that
 * repeated calls cost little.
 */
#include "saver/app/tank_mirror.h"

#include <cmath>
#include <cstddef>

#include "engine/objects/camera.h"
#include "engine/scene/scene.h"
#include "saver/tanksettings/tank_settings_globals.h"

int& AppliedMirror() {
  static int applied = 0;
  return applied;
}

void ApplyMirror() {
  CScene* scene = TheCurrentScene();
  const int mirror = g_tankModeTable.CurrentRow().mirror;
  // Returning before the state is stored lets a later call try again once the scene has camera 1.
  if (AppliedMirror() == mirror || !scene || !scene->m_cameras[1]) return;
  AppliedMirror() = mirror;
  const float sign = mirror == 1 ? -1.0f : 1.0f;
  for (int c = 0; c < 2; ++c) {
    CCamera* camera = scene->m_cameras[static_cast<std::size_t>(c)].get();
    if (!camera) continue;
    // Taking the absolute value first makes the result independent of the old sign: -1.5 with
    // mirror 0 becomes 1.5.
    camera->SetAspect(std::fabs(camera->m_aspect) * sign);
    camera->BuildProjection();
  }
}
