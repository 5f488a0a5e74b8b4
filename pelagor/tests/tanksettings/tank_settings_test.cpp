/*
 * Checks the global settings records and the chunk file that keeps them. Each test gets its own
 * directory, hooks that answer from the fixture's members, and records reset to their defaults.
 * Load chooses the tank code, fills the globals from the file or the defaults and writes a record
 * if the tank has none; Save writes under that code. A tank's record is a container inside the
 * file's container, stored under the code plus 2000, so 3763 is found at 5763, with 1593 as the
 * record shared between tanks.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "platform/file_io.h"
#include "platform/safe_file.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace fs = std::filesystem;

namespace {

class TankSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests apart, and removing the directory first clears
    // whatever an interrupted run left behind.
    dir_ = fs::path(::testing::TempDir()) /
           ("tank_settings_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "Pelagor.conf";
    TankSettingsHooks& hooks = TankHooks();
    hooks = {};
    // The hooks must be in place before ResetTankSettings, because the defaults take the volumes
    // from them and apply the gamma through them. The lambdas capture the fixture, so TearDown has
    // to clear them.
    hooks.sharedRecordSetting = [this] { return smst_; };
    hooks.aquariumEdition = [this] { return aquarium_; };
    hooks.tankMode = [this] { return tankMode_; };
    hooks.readDeviceVolume = [](float& right, float& left) {
      right = 1000.0f;
      left = 2000.0f;
    };
    hooks.applyGamma = [this](float g) { gammaApplied_.push_back(g); };
    hooks.setWaterFlow = [this](float f) { waterFlow_ = f; };
    ResetTankSettings();
    g_tankSettingsStore.SetPath(path_);
  }
  void TearDown() override {
    TankHooks() = {};
    fs::remove_all(dir_);
  }

  // Reads the file anew at each call, so a container taken before a save does not show what that
  // save wrote.
  CChunkContainer File() {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadRegularFile(path_.string(), kMaxWholeFileBytes, bytes));
    CChunkContainer c;
    EXPECT_TRUE(c.Deserialize(bytes.data(), bytes.size()));
    return c;
  }
  // An absent id gives an empty container instead of a failure, so the caller has to check for the
  // chunks it expects.
  static CChunkContainer Record(const CChunkContainer& file, int id) {
    int size = 0;
    const std::uint8_t* blob = file.GetChunk(id, &size);
    CChunkContainer c;
    if (blob) c.Deserialize(blob, static_cast<std::size_t>(size));
    return c;
  }
  // Returns a copy, which stays valid when the container was a temporary, as in Chunk(File(), 42).
  // An absent chunk and an empty one look the same.
  static std::vector<std::uint8_t> Chunk(const CChunkContainer& c, int id) {
    int size = 0;
    const std::uint8_t* blob = c.GetChunk(id, &size);
    return blob ? std::vector<std::uint8_t>(blob, blob + size) : std::vector<std::uint8_t>();
  }

  fs::path dir_, path_;
  // "0" keeps a record per tank only; "1" turns on the shared record as well.
  std::string smst_ = "0";
  bool aquarium_ = true;
  int tankMode_ = 1;
  std::vector<float> gammaApplied_;
  float waterFlow_ = -1.0f;
};

TEST_F(TankSettings, Defaults) {
  const SaverDisplaySettings& d = g_saverDisplaySettings;
  EXPECT_EQ(d.screenWidth, 1280);
  EXPECT_EQ(d.screenHeight, 1024);
  EXPECT_EQ(d.bitsPerPixel, 32);
  EXPECT_EQ(d.deviceChoice, 123);
  EXPECT_EQ(d.musicFile[0], '\0');

  TankOptions& o = g_tankOptions;
  EXPECT_FLOAT_EQ(o.lightEventMinutes, 5.0f);
  EXPECT_FLOAT_EQ(o.lightEventPreset, 9.0f);
  EXPECT_EQ(o.showBubbles, 1);
  // These two values come from the readDeviceVolume hook, not from constants in the defaults.
  EXPECT_FLOAT_EQ(o.rightVolume, 1000.0f);
  EXPECT_FLOAT_EQ(o.leftVolume, 2000.0f);
  EXPECT_EQ(o.fish[5], 1);
  EXPECT_EQ(o.fish[6], 0);
  EXPECT_EQ(o.currentPresetIndex, 1);
  EXPECT_FLOAT_EQ(o.presets[1].fogLevel, 0.22f);  // the basic values
  EXPECT_FLOAT_EQ(o.presets[2].fogLevel, 0.25f);
  EXPECT_FLOAT_EQ(o.presets[3].lightColor.r, 247 / 255.0f);
  EXPECT_FLOAT_EQ(o.presets[8].waterFlowSpeed, 2.1f);
  EXPECT_FLOAT_EQ(o.presets[9].lightIntensity, 0.2f);
  EXPECT_FLOAT_EQ(o.presets[0].fadeColor.g, 153 / 255.0f);
  EXPECT_EQ(gammaApplied_.back(), 1.0f);

  // The 13th fish slot is not reset; mode 3 changes caustics, flow and fog.
  o.fish[12] = 7;
  // The mode is asked for when SetDefaults runs, so changing the member and calling it again is
  // enough. Preset 1's fog goes from 0.22 to 0.4 by this.
  tankMode_ = 3;
  o.SetDefaults();
  EXPECT_EQ(o.fish[12], 7);
  EXPECT_FLOAT_EQ(o.presets[4].causticsIntensity, 0.58f);
  EXPECT_FLOAT_EQ(o.presets[6].fogLevel, 0.25f);  // every mode
  EXPECT_FLOAT_EQ(o.presets[1].fogLevel, 0.4f);

  // Still 1 although the hook now answers 3: SetDefaults on the options leaves the mode table
  // alone, and the table was reset under mode 1.
  EXPECT_EQ(g_tankModeTable.currentRowIndex, 1);
  EXPECT_EQ(g_tankModeTable.rows[7].imageMode, 1);
  EXPECT_FLOAT_EQ(g_tankModeTable.rows[7].panPosition, 1.0f);
}

TEST_F(TankSettings, FirstLoadWritesTheRecordAndARoundTripRestoresIt) {
  ASSERT_TRUE(g_tankSettingsStore.Load(3763));
  ASSERT_TRUE(fs::exists(path_));
  CChunkContainer file = File();
  CChunkContainer record = Record(file, 5763);
  // The sizes are part of the file format. An option block of another size is ignored on load, so
  // a changed layout would make stored options unreadable.
  EXPECT_EQ(Chunk(record, 1).size(), 296u);
  EXPECT_EQ(Chunk(record, 2).size(), 984u);
  EXPECT_EQ(Chunk(record, 3).size(), 172u);

  g_saverDisplaySettings.screenWidth = 800;
  std::strcpy(g_saverDisplaySettings.musicFile, "deep.mp3");
  g_tankOptions.soundOff = 1;
  g_tankOptions.currentPresetIndex = 4;
  g_tankOptions.presets[4].waterFlowSpeed = 0.5f;
  g_tankModeTable.rows[2].mirror = 1;
  ASSERT_TRUE(g_tankSettingsStore.Save());

  // Clears the values in memory, so that whatever is found after the load can only have come from
  // the file.
  ResetTankSettings();
  ASSERT_TRUE(g_tankSettingsStore.Load(3763));
  EXPECT_EQ(g_saverDisplaySettings.screenWidth, 800);
  EXPECT_STREQ(g_saverDisplaySettings.musicFile, "deep.mp3");
  EXPECT_EQ(g_tankOptions.soundOff, 1);
  EXPECT_EQ(g_tankOptions.currentPresetIndex, 4);
  // The saved preset index is 4, so loading hands preset 4's speed of 0.5 to the hook.
  EXPECT_FLOAT_EQ(waterFlow_, 0.5f);  // the loaded preset sets the water flow
  EXPECT_EQ(g_tankModeTable.rows[2].mirror, 1);
  EXPECT_EQ(g_tankModeTable.currentRowIndex, 1);  // row of tank mode 1
}

TEST_F(TankSettings, SharedRecordAcrossTanks) {
  smst_ = "1";
  g_tankSettingsStore.Load(3763);
  g_saverDisplaySettings.screenWidth = 1600;
  g_tankOptions.showWater = 0;
  ASSERT_TRUE(g_tankSettingsStore.Save());
  CChunkContainer file = File();
  // With sharing on, one save writes identical bytes under the tank's own id and under 1593.
  EXPECT_EQ(Chunk(file, 5763), Chunk(file, 1593));

  // Tank 3764 has no record of its own yet: display from 1593, then the current values
  // (options at their defaults) are saved as both 5764 and 1593.
  g_saverDisplaySettings.screenWidth = 640;
  ASSERT_TRUE(g_tankSettingsStore.Load(3764));
  EXPECT_EQ(g_saverDisplaySettings.screenWidth, 1600);
  // Was 0 in memory and in tank 3763's record. Options are not shared between tanks, so 3764
  // starts from the default 1.
  EXPECT_EQ(g_tankOptions.showWater, 1);
  file = File();
  EXPECT_FALSE(Chunk(file, 5764).empty());
  EXPECT_EQ(Chunk(file, 5764), Chunk(file, 1593));

  // Now 3764 takes its display from 1593 and its options from 5764.
  g_tankOptions.showWater = 0;
  g_tankSettingsStore.Load(3764);
  // The 0 set in memory is replaced by the 1 stored in 5764, which shows that this load reads the
  // options and does not save the current ones.
  EXPECT_EQ(g_tankOptions.showWater, 1);
  EXPECT_FALSE(Chunk(file, 5763).empty());
}

TEST_F(TankSettings, CodesAreRaisedOrRefused) {
  // A code of 2500 is raised by 1000 to 3500, and the record then goes to 5500.
  ASSERT_TRUE(g_tankSettingsStore.Load(2500));
  EXPECT_EQ(g_tankSettingsStore.Code(), 3500);
  EXPECT_FALSE(Chunk(File(), 5500).empty());

  // With the file gone, any write by the refused load would create it again. The refusal also
  // keeps the earlier code, 3500.
  fs::remove(path_);
  EXPECT_FALSE(g_tankSettingsStore.Load(10000));
  EXPECT_EQ(g_tankSettingsStore.Code(), 3500);
  EXPECT_FALSE(fs::exists(path_));

  g_tankSettingsStore.ResetCode();
  EXPECT_FALSE(g_tankSettingsStore.Save());  // code 0 saves nothing
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(TankSettings, LoadedPresetZeroResetsToBasicValues) {
  g_tankSettingsStore.Load(3765);
  g_tankOptions.currentPresetIndex = 0;
  g_tankOptions.presets[0].lightIntensity = 0.9f;
  g_tankOptions.gamma = 1.7f;
  g_tankSettingsStore.Save();
  // Forgets the gamma values applied so far, so the last entry checked below has to come from this
  // load.
  gammaApplied_.clear();
  g_tankSettingsStore.Load(3765);
  // The index 0 itself survives, but the saved intensity 0.9 and gamma 1.7 do not: preset 0 gets
  // its basic values again and the gamma returns to 1.
  EXPECT_EQ(g_tankOptions.currentPresetIndex, 0);
  EXPECT_FLOAT_EQ(g_tankOptions.presets[0].lightIntensity, 0.5f);
  EXPECT_FLOAT_EQ(g_tankOptions.presets[0].fogLevel, 0.22f);
  EXPECT_FLOAT_EQ(g_tankOptions.gamma, 1.0f);
  ASSERT_FALSE(gammaApplied_.empty());
  EXPECT_FLOAT_EQ(gammaApplied_.back(), 1.0f);
}

TEST_F(TankSettings, WithoutTheAquariumOnlyTheDisplayRecordIsWritten) {
  g_tankSettingsStore.Load(3766);
  EXPECT_EQ(Record(File(), 5766).UsedCount(), 3);
  aquarium_ = false;
  g_tankOptions.soundOff = 1;
  ASSERT_TRUE(g_tankSettingsStore.Save());
  CChunkContainer record = Record(File(), 5766);
  // The record is replaced, not merged: the two other chunks written by the first load are gone
  // after this save.
  EXPECT_EQ(record.UsedCount(), 1);
  EXPECT_FALSE(Chunk(record, 1).empty());
  g_tankSettingsStore.Load(3766);
  EXPECT_EQ(g_tankOptions.soundOff, 0);  // defaults: no option block is read
}

TEST_F(TankSettings, ForeignChunksAndBadSizesAreHandled) {
  // Another program's chunk survives a save; an option block of the wrong size, a short
  // display record and a malformed file are ignored.
  CChunkContainer inner;
  // All bytes are 0xFF, so a field copied from this block would differ from its default. The 100
  // bytes fall short of the full 296, and the option block below is one byte short of 984.
  std::vector<std::uint8_t> shortDisplay(100, 0xFF);
  std::vector<std::uint8_t> wrongOptions(983, 0xFF);
  inner.SetChunk(1, shortDisplay.data(), static_cast<int>(shortDisplay.size()));
  inner.SetChunk(2, wrongOptions.data(), static_cast<int>(wrongOptions.size()));
  int size = 0;
  const std::uint8_t* image = inner.Serialize(&size);
  CChunkContainer outer;
  outer.SetChunk(5763, image, size);
  outer.SetChunk(42, "keep me", 7);
  image = outer.Serialize(&size);
  ASSERT_TRUE(SafeReplaceFile(path_, image, static_cast<std::size_t>(size)));

  // Set away from its default so that the 0 checked below proves the load reset it.
  g_tankOptions.soundOff = 1;
  ASSERT_TRUE(g_tankSettingsStore.Load(3763));
  EXPECT_EQ(g_saverDisplaySettings.screenWidth, 1280);
  EXPECT_EQ(g_tankOptions.soundOff, 0);
  ASSERT_TRUE(g_tankSettingsStore.Save());
  // The 7 is the length of the text without its terminator, as it was stored.
  EXPECT_EQ(Chunk(File(), 42).size(), 7u);
}

// A file that exists but does not parse may still hold other tanks' records: loading gives
// the defaults and no load or save writes over it, whichever way it was damaged.
TEST_F(TankSettings, DamagedFileIsNeverWrittenOver) {
  // Three loads put three records into the file, so damage to it puts more than the current tank
  // at stake.
  for (int tank : {3763, 3764, 3765}) ASSERT_TRUE(g_tankSettingsStore.Load(tank));
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(ReadRegularFile(path_.string(), kMaxWholeFileBytes, good));
  ASSERT_GT(good.size(), 1000u);

  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> badCount = good;
  // The count is little-endian, so this bit in its top byte adds 2^30.
  badCount[3] ^= 0x40;  // the chunk count far past 64000
  // The escape \x7f ends at the n because n is no hex digit; a following letter from a to f would
  // be taken into it.
  const std::string text = "\xff\xff\xff\x7fnot a container";
  std::vector<std::uint8_t> garbage(text.begin(), text.end());
  for (const auto* damaged : {&cut, &badCount, &garbage}) {
    ASSERT_TRUE(SafeReplaceFile(path_, damaged->data(), damaged->size()));
    g_tankOptions.soundOff = 1;
    // A damaged file does not make Load fail. It returns true with the defaults, and LastError
    // carries the warning.
    ASSERT_TRUE(g_tankSettingsStore.Load(3763));
    EXPECT_EQ(g_tankOptions.soundOff, 0) << "the defaults apply";
    EXPECT_NE(g_tankSettingsStore.LastError().find("damaged"), std::string::npos);
    g_tankOptions.soundOff = 1;
    EXPECT_FALSE(g_tankSettingsStore.Save());
    EXPECT_FALSE(g_tankSettingsStore.LastError().empty());
    // A tank without a record normally gets one written on its first load, so this is the case
    // most likely to overwrite the file.
    ASSERT_TRUE(g_tankSettingsStore.Load(3766));  // a tank without a record in the file
    std::vector<std::uint8_t> now;
    ASSERT_TRUE(ReadRegularFile(path_.string(), kMaxWholeFileBytes, now));
    EXPECT_EQ(now, *damaged) << "the damaged file is kept byte for byte";
  }

  // An empty file holds nothing to lose and takes the first record.
  ASSERT_TRUE(SafeReplaceFile(path_, "", 0));
  ASSERT_TRUE(g_tankSettingsStore.Load(3763));
  EXPECT_FALSE(Chunk(File(), 5763).empty());
}

TEST_F(TankSettings, FailedSaveKeepsEveryTank) {
  g_tankSettingsStore.Load(3763);
  g_tankSettingsStore.Load(3764);
  const auto before = fs::file_size(path_);

  // Let no file grow past 100 bytes: the new image cannot be written.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that Save can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  g_tankOptions.soundOff = 1;
  // The result is kept and checked later, because the limit holds for the whole process and must
  // be lifted before a failed check prints to a log file.
  const bool saved = g_tankSettingsStore.Save();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved);
  EXPECT_FALSE(g_tankSettingsStore.LastError().empty());
  EXPECT_EQ(fs::file_size(path_), before);
  CChunkContainer file = File();
  EXPECT_FALSE(Chunk(file, 5763).empty());
  EXPECT_FALSE(Chunk(file, 5764).empty());
  // Just the settings file may remain: a failed save must not leave a partly written file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

}  // namespace
