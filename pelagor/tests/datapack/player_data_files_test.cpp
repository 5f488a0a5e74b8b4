// The player data files: listing into the table of 20, the choice, switching by step, and
// the messages of a missing installation folder and a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/datapack/bundle.h"
#include "engine/storage/data_file_key.h"
#include "engine/datapack/package_set.h"
#include "platform/path_builders.h"
#include "engine/project/project.h"
#include "engine/storage/package.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "engine/datapack/player_data_files.h"
#include "engine/datapack/start_player.h"
#include "tests/platform/temp_env.h"

namespace {

// Writes data files into a temporary installation folder and drives the shared player table
// through listing, choosing and switching. The "Path" setting leads the listing to install/data,
// and the message box hook collects the texts for comparison. A test first writes its files, then
// calls FindPlayerDataFiles to fill the table, and only then switches, because switching works on
// the listed records. The last tests go one step further and let LoadPlayerData fill the project
// from a pack or a data file.
class PlayerDataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      shown_.emplace_back(text);
      return kMessageOk;
    });
    WriteRegString("Path", env_.Path("install"));
    std::filesystem::create_directories(env_.Path("install/data"));
  }
  // The hook captures the fixture, so it must be replaced before the fixture is destroyed. Tests
  // that set aquarium or own_folder put them back themselves.
  void TearDown() override {
    SetMessageBoxHook(old_);
    ThePlayerDataFiles().Reset();
    ThePlayerDataFiles().named_file.clear();
  }
  // A data file with a "bgdata" bundle (empty when none is given).
  void WriteDataFile(const std::string& name, CChunkContainer bundle = CChunkContainer()) {
    // Chunk 0 is the list of file names. A bundle without one gets an empty list, so the file is
    // well formed but carries nothing to extract.
    if (!bundle.GetChunk(0)) bundle.SetChunk(0, nullptr, 0);
    std::vector<std::uint8_t> record;
    ASSERT_TRUE(bundle.SerializeCompressed(record));
    CPackage package;
    package.Add(record.data(), static_cast<int>(record.size()), "bgdata");
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(package.Serialize(image, DataFileKeyTable().data(), DataFileKeyTable().size()));
    env_.WriteFile("install/data/" + name, std::string(image.begin(), image.end()));
  }

  TempEnv env_;
  MessageBoxHook old_;
  std::vector<std::string> shown_;
};

TEST_F(PlayerDataFilesTest, ListsAtMostTwentyFilesAndKeepsTheLastChoice) {
  for (int i = 0; i < 25; ++i) WriteDataFile("set" + std::to_string(100 + i) + ".VQ");
  env_.WriteFile("install/data/a.vq", "");  // a name of 4 characters is not listed
  env_.WriteFile("install/data/notes.txt", "");
  CPlayerDataFiles& files = ThePlayerDataFiles();
  files.FindPlayerDataFiles();
  EXPECT_EQ(files.Count(), CPlayerDataFiles::kMaxFiles);
  // The folder's order is not fixed, so the name is taken from the table instead of being written
  // here. Listing the unchanged folder again has to find it at index 7.
  const std::string chosen = files.Record(7).name;
  WriteRegString("XR", chosen);
  EXPECT_EQ(files.FindPlayerDataFiles(), 7);
  EXPECT_EQ(ReadRegString("XR", ""), chosen);
  // A remembered name that is not in the folder falls back to the first record.
  WriteRegString("XR", "c:\\elsewhere\\unknown.VQ");
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
}

TEST_F(PlayerDataFilesTest, OneFileWithRandomPlayIsPlayedAndSwitchingWrapsAround) {
  WriteDataFile("only.VQ");
  WriteRegInt("play_random", 1);
  CPlayerDataFiles& files = ThePlayerDataFiles();
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  EXPECT_EQ(files.Count(), 1);
  WriteDataFile("other.VQ");
  WriteDataFile("third.VQ");
  // The files are listed in the folder's own order (creation order on some file systems,
  // reverse on others); the remembered choice is the first of them.
  std::vector<std::string> order;
  for (const auto& entry : std::filesystem::directory_iterator(env_.Path("install/data")))
    order.push_back(entry.path().filename().string());
  ASSERT_EQ(order.size(), 3u);
  WriteRegString("XR", order[0]);
  // With random play off, the remembered name decides the choice, which makes index 0 predictable
  // below.
  WriteRegInt("play_random", 0);
  files.FindPlayerDataFiles();
  ASSERT_EQ(files.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(files.Record(i).name, order[std::size_t(i)]) << i;
  EXPECT_EQ(files.Current(), 0);
  // This announces the record one step ahead without moving to it: the choice is still 0 when the
  // steps below begin.
  EXPECT_EQ(files.PrepareNextDataFile(1),
            "Loading " + std::filesystem::path(files.Record(1).name).stem().string() + "\r\n");
  EXPECT_EQ(files.loading_state, 1);
  // Step -1 from the first gives the last, 45 counts as 1, past the last gives the first.
  struct Step {
    int step;
    int expected;
  };
  // From 0, step -1 wraps to 2; 45 then moves on by one and wraps to 0; three single steps give 1,
  // 2 and 0 again.
  for (const Step s : {Step{-1, 2}, Step{45, 0}, Step{1, 1}, Step{1, 2}, Step{1, 0}}) {
    files.SwitchDataFile(s.step, -1);
    EXPECT_EQ(files.Current(), s.expected) << s.step;
    EXPECT_EQ(files.Record(files.Current()).loaded, 1);
  }
  // The next record is 1 again, but the steps above have already loaded it, so there is no loading
  // text this time.
  EXPECT_EQ(files.PrepareNextDataFile(1), "");
  EXPECT_EQ(files.loading_state, 0);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(PlayerDataFilesTest, MissingFolderSettingAndVanishedFilesAreReported) {
  WriteDataFile("gone.VQ");
  CPlayerDataFiles& files = ThePlayerDataFiles();
  files.FindPlayerDataFiles();
  // The file goes after the listing, so its record still exists and the failure shows up at the
  // switch.
  std::filesystem::remove(env_.Path("install/data/gone.VQ"));
  files.SwitchDataFile(0, 0);
  EXPECT_EQ(files.Record(0).loaded, -1);
  // Without the installation folder a generic saver plays its own pack; the aquarium edition
  // says it must be reinstalled.
  WriteRegString("Path", "");
  // Zero is returned for an empty table as well as for the first record, so Count has to be
  // checked before a record is used.
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  EXPECT_EQ(files.Count(), 0);
  // The one message so far is the vanished file's; the generic saver added none.
  ASSERT_EQ(shown_.size(), 1u);
  files.aquarium = true;
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  files.aquarium = false;
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0], "File not found:" + env_.Path("install/data/gone.VQ") + "\r\n");
  EXPECT_EQ(shown_[1], "Error #45. Please reinstall Pelagor Screensaver.\r\n");
}

TEST_F(PlayerDataFilesTest, WithoutTheFolderSettingTheAquariumLooksBesideTheSaver) {
  WriteRegString("Path", "");
  WriteDataFile("Reef.VQ");
  std::filesystem::rename(env_.Path("install/data/Reef.VQ"), env_.Path("install/Reef.VQ"));
  CPlayerDataFiles& files = ThePlayerDataFiles();
  files.aquarium = true;
  files.own_folder = env_.Path("install");
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  ASSERT_EQ(files.Count(), 1);
  // The record holds the bare file name; the folder it was found in is kept apart from it.
  EXPECT_EQ(files.Record(0).name, "Reef.VQ");
  files.SwitchDataFile(0, 0);
  EXPECT_EQ(files.Record(0).loaded, 1);
  EXPECT_TRUE(shown_.empty());
  // Nothing beside it either: it must be reinstalled.
  files.own_folder = env_.Path("install/data");
  // The file was moved out of install/data above, so the saver's own folder is now empty too.
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  EXPECT_EQ(files.Count(), 0);
  // Both are put back before the ASSERT below, which would leave the test at once if it failed.
  files.aquarium = false;
  files.own_folder.clear();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "Error #45. Please reinstall Pelagor Screensaver.\r\n");
}

// Settings that started afresh have no folder setting: the aquarium saver, installed in the
// Windows folder, plays the data sets that start-up installed into the default installation
// folder, without a message.
TEST_F(PlayerDataFilesTest, WithoutTheFolderSettingTheDefaultInstallationFolderIsUsed) {
  WriteRegString("Path", "");
  WriteDataFile("Reef.VQ");
  // The converted path has to keep its closing separator, because the file name is appended to it
  // directly.
  const std::string installed = NativePath("c:\\data\\");
  std::filesystem::create_directories(installed);
  std::filesystem::rename(env_.Path("install/data/Reef.VQ"), installed + "Reef.VQ");
  CPlayerDataFiles& files = ThePlayerDataFiles();
  files.aquarium = true;
  files.own_folder = WindowsFolder();
  EXPECT_EQ(files.FindPlayerDataFiles(), 0);
  files.aquarium = false;
  files.own_folder.clear();
  ASSERT_EQ(files.Count(), 1);
  EXPECT_EQ(files.Record(0).name, "Reef.VQ");
  EXPECT_EQ(files.DataFolder(), installed);
  files.SwitchDataFile(0, 0);
  EXPECT_EQ(files.Record(0).loaded, 1);
  // The streamed text is evaluated only when the check fails, and then the vector has a first
  // entry.
  EXPECT_TRUE(shown_.empty()) << shown_[0];
}

TEST_F(PlayerDataFilesTest, SwitchingWritesTheNonMediaFilesAndReportsListedFilesWithoutData) {
  CChunkContainer list;
  // Entry i of the list has its bytes in bundle chunk i + 1, as chunk 0 is the list itself:
  // notes.txt is entry 0 with chunk 1, and gone.cfg is entry 1 with chunk 2.
  const std::vector<std::string> paths = {"c:\\set\\notes.txt", "c:\\set\\gone.cfg",
                                          "c:\\set\\fish.x", "c:\\set\\..\\"};
  for (std::size_t i = 0; i < paths.size(); ++i)
    list.SetChunk(int(i), paths[i].c_str(), int(paths[i].size() + 1));
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  CChunkContainer bundle;
  bundle.SetChunk(0, image, size);
  bundle.SetChunk(1, "notes", 5);  // gone.cfg has no chunk 2
  // fish.x has its data but is a media file, so switching must not write it out.
  bundle.SetChunk(3, "model", 5);
  // The last path ends in a parent folder step and not in a file name, so its data must not be
  // written anywhere.
  bundle.SetChunk(4, "dots", 4);
  WriteDataFile("reef.VQ", std::move(bundle));
  SetTempFolder(env_.Path("private"));
  CPlayerDataFiles& files = ThePlayerDataFiles();
  files.FindPlayerDataFiles();
  files.SwitchDataFile(0, 0);
  std::vector<std::string> written;
  // The test does not make this folder itself; the iterator would throw if it did not exist by
  // now.
  for (const auto& e : std::filesystem::directory_iterator(env_.Path("private")))
    written.push_back(e.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(shown_, std::vector<std::string>{"err 4CT\r\n"});
  // The package set points into the table's record instead of holding a bundle of its own, so that
  // record has to stay in place while it is current.
  EXPECT_EQ(ThePackageSet().DataBundle(), &files.Record(0).bgdata);
}

// Without data files the settings windows name the project the saver's own pack carries.
TEST_F(PlayerDataFilesTest, WithoutDataFilesThePacksProjectNamesTheSaver) {
  CProject& project = TheProject();
  project.NewProject();
  CProject::SetText(project.m_name, "Coral Reef");
  CProject::SetText(project.m_author, "Quen");
  CProject::SetText(project.m_authorUrl, "www.example.org");
  const std::vector<std::uint8_t> image = project.WriteImage();
  CChunkContainer bundle;
  bundle.SetChunk(0, nullptr, 0);
  bundle.SetChunk(kBundleProjectChunk, image.data(), static_cast<int>(image.size()));
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(bundle.SerializeCompressed(record));
  ASSERT_TRUE(ThePackageSet().OpenPack(record.data(), record.size()));
  // The project is wiped after its image was taken, so the names checked below can come only from
  // the pack.
  project.NewProject();
  ASSERT_STRNE(project.m_name, "Coral Reef");
  LoadPlayerData(project);
  EXPECT_STREQ(project.m_name, "Coral Reef");
  EXPECT_STREQ(project.m_author, "Quen");
  EXPECT_STREQ(project.m_authorUrl, "www.example.org");
  EXPECT_TRUE(shown_.empty());
  // The fixture's TearDown does not close the shared package set, so it is done here, while the
  // record's bytes still exist.
  ThePackageSet().Close();
  project.NewProject();
}

TEST_F(PlayerDataFilesTest, SettingsOfADataFileWithoutAProjectShowTheEntryCount) {
  WriteDataFile("reef.VQ");
  LoadPlayerData(TheProject());
  // The package was written with "bgdata" alone, hence the count of 1.
  EXPECT_EQ(shown_, std::vector<std::string>{"err 564 1\r\n"});
}

}  // namespace
