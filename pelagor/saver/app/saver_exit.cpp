/*
 * Runs the exit hooks once per run: g_exiting lets the first request through and turns later ones
 * away.
 */
#include "saver/app/saver_exit.h"

namespace {
bool g_exiting = false;
}  // namespace

SaverExitHooks& TheSaverExitHooks() {
  static SaverExitHooks hooks;
  return hooks;
}

int RequestSaverExit() {
  if (g_exiting) return 0;
  // Set before the hooks, so a request made by one of them returns 0.
  g_exiting = true;
  SaverExitHooks& hooks = TheSaverExitHooks();
  if (hooks.player_mode()) {
    hooks.stop_music();
    hooks.save_tank_settings();
    hooks.restore_volume();
  }
  hooks.delete_temp_files();
  hooks.quit();
  return 1;
}

bool SaverExiting() { return g_exiting; }

void ResetSaverExit() { g_exiting = false; }
