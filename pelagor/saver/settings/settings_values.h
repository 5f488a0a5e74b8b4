// The values the settings windows exchange with the settings movie and show in
// dialog 180: the display texts, the scene-change interval, the music flags, the
// colour depth of a back-buffer format and the data files of the data folder.
#pragma once

#include <string>
#include <vector>

// " 1280 x 1024 Pixels  32-bits Color Depth" (the movie's "display").
std::string MovieDisplayText(int width, int height, int bits);
// Dialog 180's display button: " %d x %d Pixels  %d-bit Color Deph" when the
// dialog opens, "... %d-bits Color Deph" after the device dialog.
std::string SetupDisplayText(int width, int height, int bits, bool after_choice);

// The registry value "se" (tenths of a minute) as the movie's "tshift":
// one decimal, or a whole number when it is whole (50 -> "5", 55 -> "5.5").
std::string TShiftText(int se);
// The movie's "tshift" back to "se": the integer part of the value x 10.
int SeFromTShift(const std::string& tshift);

// The movie's "0"/"1" music flags of a music mode (0 on, 1 off, 2 selected).
struct MusicFlags {
  std::string selected;  // selected-music flag
  std::string on;        // music-on flag
};
MusicFlags MusicFlagsOfMode(int mode);
// Selected music wins, then music on, else off.
int MusicModeOfFlags(const MusicFlags& flags);

// Bits per pixel of a back-buffer format: 32 for formats 20 to 22, 16 for 23
// to 25; other formats keep the given bits.
int BitsOfFormat(int format, int bits);

// One "*.bin" preview movie of the data folder, as the settings movie lists it.
struct DataFileEntry {
  std::string name;    // file name with extension
  bool has_data_file;  // a player data file of the same name with ".VQ" exists
  bool current;        // that ".VQ" name is the current data file ("XR")
};
// The folder's "*.bin" files (extension compared without case), in name order,
// at most 1000, names of 5 to 79 characters only. `current_data_file` is the
// registry value "XR" (any folder part is ignored).
std::vector<DataFileEntry> ListPreviewMovies(const std::string& data_folder,
                                             const std::string& current_data_file);

// C's atoi and atof on a movie variable's text (0 for an empty or bad text).
int MovieInt(const std::string& text);
double MovieDouble(const std::string& text);
