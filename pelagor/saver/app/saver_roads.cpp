#include "saver/app/saver_roads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWindow>

#include "render/framework/framework_hooks.h"
#include "saver/app/app_state.h"
#include "saver/app/exit_signals.h"
#include "saver/app/frame_timer.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_tank_wiring.h"
#include "saver/app/scene_app.h"
#include "saver/music/music_player.h"
#include "saver/music/wave_volume.h"
#include "engine/datapack/private_temp_folder.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "saver/app/system_start_up_host.h"
#include "saver/app/tank_mode_choice.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

void ConnectSaver(SystemStartUpHost& host) {
  ConnectSaverTank();
  ProjectHooks& project = TheProjectHooks();
  project.play_music = [](const std::string& path) { return PlayMusic(path); };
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
  framework::SetRequestSaverExitFn([] { RequestSaverExit(); });
}

unsigned long ShowSaverWindow(CSceneApp& app, SaverWindows& windows, unsigned long parent) {
  windows.saver = std::make_unique<SaverWindow>(parent);
  SaverWindow* window = windows.saver.get();
  window->ShowSaver();
  app.m_renderWindow = window;
  app.m_fullscreenRenderWindow = window;
  app.CreateWindowAndDevice();
  return static_cast<unsigned long>(window->winId());
}

namespace {

// Runs the work as the player: the loaders look in the pack first, the editor texts are off.
template <class Work>
void AsPlayer(Work&& work) {
  AppState& state = TheAppState();
  const int mode = state.player_mode;
  state.player_mode = 1;
  work();
  state.player_mode = mode;
}

}  // namespace

void RunPreviewWindow(CSceneApp& app, SaverWindows& windows, unsigned long parent,
                      const std::function<void()>& load_player_data,
                      const std::function<void()>& start_player) {
  // The system's stop request ends the preview as it ends the saver.
  ExitSignals stop_requests([] { RequestSaverExit(); });
  windows.preview = std::make_unique<PreviewWindow>(parent);
  PreviewWindow* window = windows.preview.get();
  if (window->ParentExists()) {
    // A preview is silent.
    TheProjectHooks().play_music = [](const std::string&) { return 0; };
    if (load_player_data) AsPlayer(load_player_data);
    window->show();
    app.m_useRequestedMode = 1;
    app.m_requestFullscreen = 0;
    app.m_renderWindow = window;
    app.m_windowedRenderWindow = window;
    app.CreateWindowAndDevice();
    if (start_player) AsPlayer(start_player);
    // The preview draws its frames as the player draws them, on its own timer; the editor's
    // frame timer stays off.
    app.Timers().KillTimer(FrameTimer::kTimerId);
    window->Run([&app] { AsPlayer([&app] { app.RenderFrame(); }); });
  }
  // The preview window goes with the program; its end is the program's end.
  RequestSaverExit();
}
