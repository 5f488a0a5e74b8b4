// Creating device textures from image files (PNG, JPEG, BMP, TGA, PPM, DDS), from a path or
// from bytes in memory. The plain form takes the file's format, rounds the size up to
// powers of two and builds the full mip chain with the default filters; the extended form
// chooses size, levels, usage, format, pool, filters and a colour key.
//
// Formats by file kind (they decide whether a texture can be colour-keyed later):
// 32-bit TGA and PNG with alpha give A8R8G8B8; 24-bit BMP, JPEG, PPM and PNG without alpha
// give X8R8G8B8; 16-bit BMP and TGA and DDS give what they store. The full table is in
// image/image_file.h. A format the device cannot take falls back to A8R8G8B8 (with alpha)
// or X8R8G8B8 (without); block-compressed data is decoded when the device has no such format.
//
// A path may be written Windows-style ("Textures\Fish.BMP"): backslashes, drive letters and
// any letter case find the file as the platform's file functions do (platform/native_path.h).
//
// Results: D3D_OK; D3DERR_INVALIDCALL for missing arguments; E_FAIL when the file cannot be
// read; D3DXERR_INVALIDDATA for data no reader accepts (truncated, inconsistent, too large);
// otherwise the device's own failure.
#pragma once

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_texture_constants.h"

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* path,
                                   IDirect3DTexture8** texture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture);

// width, height: D3DX_DEFAULT or 0 for the file's size rounded up to powers of two.
// mipLevels: D3DX_DEFAULT or 0 for the full chain. format: D3DFMT_UNKNOWN for the file's.
// filter, mipFilter: D3DX_FILTER_* (D3DX_DEFAULT: triangle for the image, box for the chain).
// colorKey: A8R8G8B8 value whose texels become transparent black (0: none). info receives
// the file's own description when given. palette is not used (no paletted formats).
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture8** texture);
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                            DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);
