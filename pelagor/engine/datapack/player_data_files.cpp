/*
 * Finds the player's data files, keeps them in a fixed table and switches between them, reading a
 * file from disk when it is first switched to. FindPlayerDataFiles fills the table and picks the
 * current index; SwitchDataFile loads a record, points ThePackageSet at its bundle, writes the
 * non-media files to disk, reads the project and selects its scene. PrepareNextDataFile looks
 * ahead without moving the current index. UsePackProject takes a similar road for the pack's own
 * project, and InstallDataFiles copies data files between folders.
 */
#include "engine/datapack/player_data_files.h"

#include <dirent.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/storage/data_file_key.h"
#include "engine/storage/package.h"
#include "engine/datapack/package_set.h"
#include "platform/crt_rand.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"

namespace {

constexpr const char* kMessageReinstall = "Error #45. Please reinstall Pelagor Screensaver.";
constexpr const char* kMessageFileNotFound = "File not found:%s";
constexpr const char* kMessageNoData = "err 4CT";
// The installation folder start-up uses when the setting is missing.
constexpr const char* kDefaultInstallFolder = "c:\\";
// The largest player data file read.
constexpr std::size_t kMaxDataFileBytes = 1024u * 1024u * 1024u;

bool DataNameMatches(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The suffix needs at least two characters in front of it: "ab.vq" (5) passes, "a.vq" (4) does
// not.
bool IsDataFileName(std::string_view name) {
  return name.size() >= 5 && name.size() <= 79 &&
         DataNameMatches(name.substr(name.size() - 3), ".vq");
}

std::string LoadingText(const std::string& name) {
  return FormatMessageOnly("%s %s", "Loading", BaseNameOf(name).c_str());
}

}  // namespace

PlayerDataHooks& ThePlayerDataHooks() {
  static PlayerDataHooks hooks;
  return hooks;
}

CPlayerDataFiles& ThePlayerDataFiles() {
  static CPlayerDataFiles files;
  return files;
}

int& TheTankVariant() {
  static int variant = 1;
  return variant;
}

std::string& TheSettingsIdText() {
  static std::string text;
  return text;
}

void CPlayerDataFiles::Reset() {
  for (PlayerDataFile& record : records_) record = PlayerDataFile();
  count_ = 0;
  current_ = 0;
  project_read_ = false;
  // The package set may still point at a bundle inside records_, which has just been emptied.
  ThePackageSet().SetDataBundle(nullptr);
}

// Fills the table in the order readdir yields, which is unspecified, so an index holds only for
// this listing; the registry therefore keeps the file's name. The two outputs are written just on
// a match.
void CPlayerDataFiles::ListDataFolder(const std::string& chosen_name, int* remembered, bool* chosen_exists) {
  DIR* dir = ::opendir(data_folder_.c_str());
  if (!dir) return;
  int looked_at = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Files with other endings do not count towards the 30 looked at, but a ".vq" name refused
    // below for its length does.
    if (name.size() < 3 || !DataNameMatches(name.substr(name.size() - 3), ".vq")) continue;
    // The table holds 20 files: the listing stops there.
    if (++looked_at > kMaxListed || count_ >= kMaxFiles) break;
    if (!IsDataFileName(name)) continue;
    records_[static_cast<std::size_t>(count_)].name = name;
    if (!chosen_name.empty() && DataNameMatches(name, chosen_name)) {
      *remembered = count_;
      *chosen_exists = true;
    }
    ++count_;
  }
  ::closedir(dir);
}

// Reset runs first, so the early returns leave an empty table: index 0 then names no file, and
// Count() tells the difference. The folders are tried in order until one yields a file.
int CPlayerDataFiles::FindPlayerDataFiles() {
  Reset();
  const int play_random = ReadRegInt("play_random", 0);
  std::string choice = ReadRegString("XR", "");
  const std::string install = ReadRegString("Path", "");
  if (own_pack_only) return 0;
  if (install.empty() && !aquarium) return 0;
  // Without the setting (settings that started afresh) the aquarium plays from the folder
  // start-up takes as the installation folder then, else from beside the saver.
  std::vector<std::string> folders;
  if (!install.empty()) {
    folders.push_back(WithTrailingSeparator(NativePath(install)) + "data/");
  } else {
    folders.push_back(WithTrailingSeparator(NativePath(kDefaultInstallFolder)) + "data/");
    if (!own_folder.empty()) folders.push_back(WithTrailingSeparator(own_folder));
  }
  int remembered = 0;
  bool chosen_exists = false;
  for (const std::string& folder : folders) {
    data_folder_ = folder;
    std::string chosen = choice;
    // The named file outranks the "XR" choice, but only in a folder that holds it.
    if (!named_file.empty() && IsRegularFile(data_folder_ + FileNameOf(named_file))) chosen = named_file;
    ListDataFolder(FileNameOf(chosen), &remembered, &chosen_exists);
    if (count_ > 0) break;
  }
  if (count_ == 0 && install.empty()) {
    MessageF("%s", kMessageReinstall);
    return 0;
  }
  if (!chosen_exists) remembered = 0;
  int index = remembered;
  // Draws until the index differs from the remembered one, which can end only with two or more
  // files: with 3 files and 1 remembered, the result is 0 or 2.
  if (play_random != 0 && count_ > 1) {
    do {
      index = crt::rand() % count_;
    } while (index == remembered);
  }
  current_ = index;
  if (count_ > 0) WriteRegString("XR", records_[static_cast<std::size_t>(index)].name);
  return index;
}

// A step past either end lands on the opposite end and takes no remainder: with 5 files, current 3
// and step 4 give 7, so 0; current 1 and step -3 give -2, so 4.
int CPlayerDataFiles::NextIndex(int step) const {
  if (count_ <= 0) return 0;
  if (step == 45) step = 1;
  const int start = current_ + step;
  if (start < 0) return count_ - 1;
  if (start >= count_) return 0;
  return start;
}

// Uses the same NextIndex as SwitchDataFile, so a switch by the same step reaches the file named
// here. The text is empty when that file is already loaded.
std::string CPlayerDataFiles::PrepareNextDataFile(int step) {
  std::string status;
  loading_state = 0;
  if (count_ > 0) {
    const PlayerDataFile& next = records_[static_cast<std::size_t>(NextIndex(step))];
    if (next.loaded != 1) {
      status = LoadingText(next.name);
      loading_state = 1;
    }
    TheTankVariant() = records_[static_cast<std::size_t>(current_)].variant;
  }
  return status;
}

// A failed read leaves loaded at -1, so the next switch to this record tries again. A file without
// "bgdata" still counts as loaded, with an empty bundle.
bool CPlayerDataFiles::Load(PlayerDataFile& record) {
  const std::string path = data_folder_ + record.name;
  auto file = IsRegularFile(path) ? ReadWholeFile(path, kMaxDataFileBytes) : std::nullopt;
  if (!file) {
    MessageF(kMessageFileNotFound, path.c_str());
    return false;
  }
  CPackage package;
  package.Open(file->data(), file->size(), DataFileKeyTable().data(), DataFileKeyTable().size());
  int size = 0;
  if (const std::uint8_t* bgdata = package.Find("bgdata", &size))
    record.bgdata.Read(bgdata, static_cast<std::size_t>(size), true);
  record.loaded = 1;
  return true;
}

void CPlayerDataFiles::SwitchDataFile(int step, int index) {
  if (count_ <= 0) return;
  PlayerDataHooks& hooks = ThePlayerDataHooks();
  // Must run before current_ moves, while the outgoing file is still the current one. An id of 0
  // is also what a record holds before its project is read.
  if (records_[static_cast<std::size_t>(current_)].saver_id != 0) hooks.save_tank_settings();
  current_ = index >= 0 && index < count_ ? index : NextIndex(step);
  PlayerDataFile& record = records_[static_cast<std::size_t>(current_)];
  if (record.loaded != 1) {
    // Drawn before Load, since reading and unpacking block this thread until they are done.
    if (loading_state != 0) hooks.show_status(LoadingText(record.name));
    if (!Load(record)) return;
  }
  // ExtractMediaLess below takes the data bundle from the package set, so it has to be set first.
  ThePackageSet().SetDataBundle(&record.bgdata);
  CProject& project = TheProject();
  // Once a project has given a slot, later switches reuse the slot, saver id and variant kept in
  // the record. The files are written out before the project is read, as the temp folder is the
  // first folder FindDataFile tries.
  if (record.scene_slot < 0) {
    ExtractMediaLess(TempFolder());
    int size = 0;
    if (const std::uint8_t* image = record.bgdata.ProjectImage(&size)) {
      record.scene_slot =
          project.ReadImage(image, static_cast<std::size_t>(size), project_read_ ? 1 : 0);
      project_read_ = true;
    }
    record.saver_id = project.m_saverId;
    record.variant = project.m_variant;
  }
  WriteRegString("XR", record.name);
  TheProjectHooks().apply_saver_id(record.saver_id);
  if (record.scene_slot >= 0) project.SelectScene(record.scene_slot);
  TheTankVariant() = record.variant;
}

void ExtractMediaLess(const std::string& folder) {
  const CPackageSet& set = ThePackageSet();
  const std::string target = WithTrailingSeparator(folder);
  const auto extract = [&](const CBundle& bundle, bool report_missing) {
    bool missing = false;
    // Goes by list index, so each path stays paired with its own chunk even after a file without
    // data.
    for (std::size_t i = 0; i < bundle.Paths().size(); ++i) {
      const std::string& listed = bundle.Paths()[i];
      if (IsMediaFile(listed)) continue;
      const std::string name = SafeExtractName(listed);
      if (name.empty()) continue;
      int size = 0;
      const std::uint8_t* data = bundle.FileData(i, &size);
      if (!data) {
        missing = true;
        continue;
      }
      WriteNewFile(target + name, data, static_cast<std::size_t>(size));
    }
    // One message covers the bundle however many files lack data; the others have been written by
    // then.
    if (missing && report_missing) MessageF("%s", kMessageNoData);
  };
  // A target of at most one character, such as a lone "/", is refused before a folder is made or a
  // file written.
  if (target.size() <= 1) return;
  std::error_code ec;
  std::filesystem::create_directories(NativePath(target), ec);
  extract(set.Pack(), false);
  if (const CBundle* data = set.DataBundle()) extract(*data, true);
}

// Needs OpenPack first. Without an open pack or a project image it returns -1 and leaves the tank
// variant as it was.
int UsePackProject() {
  CPackageSet& set = ThePackageSet();
  if (!set.IsOpen()) return -1;
  ExtractMediaLess(TempFolder());
  int size = 0;
  const std::uint8_t* image = set.Pack().ProjectImage(&size);
  if (!image) return -1;
  CProject& project = TheProject();
  const int slot = project.ReadImage(image, static_cast<std::size_t>(size), 0);
  TheTankVariant() = project.m_variant;
  if (slot >= 0) project.SelectScene(slot);
  return slot;
}

int InstallDataFiles(const std::string& from_folder, const std::string& to_folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error-code form of equivalent returns false instead of throwing when to_folder does not
  // exist yet, so a first install goes on to copy.
  if (from_folder.empty() || to_folder.empty() || fs::equivalent(from_folder, to_folder, ec))
    return 0;
  int failed = 0;
  int looked_at = 0;
  // A source folder that cannot be opened sets ec, which ends the loop at once with no failures
  // counted.
  for (fs::directory_iterator it(from_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsDataFileName(name) || !IsRegularFile(it->path().string())) continue;
    if (++looked_at > CPlayerDataFiles::kMaxListed) break;
    std::error_code made;
    // Made inside the loop, so a source without data files leaves no empty folder behind. It has
    // its own error code because ec controls the loop.
    fs::create_directories(to_folder, made);
    if (!CopyFileReplacing(it->path().string(), WithTrailingSeparator(to_folder) + name)) ++failed;
  }
  return failed;
}
