/*
 * Carries data between the global tank settings records and the settings windows. Saving for
 * another tank works on copies of the records through a second store, and the shared hook table is
 * emptied for one load and then put back. The music path is written to and read from a fixed-size
 * buffer, and a display mode travels to the device dialog and back.
 */
#include "saver/settings/settings_records.h"

#include <cstring>

#include "saver/settings/settings_hooks.h"
#include "saver/settings/settings_values.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tanksettings/tank_settings_hooks.h"

bool SaveTankSettingsAs(int code) {
  CTankSettingsStore& store = g_tankSettingsStore;
  if (store.Code() == code) return store.Save();
  // The store saves under the tank it loaded last. A second store on copies of the
  // records takes the code with a load that touches nothing of the running program,
  // then saves the records as they stand.
  SaverDisplaySettings display = g_saverDisplaySettings;
  TankOptions options = g_tankOptions;
  TankModeTable table = g_tankModeTable;
  CTankSettingsStore other(display, options, table);
  other.SetPath(store.Path());
  {
    TankSettingsHooks& hooks = TankHooks();
    const TankSettingsHooks saved = hooks;
    hooks.applyGamma = nullptr;
    hooks.setWaterFlow = nullptr;
    hooks.requestReapply = nullptr;
    hooks.readDeviceVolume = nullptr;
    const bool taken = other.Load(code);
    // Restored before the result is tested, so a refused load does not leave the program without
    // its hooks.
    hooks = saved;
    if (!taken || other.Code() == 0) return false;
  }
  // The load may have filled the copies with values stored for the other tank, so the current
  // records are copied in again before the save.
  display = g_saverDisplaySettings;
  options = g_tankOptions;
  table = g_tankModeTable;
  return other.Save();
}

void SetRecordMusicFile(SaverDisplaySettings& record, const std::string& path) {
  constexpr std::size_t kMaxBytes = SaverDisplaySettings::kMusicFileSize - 5;  // 255
  // path[n] is the first byte left out. With 300 bytes and a two-byte character at 254 and 255, n
  // steps from 255 to 254 and drops the whole character.
  std::size_t n = path.size() < kMaxBytes ? path.size() : kMaxBytes;
  // Never end inside a UTF-8 sequence.
  if (n < path.size())
    while (n > 0 && (static_cast<unsigned char>(path[n]) & 0xC0) == 0x80) --n;
  // Clearing the whole field first leaves at least five zero bytes after the text and nothing of a
  // longer earlier path.
  std::memset(record.musicFile, 0, sizeof record.musicFile);
  std::memcpy(record.musicFile, path.data(), n);
}

std::string RecordMusicFile(const SaverDisplaySettings& record) {
  return std::string(record.musicFile, strnlen(record.musicFile, sizeof record.musicFile));
}

bool ChooseDisplayDevice(SaverDisplaySettings& record, QWidget* parent) {
  DisplayDeviceChoice choice;
  choice.width = record.screenWidth;
  choice.height = record.screenHeight;
  choice.bits = record.bitsPerPixel;
  choice.preset_device = record.deviceChoice == SaverDisplaySettings::kDeviceChoiceValid;
  choice.adapter = record.adapter;
  choice.device = record.device;
  // The record is untouched up to here, so a cancelled dialog changes nothing.
  if (!SettingsWindowHooks().ChooseDevice(choice, parent)) return false;
  record.bitsPerPixel = BitsOfFormat(choice.format, record.bitsPerPixel);
  record.screenHeight = choice.height;
  record.screenWidth = choice.width;
  record.deviceChoice = SaverDisplaySettings::kDeviceChoiceValid;
  record.adapter = choice.adapter;
  record.device = choice.device;
  return true;
}
