// Writes seed inputs for the creature record fuzz target into the folder given: saved
// records of each kind (short, empty and longest paths), each behind the selector byte.
#include <cstdio>
#include <memory>
#include <string>

#include "saver/creatures/creature_record.h"

namespace {

bool Write(const std::string& path, std::uint8_t selector, const char* modelPath) {
  int size = 0;
  std::unique_ptr<std::uint8_t[]> blob(SaveCreatureRecord(modelPath, &size));
  if (!blob) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(&selector, 1, 1, f) == 1 &&
                  std::fwrite(blob.get(), 1, static_cast<std::size_t>(size), f) ==
                      static_cast<std::size_t>(size);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_creature_seeds <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string longest(255, 'm');
  bool ok = true;
  ok &= Write(dir + "/kupus", 0, "models\\kupus_tree.x");
  ok &= Write(dir + "/plant", 1, "plant.x");
  ok &= Write(dir + "/clam_empty", 2, "");
  ok &= Write(dir + "/kupus_longest", 0, longest.c_str());
  return ok ? 0 : 1;
}
