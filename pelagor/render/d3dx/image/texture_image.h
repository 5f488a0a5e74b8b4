// Turning a decoded file into the levels of a texture: the size (the file's size rounded up
// to powers of two unless given), the mip chain, the pixel format (the file's unless given),
// the image and mip filters, and the colour key.
#pragma once

#include <cstdint>

#include "render/d3dx/image/cpu_image.h"

namespace pelagor::d3dx {

struct TextureImageRequest {
  std::uint32_t width = 0;   // 0 or D3DX_DEFAULT: the file's width rounded up to a power of two
  std::uint32_t height = 0;  // likewise
  std::uint32_t levels = 0;  // 0 or D3DX_DEFAULT: the full chain down to 1x1
  std::uint32_t format = image_format::Unknown;  // Unknown: the file's format
  std::uint32_t filter = 0xFFFFFFFFu;            // D3DX_DEFAULT: triangle with dither
  std::uint32_t mipFilter = 0xFFFFFFFFu;         // D3DX_DEFAULT: box
  // A8R8G8B8 value whose texels become transparent black; 0 keys nothing.
  std::uint32_t colorKey = 0;
  std::uint32_t maxWidth = 0;  // the largest sides the device takes; 0 for no limit
  std::uint32_t maxHeight = 0;
  // Whether block-compressed data may be kept as it is; else it is decoded.
  bool keepCompressed = false;
};

// Builds out (all faces of src, out.levels levels each). A compressed target format is only
// kept when keepCompressed is set and the data needs no change (same size, same format, no
// key); the chain is then the one the file holds. Otherwise a compressed target becomes
// A8R8G8B8. Fails with TooLarge when the chosen size passes the image limits.
ImageError PrepareTextureImage(const CpuImage& src, const TextureImageRequest& request,
                               CpuImage& out);

// The smallest power of two not below n (n >= 1).
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t n);

}  // namespace pelagor::d3dx
