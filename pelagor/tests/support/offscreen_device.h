// The off-screen device the pelagor tests draw with, and reading its pixels back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/com_ptr.h"
#include "render/device/d3d8.h"

struct Rgba {
  int r, g, b, a;
};

// Colour channels clamped and rounded as the device writes them.
inline int ToByte(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<int>(v * 255.0f + 0.5f);
}

// Each channel within `tolerance` of the expected one.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// A windowed A8R8G8B8 back buffer of the given size, with a D24S8 depth buffer if asked.
D3DPRESENT_PARAMETERS OffscreenParams(UINT width, UINT height, bool depth = true);

struct OffscreenDevice {
  ComPtr<IDirect3D8> d3d;
  ComPtr<IDirect3DDevice8> device;
  D3DPRESENT_PARAMETERS params{};
  HRESULT result = E_FAIL;
};

// A device on EGL without a window, from a freshly reset system configuration.
OffscreenDevice CreateOffscreenDevice(const D3DPRESENT_PARAMETERS& params,
                                      D3DDEVTYPE type = D3DDEVTYPE_HAL);
inline OffscreenDevice CreateOffscreenDevice(UINT width, UINT height, bool depth = true) {
  return CreateOffscreenDevice(OffscreenParams(width, height, depth));
}

// A surface's A8R8G8B8 pixels, top row first, four bytes each (B, G, R, A); empty when
// the surface cannot be locked.
std::vector<BYTE> ReadSurface(IDirect3DSurface8* surface, UINT* width = nullptr,
                              UINT* height = nullptr);
// One pixel of a surface; -1 in every channel when the surface cannot be locked.
Rgba PixelOf(IDirect3DSurface8* surface, int x, int y);
// One pixel of the device's current render target.
Rgba TargetPixel(IDirect3DDevice8* device, int x, int y);
