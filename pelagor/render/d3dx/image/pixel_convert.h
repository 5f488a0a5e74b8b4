// Conversion between the stored pixel formats and 32-bit A8R8G8B8 values, the working
// form of filtering and colour keying. Formats without alpha read as opaque.
#pragma once

#include <cstdint>
#include <vector>

#include "render/d3dx/image/cpu_image.h"

namespace pelagor::d3dx {

// A channel given by a bit mask, as bitmap and surface headers describe pixels.
struct ChannelMask {
  std::uint32_t mask = 0;
  std::uint32_t shift = 0;
  std::uint32_t bits = 0;
  explicit ChannelMask(std::uint32_t m = 0);
  std::uint8_t Expand(std::uint32_t pixel) const;  // to 0..255
};

struct PixelMasks {
  ChannelMask r, g, b, a;  // a with no bits means opaque
  std::uint32_t ToArgb(std::uint32_t pixel) const;
};

// Whole surfaces; false for a format the converter does not know.
bool SurfaceToArgb(std::uint32_t format, const ImageSurface& surface,
                   std::vector<std::uint32_t>& out);
bool SurfaceFromArgb(std::uint32_t format, const std::uint32_t* argb, std::uint32_t width,
                     std::uint32_t height, ImageSurface& out);

}  // namespace pelagor::d3dx
