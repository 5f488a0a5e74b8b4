// What the aquarium tank needs from the rest of the program: the player's data files, the
// saver window's status line and mirror, the framework's frame time, the registry and the
// fish factory. The application installs these at start-up; every default describes an
// editor with no saver window and no data files, so the tank runs and is tested on its own.
// Filled in by pelagor/app/saver_connection.cpp, player_connection.cpp and
// scene_connection.cpp (the tank's own through saver/tank/tank_install.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

class CFishInterface;

struct AquariumTankHooks {
  // Player mode (editor callbacks skipped, data files searched in the loaded data first).
  std::function<bool()> player_mode = [] { return false; };
  // The current data file's tank variant, and its change by the "BlueGrass" rule.
  std::function<int()> tank_variant = [] { return 2; };
  std::function<void(int variant)> set_tank_variant = [](int) {};
  // The played scene's kind code (1763 ... 3792); 0 when unknown.
  std::function<int()> scene_kind = [] { return 0; };
  // The saver's status line.
  std::function<void(const std::string& text, float seconds)> show_status = [](const std::string&,
                                                                               float) {};
  // The saver's applied mirror state (0 or 1) and its re-application from the mode row:
  // the applied state is cleared and the row's mirror applied again.
  std::function<int()> applied_mirror = [] { return 0; };
  std::function<void()> reapply_mirror = [] {};
  // The saver's current pan value of the background view (0 ... 1).
  std::function<float()> pan_value = [] { return 0.0f; };
  // The framework's elapsed time of this frame, seconds.
  std::function<float()> frame_elapsed = [] { return 0.0f; };
  // The scene clock's frame delta, seconds (at most 0.5).
  std::function<float()> scene_delta = [] { return 0.0f; };
  // Data-file switches of the player: choose the next (+1) or previous (-1) file for
  // display, switch to it, and clear the loading message.
  std::function<void(int direction)> prepare_data_file = [](int) {};
  std::function<void(int direction)> switch_data_file = [](int) {};
  std::function<void()> clear_loading_message = [] {};
  // Asks the program to end (the saver's exit).
  std::function<void()> request_exit = [] {};
  // The aquarium flag of the program.
  std::function<void(int on)> set_aquarium_flag = [](int) {};
  // Registry numbers "shaq", "se", and the "shlp" mark; the fog-off flag ("Fog").
  std::function<int(const char* name, int fallback)> read_number = [](const char*, int fallback) {
    return fallback;
  };
  std::function<void(const char* name, int value)> write_number = [](const char*, int) {};
  std::function<bool()> fog_off = [] { return false; };
  // The wave-out volume (left in the low 16 bits, right in the high 16 bits).
  std::function<void(int left, int right)> set_wave_volume = [](int, int) {};
  // Player mode: whether a file is among the loaded data (by base name).
  std::function<bool(const std::string& name)> in_loaded_data = [](const std::string&) {
    return true;
  };
  // The folder of the fish models and skins.
  std::function<std::string()> fish_data_folder = [] { return std::string(); };
  // Widens the species choice of a tank-set level of 2 or 3 to every species (off).
  std::function<bool()> all_species = [] { return false; };
  // Makes one fish for a species, with its skinned mesh loaded from the path; null when no
  // fish can be made. The fish is owned by the tank from then on.
  std::function<std::unique_ptr<CFishInterface>(int species, const std::string& mesh_path)>
      make_fish;
  // Loads a fish skin into the texture library; its id, or 0.
  std::function<int(const std::string& path)> load_skin = [](const std::string&) { return 0; };
};

AquariumTankHooks& TheTankHooks();
