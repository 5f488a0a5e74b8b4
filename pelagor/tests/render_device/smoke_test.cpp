/*
 * Draws simple shapes and compares pixels read back from the render target with the colours sent,
 * on the fixture's device, on a reference device and on a 4x multisampled one. The first test
 * leaves its device to the fixture. The other two create their own and release them in order: back
 * buffer, device, then the Direct3D object, expecting a reference count of zero from the last two,
 * which a surface still held would spoil.
 */
#include "tests/render_device/device_fixture.h"

TEST_F(DeviceTest, ClearAndPreTransformedQuad) {
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030, 1.0f, 0),
            D3D_OK);
  // Clear takes its colour as ARGB while the expected value lists red, green, blue, alpha, so
  // 0xff102030 becomes 0x10, 0x20, 0x30, 0xff.
  EXPECT_TRUE(Near(Pixel(0, 0), {0x10, 0x20, 0x30, 0xff}));
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  DrawRhwQuad(8, 4, 24, 12, 0xffff8000);
  ASSERT_EQ(dev_->EndScene(), D3D_OK);
  // The quad covers exactly the pixels [8,24) x [4,12), top row first.
  EXPECT_TRUE(Near(Pixel(8, 4), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(Pixel(23, 11), {255, 128, 0, 255}));
  // These four probes each sit one pixel past a different edge (left, top, right, bottom) and must
  // keep the clear colour.
  EXPECT_TRUE(Near(Pixel(7, 4), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(8, 3), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(24, 11), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(8, 12), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST(ReferenceDeviceTest, DrawsLikeTheHardwareDevice) {
  OffscreenDevice ref = CreateOffscreenDevice(OffscreenParams(16, 16), D3DDEVTYPE_REF);
  ASSERT_EQ(ref.result, D3D_OK);
  ComPtr<IDirect3D8> d3d = std::move(ref.d3d);
  ComPtr<IDirect3DDevice8> dev = std::move(ref.device);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff204060, 1.0f, 0),
            D3D_OK);
  ComPtr<IDirect3DSurface8> bb;
  dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, bb.out());
  EXPECT_TRUE(Near(PixelOf(bb, 5, 5), {0x20, 0x40, 0x60, 0xff}));
  bb.reset();
  EXPECT_EQ(dev.reset(), 0u);
  EXPECT_EQ(d3d.reset(), 0u);
}

TEST(MultisampleTest, EdgesOfAMultisampledBackBufferAreBlended) {
  Direct3DResetSystemConfig();
  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  if (d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                      D3DMULTISAMPLE_4_SAMPLES) != D3D_OK) {
    d3d.reset();
    GTEST_SKIP() << "no 4x multisampling here";
  }
  D3DPRESENT_PARAMETERS pp = OffscreenParams(32, 32);
  pp.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  ComPtr<IDirect3DDevice8> dev;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  // A depth surface of another multisample type does not fit the back buffer.
  ComPtr<IDirect3DSurface8> single, bb;
  ASSERT_EQ(dev->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, single.out()),
            D3D_OK);
  dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, bb.out());
  EXPECT_EQ(dev->SetRenderTarget(bb, single), D3DERR_INVALIDCALL);
  single.reset();
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
  // The long edge runs from (32, 0) to (0, 32) across the whole target, while the other two edges
  // lie along its border, so the partly covered pixels come from the diagonal.
  VertexRhwDiffuseTex tri[3] = {{0, 0, 0.5f, 1, 0xffffffff, 0, 0},
                                {32, 0, 0.5f, 1, 0xffffffff, 0, 0},
                                {0, 32, 0.5f, 1, 0xffffffff, 0, 0}};
  dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  dev->BeginScene();
  EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(VertexRhwDiffuseTex)), D3D_OK);
  dev->EndScene();
  D3DLOCKED_RECT lr;
  ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  int partial = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // White on black makes red, green and blue equal, so the first byte of a pixel is enough.
      // One to three covered samples out of four give about 64, 128 or 191, which pass the limits;
      // full or no coverage does not.
      int v = static_cast<const BYTE*>(lr.pBits)[y * lr.Pitch + x * 4];
      partial += (v > 10 && v < 245) ? 1 : 0;
    }
  int corner = static_cast<const BYTE*>(lr.pBits)[2 * lr.Pitch + 2 * 4];  // well inside
  bb->UnlockRect();
  EXPECT_GT(partial, 8);  // the diagonal edge is smoothed
  EXPECT_EQ(corner, 255);
  bb.reset();
  EXPECT_EQ(dev.reset(), 0u);
  EXPECT_EQ(d3d.reset(), 0u);
}
