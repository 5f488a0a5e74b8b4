// What the build panel gives the screen-saver build of the aquarium edition: the edition
// itself (a project that holds an aquarium object in any of its scenes), the
// folder of the fish models and skins, the folders of the extra files and the thumbnails,
// and the path of the player program. Each comes from a setting of the product key:
//   "AquaFishDir"    the fish data folder, where the tank finds its fish too
//   "AquaExtraDir"   "extra" in the program folder
//   "AquaThumbsDir"  "thumbs" in the program folder
//   "AquaPlayer"     "Aquarium.scr" beside the project's output file (the player's name
//                    carries "Aqua", which makes the built program an aquarium player)
#pragma once

#include <string>

struct ScreenSaverBuildSettings;

struct AquariumBuildFolders {
  bool aquarium = false;
  std::string fish_folder;
  std::string extra_folder;
  std::string thumbs_folder;
  std::string player_path;
};

// Whether a scene of the project holds an aquarium object.
bool ProjectHoldsAquarium();

// The edition and its folders as the settings give them, for a project whose output file
// is `output_file`.
AquariumBuildFolders ReadAquariumBuildFolders(const std::string& output_file);

// Puts them into the build settings (the generic edition clears the aquarium's fields).
void ApplyAquariumBuildFolders(ScreenSaverBuildSettings& settings, const std::string& output_file);
