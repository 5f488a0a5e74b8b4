// The one road that ends the running program: the first request stops the music (and every
// sound it plays), keeps the tank's settings, gives back the volume found at start, removes
// the extracted files and leaves the event loop; later requests do nothing.
#pragma once

#include <cstdint>
#include <functional>

// SaverExitHooks are filled in by pelagor/app/saver_connection.cpp.
struct SaverExitHooks {
  std::function<bool()> player_mode = [] { return false; };
  std::function<void()> stop_music = [] {};
  std::function<void()> save_tank_settings = [] {};
  // The volume to give back (the saved wave-out volume of start-up).
  std::function<void()> restore_volume = [] {};
  std::function<void()> delete_temp_files = [] {};
  // Leaves the event loop with exit code 0.
  std::function<void()> quit = [] {};
};

SaverExitHooks& TheSaverExitHooks();

// 1 when this request ended the program, 0 when an exit was already under way.
int RequestSaverExit();
bool SaverExiting();
// Clears the exiting state (a new run inside one process: tests).
void ResetSaverExit();
