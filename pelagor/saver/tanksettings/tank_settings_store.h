// CTankSettingsStore: reads and writes the tank settings file.
//
// The file is the plain image of a chunk container. Chunk code + 2000 holds a tank's record
// (tank codes 3763 ... 3766 and 3792; codes 2001 ... 2999 are raised by 1000), chunk 1593 the
// shared record written beside it while the registry value "smst" is not 0, and every other
// chunk is kept as found. A record is the image of an inner container: chunk 1 the display
// record (296 bytes), and in the aquarium edition chunk 2 the option block (984 bytes) and
// chunk 3 the tank-mode table (172 bytes). Chunks of the wrong size are ignored.
// Saving rewrites the whole file through a safe replace, so a failed save keeps the old
// file and every tank's settings in it. A file that exists but cannot be read or parsed (cut
// short, a damaged count) is never written over: loading gives the defaults and saving
// refuses, with the reason in LastError. The file path comes from the program's folders.
#pragma once

#include <filesystem>
#include <string>

#include "engine/storage/chunk_container.h"

struct SaverDisplaySettings;
struct TankOptions;
struct TankModeTable;

class CTankSettingsStore {
 public:
  static constexpr int kRecordOffset = 2000;
  static constexpr int kSharedRecord = 1593;
  static constexpr int kDisplayChunk = 1;
  static constexpr int kOptionsChunk = 2;
  static constexpr int kModeTableChunk = 3;

  CTankSettingsStore(SaverDisplaySettings& display, TankOptions& options, TankModeTable& table);

  void SetPath(std::filesystem::path path) { path_ = std::move(path); }
  const std::filesystem::path& Path() const { return path_; }

  // The current tank code (0 until the first load).
  int Code() const { return code_; }
  void ResetCode() { code_ = 0; }

  // Loads the tank's records into the three records (saving the current values as the
  // tank's record when the file or the record is missing; a damaged file leaves the defaults
  // and LastError set). False when the code is refused.
  bool Load(int code);

  // Writes the current tank's records into the file, keeping the other chunks. Returns
  // false (with a description in LastError) when there is nothing to save or it failed.
  bool Save();
  // Makes the tank of that code the current one and saves its records as Save does.
  bool SaveAs(int code);

  const std::string& LastError() const { return error_; }
  // The inner container of the last load.
  const CChunkContainer& LoadedRecord() const { return record_; }

 private:
  static int NormaliseCode(int code);

  SaverDisplaySettings& display_;
  TankOptions& options_;
  TankModeTable& table_;
  int code_ = 0;
  CChunkContainer record_;
  std::filesystem::path path_;
  std::string error_;
};
