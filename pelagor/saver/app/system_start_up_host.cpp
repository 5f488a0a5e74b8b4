/*
 * Carries out start-up's requests with the system's process list, files and settings, and hands
 * window work to functions the program sets. An unset function makes its step do nothing or report
 * failure. The player road works on the shared application state: the mark test sets its flags,
 * and the pack and path held there decide which files are written and where player data is looked
 * for.
 */
#include "saver/app/system_start_up_host.h"

#include <unistd.h>

#include <ctime>

#include "engine/datapack/bundle.h"
#include "engine/datapack/package_set.h"
#include "engine/datapack/player_data_files.h"
#include "engine/datapack/start_player.h"
#include "platform/crt_rand.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "engine/project/project.h"
#include "saver/app/app_state.h"
#include "saver/app/player_mark.h"
#include "saver/app/start_up.h"
#include "saver/music/wave_volume.h"

bool DetectPlayerModeOfFile(const std::string& program_path, AppState& state) {
  // A file that cannot be read whole within the size limit counts as unmarked, and the state's
  // flags stay as they were.
  const auto image = ReadWholeFile(program_path, kMaxPackFileBytes);
  if (!image || !ImageCarriesPlayerMark(image->data(), image->size())) return false;
  state.player_mode = 1;
  state.player_build = 1;
  if (program_path.find("Aqua") != std::string::npos) state.aquarium = 1;
  return true;
}

// The program's own output volume stands for the wave-out device's.
std::uint32_t SystemStartUpHost::ReadWaveOutVolume() { return music::WaveVolume(); }

// The leading :: picks the free function; without it the method would call itself without end.
void SystemStartUpHost::SetRegistryKey(const std::string& company) { ::SetRegistryKey(company); }

void SystemStartUpHost::MigrateOldSettings() { ::MigrateOldSettings(); }

int SystemStartUpHost::OwnProcessId() { return static_cast<int>(::getpid()); }

std::optional<std::vector<ProcessEntry>> SystemStartUpHost::ProcessList() {
  // Without /proc there is no list to walk, and the caller gets nothing rather than an empty list,
  // which would look like no running processes.
  if (::access("/proc/self", F_OK) != 0) return std::nullopt;
  return ListProcesses();
}

void SystemStartUpHost::InitRuntime(int /*recent_file_count*/) {
  // The seed is in whole seconds, so two runs started within the same second draw the same random
  // sequence.
  crt::srand(static_cast<unsigned int>(std::time(nullptr)));
}

std::string SystemStartUpHost::RunningProgramPath() { return ::RunningProgramPath(); }

bool SystemStartUpHost::DetectPlayerMode(AppState& state) {
  return DetectPlayerModeOfFile(RunningProgramPath(), state);
}

// An unset function gives false, the same answer as a main frame that cannot be made.
bool SystemStartUpHost::RunEditorRoad() { return editor_road ? editor_road() : false; }

void SystemStartUpHost::ExtractSaverData(AppState& state) {
  state.player_mode = 1;
  // Without a pack the method ends here, so no configuration window opens either.
  if (!state.pack) return;
  int size = 0;
  const std::uint8_t* movie = state.pack->Find("sflash", &size);
  if (movie) WriteNewFile(MakeDataPath("fish3d.dat"), movie, static_cast<std::size_t>(size));
  // Taken from the pointer, not from size, because the next Find reuses size for the thumbnails.
  const bool has_movie = movie != nullptr;
  if (const std::uint8_t* thumbs = state.pack->Find("thumbs", &size)) {
    CBundle bundle;
    if (bundle.Read(thumbs, static_cast<std::size_t>(size), false))
      ExtractBundle(bundle, TempFolder());
  }
  // Runs last, so that the movie and thumbnails have been written out before the configuration
  // windows open.
  if (run_settings) run_settings(has_movie);
}

void SystemStartUpHost::LoadPlayerData() {
  const AppState& state = TheAppState();
  // The edition flag and the folder are set before the load at the end, which takes no such
  // arguments. An empty pack path gives an empty folder.
  ThePlayerDataFiles().aquarium = state.aquarium != 0;
  ThePlayerDataFiles().own_folder = state.pack_path.empty() ? std::string() : FolderOf(state.pack_path);
  // A package set that is already open is kept; the state's data is opened only when there is
  // none.
  if (state.scrdata && !ThePackageSet().IsOpen())
    ThePackageSet().OpenPack(state.scrdata, static_cast<std::size_t>(state.scrdata_size));
  ::LoadPlayerData(TheProject());
}

unsigned long SystemStartUpHost::ShowSaverWindow(const std::uint8_t* scrdata, int size) {
  return show_saver ? show_saver(scrdata, size) : 0;
}

void SystemStartUpHost::RunPreview(unsigned long parent_window) {
  if (run_preview) run_preview(parent_window);
}

void SystemStartUpHost::SelectTankMode() {
  if (select_tank_mode) select_tank_mode();
}
