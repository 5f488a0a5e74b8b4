// What the frame road asks of the scene, the project, the tank and the
// editor's windows. The application object calls these; each later part of
// the program sets its own. The defaults describe a program with no scene
// loaded yet: nothing to step, a black background, no editor windows.
// Filled in by pelagor/app/scene_connection.cpp, player_connection.cpp and program_hooks.cpp
// (the editor frame's through editor/main_frame_hooks.cpp and editor_overlays_connect.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct SceneAppHooks {
  // The current scene.
  std::function<bool()> has_scene = [] { return false; };
  std::function<float()> scene_speed = [] { return 1.0f; };
  std::function<bool()> motion_blur = [] { return false; };
  std::function<void()> render_background = [] {};
  // Background colour channels, 0..1.
  std::function<void(float* r, float* g, float* b)> background_color =
      [](float* r, float* g, float* b) { *r = *g = *b = 0.0f; };
  // Its alpha, 0..1, packed with it into the clear colour (the scene's motion-blur amount).
  std::function<float()> background_alpha = [] { return 1.0f; };
  std::function<void()> step_scene = [] {};
  // The editor's scene or project moves by itself: the view keeps drawing while it does.
  std::function<bool()> animating = [] { return false; };
  std::function<void()> render_scene = [] {};
  // Device changes: a new empty scene in project slot 0; every scene loses
  // or frees its device objects.
  std::function<void()> create_scene = [] {};
  std::function<void()> lose_scenes = [] {};
  std::function<void()> clear_scene = [] {};
  // Loads an .X file into the current scene's first free object slot and makes its device
  // objects; the slot, or -1.
  std::function<int(const std::string& path)> load_object = [](const std::string&) { return -1; };

  // The project.
  std::function<void(float seconds)> set_project_time = [](float) {};
  std::function<void()> step_project = [] {};
  std::function<bool()> recording = [] { return false; };

  // The tank and the display settings.
  std::function<int&()> tank_hold = []() -> int& {
    static int hold = 0;
    return hold;
  };
  std::function<float()> fade_level = [] { return 0.0f; };
  std::function<bool()> show_frame_rate = [] { return false; };
  // The message of a data-set switch while it shows.
  std::function<std::optional<std::string>()> loading_text = [] { return std::nullopt; };
  std::function<void()> stop_music = [] {};

  // The editor's windows.
  std::function<bool()> main_window_minimised = [] { return false; };
  std::function<bool()> material_key_down = [] { return false; };
  std::function<void()> toggle_material_editor = [] {};
  std::function<void()> recalc_layout = [] {};
  std::function<void()> create_overlays = [] {};
  std::function<void()> reset_overlays = [] {};
  std::function<void()> lose_overlays = [] {};
};
