/*
 * Connects the player's hooks for the frame, the tank, the data files, the project and the setup
 * dialog to the program's global state. The getters read that state at each call, so a changed
 * setting counts without connecting again. One message string is shared: the tank and data-file
 * hooks write it, and the frame's loading_text reads it.
 */
#include "app/player_connection.h"

#include <optional>
#include <string>

#include "engine/datapack/package_set.h"
#include "engine/datapack/player_data_files.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "platform/registry.h"
#include "saver/app/app_state.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "saver/app/tank_mode_choice.h"
#include "saver/music/music_player.h"
#include "saver/settings/settings_hooks.h"
#include "saver/settings/settings_records.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

// The message of a data-set switch while it shows (empty: none).
std::string& LoadingMessage() {
  // Built on first use and kept for the whole run, so every hook gets a reference to the same
  // string.
  static std::string message;
  return message;
}

// The music modes of the display settings.
constexpr int kProjectMusic = 0;
// With any other mode, user_music_chosen and project_music_chosen are both false.
constexpr int kChosenMusic = 2;

// Cuts after the last separator of either kind: fish/a\b.x gives b.x, a bare name comes back
// whole, and a path ending in a separator gives an empty string.
std::string FileBaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ConnectPlayer(CSceneApp& app) {
  SceneAppHooks& frame = app.Hooks();
  frame.show_frame_rate = [] { return g_saverDisplaySettings.showFrameRate != 0; };
  frame.loading_text = []() -> std::optional<std::string> {
    if (LoadingMessage().empty()) return std::nullopt;
    return LoadingMessage();
  };

  AquariumTankHooks& tank = TheTankHooks();
  // This is the same value that the project hook in ConnectDataPack writes and the material hook
  // reads.
  tank.set_tank_variant = [](int variant) { TheTankVariant() = variant; };
  tank.prepare_data_file = [](int step) {
    LoadingMessage() = ThePlayerDataFiles().PrepareNextDataFile(step);
  };
  tank.switch_data_file = [](int step) { ThePlayerDataFiles().SwitchDataFile(step, -1); };
  tank.clear_loading_message = [] { LoadingMessage().clear(); };
  tank.in_loaded_data = [](const std::string& name) {
    int size = 0;
    // The lookup uses the bare file name, so two paths that differ only in their folder give the
    // same answer.
    return ThePackageSet().FindFile(FileBaseName(name), &size) != nullptr;
  };

  PlayerDataHooks& data = ThePlayerDataHooks();
  data.save_tank_settings = [] { SaveTankSettings(TheProject().m_saverId); };
  // A switch that loads a file first shows what it loads, in a frame drawn at once.
  data.show_status = [&app](const std::string& text) {
    // The text is stored before the frame is drawn, because the frame gets it through
    // loading_text. The hook holds app by reference, so app must outlive it.
    LoadingMessage() = text;
    app.RenderFrame();
  };
  data.grid_off = [] { TheEditorSettings().use_grid = 0; };
  data.user_music_chosen = [] { return g_saverDisplaySettings.musicMode == kChosenMusic; };
  data.play_user_music = [] { PlayMusic(RecordMusicFile(g_saverDisplaySettings)); };
  TheProjectHooks().project_music_chosen = [] {
    return g_saverDisplaySettings.musicMode == kProjectMusic;
  };

  TankSettingsHooks& settings = TankHooks();
  settings.sharedRecordSetting = [] { return ReadRegString("smst", "0"); };
  settings.aquariumEdition = [] { return TheAppState().aquarium != 0; };

  SettingsHooks& setup = SettingsWindowHooks();
  setup.project_name = [] { return std::string(TheProject().m_name); };
  setup.project_music_file = [] { return std::string(TheProject().m_musicFile); };
  setup.project_link_text = [] { return std::string(TheProject().m_author); };
  setup.project_link_target = [] { return std::string(TheProject().m_authorUrl); };
  setup.data_set_installed = [] { return TheAppState().data_set_installed != 0; };
}
