// Loading and saving the tank settings file.
#include "saver/tanksettings/tank_settings_store.h"

#include <cstring>
#include <vector>

#include "platform/file_io.h"
#include "platform/safe_file.h"
#include "saver/tanksettings/saver_display_settings.h"
#include "saver/tanksettings/tank_mode_table.h"
#include "saver/tanksettings/tank_options.h"
#include "saver/tanksettings/tank_settings_hooks.h"

namespace {

// Copies a chunk of exactly the record's size into it; false (record unchanged) otherwise.
template <typename Record>
bool ReadRecord(const CChunkContainer& c, int id, Record& record) {
  int size = 0;
  const std::uint8_t* chunk = c.GetChunk(id, &size);
  if (chunk == nullptr || size != static_cast<int>(sizeof(Record))) return false;
  std::memcpy(&record, chunk, sizeof(Record));
  return true;
}

enum class FileState { kMissing, kRead, kUnreadable, kDamaged };

// Every tank code with its records stays far below this; a larger file is not a settings file.
constexpr std::size_t kMaxSettingsFileBytes = 64u * 1024u * 1024u;

// Reads the outer container. An empty file holds nothing and reads as an empty container; a
// file with bytes that do not form a container is damaged (it may still hold other tanks'
// records) and leaves the container empty.
FileState ReadOuter(const std::filesystem::path& path, CChunkContainer& outer,
                    std::string* error = nullptr) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(path.string(), kMaxSettingsFileBytes, bytes, error)) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? FileState::kUnreadable : FileState::kMissing;
  }
  if (bytes.empty()) return FileState::kRead;
  if (!outer.Deserialize(bytes.data(), bytes.size())) {
    if (error)
      *error = "the tank settings file " + path.string() + " is damaged; it is kept as it is";
    return FileState::kDamaged;
  }
  return FileState::kRead;
}

}  // namespace

CTankSettingsStore::CTankSettingsStore(SaverDisplaySettings& display, TankOptions& options,
                                       TankModeTable& table)
    : display_(display), options_(options), table_(table) {}

int CTankSettingsStore::NormaliseCode(int code) {
  if (code >= 2001 && code <= 2999) code += 1000;
  return code;
}

bool CTankSettingsStore::Load(int code) {
  const TankSettingsHooks& hooks = TankHooks();
  const bool shared = hooks.SharedRecord();
  code = NormaliseCode(code);
  if (code > 9999 || code < 0) return false;
  code_ = code;
  options_.SetDefaults();

  CChunkContainer outer;
  switch (ReadOuter(path_, outer, &error_)) {
    case FileState::kRead:
      break;
    case FileState::kDamaged:
      return true;  // the defaults apply; the file is never written over
    case FileState::kMissing:
    case FileState::kUnreadable:
      Save();
      return true;
  }
  error_.clear();
  int size = 0;
  const std::uint8_t* record = outer.GetChunk(shared ? kSharedRecord : code + kRecordOffset, &size);
  if (record == nullptr) {
    Save();
    return true;
  }
  record_.Deserialize(record, static_cast<std::size_t>(size));
  if (ReadRecord(record_, kDisplayChunk, display_)) {
    display_.musicFile[SaverDisplaySettings::kMusicFileSize - 1] = '\0';
  }
  if (shared) {
    record = outer.GetChunk(code + kRecordOffset, &size);
    if (record == nullptr) {
      Save();
      return true;
    }
    record_.Deserialize(record, static_cast<std::size_t>(size));
  }
  if (hooks.Aquarium()) {
    ReadRecord(record_, kOptionsChunk, options_);
    if (!ReadRecord(record_, kModeTableChunk, table_)) table_.SetDefaults();
    options_.currentPresetField = 0;
    table_.currentRowField = 0;
  }
  options_.SelectPreset(options_.currentPresetIndex, table_);
  return true;
}

bool CTankSettingsStore::SaveAs(int code) {
  code_ = code;
  return Save();
}

bool CTankSettingsStore::Save() {
  error_.clear();
  const TankSettingsHooks& hooks = TankHooks();
  if (code_ > 9999 || code_ < 0) return false;
  const bool shared = hooks.SharedRecord();
  if (code_ == 0) return false;
  code_ = NormaliseCode(code_);

  // A file that exists but cannot be read or parsed is not overwritten: it may hold other
  // tanks.
  CChunkContainer outer;
  const FileState state = ReadOuter(path_, outer, &error_);
  if (state == FileState::kUnreadable || state == FileState::kDamaged) return false;
  error_.clear();

  CChunkContainer inner;
  inner.SetChunk(kDisplayChunk, &display_, sizeof display_);
  if (hooks.Aquarium()) {
    TankOptions options = options_;
    options.currentPresetField = 0;
    TankModeTable table = table_;
    table.currentRowField = 0;
    inner.SetChunk(kOptionsChunk, &options, sizeof options);
    inner.SetChunk(kModeTableChunk, &table, sizeof table);
  }
  int size = 0;
  const std::uint8_t* image = inner.Serialize(&size);
  outer.SetChunk(code_ + kRecordOffset, image, size);
  if (shared) outer.SetChunk(kSharedRecord, image, size);

  image = outer.Serialize(&size);
  if (image == nullptr) {
    error_ = "the tank settings are too large to store";
    return false;
  }
  return SafeReplaceFile(path_, image, static_cast<std::size_t>(size), &error_);
}
