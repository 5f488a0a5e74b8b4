/*
 * Connects the program's layers at start-up and supplies the roads that the start-up host can
 * take: editor, saver, preview and settings. InstallProgramHooks has to run before InitInstance,
 * as it does in main; OpenEditorFrame runs later, from the editor road, and collects the window
 * makers before it builds the frame from them. The roads hold ProgramParts by reference, so that
 * object must stay alive and in place while they can be called.
 */
#include "app/program_hooks.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data_pack_connection.h"
#include "app/framework_connection.h"
#include "app/player_connection.h"
#include "app/program_parts.h"
#include "app/saver_connection.h"
#include "app/scene_connection.h"
#include "editor/aquarium_page_connect.h"
#include "editor/editor_overlays_connect.h"
#include "editor/fish_param_dlg.h"
#include "editor/frame_material_connect.h"
#include "editor/main_frame.h"
#include "editor/main_frame_hooks.h"
#include "editor/material_editor_connect.h"
#include "editor/object_pages_connect.h"
#include "editor/panels_connect.h"
#include "editor/particle_page_connect.h"
#include "editor/scene_tree.h"
#include "editor/texture_stage_panel_connect.h"
#include "editor/timeline_bar.h"
#include "editor/view_host.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/datapack/start_player.h"
#include "engine/project/project.h"
#include "platform/registry.h"
#include "saver/app/app_state.h"
#include "saver/app/gl_render_widget.h"
#include "saver/app/player_mark.h"
#include "saver/app/tank_mode_choice.h"
#include "saver/music/music_player.h"
#include "saver/settings/saver_settings.h"
#include "saver/settings/settings_hooks.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_state.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

void ConnectBuild() {
  ScreenSaverBuildSettings& build = TheBuildSettings();
  build.write_player_mark = WritePlayerMark;
  build.species = [] {
    // The table is built before its 50 slots are read. Empty slots are skipped, so a position in
    // the list need not equal the slot number.
    BuildSpeciesTable();
    std::vector<BuildSpecies> species;
    for (int slot = 0; slot < 50; ++slot)
      if (const FishSpecies* s = SpeciesSlot(slot))
        species.push_back({s->level, s->meshFile, s->skinFile});
    return species;
  };
  build.tank_set_level = [] { return g_tankState.setLevel; };
  build.tank_code = [](int saver_id) {
    // A scene kind for which ChooseTankMode returns true is its own code; the others get theirs
    // from SettingsCodeFor.
    return ChooseTankMode(saver_id) ? saver_id : SettingsCodeFor(saver_id);
  };
}

void ConnectRoads(ProgramParts& parts) {
  SystemStartUpHost& host = parts.host;
  CSceneApp& app = parts.app;
  host.editor_road = [&parts] {
    if (!OpenEditorFrame(parts)) return false;
    CMainFrame* frame = parts.editor_frame.get();
    // The geometry set before maximising is the one the frame returns to when the user restores
    // it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    // A non-null main_window is what makes main enter the event loop; parts.editor_frame keeps the
    // ownership.
    parts.main_window = frame;
    frame->OnRun();
    return true;
  };
  host.show_saver = [&parts](const std::uint8_t* scrdata, int size) -> unsigned long {
    const unsigned long window =
        ShowSaverWindow(parts.app, parts.saver_windows, parts.host.RenderWindow());
    parts.main_window = parts.saver_windows.saver.get();
    // A negative size becomes 0 before the cast, since -1 as a size_t would be the largest value
    // there is.
    StartPlayer(TheProject(), scrdata, static_cast<std::size_t>(size > 0 ? size : 0));
    return window;
  };
  host.run_preview = [&parts](unsigned long parent) {
    RunPreviewWindow(
        parts.app, parts.saver_windows, parent, [&parts] { parts.host.LoadPlayerData(); },
        [] {
          // The state is read when this callback runs, not when the preview is requested, so it
          // sees the player data held at that moment.
          const AppState& state = TheAppState();
          StartPlayer(TheProject(), state.scrdata,
                      static_cast<std::size_t>(std::max(state.scrdata_size, 0)));
        });
  };
  // This road sets no main_window, so main does not enter its event loop for it.
  host.run_settings = [](bool has_settings_movie) {
    // A path that is already set stays. The select_tank_mode hook in ConnectSaver makes the same
    // test, so either road may be the first to set it.
    if (g_tankSettingsStore.Path().empty()) g_tankSettingsStore.SetPath(TheAppState().config_file);
    RunSaverSettings(has_settings_movie);
  };
  app.Hooks().stop_music = [] { StopMusic(); };
}

}  // namespace

// Several steps fill different members of the same tables: TheTankHooks, for one, gets entries
// from ConnectSceneEngine, ConnectSaver and ConnectPlayer. When a hook is added, check that no
// other step assigns the same member, because the later assignment would silently win.
void InstallProgramHooks(ProgramParts& parts) {
  ConnectFramework();
  ConnectSceneEngine(parts.app);
  ConnectDataPack();
  ConnectBuild();
  parts.app.SetPresentWindowLookup(PresentWindowOf);
  ConnectSaver(parts.host);
  ConnectPlayer(parts.app);
  ConnectRoads(parts);
  // Every road starts from the tank settings' defaults until a stored record replaces them:
  // the editor, a saver whose settings file holds nothing yet, and a scene kind of no tank.
  ResetTankSettings();
}

// The calls that take makers fill the table the frame is built from; the ones without an argument
// register their part elsewhere. All of them come before the frame is created.
bool OpenEditorFrame(ProgramParts& parts) {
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
  // The makers are moved into the frame, so nothing can be added to them after this line.
  parts.editor_frame = std::make_unique<CMainFrame>(std::move(makers));
  CMainFrame* frame = parts.editor_frame.get();
  // After a failure parts still owns the frame, but no command or application hook has been
  // connected to it.
  if (!frame->OnCreate()) return false;
  ConnectEditorCommands(*frame);
  ConnectFrameHooks(parts.app.Hooks());
  ConnectEditorOverlays(parts.app.Hooks());
  return true;
}
