// Writing the tank's generated assets into a folder: the fish models and skins into
// <folder>/fish, the creature models into <folder>/creatures.
#pragma once

#include <filesystem>
#include <string>

namespace pelagor::assets {

// The folders the tank's assets are written to, below the assets folder.
inline constexpr const char* kFishFolder = "fish";
inline constexpr const char* kCreatureFolder = "creatures";

// Writes every asset (each file through a temporary file and a rename); false with `error`
// set when a file cannot be written.
bool WriteTankAssets(const std::filesystem::path& folder, std::string* error);

}  // namespace pelagor::assets
