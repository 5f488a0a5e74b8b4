// Stored transforms, cameras, lights and texture mappings from hostile bytes: the first byte
// picks the reader, the rest is the image. Each object read is evaluated once so that what a
// reader let through also goes through the matrices.
#include <cstddef>
#include <cstdint>

#include "engine/objects/camera.h"
#include "engine/objects/light.h"
#include "engine/textures/texture_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* image = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: {
      CAnimTransform t;
      if (t.Load(image, length)) t.Evaluate(1.0f);
      break;
    }
    case 1: {
      CCamera c(0);
      if (c.Load(image, length)) {
        c.Evaluate(1.0f);
        c.Level();
      }
      break;
    }
    case 2: {
      CLight l;
      if (l.Load(image, length)) l.Evaluate(1.0f, nullptr);
      break;
    }
    default: {
      CTextureMapping m;
      if (m.Load(image, length)) {
        int saved = 0;
        m.Save(&saved);
      }
      break;
    }
  }
  return 0;
}
