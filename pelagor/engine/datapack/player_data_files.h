// The player data files "*.VQ" in the data folder: packages scrambled with the data-file key
// holding "pr" (the project image), "pflash" (the preview movie) and "bgdata" (a compressed
// bundle of the files of its scenes, with the project image as chunk 10001).
//
// The player lists them into a table of 20 records, loads each on first use and keeps it;
// the current file's "bgdata" is the second bundle of the pack lookup.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/datapack/bundle.h"

struct PlayerDataFile {
  int loaded = -1;   // -1 until the file is read, then 1
  std::string name;  // the file name in the data folder
  CBundle bgdata;
  int scene_slot = -1;  // the slot of its project's scene, -1 until the project is read
  int saver_id = 0;
  int variant = 0;
};

// What switching data files asks of the tank and the frame road.
// PlayerDataHooks are filled in by pelagor/app/player_connection.cpp.
struct PlayerDataHooks {
  std::function<void()> save_tank_settings = [] {};
  // Shows a status text by drawing one frame.
  std::function<void(const std::string& text)> show_status = [](const std::string&) {};
  std::function<void()> grid_off = [] {};
  // The saver's music choice is the user's own music: play it.
  std::function<bool()> user_music_chosen = [] { return false; };
  std::function<void()> play_user_music = [] {};
};

PlayerDataHooks& ThePlayerDataHooks();

class CPlayerDataFiles {
 public:
  static constexpr int kMaxFiles = 20;
  static constexpr int kMaxListed = 30;  // directory entries looked at

  // Lists the data files and chooses one; its index, or 0 when the installation folder
  // setting is missing (with the message in the aquarium edition).
  int FindPlayerDataFiles();
  // The status text of the file a switch by step would show; sets the loading state.
  std::string PrepareNextDataFile(int step);
  // Makes a file current: by index when index >= 0, else by step.
  void SwitchDataFile(int step, int index);

  int Count() const { return count_; }
  int Current() const { return current_; }
  const PlayerDataFile& Record(int i) const { return records_[static_cast<std::size_t>(i)]; }
  std::string DataFolder() const { return data_folder_; }
  // A file name named on the command line ("/t"), used when it exists in the data folder.
  std::string named_file;
  // The aquarium edition plays from data files: those of the installation folder's data
  // folder; without that setting, those of the default installation folder's, else the ones
  // beside the saver (own_folder). A generic saver
  // without the setting plays the project of its own pack.
  bool aquarium = false;
  std::string own_folder;
  // A saver of the generic edition lists no data files: those in the data folder belong to
  // the aquarium savers installed beside it.
  bool own_pack_only = false;
  // 0 idle, 1 loading on switch, 2 loading every file.
  int loading_state = 0;

  void Reset();

 private:
  int NextIndex(int step) const;
  bool Load(PlayerDataFile& record);
  // Adds the data files of data_folder_ to the table; the one named chosen_name is remembered.
  void ListDataFolder(const std::string& chosen_name, int* remembered, bool* chosen_exists);

  std::array<PlayerDataFile, kMaxFiles> records_;
  int count_ = 0;
  int current_ = 0;
  bool project_read_ = false;
  std::string data_folder_;
};

CPlayerDataFiles& ThePlayerDataFiles();

// Copies the data files of one folder into another (replacing files of the same name);
// the number of files that could not be copied. Nothing happens when both are one folder.
int InstallDataFiles(const std::string& from_folder, const std::string& to_folder);

// The process-wide tank variant: 1 at start, then the variant of the project last read.
int& TheTankVariant();

// The text the settings window hands its movie: the screen-saver id in front, the first
// time a data file is read for the settings.
std::string& TheSettingsIdText();

// Writes the non-media files of both bundles of the pack lookup into folder; a file listed
// without data in the second bundle shows "err 4CT".
void ExtractMediaLess(const std::string& folder);

// Reads the project the pack itself carries (chunk 10001 of "scrdata"), after writing the
// pack's non-media files into the temp folder: the player's road when no data file is
// listed. The slot of its scene, or -1.
int UsePackProject();
