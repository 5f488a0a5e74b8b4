// What the settings window tests share: a private folder with the registry, the
// data folder and the tank settings file in it, the aquarium edition switched
// on, the desktop and the device dialog recorded, and a stand-in movie control
// whose load state and FSCommands the test decides.
#pragma once

#include <gtest/gtest.h>

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/path_builders.h"
#include "platform/safe_file.h"
#include "saver/settings/settings_hooks.h"
#include "saver/settings/shockwave_flash.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"
#include "tests/platform/temp_env.h"

// Is widget and control in one object, so Widget returns the object itself. SetMovie only notes
// the path; nothing is loaded or played.
class ScriptedMovie : public QWidget, public CShockwaveFlash {
 public:
  QWidget* Widget() override { return this; }
  void SetMovie(const std::string& path) override { movie = path; }
  long PercentLoaded() const override { return percent; }
  // Lets a test send a command as if the movie had raised it.
  void Raise(const std::string& command, const std::string& args = "") { FSCommand(command, args); }

  std::string movie;
  // Starts as fully loaded; a test lowers it to act out a movie still loading.
  long percent = 100;
};

class SettingsTest : public ::testing::Test {
 public:
  void SetUp() override {
    data_folder_ = env_.Path("data/");
    // Has to exist before Touch writes into it.
    std::filesystem::create_directories(data_folder_);
    SetDataFolder(data_folder_);
    TankHooks() = {};
    TankHooks().aquariumEdition = [] { return true; };
    TankHooks().sharedRecordSetting = [] { return std::string("0"); };
    ResetTankSettings();
    g_tankSettingsStore.SetPath(env_.Path("Pelagor.conf"));
    SettingsHooks& hooks = SettingsWindowHooks();
    // Drops all earlier hooks, so a derived fixture sets its own after this SetUp.
    hooks = {};
    hooks.open_url = [this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    };
    hooks.choose_device = [this](DisplayDeviceChoice& choice, QWidget*) {
      // Recorded before the answer overwrites it, so asked_ keeps the incoming values.
      asked_.push_back(choice);
      // Without an answer the dialog counts as cancelled and the choice stays untouched.
      if (!device_answer_) return false;
      choice = *device_answer_;
      return true;
    };
  }
  void TearDown() override {
    // The hooks capture this fixture, so they must go before it is destroyed.
    SettingsWindowHooks() = {};
    TankHooks() = {};
    SetFileDialogHook(nullptr);
  }

  void Touch(const std::string& name) { env_.WriteFile("data/" + name, "x"); }

  // The tank record of a code in the settings file (empty when missing).
  CChunkContainer TankRecord(int code) {
    std::vector<std::uint8_t> bytes;
    CChunkContainer outer, inner;
    if (!ReadRegularFile(g_tankSettingsStore.Path().string(), kMaxWholeFileBytes, bytes))
      return inner;
    if (!outer.Deserialize(bytes.data(), bytes.size())) return inner;
    int size = 0;
    // Tank records sit in the outer container under code + 2000, so code 3763 is chunk 5763. Each
    // is itself a serialized container.
    if (const std::uint8_t* r = outer.GetChunk(code + 2000, &size))
      inner.Deserialize(r, static_cast<std::size_t>(size));
    return inner;
  }
  SaverDisplaySettings StoredDisplay(int code) {
    SaverDisplaySettings d{};
    int size = 0;
    // Kept in a local because the chunk pointer is used after the call.
    const CChunkContainer record = TankRecord(code);
    // Chunk 1 is taken only at the exact size of the struct; otherwise the result stays all zero.
    if (const std::uint8_t* c = record.GetChunk(1, &size); c && size == int(sizeof d))
      std::memcpy(&d, c, sizeof d);
    return d;
  }
  TankOptions StoredOptions(int code) {
    TankOptions o{};
    int size = 0;
    const CChunkContainer record = TankRecord(code);
    // Same rule as for the display record, but from chunk 2.
    if (const std::uint8_t* c = record.GetChunk(2, &size); c && size == int(sizeof o))
      std::memcpy(&o, c, sizeof o);
    return o;
  }

  // Declared first, so it is destroyed last, after the members that follow.
  TempEnv env_;
  std::string data_folder_;
  std::vector<std::string> opened_;
  std::vector<DisplayDeviceChoice> asked_;
  // Empty means that the device dialog is cancelled.
  std::optional<DisplayDeviceChoice> device_answer_;
};
