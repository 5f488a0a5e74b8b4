// Small image files built in memory for the reader and loader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v);
void Put32(Bytes& b, std::uint32_t v);

// A bitmap with the 40-byte header (or the 56-byte one when alphaMask is given with masks).
// rows: the pixel rows exactly as stored (padding included), bottom row first unless topDown.
Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bpp, std::uint32_t compression,
          const std::vector<std::uint32_t>& palette, const Bytes& pixelData,
          const std::vector<std::uint32_t>& masks = {});

// A Targa file; pixelData as stored (after the optional colour map).
Bytes Tga(std::uint8_t imageType, std::uint16_t width, std::uint16_t height, std::uint8_t bpp,
          std::uint8_t descriptor, const Bytes& pixelData, const Bytes& colorMap = {},
          std::uint8_t mapBits = 0, std::uint16_t mapLength = 0);

// A surface file: the header for the given format (a FourCC or an RGB layout) and the body.
struct DdsLayout {
  std::uint32_t fourCC = 0;
  std::uint32_t bits = 0, r = 0, g = 0, b = 0, a = 0;
};
Bytes Dds(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount,
          const DdsLayout& layout, std::uint32_t caps2, const Bytes& body);

// Encoded with the real libraries: RGBA or RGB rows (top first), or grey.
Bytes Png(std::uint32_t width, std::uint32_t height, bool alpha, const Bytes& pixels);
Bytes Jpeg(std::uint32_t width, std::uint32_t height, int components, const Bytes& pixels);

}  // namespace fixtures
