// pelagor: the scene editor, or the screen-saver player when the program file
// carries the player mark or "/f" names a file with a data pack.
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/datapack/data_pack_connection.h"
#include "editor/main_frame.h"
#include "editor/editor_overlays_connect.h"
#include "editor/aquarium_page_connect.h"
#include "editor/frame_material_connect.h"
#include "editor/texture_stage_panel_connect.h"
#include "editor/main_frame_hooks.h"
#include "editor/panels_connect.h"
#include "editor/object_pages_connect.h"
#include "editor/particle_page_connect.h"
#include "editor/scene_tree.h"
#include "editor/timeline_bar.h"
#include "editor/view_host.h"
#include "editor/material_editor_connect.h"
#include "engine/datapack/find_data_file.h"
#include "editor/fish_param_dlg.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_state.h"
#include "render/framework/framework_hooks.h"
#include "engine/datapack/private_temp_folder.h"
#include "engine/project/project.h"
#include "saver/app/editor_settings.h"
#include "saver/app/player_mark.h"
#include "engine/datapack/screen_saver_export.h"
#include "saver/app/app_state.h"
#include "saver/app/exit_signals.h"
#include "saver/app/ready_notice.h"
#include "saver/app/saver_roads.h"
#include "saver/app/scene_app.h"
#include "saver/app/scene_connection.h"
#include "saver/app/system_start_up_host.h"
#include "saver/settings/saver_settings.h"
#include "saver/settings/settings_hooks.h"
#include "platform/registry.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"
#include "saver/music/music_player.h"

int main(int argc, char** argv) {
  TakeReadyDescriptor();
  QApplication qt(argc, argv);
  qt.setApplicationName("Pelagor 3D");

  // The windows the device draws into outlive the application object, and so its device
  // and every device resource: closing a window only hides it, and the windows are
  // destroyed after the application object, whatever way the loop was left.
  std::unique_ptr<CMainFrame> editor_frame;
  SaverWindows saver_windows;
  QWidget* main_window = nullptr;

  CSceneApp app;
  ConnectSceneEngine(app);
  ConnectDataPack();
  TheDataFileSearch().search_folders = [] {
    const auto& folders = TheEditorSettings().search_folders;
    return std::vector<std::string>(folders.begin(), folders.end());
  };
  TheBuildSettings().write_player_mark = WritePlayerMark;
  TheBuildSettings().species = [] {
    BuildSpeciesTable();
    std::vector<BuildSpecies> species;
    for (int slot = 0; slot < 50; ++slot)
      if (const FishSpecies* s = SpeciesSlot(slot))
        species.push_back({s->level, s->meshFile, s->skinFile});
    return species;
  };
  TheBuildSettings().tank_set_level = [] { return g_tankState.setLevel; };
  app.SetPresentWindowLookup(PresentWindowOf);
  SystemStartUpHost host;
  ConnectSaver(host);
  app.Hooks().stop_music = [] { StopMusic(); };
  host.editor_road = [&] {
    // The editor reads no tank record: an aquarium scene it loads starts from the defaults.
    if (g_tankSettingsStore.Code() == 0) ResetTankSettings();
    AddAquariumPageMaker();
    ConnectFishParamWindows();
    FrameWindowMakers makers;
    AddViewMakers(makers);
    AddTreeMakers(makers);
    AddColorPickerMaker(makers);
    AddScenePanelMaker();
    AddObjectPageMakers();
    AddFrameMaterialMakers(makers);
    AddTextureStagePanelLinks();
    AddParticlePageMaker();
    AddTimelineMaker(makers);
    AddPanelMakers(makers);
    AddMaterialEditorMakers(makers);
    editor_frame = std::make_unique<CMainFrame>(std::move(makers));
    CMainFrame* frame = editor_frame.get();
    if (!frame->OnCreate()) return false;
    ConnectEditorCommands(*frame);
    ConnectFrameHooks(app.Hooks());
    ConnectEditorOverlays(app.Hooks());
    if (QScreen* screen = QGuiApplication::primaryScreen())
      frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    main_window = frame;
    frame->OnRun();
    return true;
  };
  host.show_saver = [&](const std::uint8_t* scrdata, int size) -> unsigned long {
    const unsigned long window = ShowSaverWindow(app, saver_windows, host.RenderWindow());
    main_window = saver_windows.saver.get();
    TheProject().StartPlayer(scrdata, static_cast<std::size_t>(size > 0 ? size : 0));
    return window;
  };
  host.run_preview = [&](unsigned long parent) {
    RunPreviewWindow(
        app, saver_windows, parent, [&host] { host.LoadPlayerData(); },
        [] {
          const AppState& state = TheAppState();
          TheProject().StartPlayer(state.scrdata,
                                   static_cast<std::size_t>(std::max(state.scrdata_size, 0)));
        });
  };

  host.run_settings = [](bool has_settings_movie) {
    SettingsWindowHooks().data_set_installed = [] { return TheAppState().data_set_installed != 0; };
    if (g_tankSettingsStore.Path().empty()) g_tankSettingsStore.SetPath(TheAppState().config_file);
    if (!TankHooks().sharedRecordSetting)
      TankHooks().sharedRecordSetting = [] { return ReadRegString("smst", "0"); };
    // No tank loaded yet: the records start from their defaults.
    if (g_tankSettingsStore.Code() == 0) ResetTankSettings();
    RunSaverSettings(has_settings_movie);
  };

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!app.InitInstance(host, arguments)) {
    DeleteTempFiles();
    return 1;
  }
  int result = 0;
  if (main_window) {  // a road without a window ends at once
    // A running saver ends on the system's stop request as on the user's.
    std::unique_ptr<ExitSignals> exit_signals;
    if (TheAppState().player_road)
      exit_signals = std::make_unique<ExitSignals>([] { framework::RequestSaverExit(); });
    NotifyReadyWhenShown(main_window);
    result = qt.exec();
  }
  app.ExitInstance();
  app.ShutdownScene();
  DeleteTempFiles();
  ShutdownMusic();
  return result;
}
