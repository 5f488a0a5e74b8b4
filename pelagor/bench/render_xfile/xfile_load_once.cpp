// One load of a .X file in a process of its own, for timing the whole process:
//   pelagor_xfile_load_once ours <file>     parses and builds the whole-file mesh
//   pelagor_xfile_load_once write <grid> <text|binary> <file>
//                                           writes the generated grid model of
//                                           (grid + 1)^2 vertices
// A load prints the number of vertices it built. The Open Asset Import Library's import is
// pelagor_xfile_assimp_once (a program of its own, so that neither loads the other's
// libraries).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#include "assets/x_models.h"
#include "render/d3dx/xmesh/xmesh_builder.h"
#include "render/xfile/xfile_reader.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pelagor_xfile_load_once ours <file>\n"
               "       pelagor_xfile_load_once write <grid> text|binary <file>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelagor;
  if (argc == 5 && std::strcmp(argv[1], "write") == 0) {
    const int grid = std::atoi(argv[2]);
    const bool text = std::strcmp(argv[3], "text") == 0;
    if (grid < 1 || (!text && std::strcmp(argv[3], "binary") != 0)) return Usage();
    const auto bytes = xfile::writeXModel(
        assets::gridModel(grid), {text ? xfile::XEncoding::Text : xfile::XEncoding::Binary,
                                  false, 32});
    std::ofstream out(argv[4], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  }
  if (argc != 3) return Usage();
  if (std::strcmp(argv[1], "ours") == 0) {
    try {
      const auto doc = xfile::parseXFile(std::filesystem::path(argv[2]));
      const auto record = d3dx::buildWholeFileMesh(*doc);
      std::printf("%zu\n", record.positions.size());
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  return Usage();
}
