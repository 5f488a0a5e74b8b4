// Scene files from hostile bytes, without a device. The first byte picks the form: even, the
// rest is a plain container image that is compressed first (so the search reaches the
// chunks); odd, the rest is taken as the compressed file itself. A scene that was read is
// saved again and the saved record must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/kinds/kind_factory.h"
#include "engine/particles/particle_kind.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"
#include "engine/scene/scene_hooks.h"

namespace {

void Setup() {
  static const bool done = [] {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    TheSceneHooks().create_kind = CreateSceneKind;
    RegisterParticleKind();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Setup();
  std::vector<std::uint8_t> record;
  if (data[0] % 2 == 0) {
    CChunkContainer plain;
    if (!plain.Deserialize(data + 1, size - 1) || !plain.SerializeCompressed(record)) return 0;
  } else {
    record.assign(data + 1, data + size);
  }
  CScene scene;
  TheCurrentScene() = &scene;
  scene.NewScene();
  if (scene_file::ReadSceneRecord(scene, record.data(), record.size())) {
    std::vector<std::uint8_t> again;
    if (!scene_file::BuildSceneRecord(scene, again)) std::abort();
    CScene second;
    TheCurrentScene() = &second;
    second.NewScene();
    if (!scene_file::ReadSceneRecord(second, again.data(), again.size())) std::abort();
    second.Clear();
  }
  scene.Clear();
  TheCurrentScene() = nullptr;
  return 0;
}
