#include "device_fixture.h"

#include <cmath>

::testing::AssertionResult Near(const Rgba& a, const Rgba& e, int tol) {
  if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
      std::abs(a.a - e.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << a.r << "," << a.g << "," << a.b << "," << a.a << ") want (" << e.r << ","
         << e.g << "," << e.b << "," << e.a << ")";
}

D3DPRESENT_PARAMETERS OffscreenParams(UINT w, UINT h, bool depth) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = w;
  pp.BackBufferHeight = h;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = depth ? TRUE : FALSE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  return pp;
}

void DeviceTest::SetUp() {
  Direct3DResetSystemConfig();
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d_, nullptr);
  pp_ = OffscreenParams(kWidth, kHeight);
  HRESULT hr = d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &pp_, &dev_);
  ASSERT_EQ(hr, D3D_OK);
  ASSERT_NE(dev_, nullptr);
}

void DeviceTest::TearDown() {
  if (dev_) {
    EXPECT_EQ(dev_->Release(), 0u);
  }
  if (d3d_) {
    EXPECT_EQ(d3d_->Release(), 0u);
  }
}

std::vector<BYTE> DeviceTest::ReadTarget(UINT* width, UINT* height) {
  IDirect3DSurface8* rt = nullptr;
  EXPECT_EQ(dev_->GetRenderTarget(&rt), D3D_OK);
  D3DSURFACE_DESC d;
  rt->GetDesc(&d);
  D3DLOCKED_RECT lr;
  std::vector<BYTE> out;
  if (rt->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    out.resize(static_cast<std::size_t>(d.Width) * d.Height * 4);
    for (UINT y = 0; y < d.Height; ++y)
      std::memcpy(out.data() + y * d.Width * 4, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch,
                  d.Width * 4);
    rt->UnlockRect();
  }
  rt->Release();
  if (width) *width = d.Width;
  if (height) *height = d.Height;
  return out;
}

Rgba DeviceTest::PixelOf(IDirect3DSurface8* s, int x, int y) {
  D3DLOCKED_RECT lr;
  Rgba p{-1, -1, -1, -1};
  if (s->LockRect(&lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return p;
  const BYTE* b = static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * 4;
  p = {b[2], b[1], b[0], b[3]};
  s->UnlockRect();
  return p;
}

Rgba DeviceTest::Pixel(int x, int y) {
  IDirect3DSurface8* rt = nullptr;
  dev_->GetRenderTarget(&rt);
  Rgba p = PixelOf(rt, x, y);
  rt->Release();
  return p;
}

void DeviceTest::DrawRhwQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z) {
  // Pixel centres sit on integer coordinates: shift by half a pixel to cover whole pixels.
  x0 -= 0.5f;
  y0 -= 0.5f;
  x1 -= 0.5f;
  y1 -= 0.5f;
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
  if (!clockwise) std::swap(v[1], v[2]);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(VertexXyzNormalTex)), D3D_OK);
}

void DeviceTest::SetPerspective(float fovY) {
  float zn = 0.1f, zf = 100.0f, ys = 1.0f / std::tan(fovY / 2);
  D3DMATRIX p{};
  p._11 = ys;
  p._22 = ys;
  p._33 = zf / (zf - zn);
  p._34 = 1.0f;
  p._43 = -zn * zf / (zf - zn);
  dev_->SetTransform(D3DTS_PROJECTION, &p);
}

IDirect3DTexture8* DeviceTest::MakeTexture(UINT w, UINT h, const std::vector<D3DCOLOR>& texels,
                                           D3DFORMAT format) {
  IDirect3DTexture8* t = nullptr;
  EXPECT_EQ(dev_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
  D3DLOCKED_RECT lr;
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  for (UINT y = 0; y < h; ++y)
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &texels[y * w], w * 4);
  t->UnlockRect(0);
  return t;
}
