// Writes the tank's fish models, fish skins and creature models into a folder:
// generate_tank_assets <folder> [stamp file].
#include <cstdio>
#include <fstream>

#include "assets/tank_assets.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <folder> [stamp]\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!pelagor::assets::WriteTankAssets(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (argc == 3) std::ofstream(argv[2], std::ios::trunc) << "tank assets\n";
  return 0;
}
