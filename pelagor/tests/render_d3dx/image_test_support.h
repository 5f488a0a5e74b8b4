// Reading back pixels of decoded images in the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "render/d3dx/image/cpu_image.h"
#include "render/d3dx/image/pixel_convert.h"

// Converts the whole level on each call, then indexes it row by row; x and y must lie inside that
// level.
inline std::uint32_t PixelAt(const pelagor::d3dx::CpuImage& image, std::uint32_t x, std::uint32_t y,
                             std::uint32_t level = 0, std::uint32_t face = 0) {
  std::vector<std::uint32_t> argb;
  const auto& s = image.Surface(face, level);
  // A failed conversion returns this marker, so the caller's comparison reports it.
  if (!pelagor::d3dx::SurfaceToArgb(image.format, s, argb)) return 0xDEADBEEFu;
  return argb[static_cast<std::size_t>(y) * s.width + x];
}
