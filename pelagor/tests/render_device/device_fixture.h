// An off-screen device for pixel tests, with helpers to draw and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/com_ptr.h"
#include "render/device/d3d8.h"
#include "tests/support/offscreen_device.h"

struct VertexXyzNormalTex {
  float x, y, z, nx, ny, nz, u, v;
};
struct VertexRhwDiffuseTex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 64;
  static constexpr UINT kHeight = 64;

  void SetUp() override;
  void TearDown() override;
  // Makes the device for SetUp (a derived fixture may ask for another size).
  void MakeDevice(UINT width, UINT height);

  // Reads the current render target (top row first).
  std::vector<BYTE> ReadTarget(UINT* width = nullptr, UINT* height = nullptr);
  Rgba Pixel(int x, int y);
  Rgba PixelOf(IDirect3DSurface8* surface, int x, int y);
  // A pre-transformed quad covering [x0,x1) x [y0,y1) in pixels.
  void DrawRhwQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f);
  // A 2x2-unit quad at depth z facing -z (towards a camera at the origin looking along +z).
  void DrawQuadAt(float z, float size = 1.0f, bool clockwise = true);
  void SetPerspective(float fovY = 1.5707963f);
  // A texture of the given colours, one per texel, row by row (A8R8G8B8).
  ComPtr<IDirect3DTexture8> MakeTexture(UINT w, UINT h, const std::vector<D3DCOLOR>& texels,
                                        D3DFORMAT format = D3DFMT_A8R8G8B8);

  ComPtr<IDirect3D8> d3d_;
  ComPtr<IDirect3DDevice8> dev_;
  D3DPRESENT_PARAMETERS pp_{};
};

inline const D3DMATRIX& IdentityMatrixForTest() {
  static const D3DMATRIX m = [] {
    D3DMATRIX r{};
    r._11 = r._22 = r._33 = r._44 = 1.0f;
    return r;
  }();
  return m;
}
