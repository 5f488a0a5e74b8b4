// The generated aquarium scene: a tank of sand, a back wall and water, the decoration the
// tank colours and moves by the names of its materials ("Aquarium", "FadeBG", "FOG",
// "Boubles1", "plankt", "black", "help1", "help2", "water", "water2" and the caustic
// materials "tcaust1", "tcaust2", "caust", "caust2", "caust3"), plants and creatures of
// the generated creature models, an aquarium object and cameras 0 and 1, written through
// the engine's scene writer into <folder>/aquarium/aquarium.X2 with its models and pictures
// beside it. The scene names its models by their full paths in the folder it was written to.
//
// The aquarium object stands at the origin, so the fish swim in the box (0..90, 0..35, 0..45)
// of the scene; the sand's top is at y = 0. Camera 0 looks into the box along +z from
// (45, 17.5, -45), camera 1 from its front left corner (the help screens wait behind both
// at z = -50).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render/xfile/xfile_model.h"

namespace pelagor::assets {

inline constexpr const char* kAquariumFolder = "aquarium";
inline constexpr const char* kAquariumSceneFile = "aquarium.X2";

// One piece of decoration: its model file, the material it is drawn with, and where: around
// the middle of the fish box, in the scene's own coordinates, or (fixed to the camera) in
// the coordinates of the camera that draws the frame.
struct AquariumPiece {
  std::string file;
  std::string material;
  xfile::Float3 position;
  xfile::XModelDesc model;
  bool centred = true;
  bool onCamera = false;
};
std::vector<AquariumPiece> AquariumPieces();

// A plant or creature of the scene: its model (in the creatures folder of the assets), its
// kind (112 Kupus, 113 Plant, 114 Clam) and where it stands on the sand (x, z).
struct AquariumCreature {
  std::string file;
  int kind;
  xfile::Float3 position;
};
std::vector<AquariumCreature> AquariumCreatures();

// The named materials of the scene, in their slots from 2 on (slot 1 counts as absent).
const std::vector<std::string>& AquariumMaterialNames();

// Writes the models and the scene (a device is made for the build); false with `error` set
// when something cannot be made or written.
bool WriteAquariumScene(const std::filesystem::path& folder, std::string* error);

}  // namespace pelagor::assets
