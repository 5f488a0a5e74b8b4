// The particle object's saved image and the emitter's settings block from hostile bytes: the
// first byte picks the reader, the rest is the image. Whatever a reader lets through is then
// stepped over a few scene times (tracks evaluated, particles born and moved) and saved again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/particles/particle_object.h"
#include "platform/crt_rand.h"

namespace {

void Run(CParticleSystem& system) {
  for (int i = 0; i < 4; ++i) {
    TheEngineContext().frame.time = 0.25f * static_cast<float>(i);
    system.Step(0.05f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  crt::srand(1);
  TheEngineContext().frame = SceneFrameState{};
  const std::uint8_t* image = data + 1;
  const std::size_t length = size - 1;
  CFrame owner("owner");
  if (data[0] & 1) {
    CParticleSystem system;
    system.SetOwner(&owner);
    if (system.ReadBlock(image, length)) Run(system);
  } else {
    auto object = std::make_unique<CParticleObject>();
    object->SetNode(&owner);
    object->System().SetOwner(&owner);
    object->Load(image, length);
    Run(object->System());
    int saved = 0;
    std::unique_ptr<std::uint8_t[]> blob(object->Save(&saved, nullptr));
  }
  return 0;
}
