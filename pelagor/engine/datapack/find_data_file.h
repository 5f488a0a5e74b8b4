// FindDataFile: where the engine finds a file that a scene, model or material names on disk.
//
// Candidates, the first existing one wins:
//   1. the name as passed (no variants);
//   2. the temp folder, 3. the scene folder, 4. the project file's folder, 5. the current
//      scene file's folder, 6. the program folder, 7. each search folder (relative ones under
//      the program folder) - each followed by the name's file name;
// every candidate of 2 ... 7 also tries the path with its extension replaced by ".jpg",
// ".dds", ".png", ".bmp", ".tga" in turn, then the media folder (when one is set) with the
// file name given the extension ".tga", then ".jpg".
// Names of 3 characters or fewer, and names whose first character lies outside "A" ... "z"
// (a native absolute path's "/" aside), are not found.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Its search folders are filled in by ConnectDataPack (pelagor/app/data_pack_connection.cpp).
struct DataFileSearch {
  // The search folders in order (the editor's table); "Textures\" and "Objects\" by default.
  std::function<std::vector<std::string>()> search_folders;
  // A folder of stock textures consulted last for each candidate; empty: none.
  std::string media_folder;
  DataFileSearch();
};

DataFileSearch& TheDataFileSearch();

// Every path FindDataFile tries for name, in order (before any existence test).
std::vector<std::string> DataFileCandidates(std::string_view name);

// True, with out set to the found path, when one of the candidates exists.
bool FindDataFile(std::string* out, std::string_view name);
