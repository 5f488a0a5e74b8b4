// Writes the seed corpus of the .X fuzz target: every generated model in every encoding.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assets/x_models.h"

// Writes every model in five encodings, seven named models plus whatever the gizmo list supplies.
// The files hold the writer's bytes with no selector in front, because the target hands its whole
// input to the .X parser.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using namespace pelagor;
  std::vector<std::pair<std::string, xfile::XModelDesc>> models = {
      {"cube", assets::cubeModel()},
      {"quads", assets::quadModel()},
      {"split", assets::splitNormalsModel()},
      {"frames", assets::frameTreeModel()},
      {"skinned", assets::skinnedCylinderModel()},
      {"templates", assets::templatesAndReferencesModel()},
      {"grid", assets::gridModel(4)}};
  for (auto& g : assets::gizmoModels()) models.push_back(g);
  // "bin64" differs from "bin" only in its last option, and the two zip forms differ from "txt"
  // and "bin" only in the flag.
  const struct {
    const char* name;
    xfile::XWriteOptions options;
  } encodings[] = {{"txt", {xfile::XEncoding::Text, false, 32}},
                   {"bin", {xfile::XEncoding::Binary, false, 32}},
                   {"bin64", {xfile::XEncoding::Binary, false, 64}},
                   {"tzip", {xfile::XEncoding::Text, true, 32}},
                   {"bzip", {xfile::XEncoding::Binary, true, 32}}};
  // An output stream does not create missing folders, so this must come before the loop; an
  // existing folder is fine.
  std::filesystem::create_directories(argv[1]);
  for (const auto& [name, model] : models)
    for (const auto& e : encodings) {
      const auto bytes = xfile::writeXModel(model, e.options);
      // Both names go into the file name, as in cube.txt.x, so the encodings of one model do not
      // overwrite each other.
      std::ofstream out(std::filesystem::path(argv[1]) / (name + "." + e.name + ".x"),
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
  return 0;
}
