// Writes the aquarium scene and its models into <folder>/aquarium:
// generate_aquarium_scene <folder> [stamp file].
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "assets/aquarium_scene.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <folder> [stamp]\n", argv[0]);
    return 2;
  }
  // The help screen's text is drawn by Qt, without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  std::string error;
  if (!pelagor::assets::WriteAquariumScene(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (argc == 3) std::ofstream(argv[2], std::ios::trunc) << "aquarium scene\n";
  return 0;
}
