// Material lists, materials, layer records, keyed colours and material libraries from hostile
// bytes: the first byte picks the reader, the rest is the image. What a reader accepted is
// saved again, so that the values it let through also go through the writers.
#include <cstddef>
#include <cstdint>

#include "engine/materials/effect_kinds.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "platform/messages.h"

namespace {

template <typename T>
void SaveAgain(T& thing) {
  int size = 0;
  thing.Save(&size);
}

const int kLayerCodes[] = {101, 102, 103, 104, 199};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool silent = [] {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    return true;
  }();
  (void)silent;
  if (size < 1) return 0;
  const std::uint8_t* image = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 5) {
    case 0: {
      CMaterialList list;
      if (list.LoadList(image, length, false)) {
        list.LoadList(image, length, true);
        int saved = 0;
        list.SaveList(&saved);
      }
      break;
    }
    case 1: {
      CMaterial material;
      if (material.Load(image, length)) {
        material.RemapTextures({{1, 2}, {2, 1}});
        SaveAgain(material);
      }
      break;
    }
    case 2: {
      auto layer = CreateEffect(kLayerCodes[(data[0] / 5) % 5]);
      if (layer->Load(image, length)) {
        layer->Apply(1.0f);
        SaveAgain(*layer);
      }
      break;
    }
    case 3: {
      CMaterialColors colors;
      if (colors.Load(image, length)) {
        colors.Evaluate(1.0f);
        SaveAgain(colors);
      }
      break;
    }
    default: {
      CMaterialList list;
      list.ReadLibrary(image, length);
      TheTextureLibrary().Clear();
      break;
    }
  }
  return 0;
}
