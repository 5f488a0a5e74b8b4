// The texture font and the device utilities on the real device, drawn into an
// off-screen frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "render/device/d3d8.h"
#include "tests/support/offscreen_device.h"
#include "tests/support/qt_test_application.h"
#include "render/framework/cursor_image.h"
#include "render/framework/texture_font.h"

namespace {

// Draws text into an off-screen target and judges it by counting lit pixels, then checks colour
// keys and cursor images on the same kind of device. The fixture makes a new device for each test;
// Draw clears, renders and reads back, and Lit counts within a rectangle. A font needs
// CreateDeviceResources before its glyph table is read, and the tests also call
// ResetDeviceResources before drawing. The application object is requested by a namespace-scope
// initialiser, ahead of the test bodies.
const auto* const kApp = AddQtTestApplication<QGuiApplication>();

constexpr UINT kWidth = 256, kHeight = 64;

class FontFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenDevice d = CreateOffscreenDevice(OffscreenParams(kWidth, kHeight, false));
    // A fatal failure here makes GoogleTest skip the test body, so tests may use dev_ without
    // checking it.
    ASSERT_EQ(d.result, D3D_OK);
    d3d_ = d.d3d;
    dev_ = d.device;
  }

  // Clears to black, draws through the font and reads the frame back.
  QImage Draw(CTextureFont& font, float x, float y, DWORD color, const char* text) {
    // Black everywhere means that a lit pixel can only come from the text.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    dev_->BeginScene();
    // EXPECT rather than ASSERT, since ASSERT cannot return from a function with a result, and
    // EndScene must still follow.
    EXPECT_EQ(font.DrawText(x, y, color, text), S_OK);
    dev_->EndScene();
    ComPtr<IDirect3DSurface8> target;
    EXPECT_EQ(dev_->GetRenderTarget(target.out()), D3D_OK);
    const std::vector<BYTE> pixels = ReadSurface(target);
    QImage frame(int(kWidth), int(kHeight), QImage::Format_ARGB32);
    // The size check keeps the copy within the buffer. Rows are packed at 256 * 4 = 1024 bytes and
    // go one by one to where QImage keeps each scan line.
    if (pixels.size() == std::size_t{kWidth} * kHeight * 4)
      for (UINT row = 0; row < kHeight; ++row)
        std::memcpy(frame.scanLine(int(row)), pixels.data() + std::size_t{row} * kWidth * 4,
                    kWidth * 4);
    return frame;
  }

  // Pixels brighter than half in the rectangle.
  static int Lit(const QImage& frame, int x0, int y0, int x1, int y1) {
    // The rectangle excludes its right and bottom edges and is clamped to the frame. Green alone
    // is tested, which serves both white text and the yellow used here, whose green is 0xdd = 221.
    int lit = 0;
    for (int y = std::max(0, y0); y < std::min(frame.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(frame.width(), x1); ++x)
        if (qGreen(frame.pixel(x, y)) > 128) ++lit;
    return lit;
  }

  // Members are destroyed in reverse order, so the device is released before the object that made
  // it.
  ComPtr<IDirect3D8> d3d_;
  ComPtr<IDirect3DDevice8> dev_;
};

TEST_F(FontFrame, TextureSizeFollowsTheHeight) {
  struct Case {
    // The heights sit on both sides of each step: 20 still fits 256 and 21 needs 512, 40 still
    // fits 512 and 41 needs 1024.
    int height, size;
  } cases[] = {{11, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}};
  for (const Case& c : cases) {
    CTextureFont font("Arial", c.height, 0);
    ASSERT_EQ(font.CreateDeviceResources(dev_), S_OK) << c.height;
    EXPECT_EQ(font.TextureWidth(), c.size);
    EXPECT_EQ(font.TextureHeight(), c.size);
    EXPECT_EQ(font.Scale(), 1.0f);
    // Glyphs follow each other with a pixel between them, or start the next row.
    const auto& a = font.Glyph('A');
    const auto& b = font.Glyph('B');
    // A glyph entry holds texture coordinates in the order left, top, right, bottom.
    EXPECT_LT(a[0], a[2]);
    EXPECT_TRUE(b[0] > a[2] || (b[0] == 0.0f && b[1] > a[3])) << c.height;
  }
}

TEST_F(FontFrame, DrawsAKnownStringIntoTheFrame) {
  CTextureFont font("Trebucher MS", 11, CTextureFont::kFlagBold);
  ASSERT_EQ(font.CreateDeviceResources(dev_), S_OK);
  ASSERT_EQ(font.ResetDeviceResources(), S_OK);
  const QImage frame = Draw(font, 10, 20, 0xffffdd00u, "FPS: 130.0 Pelagor");
  // The frame is saved for viewing only; without the variable it goes to the current directory,
  // and a failed save does not fail the test.
  const char* dir = std::getenv("TEST_BINARY_DIR");
  frame.save(QString::fromUtf8(dir ? dir : ".") + "/texture_font_frame.png");

  // Height 11 gives a 256-pixel texture, so multiplying by 256 turns coordinates into pixels: a
  // span of 0.0625 is 16 rows.
  const float line_height = (font.Glyph('F')[3] - font.Glyph('F')[1]) * 256;
  const int inside = Lit(frame, 10, 20, 250, 20 + int(line_height));
  EXPECT_GT(inside, 40);
  // These three checks leave one pixel of slack around the text: row 19, the row just below the
  // line and column 9 are not examined.
  EXPECT_EQ(Lit(frame, 0, 0, kWidth, 19), 0);  // nothing above the text
  EXPECT_EQ(Lit(frame, 0, 21 + int(line_height), kWidth, kHeight), 0);
  EXPECT_EQ(Lit(frame, 0, 0, 9, kHeight), 0);
  // The text takes the colour (yellow: red and green, no blue).
  bool colour_seen = false;
  for (int y = 20; y < 20 + int(line_height); ++y)
    for (int x = 10; x < 200; ++x) {
      const QRgb p = frame.pixel(x, y);
      // The colour asked for is red 255, green 221, blue 0. One pixel close to it is enough, as
      // glyph edges may be blended with the black.
      if (qRed(p) > 250 && qGreen(p) > 215 && qGreen(p) < 227 && qBlue(p) < 3) colour_seen = true;
    }
  EXPECT_TRUE(colour_seen);
}

TEST_F(FontFrame, LineFeedsAndCharactersOutsideTheTable) {
  CTextureFont font("Arial", 11, 0);
  ASSERT_EQ(font.CreateDeviceResources(dev_), S_OK);
  ASSERT_EQ(font.ResetDeviceResources(), S_OK);
  const int row = int((font.Glyph('A')[3] - font.Glyph('A')[1]) * 256);
  const int a_width = int((font.Glyph('A')[2] - font.Glyph('A')[0]) * 256);
  const QImage frame = Draw(font, 20, 4, 0xffffffffu, "A\nB");
  EXPECT_GT(Lit(frame, 19, 4, 20 + a_width, 4 + row), 0);            // A
  EXPECT_GT(Lit(frame, 19, 4 + row, 20 + a_width, 4 + 2 * row), 0);  // B under it
  EXPECT_EQ(Lit(frame, 21 + a_width, 0, kWidth, kHeight), 0);        // nothing beside A
  // Bytes above ASCII, delete and tab draw nothing, but they are skipped rather than refused: Draw
  // itself expects S_OK.
  EXPECT_EQ(Lit(Draw(font, 20, 4, 0xffffffffu, "\x80\xc3\xa9\x7f\t"), 0, 0, kWidth, kHeight), 0);
  font.Release();
  EXPECT_EQ(font.DrawText(0, 0, 0xffffffffu, "x"), E_FAIL);  // no device
}

TEST_F(FontFrame, ColourKeysAndTheDeviceCursor) {
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(dev_->CreateTexture(4, 1, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, texture.out()),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Four bits each of alpha, red, green and blue: 0xff0f is opaque magenta, 0xff00 opaque red and
  // 0x0f0f magenta with zero alpha.
  const std::uint16_t texels[4] = {0xff0f, 0xff00, 0x0f0f, 0xff0f};
  std::memcpy(locked.pBits, texels, sizeof texels);
  texture->UnlockRect(0);
  // The key's own alpha is zero, yet it matches the opaque texels: it is compared as 0xff0f, and
  // matches become 0.
  EXPECT_EQ(ApplyColorKey(texture, 0x00ff00ffu), S_OK);  // magenta
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const auto* after = static_cast<const std::uint16_t*>(locked.pBits);
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[1], 0xff00);
  EXPECT_EQ(after[2], 0x0f0f);  // another alpha is another colour
  EXPECT_EQ(after[3], 0);
  texture->UnlockRect(0);
  texture.reset();

  ComPtr<IDirect3DTexture8> plain;
  ASSERT_EQ(dev_->CreateTexture(2, 1, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, plain.out()), D3D_OK);
  ASSERT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3D_OK);
  std::memset(locked.pBits, 0, 4);
  plain->UnlockRect(0);
  // Both texels are black and would match the key, but this format has no alpha, so the call fails
  // and leaves them as they were.
  EXPECT_EQ(ApplyColorKey(plain, 0), E_FAIL);
  ASSERT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(static_cast<const std::uint16_t*>(locked.pBits)[0], 0);
  plain->UnlockRect(0);
  plain.reset();

  DWORD key = 0;
  ASSERT_TRUE(ConvertColorKey(D3DFMT_A1R5G5B5, 0x00ff0808u, &key));
  // Five bits a channel drop the low three, so 0xff becomes 31 and 0x08 becomes 1. The alpha bit
  // is set although the key has none, giving 0xfc21.
  EXPECT_EQ(key, 0x8000u | 0x1fu << 10 | 1u << 5 | 1u);

  EXPECT_EQ(SetDeviceCursor(dev_, StandardArrowCursor()), S_OK);
  CursorImage mono;
  mono.width = 2;
  mono.height = 4;  // AND half over XOR half
  // One entry a pixel, 2 * 4 = 8 in all, for a visible cursor of 2 by 2.
  mono.mask = {1, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(SetDeviceCursor(dev_, mono), S_OK);
  // Three entries cannot cover the stated 2 by 4, so the image must be refused.
  mono.mask.resize(3);
  EXPECT_EQ(SetDeviceCursor(dev_, mono), E_FAIL);
  EXPECT_EQ(SetDeviceCursor(nullptr, StandardArrowCursor()), E_FAIL);
}

}  // namespace
