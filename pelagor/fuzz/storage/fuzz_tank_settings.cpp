// Any bytes as the tank settings file: loaded for a tank (shared record and aquarium flag
// chosen by the first byte) and saved back. Run it with TMPDIR on a memory file system:
// every save is synced to disk.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {
std::filesystem::path SettingsPath() {
  static const std::filesystem::path path = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("pelagor_tank_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "Pelagor.conf";
  }();
  return path;
}
int g_flags = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  g_flags = data[0];
  TankSettingsHooks& hooks = TankHooks();
  hooks.sharedRecordSetting = [] { return std::string((g_flags & 1) ? "1" : "0"); };
  hooks.aquariumEdition = [] { return (g_flags & 2) != 0; };
  hooks.tankMode = [] { return (g_flags >> 2) % 7; };
  ResetTankSettings();
  g_tankSettingsStore.SetPath(SettingsPath());
  if (std::FILE* f = std::fopen(SettingsPath().c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  const int codes[] = {3763, 3764, 3765, 3766, 3792};
  g_tankSettingsStore.Load(codes[(g_flags >> 5) % 5]);
  g_tankOptions.CurrentPreset();
  g_tankModeTable.CurrentRow();
  g_tankSettingsStore.Save();
  return 0;
}
