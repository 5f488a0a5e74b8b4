// The readers of each image file kind. Each fills a CpuImage in the format that its file
// kind maps to (see image_file.h) or returns an error, never reading outside the data.
#pragma once

#include <cstdint>
#include <span>

#include "cpu_image.h"

namespace pelagor::d3dx {

using ImageBytes = std::span<const std::uint8_t>;

ImageError readBmpImage(ImageBytes data, CpuImage& out);
ImageError readTgaImage(ImageBytes data, CpuImage& out);
ImageError readPpmImage(ImageBytes data, CpuImage& out);
ImageError readDdsImage(ImageBytes data, CpuImage& out);
ImageError readPngImage(ImageBytes data, CpuImage& out);
ImageError readJpegImage(ImageBytes data, CpuImage& out);

// Whether the data starts like a Targa header (that kind has no signature).
bool looksLikeTga(ImageBytes data);

}  // namespace pelagor::d3dx
