// Each texture format the loaders create reads back as the colour its bytes hold.
#include "tests/render_device/device_fixture.h"

namespace {

// The texel bytes are in memory order, lowest address first, so an A8R8G8B8 texel is written blue,
// green, red, alpha and its expected colour appears reversed.
struct FormatCase {
  D3DFORMAT format;
  UINT size;                // edge in texels (4 for block formats)
  std::vector<BYTE> texel;  // one texel, or one 4x4 block, repeated over the texture
  Rgba expected;
};

// Splits a 16-bit value low byte first, as the packed formats and DXT colours are stored: 0xF81F
// becomes 0x1F, 0xF8.
std::vector<BYTE> Le16(unsigned v) {
  return {static_cast<BYTE>(v & 255), static_cast<BYTE>(v >> 8)};
}

// Joins byte runs in the order given. DXT3 and DXT5 need this order, since their 8 alpha bytes
// come before the 8 colour bytes of a block.
std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(DeviceTest, TextureFormatsReadTheirColours) {
  // DXT colour block: colour 0 red (5:6:5), colour 1 blue, every index 0.
  std::vector<BYTE> redBlock = Concat({Le16(0xF800), Le16(0x001F), {0, 0, 0, 0}});
  // Narrow channels widen to the full 8-bit range: 0x8F0F in A4R4G4B4 has alpha 8, which reads as
  // 0x88, and red and blue 15, which read as 255. Formats without alpha read as 255, while A8 has
  // no colour and reads as black.
  const FormatCase cases[] = {
      {D3DFMT_A8R8G8B8, 1, {0x30, 0x60, 0x90, 0x80}, {0x90, 0x60, 0x30, 0x80}},
      {D3DFMT_X8R8G8B8, 1, {0x30, 0x60, 0x90, 0x00}, {0x90, 0x60, 0x30, 255}},
      {D3DFMT_R8G8B8, 1, {0x30, 0x60, 0x90}, {0x90, 0x60, 0x30, 255}},
      {D3DFMT_R5G6B5, 1, Le16(0xF81F), {255, 0, 255, 255}},
      {D3DFMT_X1R5G5B5, 1, Le16(0x03E0), {0, 255, 0, 255}},
      {D3DFMT_A1R5G5B5, 1, Le16(0x7C00), {255, 0, 0, 0}},
      {D3DFMT_A4R4G4B4, 1, Le16(0x8F0F), {255, 0, 255, 0x88}},
      {D3DFMT_L8, 1, {0x40}, {0x40, 0x40, 0x40, 255}},
      {D3DFMT_A8, 1, {0x40}, {0, 0, 0, 0x40}},
      {D3DFMT_A8L8, 1, {0x40, 0x80}, {0x40, 0x40, 0x40, 0x80}},
      {D3DFMT_DXT1, 4, redBlock, {255, 0, 0, 255}},
      {D3DFMT_DXT3,
       4,
       Concat({{0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}, redBlock}),
       {255, 0, 0, 0x77}},
      {D3DFMT_DXT5, 4, Concat({{0x80, 0x00, 0, 0, 0, 0, 0, 0}, redBlock}), {255, 0, 0, 0x80}},
  };
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  // SELECTARG1 passes the texture through unmodulated, relying on the stage's default first
  // argument, so the pixel shows the sampled colour and alpha.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    ComPtr<IDirect3DTexture8> t;
    ASSERT_EQ(dev_->CreateTexture(c.size, c.size, 1, 0, c.format, D3DPOOL_MANAGED, t.out()),
              D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // A 4x4 DXT level is stored as one row holding one block, so stepping through four texel rows
    // would write past its end.
    UINT rows =
        c.size == 4 && c.texel.size() >= 8 ? 1 : c.size;  // block formats: one row of blocks
    for (UINT y = 0; y < rows; ++y)
      for (std::size_t x = 0; x * c.texel.size() < static_cast<std::size_t>(lr.Pitch); ++x)
        std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * c.texel.size(),
                    c.texel.data(), c.texel.size());
    ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    dev_->SetTexture(0, t);
    // Without this clear, a draw that did nothing could pass on the colour left by the previous
    // format.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    DrawRhwQuad(0, 0, 64, 64, 0xffffffff);
    dev_->EndScene();
    EXPECT_TRUE(Near(Pixel(32, 32), c.expected, 3));
    // A bound texture is referenced by the device, so it is unbound before the local reference is
    // dropped.
    dev_->SetTexture(0, nullptr);
    t.reset();
  }
}

TEST_F(DeviceTest, LockedRectanglesAddressTheRightTexels) {
  ComPtr<IDirect3DTexture8> t;
  ASSERT_EQ(dev_->CreateTexture(8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, t.out()), D3D_OK);
  D3DLOCKED_RECT lr;
  // Left 2, top 3, right 4, bottom 5: a 2x2 block of texels. The pitch still describes the whole
  // level, 8 texels of 2 bytes.
  RECT r = {2, 3, 4, 5};
  ASSERT_EQ(t->LockRect(0, &lr, &r, 0), D3D_OK);
  EXPECT_EQ(lr.Pitch, 16);
  reinterpret_cast<WORD*>(lr.pBits)[0] = 0xFFFF;  // texel (2, 3)
  t->UnlockRect(0);
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(reinterpret_cast<WORD*>(static_cast<BYTE*>(lr.pBits) + 3 * 16)[2], 0xFFFF);
  t->UnlockRect(0);
  // The right edge, 9, is past the 8-texel width. The refused lock must leave the level unlocked,
  // so the unlock after it fails too.
  RECT outside = {6, 6, 9, 7};
  EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, RenderTargetLocksReadAndWriteOnlyTheirRectangle) {
  ComPtr<IDirect3DSurface8> bb;
  ASSERT_EQ(dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, bb.out()), D3D_OK);
  // The far edges are exclusive: green fills columns 10 to 19 and rows 5 to 8 on the red target.
  const D3DRECT green = {10, 5, 20, 9};
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0);
  dev_->Clear(1, &green, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0);
  struct Case {
    RECT rect;
    int x, y;  // a pixel of the surface inside the rectangle
    D3DCOLOR expected;
  };
  // The first four cases probe one rectangle on both sides of the green area's edges; (11, 8) is
  // in its last row and (11, 9) just below it. The single-pixel locks take the green area's last
  // pixel and the far corner of the target.
  const Case cases[] = {
      {{8, 4, 12, 10}, 8, 4, 0xffff0000},  {{8, 4, 12, 10}, 10, 5, 0xff00ff00},
      {{8, 4, 12, 10}, 11, 8, 0xff00ff00}, {{8, 4, 12, 10}, 11, 9, 0xffff0000},
      {{19, 8, 20, 9}, 19, 8, 0xff00ff00}, {{63, 63, 64, 64}, 63, 63, 0xffff0000},
      {{0, 0, 64, 64}, 15, 6, 0xff00ff00},
  };
  for (const Case& c : cases) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(bb->LockRect(&lr, &c.rect, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(lr.Pitch, static_cast<int>(kWidth * 4));  // the surface's own pitch
    D3DCOLOR got;
    // The locked pointer addresses the rectangle's top-left pixel, so surface coordinates are made
    // relative to it: (11, 8) in the rectangle starting at (8, 4) lies 4 rows and 12 bytes in.
    std::memcpy(&got,
                static_cast<const BYTE*>(lr.pBits) + (c.y - c.rect.top) * lr.Pitch +
                    (c.x - c.rect.left) * 4,
                4);
    EXPECT_EQ(got, c.expected) << "pixel " << c.x << "," << c.y;
    EXPECT_EQ(bb->UnlockRect(), D3D_OK);
  }
  // A written lock puts back its rectangle and nothing else.
  RECT blue = {30, 40, 33, 42};
  D3DLOCKED_RECT lr;
  ASSERT_EQ(bb->LockRect(&lr, &blue, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const D3DCOLOR b = 0xff0000ff;
      std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &b, 4);
    }
  ASSERT_EQ(bb->UnlockRect(), D3D_OK);
  // Two opposite corners of the 3x2 rectangle must be blue, its left, right and lower neighbours
  // still red, and the distant green area unchanged.
  EXPECT_TRUE(Near(Pixel(30, 40), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(32, 41), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(29, 40), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(33, 41), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(30, 42), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(15, 6), {0, 255, 0, 255}));
}

}  // namespace
