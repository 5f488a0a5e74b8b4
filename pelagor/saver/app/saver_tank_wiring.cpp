/*
 * Joins the saver and the aquarium in both directions by filling two tables of functions. The
 * lambdas capture nothing: they look up the current tank, the tank state or the mode table when
 * they are called, so ConnectSaverTank may run before there is a tank. The mirror is the one state
 * kept here: ApplyMirror compares the table's row with AppliedMirror(), and the tank's hooks read
 * and reset that same value.
 */
#include "saver/app/saver_tank_wiring.h"

#include <cmath>
#include <string>

#include "saver/tank/aquarium_tank.h"
#include "engine/objects/camera.h"
#include "engine/project/project.h"
#include "saver/app/frame_texts.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_sway_host.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/music/wave_volume.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tank/tank_key_actions.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"

int& AppliedMirror() {
  static int applied = 0;
  return applied;
}

void ApplyMirror() {
  CScene* scene = TheCurrentScene();
  const int mirror = g_tankModeTable.CurrentRow().mirror;
  // Leaving before the value is stored keeps the mirror pending: with no scene or no camera 1, a
  // later call tries again.
  if (AppliedMirror() == mirror || !scene || !scene->m_cameras[1]) return;
  AppliedMirror() = mirror;
  const float sign = mirror == 1 ? -1.0f : 1.0f;
  for (int c = 0; c < 2; ++c) {
    CCamera* camera = scene->m_cameras[static_cast<std::size_t>(c)].get();
    if (!camera) continue;
    // Taking the absolute value first makes the result independent of the present sign: an aspect
    // of -1.33 becomes 1.33 for mirror 0 and stays -1.33 for mirror 1. Multiplying by the sign
    // alone would turn a mirrored camera back.
    camera->SetAspect(std::fabs(camera->m_aspect) * sign);
    camera->BuildProjection();
  }
}

namespace {

// Callers ask again at each use instead of keeping the pointer, which belongs to the tank; null
// when there is none.
TankBackgroundView* CurrentView() {
  CAquariumTank* tank = TheCurrentTank();
  return tank ? &tank->m_view : nullptr;
}

}  // namespace

void ConnectSaverTank() {
  SaverTankActions& t = TheSaverTankActions();
  t.HasTank = [] { return TheCurrentTank() != nullptr; };
  t.SaverTankIdle = [] { return SaverTankIdle() != 0; };
  t.SaverSelectPreset = [](int k) { SaverSelectPreset(k); };
  t.SaverEndLightEvent = [] { SaverEndLightEvent(); };
  t.SaverExitUnlessBlending = [] { SaverExitUnlessBlending(); };
  t.SaverToggleHelp = [] { SaverToggleHelp(); };
  t.NextImageMode = [] { NextImageMode(); };
  t.StepWaterFlowSpeed = [](float step) { return StepWaterFlowSpeed(step); };
  t.StepFogLevel = [](float step) { return StepFogLevel(step); };
  t.StepEditedColour = [](float r, float g, float b) { return StepEditedColour(r, g, b); };
  t.ApplyMirror = [] { ApplyMirror(); };
  t.FadeDirection = [] { return g_tankState.fadeDirection; };
  t.FadeLevel = [] { return g_tankState.fadeLevel; };
  t.SetFadeSpeed = [](float speed) { g_tankState.fadeSpeed = speed; };
  t.SetFadeDirection = [](float direction) { g_tankState.fadeDirection = direction; };
  // Adds instead of setting, so steps gather until the switch takes them: two calls with 1 raise
  // the value by 2.
  t.AddPendingSwitch = [](int step) { g_tankState.pendingSwitch += step; };
  t.PrepareNextDataFile = [](int step) { TheTankHooks().prepare_data_file(step); };
  t.SetTankMode = [](int mode) { g_tankState.mode = mode; };
  t.SetTankSetLevel = [](int level) { g_tankState.setLevel = level; };
  t.CameraOneFieldOfView = [](int image_mode) {
    TankBackgroundView* view = CurrentView();
    // The mode indexes an array of the view, so a number outside 0 ... kModes - 1 gives 0, as does
    // a missing tank.
    if (!view || image_mode < 0 || image_mode >= TankBackgroundView::kModes) return 0.0f;
    return view->m_fieldOfView[1][image_mode];
  };
  t.ImageMode = [] {
    TankBackgroundView* view = CurrentView();
    return view ? view->m_currentMode : 0;
  };
  t.Pan = [](float position) {
    if (TankBackgroundView* view = CurrentView()) view->Pan(position);
  };

  AquariumTankHooks& hooks = TheTankHooks();
  hooks.request_exit = [] { RequestSaverExit(); };
  hooks.set_wave_volume = [](int left, int right) { music::SetWaveVolume(left, right); };
  hooks.show_status = [](const std::string& text, float seconds) {
    SetStatusText(text.c_str(), seconds);
  };
  hooks.applied_mirror = [] { return AppliedMirror(); };
  // Forgetting the applied value makes a row with mirror 1 count as a change again, so ApplyMirror
  // sets the camera aspects anew.
  hooks.reapply_mirror = [] {
    AppliedMirror() = 0;
    ApplyMirror();
  };
  hooks.pan_value = [] { return SaverPanPosition(); };
  hooks.scene_kind = [] { return TheProject().m_saverId; };
}
