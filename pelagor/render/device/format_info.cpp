/*
 * Describes each supported Direct3D format by its size, channels and uses, and works out the row
 * pitch, row count and byte size of a texture level from that.
 */
#include "render/device/format_info.h"

FormatInfo GetFormatInfo(D3DFORMAT format) {
  FormatInfo f;
  switch (format) {
    // The values follow the field order of FormatInfo: bytes per pixel, bytes per block, depth,
    // stencil, alpha, texture, render target, depth bits.
    case D3DFMT_A8R8G8B8:
      f = {4, 0, false, false, true, true, true, 0};
      break;
    case D3DFMT_X8R8G8B8:
      f = {4, 0, false, false, false, true, true, 0};
      break;
    case D3DFMT_R8G8B8:
      f = {3, 0, false, false, false, true, true, 0};
      break;
    case D3DFMT_R5G6B5:
      f = {2, 0, false, false, false, true, true, 0};
      break;
    case D3DFMT_X1R5G5B5:
      f = {2, 0, false, false, false, true, true, 0};
      break;
    case D3DFMT_A1R5G5B5:
      f = {2, 0, false, false, true, true, true, 0};
      break;
    case D3DFMT_A4R4G4B4:
      f = {2, 0, false, false, true, true, true, 0};
      break;
    case D3DFMT_X4R4G4B4:
      f = {2, 0, false, false, false, true, false, 0};
      break;
    case D3DFMT_A8:
      f = {1, 0, false, false, true, true, false, 0};
      break;
    case D3DFMT_L8:
      f = {1, 0, false, false, false, true, false, 0};
      break;
    case D3DFMT_A8L8:
      f = {2, 0, false, false, true, true, false, 0};
      break;
    case D3DFMT_V8U8:
      f = {2, 0, false, false, false, true, false, 0};
      break;
    // Counts as having alpha because a DXT1 block can mark pixels as transparent.
    case D3DFMT_DXT1:
      f = {0, 8, false, false, true, true, false, 0};
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      f = {0, 16, false, false, true, true, false, 0};
      break;
    case D3DFMT_D16:
      f = {2, 0, true, false, false, false, false, 16};
      break;
    case D3DFMT_D16_LOCKABLE:
      f = {2, 0, true, false, false, false, false, 16};
      break;
    case D3DFMT_D15S1:
      f = {2, 0, true, true, false, false, false, 15};
      break;
    case D3DFMT_D24X8:
      f = {4, 0, true, false, false, false, false, 24};
      break;
    case D3DFMT_D24S8:
      f = {4, 0, true, true, false, false, false, 24};
      break;
    case D3DFMT_D24X4S4:
      f = {4, 0, true, true, false, false, false, 24};
      break;
    case D3DFMT_D32:
      f = {4, 0, true, false, false, false, false, 32};
      break;
    // An unlisted format keeps zero sizes and no uses, so its pitch and level size come out as 0.
    default:
      break;
  }
  return f;
}

bool IsCompressed(D3DFORMAT format) { return GetFormatInfo(format).blockBytes != 0; }

UINT RowPitch(D3DFORMAT format, UINT width) {
  FormatInfo f = GetFormatInfo(format);
  // Partly filled blocks count whole: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, 16
  // bytes. Uncompressed rows get no padding, so 5 pixels of R8G8B8 are 15 bytes.
  if (f.blockBytes) return ((width + 3) / 4) * f.blockBytes;
  return width * f.bytesPerPixel;
}

UINT LevelRows(D3DFORMAT format, UINT height) {
  return IsCompressed(format) ? (height + 3) / 4 : height;
}

UINT LevelSize(D3DFORMAT format, UINT width, UINT height) {
  return RowPitch(format, width) * LevelRows(format, height);
}
