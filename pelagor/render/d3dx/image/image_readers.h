// The readers of each image file kind. Each fills a CpuImage in the format that its file
// kind maps to (see image_file.h) or returns an error, never reading outside the data.
#pragma once

#include <cstdint>
#include <span>

#include "render/d3dx/image/cpu_image.h"

namespace pelagor::d3dx {

using ImageBytes = std::span<const std::uint8_t>;

ImageError ReadBmpImage(ImageBytes data, CpuImage& out);
ImageError ReadTgaImage(ImageBytes data, CpuImage& out);
ImageError ReadPpmImage(ImageBytes data, CpuImage& out);
ImageError ReadDdsImage(ImageBytes data, CpuImage& out);
ImageError ReadPngImage(ImageBytes data, CpuImage& out);
ImageError ReadJpegImage(ImageBytes data, CpuImage& out);

// Whether the data starts like a Targa header (that kind has no signature).
bool LooksLikeTga(ImageBytes data);

}  // namespace pelagor::d3dx
