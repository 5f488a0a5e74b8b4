// After InstallProgramHooks and the editor's frame, every hook table the program uses holds
// the program's own functions: a hook left at its default does nothing and fails silently.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/program_hooks.h"
#include "app/program_parts.h"
#include "editor/editor_commands.h"
#include "editor/frame_material_panel.h"
#include "editor/material_editor.h"
#include "editor/scene_tree.h"
#include "engine/datapack/find_data_file.h"
#include "engine/datapack/player_data_files.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/kinds/aquarium_object.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/materials/material_hooks.h"
#include "engine/objects/engine_context.h"
#include "engine/particles/particle_hooks.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_source.h"
#include "platform/messages.h"
#include "render/framework/framework_hooks.h"
#include "saver/app/app_state.h"
#include "saver/app/saver_exit.h"
#include "saver/app/saver_tank_actions.h"
#include "saver/creatures/creature_hooks.h"
#include "saver/settings/settings_hooks.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"
#include "tests/app/unwired_hooks.h"
#include "tests/support/qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

using hook_check::Unwired;

// A hook of a table that is a class rather than an aggregate.
template <class Function>
void CheckMember(const char* name, const Function& installed, const Function& defaults,
                 std::vector<std::string>& unwired) {
  if (installed.target_type() == defaults.target_type())
    unwired.push_back(std::string(name) + (installed ? " keeps its default" : " is empty"));
}

std::vector<std::string> UnwiredHooks(ProgramParts& parts) {
  std::vector<std::string> unwired;
  const auto add = [&unwired](std::vector<std::string> more) {
    unwired.insert(unwired.end(), more.begin(), more.end());
  };
  add(Unwired("SceneEngineHooks", TheSceneHooks()));
  add(Unwired("EngineHooks", TheEngineContext().hooks));
  add(Unwired("MaterialHooks", TheMaterialHooks()));
  add(Unwired("ParticleHooks", TheParticleHooks()));
  add(Unwired("SceneRefHooks", TheSceneRefHooks()));
  add(Unwired("AquariumHooks", TheAquariumHooks()));
  add(Unwired("ProjectHooks", TheProjectHooks()));
  add(Unwired("PlayerDataHooks", ThePlayerDataHooks()));
  add(Unwired("ScreenSaverBuildSettings", TheBuildSettings()));
  add(Unwired("SceneAppHooks", parts.app.Hooks()));
  add(Unwired("SaverExitHooks", TheSaverExitHooks()));
  add(Unwired("SaverTankActions", TheSaverTankActions()));
  add(Unwired("AquariumTankHooks", TheTankHooks()));
  add(Unwired("TankSettingsHooks", TankHooks()));
  add(Unwired("SettingsHooks", SettingsWindowHooks()));
  add(Unwired("CreatureHooks", TheCreatureHooks()));
  add(Unwired("SceneTreeHooks", TheSceneTreeHooks()));
  add(Unwired("MaterialEditorLinks", TheMaterialEditorLinks()));
  add(Unwired("FrameMaterialHooks", TheFrameMaterialHooks()));
  add(Unwired("TextureLookups", TheTextureLookups()));

  CheckMember("DataFileSearch::search_folders", TheDataFileSearch().search_folders,
              DataFileSearch().search_folders, unwired);
  const SystemStartUpHost host_defaults;
  CheckMember("SystemStartUpHost::editor_road", parts.host.editor_road, host_defaults.editor_road,
              unwired);
  CheckMember("SystemStartUpHost::show_saver", parts.host.show_saver, host_defaults.show_saver,
              unwired);
  CheckMember("SystemStartUpHost::run_settings", parts.host.run_settings,
              host_defaults.run_settings, unwired);
  CheckMember("SystemStartUpHost::run_preview", parts.host.run_preview, host_defaults.run_preview,
              unwired);
  CheckMember("SystemStartUpHost::select_tank_mode", parts.host.select_tank_mode,
              host_defaults.select_tank_mode, unwired);

  const EditorCommands command_defaults;
  const EditorCommands& commands = TheEditorCommands();
  CheckMember("EditorCommands::make_grid_dialog", commands.make_grid_dialog,
              command_defaults.make_grid_dialog, unwired);
  CheckMember("EditorCommands::run_directories", commands.run_directories,
              command_defaults.run_directories, unwired);
  CheckMember("EditorCommands::anim_setup", commands.anim_setup, command_defaults.anim_setup,
              unwired);
  CheckMember("EditorCommands::show_recording", commands.show_recording,
              command_defaults.show_recording, unwired);
  CheckMember("EditorCommands::show_system_cursor", commands.show_system_cursor,
              command_defaults.show_system_cursor, unwired);
  CheckMember("EditorCommands::exit_program", commands.exit_program,
              command_defaults.exit_program, unwired);
  CheckMember("EditorCommands::load_creature_model", commands.load_creature_model,
              command_defaults.load_creature_model, unwired);
  return unwired;
}

// Hooks whose default is what the program does; fields are counted from 0 in the table.
struct DefaultByDesign {
  const char* hook;
  const char* why;
};
constexpr DefaultByDesign kDefaultsByDesign[] = {
    {"EngineHooks field 4 ", "scene_camera: each scene sets it to its own cameras as it steps"},
    {"SceneRefHooks field 1 ", "render_embedded: unset, a linked scene draws itself"},
    {"AquariumTankHooks field 21 ", "all_species: a benchmark's switch, off in the program"},
    {"SettingsHooks field 5 ", "open_url: unset, the desktop's handler opens the address"},
    {"SettingsHooks field 6 ", "choose_device: unset, the render framework's device dialog"},
    {"SceneTreeHooks field 0 ", "run_command: unset, the main frame routes the command"},
    {"SceneTreeHooks field 1 ", "popup_menu: unset, the window's own popup menu"},
};

bool IsDefaultByDesign(const std::string& hook) {
  for (const DefaultByDesign& d : kDefaultsByDesign)
    if (hook.rfind(d.hook, 0) == 0) return true;
  return false;
}

TEST(ProgramHooks, EveryHookIsWiredOnceTheProgramAndItsEditorAreMade) {
  ProgramParts parts;
  InstallProgramHooks(parts);
  ASSERT_TRUE(OpenEditorFrame(parts));
  std::vector<std::string> unwired;
  std::vector<std::string> by_design;
  for (std::string& hook : UnwiredHooks(parts))
    (IsDefaultByDesign(hook) ? by_design : unwired).push_back(std::move(hook));
  // Each entry of the list above still names a hook that keeps its default.
  EXPECT_EQ(by_design.size(), std::size(kDefaultsByDesign));
  std::string list;
  for (const std::string& hook : unwired) list += "\n  " + hook;
  EXPECT_TRUE(unwired.empty()) << unwired.size() << " hooks hold their defaults:" << list;
}

// Whatever road the program takes, the tank settings start from their defaults (a zero
// gamma draws the tank black, a zero volume silences it, "/c" would show 0 x 0 pixels), and
// an aquarium build whose id chooses no tank gets the first tank's code.
TEST(ProgramHooks, TheTankSettingsStartFromTheirDefaultsAndAnAquariumBuildGetsATankCode) {
  g_tankOptions = TankOptions();
  g_saverDisplaySettings = SaverDisplaySettings();
  ProgramParts parts;
  InstallProgramHooks(parts);
  EXPECT_EQ(g_tankSettingsStore.Code(), 0);
  EXPECT_FLOAT_EQ(g_tankOptions.gamma, 1.0f);
  EXPECT_EQ(g_tankOptions.currentPresetIndex, 1);
  EXPECT_GT(g_tankOptions.leftVolume, 0.0f);
  EXPECT_GT(g_tankOptions.presets[1].lightIntensity, 0.0f);
  EXPECT_EQ(g_saverDisplaySettings.screenWidth, 1280);
  EXPECT_EQ(g_saverDisplaySettings.screenHeight, 1024);
  EXPECT_EQ(g_saverDisplaySettings.bitsPerPixel, 32);
  const ScreenSaverBuildSettings& build = TheBuildSettings();
  for (const auto& [id, code] : {std::pair{0, 3763}, {4321, 3763}, {1765, 1765}, {3792, 3792}})
    EXPECT_EQ(build.tank_code(id), code) << id;
}

// The render framework's reports are the program's own boxes, and it is in player mode
// exactly while the program is.
TEST(ProgramHooks, TheRenderFrameworkReportsThroughTheProgram) {
  std::vector<std::string> shown;
  const MessageBoxHook old = SetMessageBoxHook([&shown](std::string_view, std::string_view text) {
    shown.emplace_back(text);
    return kMessageOk;
  });
  const int player_mode = TheAppState().player_mode;
  bool in_player = false;
  bool out_of_player = false;
  {
    ProgramParts parts;
    InstallProgramHooks(parts);
    TheAppState().player_mode = 1;
    in_player = framework::IsPlayerMode();
    TheAppState().player_mode = 0;
    out_of_player = !framework::IsPlayerMode();
    // Left unwired, the framework would show a box of its own and wait for an answer.
    if (in_player && out_of_player) framework::ShowMessageBox("Message", "no device");
  }
  TheAppState().player_mode = player_mode;
  SetMessageBoxHook(old);
  EXPECT_TRUE(in_player);
  EXPECT_TRUE(out_of_player);
  EXPECT_EQ(shown, std::vector<std::string>{"no device\r\n"});
}

// The check itself: a table straight from its defaults shows every hook as unwired, and one
// set hook is no longer listed.
TEST(ProgramHooks, TheCheckSeesADefaultAndASetHook) {
  SaverExitHooks table;
  const std::size_t all = Unwired("SaverExitHooks", table).size();
  EXPECT_EQ(all, 6u);
  table.stop_music = [] {};
  EXPECT_EQ(Unwired("SaverExitHooks", table).size(), all - 1);
  SceneEngineHooks scene;
  const std::size_t with_editor = Unwired("SceneEngineHooks", scene).size();
  scene.editor.refill_tree = [] {};
  EXPECT_EQ(Unwired("SceneEngineHooks", scene).size(), with_editor - 1);
}

}  // namespace
