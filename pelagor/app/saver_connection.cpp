#include "app/saver_connection.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdint>
#include <string>

#include "engine/datapack/bundle.h"
#include "engine/datapack/private_temp_folder.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "platform/file_io.h"
#include "platform/path_builders.h"
#include "saver/app/app_state.h"
#include "saver/app/frame_texts.h"
#include "saver/app/saver_exit.h"
#include "saver/app/camera_sway.h"
#include "saver/app/saver_sway_host.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/app/system_start_up_host.h"
#include "saver/app/tank_mirror.h"
#include "saver/app/tank_mode_choice.h"
#include "saver/music/music_player.h"
#include "saver/music/wave_volume.h"
#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tank/tank_key_actions.h"
#include "saver/tankcore/tank_state.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

// The project's music in the player: the build packs the file and the player writes it into
// its temp folder under its file name, which is played where the path the project names does
// not exist (a saver on another machine, or its sources moved).
std::string PlayerMusicPath(const std::string& path) {
  if (TheAppState().player_mode == 0 || path.empty() || IsRegularFile(path)) return path;
  const std::string name = SafeExtractName(path);
  if (name.empty() || TempFolder().empty()) return path;
  const std::string copy = WithTrailingSeparator(TempFolder()) + name;
  return IsRegularFile(copy) ? copy : path;
}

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
  t.NudgeTurnRate = [](int direction) { NudgeHorizontalSway(static_cast<float>(direction)); };
  t.FadeDirection = [] { return g_tankState.fadeDirection; };
  t.FadeLevel = [] { return g_tankState.fadeLevel; };
  t.SetFadeSpeed = [](float speed) { g_tankState.fadeSpeed = speed; };
  t.SetFadeDirection = [](float direction) { g_tankState.fadeDirection = direction; };
  t.AddPendingSwitch = [](int step) { g_tankState.pendingSwitch += step; };
  t.PrepareNextDataFile = [](int step) { TheTankHooks().prepare_data_file(step); };
  t.SetTankMode = [](int mode) { g_tankState.mode = mode; };
  t.SetTankSetLevel = [](int level) { g_tankState.setLevel = level; };
  t.CameraOneFieldOfView = [](int image_mode) {
    TankBackgroundView* view = CurrentView();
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
  hooks.reapply_mirror = [] {
    AppliedMirror() = 0;
    ApplyMirror();
  };
  hooks.pan_value = [] { return SaverPanPosition(); };
  hooks.scene_kind = [] { return TheProject().m_saverId; };
}

void ConnectSaver(SystemStartUpHost& host) {
  ConnectSaverTank();
  ProjectHooks& project = TheProjectHooks();
  project.play_music = [](const std::string& path) { return PlayMusic(PlayerMusicPath(path)); };
  project.restart_music = [](const std::string& path) {
    return RestartMusic(PlayerMusicPath(path));
  };
  project.stop_music = [] { StopMusic(); };
  project.music_playing = [] { return MusicState() != kMusicStopped; };
  project.apply_saver_id = [](int saver_id) { ApplySceneKind(saver_id); };
  host.select_tank_mode = [] {
    if (g_tankSettingsStore.Path().empty()) g_tankSettingsStore.SetPath(TheAppState().config_file);
    SelectTankMode(TheProject().m_saverId);
  };
  // The tank settings' default volumes are the program's own volume.
  TankHooks().readDeviceVolume = [](float& right, float& left) {
    const std::uint32_t volume = music::WaveVolume();
    left = static_cast<float>(volume & 0xffffu);
    right = static_cast<float>(volume >> 16);
  };

  SaverExitHooks& hooks = TheSaverExitHooks();
  hooks.player_mode = [] { return TheAppState().player_mode != 0; };
  hooks.stop_music = [] { StopMusic(); };
  hooks.save_tank_settings = [] { SaveTankSettings(TheProject().m_saverId); };
  hooks.restore_volume = [] { music::SetPackedWaveVolume(TheAppState().saved_wave_volume); };
  hooks.delete_temp_files = [] { DeleteTempFiles(); };
  // Ending the program may be asked before the loop runs (a failed device in the saver): the
  // request waits in the queue for the loop. The loop is left with exit(), not quit(): quit()
  // first asks every window to close, and the saver window answers a close request with this
  // very request.
  hooks.quit = [] {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
}
