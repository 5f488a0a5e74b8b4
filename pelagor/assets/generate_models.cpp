// Writes the generated .X models into a folder: generate_models <folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assets/x_models.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // The outcome in ec is not read here; if the folder could not be made, opening the temporary
  // file below fails and the error is reported there.
  std::filesystem::create_directories(folder, ec);
  for (const auto& [name, model] : pelagor::assets::gizmoModels()) {
    const auto bytes = pelagor::xfile::writeXModel(model, {});
    const auto path = folder / name;
    const auto temp = folder / (name + ".tmp");
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close() has flushed the data by now, so a late write error shows in the stream state. The
    // rename runs only if that state is good, and ec then holds its outcome.
    if (!out || (std::filesystem::rename(temp, path, ec), ec)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
