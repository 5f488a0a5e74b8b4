// What the settings windows do to the tank settings records: save them under a
// tank code, take a music file into the display record, and run the device
// dialog for the display record.
#pragma once

#include <string>

class QWidget;
struct SaverDisplaySettings;

// The tank code of a tank number of the settings movie (1 to 4, 30 the mixed tank).
inline constexpr int kTankCodeBase = 3762;

// Saves the current records as the tank settings of `code` (any code the store
// takes), leaving the store's own tank and the records as they are.
bool SaveTankSettingsAs(int code);

// The display record's music file: the text cut to 255 bytes (never inside a
// character), zero-terminated.
void SetRecordMusicFile(SaverDisplaySettings& record, const std::string& path);
std::string RecordMusicFile(const SaverDisplaySettings& record);

// Runs the device dialog preset to the record's size and bits (and its adapter
// and device when they are a stored choice) and stores the chosen mode, bits,
// adapter and device with the marker 123. False when no choice was made.
bool ChooseDisplayDevice(SaverDisplaySettings& record, QWidget* parent);
