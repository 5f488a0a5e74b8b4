#include "saver/app/start_up.h"

#include <cstdio>
#include <filesystem>

#include "engine/storage/data_file_key.h"
#include "engine/datapack/player_data_files.h"
#include "engine/datapack/private_temp_folder.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "saver/app/data_pack.h"
#include "saver/app/instance_rule.h"
#include "saver/app/stop_request.h"

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The additive checksum of an opened image: the sum of every byte before the last four.
bool ChecksumMatches(const std::uint8_t* image, std::size_t length) {
  std::uint32_t sum = 0;
  if (length < 4) return false;
  for (std::size_t i = 0; i < length - 4; ++i) sum += image[i];
  return sum == ReadU32(image + length - 4);
}

void MakeFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

void ReadFoldersAndSettings(AppState& state) {
  const std::string path = ReadRegString("Path", "c:\\");
  state.install_folder = WithTrailingSeparator(NativePath(path));
  state.temp_folder = state.install_folder + "temp/";
  state.data_folder = state.install_folder + "data/";
  state.config_file = state.install_folder + "Pelagor.conf";
  SetTempFolder(state.temp_folder);
  SetDataFolder(state.data_folder);
  MakeFolder(state.temp_folder);
  MakeFolder(state.data_folder);
}

bool SameSizes(const std::string& a, const std::string& b) {
  return FileSizeOf(a) == FileSizeOf(b);
}

// What the installed player needs: the installation folder "Path" (the one start-up uses,
// when none is set) and, in its data folder, the data sets that lie beside the saver.
void InstallFolderAndDataSets(const AppState& state, const std::string& running) {
  if (ReadRegString("Path", "").empty()) WriteRegString("Path", state.install_folder);
  const int failed = InstallDataFiles(FolderOf(running), state.data_folder);
  if (failed > 0) MessageF(kMessageCannotInstall, state.data_folder.c_str());
}

// The saver road's installation check; true when the saver may be shown.
bool InstallationCheck(StartUpHost& host, AppState& state) {
  const std::string running = host.RunningProgramPath();
  const std::string target = MakeWindowsPath(ChangeExtension(FileNameOf(running), ".scr"));
  if (!SameSizes(target, running)) {
    MakeFolder(WindowsFolder());
    CopyFileReplacing(running, target);
    if (SameSizes(target, running) && FileSizeOf(target) >= 0) {
      InstallFolderAndDataSets(state, running);
      host.ExtractSaverData(state);
      host.ShellInstall(target);
    } else {
      MessageF("%s", kMessageCannotOverwrite);
    }
    return false;
  }
  if (state.install_request) {
    InstallFolderAndDataSets(state, running);
    host.ExtractSaverData(state);
    host.ShellInstall(target);
    return false;
  }
  return true;
}

// A saver of the generic edition plays the scenes of its own pack and keeps its settings in a
// file named after it: the data sets in the data folder and the tanks' settings file belong to
// the aquarium savers installed beside it.
void KeepToOwnPack(AppState& state) {
  ThePlayerDataFiles().own_pack_only = true;
  const std::string folder = state.install_folder + "savers/";
  MakeFolder(folder);
  state.config_file = folder + BaseNameOf(state.pack_path) + ".conf";
}

bool RunPlayerRoad(StartUpHost& host, AppState& state, CommandLine& line) {
  std::string pack_path;
  if (line.Has("/f")) {
    pack_path = FFileName(line).value_or(std::string());
    // A folder, device or FIFO is no file that could carry a pack.
    if (!IsRegularFile(pack_path)) {
      MessageF("%s", kMessageNoPackFile);
      return false;
    }
  } else {
    pack_path = host.RunningProgramPath();
  }
  auto file = ReadWholeFile(pack_path, kMaxPackFileBytes);
  if (StopRequested()) return false;
  if (!file || !OpenDataPack(state, std::move(*file))) {
    MessageF("%s", kMessageNoScrData);
    return false;
  }
  if (StopRequested()) return false;
  state.pack_path = pack_path;
  state.scrdata = state.pack->Find("scrdata", &state.scrdata_size);
  if (!state.scrdata) {
    MessageF("%s", kMessageNoScrData);
    return false;
  }
  state.player_road = 1;
  if (state.player_build && !state.aquarium) KeepToOwnPack(state);
  // What the player extracts goes into a folder of its own, never a shared one.
  if (const std::string temp = MakePrivateTempFolder(); !temp.empty()) {
    state.temp_folder = temp;
    SetTempFolder(temp);
  }

  const PlayerSwitch road = ChoosePlayerSwitch(line);
  // Only the saver and its preview listen for the stop request.
  if (road != PlayerSwitch::kSaver && road != PlayerSwitch::kPreview && !ReleaseStopRequests()) return false;
  switch (road) {
    case PlayerSwitch::kSaver: {
      const unsigned long window = WindowNumber(line);
      if (window != 0) {
        host.SetRenderWindow(window);
        state.app_window = window;
      }
      host.LoadPlayerData();
      if (StopRequested()) return false;
      host.SelectTankMode();
      if (StopRequested() || !InstallationCheck(host, state) || StopRequested()) return false;
      state.app_window = host.ShowSaverWindow(state.scrdata, state.scrdata_size);
      return true;
    }
    case PlayerSwitch::kConfigure:
      state.player_mode = 0;
      host.LoadPlayerData();
      host.SelectTankMode();
      host.ExtractSaverData(state);
      return true;
    case PlayerSwitch::kPassword:
      host.ChangeSaverPassword();
      return true;
    case PlayerSwitch::kTestPreview:
      return true;
    case PlayerSwitch::kPreview:
      state.player_mode = 0;
      host.RunPreview(WindowNumber(line));
      return true;
    case PlayerSwitch::kNone:
      return true;
  }
  return true;
}

}  // namespace

float FrameIntervalFromSettings(int lfps, int limit_fps) {
  if (limit_fps == 0) return 0.0f;
  if (lfps < 20) lfps = 20;
  return 1000.0f / static_cast<float>(lfps);
}

bool OpenDataPack(AppState& state, std::vector<std::uint8_t> file) {
  state.pack.reset();
  state.scrdata = nullptr;
  state.scrdata_size = 0;
  state.pack_file = std::move(file);
  DataPackSpan span;
  if (!LocateDataPack(state.pack_file.data(), state.pack_file.size(), &span)) return false;
  std::uint8_t* image = state.pack_file.data() + span.key_size;
  auto pack = std::make_unique<CPackage>();
  if (!pack->Open(image, span.pack_size, state.pack_file.data(), span.key_size)) return false;
  if (!ChecksumMatches(image, span.pack_size)) return false;
  state.pack = std::move(pack);
  return true;
}

void InstallDataSet(AppState& state, std::string path) {
  if (!path.empty() && path.back() == '"') path.pop_back();
  if (!IsRegularFile(path)) {
    MessageF("Cant find:%s", path.c_str());
    return;
  }
  auto file = ReadWholeFile(path, kMaxPackFileBytes);
  if (!file) {
    MessageF("Cant find:%s", path.c_str());
    return;
  }
  CPackage package;
  int count = 0;
  if (package.Open(file->data(), file->size(), DataFileKeyTable().data(),
                   DataFileKeyTable().size()))
    count = static_cast<int>(ReadU32(file->data() + 4));
  int movie_size = 0;
  const std::uint8_t* movie = package.Find("pflash", &movie_size);
  if (!movie) {
    MessageF("err 564 %d", count);
    return;
  }
  const std::string copy = MakeDataPath(path);
  // A data set is installed only when its movie, its copy and its name were all saved.
  if (WriteNewFile(MakeDataPath(ChangeExtension(path, ".bin")), movie,
                   static_cast<std::size_t>(movie_size)) != movie_size ||
      !CopyFileReplacing(path, copy) || !WriteRegString("XR", copy)) {
    MessageF(kMessageCannotInstall, copy.c_str());
    return;
  }
  state.data_set_installed = 1;
}

bool RunStartUp(StartUpHost& host, AppState& state, const std::string& command_line) {
  // 1-3: machine state, the profile key, the old settings.
  state.saved_wave_volume = host.ReadWaveOutVolume();
  host.SetRegistryKey("Quenmark");
  host.MigrateOldSettings();

  if (StopRequested()) return false;

  // 4-6: the single-copy rule.
  CommandLine line(command_line);
  state.own_pid = host.OwnProcessId();
  const auto list = host.ProcessList();
  InstanceCount count;
  count.own_pid = state.own_pid;
  if (list) count = CountInstances(state.own_pid, &*list);
  state.matching_count = count.matching;
  state.run_permission = count.run_permission;
  if (line.Has("--install")) {
    state.run_permission = 1;
    line.Replace("");
    state.install_request = true;
  }
  if (state.matching_count == 0) {
    state.run_permission = 1;
  } else if (state.run_permission != 1) {
    // Said on standard error; the editor also shows it in a box, while a saver (which the
    // system starts by itself) ends without a window.
    std::fprintf(stderr, "pelagor: %s\n", kMessageAnotherCopyRuns);
    if (!host.DetectPlayerMode(state) && !line.Has("/f")) MessageF("%s", kMessageAnotherCopyRuns);
    return false;
  }

  if (StopRequested()) return false;

  // 7-10: folders and settings.
  ReadFoldersAndSettings(state);
  host.InitRuntime(4);
  state.fog_off = ReadRegString("Fog", "on").find("off") != std::string::npos ? 1 : 0;
  state.help_file = ReadRegString("helpfile", "");
  state.frame_interval_ms =
      FrameIntervalFromSettings(ReadRegInt("lfps", 0), ReadRegInt("limit_fps", 0));

  if (StopRequested()) return false;

  // 11-13: the switches that rewrite the command line.
  host.ParseCommandLine();
  if (auto name = TDataFileName(line)) {
    state.named_data_file = MakeDataPath(*name);
    line.Replace("/s");
  }
  if (auto path = InstallSatPath(line)) {
    line.Replace("/c");
    const std::string in_data = MakeDataPath(*path);
    // Only a regular file has a size: anything else (-1) never matches.
    const int size = FileSizeOf(*path);
    if (size >= 0 && FileSizeOf(in_data) == size) {
      line.Replace("/s");
      WriteRegString("XR", in_data);
    } else {
      InstallDataSet(state, *path);
    }
  }

  if (StopRequested()) return false;

  // 14-16: the road.
  const bool marked = host.DetectPlayerMode(state);
  if (!marked && !line.Has("/f")) {
    // The editor keeps the signals' default action.
    if (!ReleaseStopRequests()) return false;
    return host.RunEditorRoad();
  }
  return RunPlayerRoad(host, state, line);
}
