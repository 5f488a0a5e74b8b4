// The screen-saver build: a copy of the running program carrying the player mark, with the
// data pack appended (the pack image, then its length as 4 little-endian bytes), written
// through the safe replace and made executable.
//
// Pack entries, in this order: "scrdata" (compressed bundle of every collected file with the
// project image as chunk 10001), "thumbs" (aquarium edition: plain bundle of the thumbnail
// pictures), "sflash" (the settings movie, when there is one). The pack is scrambled with the
// marked program's bytes as the key. The aquarium edition also writes a player data file
// (the project's output file): "pr", "pflash" and "bgdata", scrambled with the data-file key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CProject;

// A fish species' files as the aquarium edition's build takes them.
struct BuildSpecies {
  int level = 0;  // the lowest tank-set level that shows the species
  std::string mesh_file;
  std::string skin_file;
};

struct ScreenSaverBuildSettings {
  bool aquarium = false;
  // Aquarium edition: the species in slots 0 ... 49, the folder of their files and the current
  // tank-set level. The mesh and skin of every species up to that level go with the player;
  // the skins of the species above it are kept out of every collector.
  std::function<std::vector<BuildSpecies>()> species;
  std::string species_folder;
  std::function<int()> tank_set_level = [] { return 0; };
  // Aquarium edition: the saver id a project is built with, a code that chooses a tank (and
  // the record set its settings are kept in) for an id that chooses none.
  std::function<int(int saver_id)> tank_code = [](int saver_id) { return saver_id; };
  // Aquarium edition: the player program's path (the output file receives the data file),
  // the folder of extra files and the folder of thumbnails.
  std::string player_path;
  std::string extra_folder;
  std::string thumbs_folder;
  // The program copied; the running program when empty.
  std::string program_path;
  // Writes the player mark into a program image; false when it has no mark slot.
  std::function<bool(std::vector<std::uint8_t>& program)> write_player_mark;
};

ScreenSaverBuildSettings& TheBuildSettings();

struct ScreenSaverBuildReport {
  std::string player_path;
  std::vector<std::string> unresolved;  // names no lookup could find
  std::vector<std::string> failed;      // what could not be read or written
  bool ok() const { return unresolved.empty() && failed.empty(); }
};

// Does the build without any box (ExportScreenSaver shows the result).
ScreenSaverBuildReport BuildScreenSaver(CProject& project);

// The text the build shows: "Done!", or what went wrong.
std::string BuildReportText(const ScreenSaverBuildReport& report);

// Builds the project's screen saver and shows the result in a "Message" box.
void ExportScreenSaver(CProject& project);
