// Sizes and GL storage of the device's formats.
#pragma once

#include "render/device/d3d8_enums.h"

struct FormatInfo {
  UINT bytesPerPixel = 0;  // 0 for block-compressed formats
  UINT blockBytes = 0;     // bytes per 4x4 block for compressed formats
  bool depth = false;
  bool stencil = false;
  bool alpha = false;    // has an alpha channel that sampling reads
  bool texture = false;  // usable as a texture format
  bool renderTarget = false;
  UINT depthBits = 0;
};

FormatInfo GetFormatInfo(D3DFORMAT format);
bool IsCompressed(D3DFORMAT format);
// Bytes of one row (of blocks, for compressed formats) and of a whole level.
UINT RowPitch(D3DFORMAT format, UINT width);
UINT LevelRows(D3DFORMAT format, UINT height);
UINT LevelSize(D3DFORMAT format, UINT width, UINT height);
