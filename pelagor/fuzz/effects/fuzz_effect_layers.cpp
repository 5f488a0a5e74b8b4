// The shader layers' stored records from hostile bytes: the first byte picks the kind, the
// rest is the image. A record that reads is applied, saved, read into a fresh layer and
// saved again: both saves must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/materials/effect_kinds.h"
#include "engine/materials/material_effect.h"
#include "platform/messages.h"
#include "engine/materials/shader_effects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool silent = [] {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    return true;
  }();
  (void)silent;
  if (size < 1) return 0;
  static const int kCodes[] = {CMaterialEffect::kBumpMap, CMaterialEffect::kToon,
                               CMaterialEffect::kFurGrass};
  const int code = kCodes[data[0] % 3];
  auto layer = CreateEffect(code);
  if (!layer->Load(data + 1, size - 1)) return 0;
  layer->Apply(1.0f);
  int first = 0;
  const std::uint8_t* image = layer->Save(&first);
  const std::vector<std::uint8_t> saved(image, image + first);
  auto again = CreateEffect(code);
  if (!again->Load(saved.data(), saved.size())) std::abort();
  again->Apply(1.0f);
  int second = 0;
  const std::uint8_t* image2 = again->Save(&second);
  if (second != first || std::memcmp(image2, saved.data(), saved.size()) != 0) std::abort();
  return 0;
}
