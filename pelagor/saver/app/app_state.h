// Process-wide state that start-up fills and the frame road, the saver and
// the settings read. One instance: TheAppState().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/package.h"

struct AppState {
  std::uint32_t saved_wave_volume = 0;
  int own_pid = 0;
  int matching_count = 0;
  int run_permission = 0;
  bool install_request = false;  // "--install"

  std::string install_folder;  // "Path" as a native folder
  std::string temp_folder;
  std::string data_folder;
  std::string config_file;  // Pelagor.conf
  std::string help_file;
  int fog_off = 0;
  float frame_interval_ms = 0.0f;  // 0 = no frame-rate limit

  std::string named_data_file;  // "/t"
  int data_set_installed = 0;
  int player_road = 0;
  unsigned long app_window = 0;
  int aquarium = 0;

  // Flags of the project: player mode (editor calls skipped, silent failure
  // reports) and player build (the running file carries the mark).
  int player_mode = 0;
  int player_build = 0;

  // The data pack: the whole file it came from (the opened image lives inside
  // it) and the package read from it.
  std::vector<std::uint8_t> pack_file;
  std::string pack_path;  // the file it came from: the running saver, or the "/f" file
  std::unique_ptr<CPackage> pack;
  const std::uint8_t* scrdata = nullptr;
  int scrdata_size = 0;
};

AppState& TheAppState();
