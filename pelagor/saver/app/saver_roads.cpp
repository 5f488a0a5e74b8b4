#include "saver/app/saver_roads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWindow>

#include "render/framework/framework_hooks.h"
#include "saver/app/app_state.h"
#include "saver/app/exit_signals.h"
#include "saver/app/frame_timer.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_log.h"
#include "saver/app/tank_mirror.h"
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

unsigned long ShowSaverWindow(CSceneApp& app, SaverWindows& windows, unsigned long parent) {
  windows.stop_requests = std::make_unique<ExitSignals>([] { RequestSaverExit(); });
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
    TheProjectHooks().restart_music = [](const std::string&) { return 0; };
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
    const PreviewWindow::End end = window->Run([&app] { AsPlayer([&app] { app.RenderFrame(); }); });
    qCInfo(lcSaver, "the preview ended: %s",
           end == PreviewWindow::End::kParentGone ? "its window went"
           : end == PreviewWindow::End::kTimeUp   ? "its time was up"
                                                  : "the program was asked to end");
  }
  // The preview window goes with the program; its end is the program's end.
  RequestSaverExit();
}
