/*
 * Gives each test its own off-screen device, draws simple shapes with it and reads pixels back.
 * SetUp makes the device, and TearDown fails the test if references to it remain. The draw helpers
 * open no scene and leave lighting, culling and textures as they are, so a test sets those first;
 * the vertex shader they choose stays set afterwards.
 */
#include "tests/render_device/device_fixture.h"

#include <cmath>

void DeviceTest::SetUp() { MakeDevice(kWidth, kHeight); }

// The members are filled only after every check has passed, so a failed creation leaves them null
// and TearDown skips them.
void DeviceTest::MakeDevice(UINT width, UINT height) {
  OffscreenDevice d = CreateOffscreenDevice(width, height);
  ASSERT_NE(d.d3d, nullptr);
  ASSERT_EQ(d.result, D3D_OK);
  ASSERT_NE(d.device, nullptr);
  d3d_ = d.d3d;
  dev_ = d.device;
  pp_ = d.params;
}

void DeviceTest::TearDown() {
  // Nothing but the fixture may hold the device or the object at the end of a test.
  if (dev_) {
    // The device goes first because it holds a reference to the object that made it.
    EXPECT_EQ(dev_.reset(), 0u);
  }
  if (d3d_) {
    EXPECT_EQ(d3d_.reset(), 0u);
  }
}

std::vector<BYTE> DeviceTest::ReadTarget(UINT* width, UINT* height) {
  ComPtr<IDirect3DSurface8> rt;
  EXPECT_EQ(dev_->GetRenderTarget(rt.out()), D3D_OK);
  return ReadSurface(rt, width, height);
}

Rgba DeviceTest::PixelOf(IDirect3DSurface8* s, int x, int y) { return ::PixelOf(s, x, y); }

Rgba DeviceTest::Pixel(int x, int y) { return TargetPixel(dev_, x, y); }

void DeviceTest::DrawRhwQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z) {
  // Pixel centres sit on integer coordinates: shift by half a pixel to cover whole pixels.
  x0 -= 0.5f;
  y0 -= 0.5f;
  x1 -= 0.5f;
  y1 -= 0.5f;
  // A quad from 0 to 8 now runs from -0.5 to 7.5 and covers the centres 0 to 7.
  VertexRhwDiffuseTex v[4] = {{x0, y0, z, 1, color, 0, 0},
                              {x1, y0, z, 1, color, 1, 0},
                              {x0, y1, z, 1, color, 0, 1},
                              {x1, y1, z, 1, color, 1, 1}};
  dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(VertexRhwDiffuseTex)), D3D_OK);
}

void DeviceTest::DrawQuadAt(float z, float s, bool clockwise) {
  // Seen from a camera looking along +z with y up, this strip runs clockwise on screen.
  VertexXyzNormalTex v[4] = {{-s, s, z, 0, 0, -1, 0, 0},
                             {s, s, z, 0, 0, -1, 1, 0},
                             {-s, -s, z, 0, 0, -1, 0, 1},
                             {s, -s, z, 0, 0, -1, 1, 1}};
  // Swapping the middle vertices of a strip reverses both of its triangles.
  if (!clockwise) std::swap(v[1], v[2]);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(VertexXyzNormalTex)), D3D_OK);
}

void DeviceTest::SetPerspective(float fovY) {
  float zn = 0.1f, zf = 100.0f, ys = 1.0f / std::tan(fovY / 2);
  // Both axes get the same scale, which suits a square target. Depth maps z 0.1 to 0 and z 100 to
  // 1, and _34 copies z into w.
  D3DMATRIX p{};
  p._11 = ys;
  p._22 = ys;
  p._33 = zf / (zf - zn);
  p._34 = 1.0f;
  p._43 = -zn * zf / (zf - zn);
  dev_->SetTransform(D3DTS_PROJECTION, &p);
}

ComPtr<IDirect3DTexture8> DeviceTest::MakeTexture(UINT w, UINT h,
                                                  const std::vector<D3DCOLOR>& texels,
                                                  D3DFORMAT format) {
  ComPtr<IDirect3DTexture8> t;
  EXPECT_EQ(dev_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, t.out()), D3D_OK);
  if (!t) return t;
  D3DLOCKED_RECT lr;
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  // Goes row by row because the pitch may be wider than w * 4 bytes. The format must have four
  // bytes per texel, and texels must hold w * h entries.
  for (UINT y = 0; y < h; ++y)
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &texels[y * w], w * 4);
  t->UnlockRect(0);
  return t;
}
