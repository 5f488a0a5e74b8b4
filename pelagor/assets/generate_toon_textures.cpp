// Writes the toon layer's pictures into <folder>/textures: generate_toon_textures <folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assets/toon_textures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Both pictures are complete in memory before the first file is opened.
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"64shade.bmp", pelagor::assets::ToonShadeBmp()},
      {"edgeimage.dds", pelagor::assets::ToonEdgeDds()}};
  for (const auto& [name, bytes] : files) {
    const auto path = folder / name;
    // The temporary file lies beside its target, so the rename stays within one folder and the
    // final name is only taken once the bytes are written.
    const auto temp = folder / (std::string(name) + ".tmp");
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A successful rename clears ec, so an error left over from creating the folder does not count
    // as a failure here.
    if (!out || (std::filesystem::rename(temp, path, ec), ec)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
