// Loaded textures drawn by the GL device: the texels reach the screen in place (top row
// first) whichever path the loader takes (kept blocks, decoded blocks, 16-bit, 32-bit).
#include <gtest/gtest.h>

#include <cstring>

#include "render/d3dx/d3dx_texture.h"
#include "tests/render_d3dx/image_fixtures.h"
#include "tests/support/offscreen_device.h"

namespace {

using fixtures::Bytes;

struct Rgb {
  int r, g, b;
};

// Gives each test its own 64 x 64 device. A test loads a texture, passes it to DrawTexture, which
// fills pixels_, and then probes it with pixel(); probing before a draw would read an empty
// vector.
class TextureDeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 64;

  void SetUp() override {
    OffscreenDevice d = CreateOffscreenDevice(OffscreenParams(kSize, kSize, false));
    ASSERT_EQ(d.result, D3D_OK);
    d3d_ = d.d3d;
    dev_ = d.device;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no device. A count of 0 shows
    // that the fixture held the last reference.
    if (dev_) {
      EXPECT_EQ(dev_.reset(), 0u);
    }
  }

  // Draws the texture over the whole target with point sampling and reads it back.
  void DrawTexture(IDirect3DTexture8* texture) {
    // The field order must match the vertex format set below: transformed position, diffuse
    // colour, one texture coordinate pair.
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR diffuse;
      float u, v;
    };
    const Vertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                            {kSize, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                            {0, kSize, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                            {kSize, kSize, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    // Black is none of the colours the tests expect, so an area the quad missed fails its check.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetTexture(0, texture);
    // Passes the texel through alone, leaving the diffuse colour out of the result.
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Point sampling keeps texels unblended: a 2 x 2 texture shows as four flat 32 x 32 squares.
    dev_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    dev_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    dev_->EndScene();
    // Unbinds the texture so that the device keeps no reference; the tests expect the count to
    // reach 0 when they release it.
    dev_->SetTexture(0, nullptr);
    ComPtr<IDirect3DSurface8> target;
    ASSERT_EQ(dev_->GetRenderTarget(target.out()), D3D_OK);
    pixels_ = ReadSurface(target);
    ASSERT_EQ(pixels_.size(), std::size_t{kSize} * kSize * 4);
  }

  Rgb pixel(UINT x, UINT y) const {
    // Rows are kSize pixels of 4 bytes with no gap, and each pixel is stored blue, green, red, so
    // the order is turned round.
    const BYTE* p = pixels_.data() + (y * kSize + x) * 4;
    return {p[2], p[1], p[0]};
  }

  ::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 2) const {
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
        std::abs(a.b - e.b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << a.r << "," << a.g << "," << a.b << " want "
                                         << e.r << "," << e.g << "," << e.b;
  }

  // A failed load is recorded but does not stop the test, so callers check for null before
  // drawing.
  ComPtr<IDirect3DTexture8> load(const Bytes& file) {
    ComPtr<IDirect3DTexture8> texture;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(dev_, file.data(), static_cast<UINT>(file.size()),
                                                texture.out()),
              D3D_OK);
    return texture;
  }

  // Members are destroyed in reverse order, so the device goes before the object it came from.
  ComPtr<IDirect3D8> d3d_;
  ComPtr<IDirect3DDevice8> dev_;
  std::vector<BYTE> pixels_;
};

TEST_F(TextureDeviceTest, QuadrantsOfA2x2PictureLandInPlace) {
  // Top row red, green; bottom row blue, white; as each file kind stores them.
  const Bytes png = fixtures::Png(
      2, 2, true, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  // BMP rows run bottom up in blue, green, red order, so blue and white come first. Each row of 6
  // bytes is padded to 8.
  const Bytes bmp =
      fixtures::Bmp(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  // The same bottom-up order in little-endian 5-6-5: 0x001F, 0xFFFF, then 0xF800, 0x07E0. Rows of
  // 4 bytes need no padding.
  const Bytes bmp565 = fixtures::Bmp(
      2, 2, 16, 3, {}, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}, {0xF800, 0x07E0, 0x001F});
  for (const Bytes* file : {&png, &bmp, &bmp565}) {
    ComPtr<IDirect3DTexture8> texture = load(*file);
    ASSERT_NE(texture, nullptr);
    DrawTexture(texture);
    // The probes sit at the centre of each 32-pixel quadrant, away from the edges.
    EXPECT_TRUE(near(pixel(16, 16), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(48, 16), {0, 255, 0}));
    EXPECT_TRUE(near(pixel(16, 48), {0, 0, 255}));
    EXPECT_TRUE(near(pixel(48, 48), {255, 255, 255}));
    EXPECT_EQ(texture.reset(), 0u);
  }
}

TEST_F(TextureDeviceTest, BlockCompressedFileDrawsItsColours) {
  // One 4 x 4 block: the top two rows red (index 0), the bottom two blue (index 1).
  const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
  // The block starts with its two end colours, 0xF800 and 0x001F, then one byte of 2-bit indices
  // per row; 0x55 is index 1 four times.
  const Bytes file = fixtures::Dds(4, 4, 1, {static_cast<std::uint32_t>(D3DFMT_DXT1)}, 0, block);
  ComPtr<IDirect3DTexture8> texture = load(file);
  ASSERT_NE(texture, nullptr);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  // The loader may keep the blocks or decode them; the picture must be the same either way.
  EXPECT_TRUE(desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_A8R8G8B8);
  DrawTexture(texture);
  // Each texel row covers 16 pixels, so y = 8 falls in the first row and y = 56 in the last.
  EXPECT_TRUE(near(pixel(32, 8), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(32, 56), {0, 0, 255}));
  EXPECT_EQ(texture.reset(), 0u);
}

}  // namespace
