// Stored creature records from hostile bytes: the first byte picks the kind (Kupus, Plant,
// Clam), the rest is the record. A record that reads gives a terminated path of at most 255
// characters, taken from chunk 0 alone, that saves and reads back unchanged; a record that
// does not read leaves the creature's path as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "saver/creatures/creature_hooks.h"
#include "saver/creatures/creature_kinds.h"
#include "saver/creatures/creature_record.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  TheCreatureHooks().seconds = [] { return 1u; };
  const std::uint8_t* image = data + 1;
  const std::size_t length = size - 1;
  std::unique_ptr<CSceneObject> kind = CreateCreatureKind(112 + data[0] % 3);
  auto& creature = static_cast<CCreatureObject&>(*kind);
  creature.SetPath("unchanged.x");

  char path[kCreaturePathSize];
  const bool read = ReadCreatureRecord(image, length, path);
  creature.Load(image, length);
  if (!read) {
    Check(std::strcmp(creature.Path(), "unchanged.x") == 0);
    return 0;
  }
  Check(std::memchr(path, 0, sizeof path) != nullptr);
  Check(std::strcmp(creature.Path(), path) == 0);
  int saved = 0;
  std::unique_ptr<std::uint8_t[]> out(creature.Save(&saved, nullptr));
  Check(out != nullptr);
  char again[kCreaturePathSize];
  Check(ReadCreatureRecord(out.get(), static_cast<std::size_t>(saved), again));
  Check(std::memcmp(again, path, sizeof path) == 0);
  return 0;
}
