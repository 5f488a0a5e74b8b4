#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/storage/data_file_key.h"
#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "tests/saver_app/recording_host.h"
#include "saver/app/data_pack.h"
#include "saver/app/start_up.h"
#include "tests/platform/temp_env.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::map<std::string, std::string>;

Bytes PackageImage(const Entries& entries, const Bytes& key) {
  CPackage package;
  for (const auto& [name, data] : entries) package.Add(data.data(), int(data.size()), name.c_str());
  Bytes image;
  EXPECT_TRUE(package.Serialize(image, key.data(), key.size()));
  return image;
}

// A program file: some program bytes, the pack scrambled with them, the pack's length.
Bytes PlayerFile(const Entries& entries) {
  Bytes program(3000);
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = std::uint8_t(i * 7 + 3);
  const Bytes pack = PackageImage(entries, program);
  AppendDataPack(program, pack);
  return program;
}

void Write(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(WriteNewFile(path, bytes.data(), bytes.size()), int(bytes.size()));
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](std::string_view, std::string_view text) {
      messages.emplace_back(text.substr(0, text.size() - 2));
      return kMessageOk;
    });
    host.program_path = env.Path("prog/player");
  }
  void TearDown() override { SetMessageBoxHook({}); }

  bool Start(const std::string& line) {
    state = AppState();
    host.calls.clear();
    return RunStartUp(host, state, line);
  }
  // A marked player program whose .scr copy is already installed.
  void InstalledPlayer(const Entries& entries = {{"scrdata", "SCENES"}}) {
    host.marked = true;
    Write(host.program_path, PlayerFile(entries));
    Write(WindowsFolder() + "/player.scr", *ReadWholeFile(host.program_path));
  }
  std::vector<std::string> RoadCalls() const {
    auto it = std::find(host.calls.begin(), host.calls.end(), "mark_test");
    return {it == host.calls.end() ? it : it + 1, host.calls.end()};
  }

  TempEnv env;
  RecordingHost host;
  AppState state;
  std::vector<std::string> messages;
};

TEST_F(StartUpTest, EditorRoadRunsTheStepsInOrderWithTheDefaults) {
  EXPECT_TRUE(Start(""));
  const std::vector<std::string> expected = {
      "volume",         "registry_key Quenmark", "migrate",   "own_pid",    "process_list",
      "init_runtime 4", "parse_command_line",    "mark_test", "editor_road"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(state.saved_wave_volume, 0x8000u);
  EXPECT_EQ(state.data_folder, env.Path("data/pelagor/drive_c/data/"));
  EXPECT_EQ(state.temp_folder, env.Path("data/pelagor/drive_c/temp/"));
  EXPECT_EQ(state.config_file, env.Path("data/pelagor/drive_c/Pelagor.conf"));
  EXPECT_TRUE(std::filesystem::is_directory(state.data_folder));
  EXPECT_EQ(state.fog_off, 0);
  EXPECT_EQ(state.frame_interval_ms, 0.0f);
  EXPECT_EQ(state.player_road, 0);
  EXPECT_TRUE(messages.empty());

  host.editor_ok = false;
  EXPECT_FALSE(Start(""));
}

TEST_F(StartUpTest, SettingsGiveFoldersFogAndTheFrameInterval) {
  WriteRegString("Path", env.Path("inst"));
  WriteRegString("Fog", "fog off");
  WriteRegInt("lfps", 10);
  WriteRegInt("limit_fps", 1);
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(state.data_folder, env.Path("inst/data/"));
  EXPECT_EQ(DataFolder(), env.Path("inst/data/"));
  EXPECT_EQ(state.fog_off, 1);
  EXPECT_FLOAT_EQ(state.frame_interval_ms, 50.0f);  // lfps raised to 20
  EXPECT_FLOAT_EQ(FrameIntervalFromSettings(25, 1), 40.0f);
  EXPECT_EQ(FrameIntervalFromSettings(60, 0), 0.0f);
  EXPECT_EQ(FrameIntervalFromSettings(-5, 7), 50.0f);
}

TEST_F(StartUpTest, AnotherCopyOfTheSameUserStopsStartUnlessInstallIsAsked) {
  host.processes =
      std::vector<ProcessEntry>{{100, "/opt/pelagor", 1000}, {4000, "/opt/pelagor", 1000}};
  // The editor says why in a box (and on standard error) and goes no further.
  EXPECT_FALSE(Start(""));
  EXPECT_EQ(host.calls.back(), "mark_test");
  EXPECT_EQ(messages, std::vector<std::string>{kMessageAnotherCopyRuns});
  // A saver, which the system starts by itself, ends without a box.
  messages.clear();
  InstalledPlayer();
  EXPECT_FALSE(Start("/s"));
  EXPECT_TRUE(RoadCalls().empty());
  host.marked = false;
  EXPECT_FALSE(Start("/f 'other.scr'"));
  EXPECT_TRUE(RoadCalls().empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Start("--install"));
  EXPECT_TRUE(state.install_request);
  host.processes = std::nullopt;  // a list that cannot be walked counts nothing
  EXPECT_TRUE(Start("/s"));
}

TEST_F(StartUpTest, ACopyOfAnotherUserStopsNothing) {
  // Users 1000 and 1001 share the machine: each one's editor runs beside the other's saver.
  host.processes = std::vector<ProcessEntry>{
      {100, "/opt/pelagor", 1001}, {200, "/home/b/Quorb Reef.scr", 1001}, {4000, "/opt/pelagor", 1000}};
  EXPECT_TRUE(Start(""));
  EXPECT_EQ(state.matching_count, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartUpTest, SaverRoadShowsTheSaverWithTheParentWindow) {
  InstalledPlayer();
  EXPECT_TRUE(Start("/s 1234"));
  const std::vector<std::string> expected = {"render_window 1234", "load_player_data",
                                             "select_tank_mode", "show_saver 6"};
  EXPECT_EQ(RoadCalls(), expected);
  EXPECT_EQ(state.player_road, 1);
  EXPECT_EQ(state.app_window, 77u);
  EXPECT_EQ(state.player_mode, 1);

  EXPECT_TRUE(Start(""));  // no switch at all starts the saver too
  EXPECT_EQ(RoadCalls().back(), "show_saver 6");
}

TEST_F(StartUpTest, EachPlayerSwitchTakesItsRoad) {
  InstalledPlayer();
  struct Case {
    const char* line;
    std::vector<std::string> calls;
    int player_mode;
  } cases[] = {
      {"/c:55", {"load_player_data", "select_tank_mode", "extract_saver_data"}, 1},
      {"/a", {"change_password"}, 1},
      {"/testpreview", {}, 1},
      {"/p 998", {"preview 998"}, 0},
      {"/zz", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(Start(c.line));
    EXPECT_EQ(RoadCalls(), c.calls);
    EXPECT_EQ(state.player_mode, c.player_mode);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartUpTest, FirstSaverRunInstallsTheScrCopyAndEnds) {
  host.marked = true;
  Write(host.program_path, PlayerFile({{"scrdata", "S"}}));
  EXPECT_FALSE(Start("/s"));
  EXPECT_EQ(RoadCalls(), (std::vector<std::string>{"load_player_data", "select_tank_mode",
                                                   "extract_saver_data", "shell_install"}));
  EXPECT_EQ(FileSizeOf(WindowsFolder() + "/player.scr"), FileSizeOf(host.program_path));
  EXPECT_TRUE(Start("/s"));
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Start("--install"));  // a current copy with --install: configure and install
  EXPECT_EQ(RoadCalls().back(), "shell_install");
}

TEST_F(StartUpTest, FirstSaverRunWritesTheFolderSettingAndInstallsTheDataSetsBesideIt) {
  host.marked = true;
  Write(host.program_path, PlayerFile({{"scrdata", "S"}}));
  env.WriteFile("prog/Reef.VQ", "REEF");
  env.WriteFile("prog/notes.txt", "not a data set");
  ASSERT_EQ(ReadRegString("Path", ""), "");
  EXPECT_FALSE(Start("/s"));
  // The folder start-up used is kept as the setting, and the data set lies in its data folder.
  EXPECT_EQ(ReadRegString("Path", ""), state.install_folder);
  EXPECT_EQ(state.data_folder, NativePath(ReadRegString("Path", "")) + "data/");
  EXPECT_EQ(ReadWholeFile(state.data_folder + "Reef.VQ"), Bytes({'R', 'E', 'E', 'F'}));
  EXPECT_FALSE(std::filesystem::exists(state.data_folder + "notes.txt"));
  EXPECT_TRUE(messages.empty());

  // A folder the user set is kept, and a newer build's data set replaces the installed one.
  WriteRegString("Path", env.Path("inst"));
  env.WriteFile("prog/Reef.VQ", "REEF2");
  Write(host.program_path, PlayerFile({{"scrdata", "S2"}}));
  EXPECT_FALSE(Start("/s"));
  EXPECT_EQ(ReadRegString("Path", ""), env.Path("inst"));
  EXPECT_EQ(FileSizeOf(env.Path("inst/data/Reef.VQ")), 5);
  EXPECT_TRUE(Start("/s"));
}

TEST_F(StartUpTest, BadPacksGiveTheStartUpMessageAndEnd) {
  host.marked = true;
  Bytes good = PlayerFile({{"scrdata", "SCENE DATA"}});
  Bytes no_scrdata = PlayerFile({{"thumbs", "T"}});
  Bytes past_end = good;
  past_end[past_end.size() - 1] = 0x7f;  // a length far beyond the file
  Bytes damaged = good;
  damaged[3010] ^= 0x40;  // inside the pack: the checksum no longer matches
  Bytes truncated(good.begin() + 2000, good.end());
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {{"no scrdata", no_scrdata}, {"length past end", past_end}, {"damaged", damaged},
               {"key cut off", truncated}, {"tiny", Bytes{1, 2}},         {"empty", Bytes{}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    Write(host.program_path, c.file);
    EXPECT_FALSE(Start("/s"));
    EXPECT_EQ(messages, std::vector<std::string>{kMessageNoScrData});
    EXPECT_EQ(state.player_road, 0);
  }
  messages.clear();
  std::filesystem::remove(host.program_path);
  EXPECT_FALSE(Start("/s"));
  EXPECT_EQ(messages, std::vector<std::string>{kMessageNoScrData});
}

TEST_F(StartUpTest, FNamesAPackFileOfAnyLength) {
  // An unmarked program plays the pack of the named file; player mode stays clear.
  const std::string part(100, 'd');
  const std::string long_dir = part + "/" + part + "/" + part;
  const std::string named = env.Path(long_dir + "/Other Saver.SCR");
  Write(named, PlayerFile({{"scrdata", "FROM F"}}));
  Write(host.program_path, Bytes(100, 1));
  Write(WindowsFolder() + "/player.scr", Bytes(100, 1));
  EXPECT_TRUE(Start(BuildCommandLine({"/f", named, "/s"})));
  EXPECT_EQ(RoadCalls().back(), "show_saver 6");
  EXPECT_EQ(state.player_mode, 0);
  EXPECT_EQ(state.player_road, 1);

  EXPECT_FALSE(Start(BuildCommandLine({"/f", env.Path("missing.scr"), "/s"})));
  EXPECT_EQ(messages, std::vector<std::string>{kMessageNoPackFile});
}

TEST_F(StartUpTest, TPlaysTheNamedDataFileOfTheDataFolder) {
  InstalledPlayer();
  EXPECT_TRUE(Start("/t c:\\elsewhere\\Reef.VQ"));
  EXPECT_EQ(state.named_data_file, state.data_folder + "Reef.VQ");
  EXPECT_EQ(RoadCalls().back(), "show_saver 6");
}

TEST_F(StartUpTest, InstallSatInstallsADataSetOrReportsWhatIsWrong) {
  InstalledPlayer();
  // Missing file: reported, nothing installed, the settings window opens.
  EXPECT_TRUE(Start(BuildCommandLine({"/installsat", env.Path("nowhere/Blue.VQ")})));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Cant find:", 0), 0u);
  EXPECT_EQ(state.data_set_installed, 0);
  EXPECT_EQ(ReadRegString("XR", "unset"), "unset");
  EXPECT_EQ(RoadCalls().back(), "extract_saver_data");

  // A data file without "pflash".
  messages.clear();
  const auto& key = DataFileKeyTable();
  const Bytes key_bytes(key.begin(), key.end());
  Write(env.Path("dl/NoMovie.VQ"), PackageImage({{"pr", "P"}}, key_bytes));
  EXPECT_TRUE(Start("/installsat " + env.Path("dl/NoMovie.VQ")));
  EXPECT_EQ(messages, std::vector<std::string>{"err 564 1"});
  Write(env.Path("dl/Junk.VQ"), Bytes(50, 9));
  messages.clear();
  EXPECT_TRUE(Start("/installsat " + env.Path("dl/Junk.VQ")));
  EXPECT_EQ(messages, std::vector<std::string>{"err 564 0"});

  // A real data set: preview movie, the file itself, "XR", the installed flag.
  messages.clear();
  const Bytes data_set = PackageImage({{"pr", "P"}, {"pflash", "MOVIE"}}, key_bytes);
  Write(env.Path("dl/Blue.VQ"), data_set);
  EXPECT_TRUE(Start("/installsat \"" + env.Path("dl/Blue.VQ") + "\""));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(state.data_set_installed, 1);
  EXPECT_EQ(FileSizeOf(state.data_folder + "Blue.bin"), 5);
  EXPECT_EQ(FileSizeOf(state.data_folder + "Blue.VQ"), int(data_set.size()));
  EXPECT_EQ(ReadRegString("XR", ""), state.data_folder + "Blue.VQ");
  EXPECT_EQ(RoadCalls().back(), "extract_saver_data");

  // A data folder that cannot take the copy: reported, and nothing is claimed.
  messages.clear();
  WriteRegString("XR", "");
  Write(env.Path("dl/Red.VQ"), data_set);
  std::filesystem::create_directories(state.data_folder + "Red.VQ/busy");
  EXPECT_TRUE(Start("/installsat " + env.Path("dl/Red.VQ")));
  EXPECT_EQ(messages, std::vector<std::string>{"Cant install:" + state.data_folder + "Red.VQ"});
  EXPECT_EQ(state.data_set_installed, 0);
  EXPECT_EQ(ReadRegString("XR", ""), "");
  EXPECT_EQ(RoadCalls().back(), "extract_saver_data");

  // The same again: the copy in the data folder has the same size, the saver starts.
  WriteRegString("XR", "");
  EXPECT_TRUE(Start("/installsat " + env.Path("dl/Blue.VQ")));
  EXPECT_EQ(state.data_set_installed, 0);
  EXPECT_EQ(ReadRegString("XR", ""), state.data_folder + "Blue.VQ");
  EXPECT_EQ(RoadCalls().back(), "show_saver 6");
}

// Names that are no regular file: start-up neither reads them for ever, nor waits on them, nor
// takes them for an installed data set.
TEST_F(StartUpTest, FilesThatAreNoRegularFilesGiveTheCodedMessages) {
  InstalledPlayer();
  const std::string fifo = env.Path("pipe.VQ");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(env.Path("folder.VQ"));
  ::alarm(60);  // a reader that blocks on the FIFO ends the test instead of hanging it
  for (const std::string& name : {fifo, std::string("/dev/zero"), env.Path("folder.VQ")}) {
    SCOPED_TRACE(name);
    messages.clear();
    host.marked = false;
    EXPECT_FALSE(Start(BuildCommandLine({"/f", name, "/s"})));
    EXPECT_EQ(messages, std::vector<std::string>{kMessageNoPackFile});
    EXPECT_EQ(state.player_road, 0);

    messages.clear();
    host.marked = true;
    EXPECT_TRUE(Start("/installsat " + name));
    EXPECT_EQ(messages, std::vector<std::string>{"Cant find:" + name});
    EXPECT_EQ(state.data_set_installed, 0);
    EXPECT_EQ(ReadRegString("XR", "unset"), "unset");
    EXPECT_EQ(RoadCalls().back(), "extract_saver_data");  // "/c": the settings window
  }
  ::alarm(0);
}

}  // namespace
