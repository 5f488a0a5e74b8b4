// What the project asks of the rest of the program: the music player, the saver's music
// choice, the file lookup that resolves a project's scene paths, the tank, and the editor's
// scene tree and track view. The engine does not depend on the saver or the editor; the
// application and the editor install their own. The defaults describe a program without
// music, tank or editor: nothing plays, a path resolves when the file exists.
// Filled in by pelagor/app/saver_connection.cpp and player_connection.cpp, the file lookup by
// pelagor/app/data_pack_connection.cpp, the tree and track view by editor/scene_tree_hooks.cpp
// and timeline_bar.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The commands of the scene item's menu (menu 147); kSceneMenuNone when nothing was chosen.
enum SceneMenuCommand {
  kSceneMenuNone = 0,
  kSceneMenuDelete,       // "Delete"
  kSceneMenuSetActive,    // "Set Active"
  kSceneMenuNewProject,   // "New Project"
  kSceneMenuOpenNew,      // "Open New"
  kSceneMenuOpenOther,    // "Open Other"
  kSceneMenuOpenProject,  // "Open Project"
  kSceneMenuSaveProject,  // "Save Project"
};

// A stored path as it is: the path when that file exists.
std::optional<std::string> ResolveExistingFile(const std::string& path);

struct ProjectHooks {
  // Music: plays a file (the result is ignored), stops everything, and whether music plays
  // (the music state is not 0).
  std::function<int(const std::string& path)> play_music = [](const std::string&) { return 0; };
  std::function<void()> stop_music = [] {};
  std::function<bool()> music_playing = [] { return false; };
  // Plays a file from its beginning even when it is the current music: the project step's
  // restart after its own stop at a new start of the timeline.
  std::function<int(const std::string& path)> restart_music = [](const std::string&) { return 0; };
  // The saver's music choice is the project's own music (music mode 0, the default).
  std::function<bool()> project_music_chosen = [] { return true; };

  // The file lookup for a scene path stored in a project image: the path to load, or nothing
  // when it does not resolve. The default takes the path itself when that file exists.
  std::function<std::optional<std::string>(const std::string& path)> resolve_file =
      ResolveExistingFile;

  // The tank: the screen-saver id is applied (tank mode and tank set), and the process-wide
  // tank variant takes a project's variant.
  std::function<void(int saver_id)> apply_saver_id = [](int) {};
  std::function<void(int variant)> set_tank_variant = [](int) {};

  // The editor's scene tree: a new item under the project root (text, item data, image; the
  // item's handle), an existing item's text and data, and the scene item's menu at the cursor.
  std::function<std::uintptr_t(const std::string& text, int data, int image)> insert_scene_item =
      [](const std::string&, int, int) { return std::uintptr_t{0}; };
  std::function<void(std::uintptr_t item, const std::string& text, int data)> update_scene_item =
      [](std::uintptr_t, const std::string&, int) {};
  std::function<SceneMenuCommand(int item_id)> scene_menu = [](int) { return kSceneMenuNone; };
  // The track view shows the project timeline (its mode 103).
  std::function<bool()> track_view_shows_project = [] { return false; };
};

ProjectHooks& TheProjectHooks();
