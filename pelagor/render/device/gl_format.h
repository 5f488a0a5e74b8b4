// How each device format is stored in and uploaded to GL, and conversions between
// the 16/24/32-bit formats and B8G8R8A8 bytes (the storage of render targets).
#pragma once

#include <cstddef>

#include "render/device/d3d8_enums.h"

struct GlFormat {
  unsigned internalFormat = 0;  // 0: not a GL texture format
  unsigned format = 0;
  unsigned type = 0;
  bool compressed = false;
  int swizzle[4] = {0, 0, 0, 0};  // GL_TEXTURE_SWIZZLE_RGBA, or 0 for the identity
};

GlFormat GetGlFormat(D3DFORMAT format);
// Whether the format can be converted to and from B8G8R8A8 (render-target storage).
bool ConvertibleToBgra(D3DFORMAT format);
// count pixels of `format` to B8G8R8A8 and back.
void ToBgra8(D3DFORMAT format, const BYTE* src, BYTE* dst, std::size_t count);
void FromBgra8(D3DFORMAT format, const BYTE* src, BYTE* dst, std::size_t count);
