#include <gtest/gtest.h>

#include "render/d3dx/d3dx_texture_constants.h"
#include "tests/render_d3dx/image_test_support.h"
#include "render/d3dx/image/pixel_convert.h"
#include "render/d3dx/image/texture_image.h"

namespace {

using namespace pelagor::d3dx;

CpuImage ArgbImage(std::uint32_t w, std::uint32_t h, const std::vector<std::uint32_t>& pixels,
                   std::uint32_t format = image_format::A8R8G8B8) {
  CpuImage img;
  img.format = format;
  img.width = w;
  img.height = h;
  ImageSurface s;
  SurfaceFromArgb(format, pixels.data(), w, h, s);
  img.surfaces.push_back(std::move(s));
  return img;
}

CpuImage prepare(const CpuImage& src, const TextureImageRequest& request) {
  CpuImage out;
  EXPECT_EQ(PrepareTextureImage(src, request, out), ImageError::Ok);
  return out;
}

TEST(TextureImageTest, DefaultSizeRoundsUpToPowersOfTwoWithAFullChain) {
  const CpuImage src = ArgbImage(3, 5, std::vector<std::uint32_t>(15, 0xFF336699u));
  const CpuImage out = prepare(src, {});
  EXPECT_EQ(out.width, 4u);
  EXPECT_EQ(out.height, 8u);
  ASSERT_EQ(out.levels, 4u);  // 4x8, 2x4, 1x2, 1x1
  EXPECT_EQ(out.Surface(0, 1).width, 2u);
  EXPECT_EQ(out.Surface(0, 3).width, 1u);
  EXPECT_EQ(out.Surface(0, 3).height, 1u);
  // A flat picture stays flat through every filter and level.
  for (std::uint32_t l = 0; l < out.levels; ++l) EXPECT_EQ(PixelAt(out, 0, 0, l), 0xFF336699u) << l;
  EXPECT_EQ(PixelAt(out, 3, 7), 0xFF336699u);
  // Power-of-two sizes and explicit sizes and levels are kept; too many levels are cut.
  TextureImageRequest r;
  r.width = 16;
  r.height = 2;
  r.levels = 2;
  CpuImage sized = prepare(src, r);
  EXPECT_EQ(sized.width, 16u);
  EXPECT_EQ(sized.levels, 2u);
  r.levels = 40;
  EXPECT_EQ(prepare(src, r).levels, 5u);
  // The device's largest size caps the default one.
  r = {};
  r.maxWidth = 2;
  r.maxHeight = 100;
  sized = prepare(src, r);
  EXPECT_EQ(sized.width, 2u);
  EXPECT_EQ(sized.height, 8u);
}

TEST(TextureImageTest, FiltersOfTheImageAndTheChain) {
  // A 2 x 2 checker of black and white.
  const std::vector<std::uint32_t> checker = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
  const CpuImage src = ArgbImage(2, 2, checker);
  CpuImage out = prepare(src, {});
  ASSERT_EQ(out.levels, 2u);
  EXPECT_EQ(PixelAt(out, 0, 0, 0), 0xFF000000u);  // same size: texels untouched
  EXPECT_EQ(PixelAt(out, 0, 0, 1), 0xFF808080u);  // box average
  // Point filter doubling: each texel repeats.
  TextureImageRequest r;
  r.width = 4;
  r.height = 4;
  r.levels = 1;
  r.filter = D3DX_FILTER_POINT;
  out = prepare(src, r);
  EXPECT_EQ(PixelAt(out, 1, 1), 0xFF000000u);
  EXPECT_EQ(PixelAt(out, 2, 1), 0xFFFFFFFFu);
  // No filter: the picture sits in the top-left corner, transparent black beyond.
  r.filter = D3DX_FILTER_NONE;
  out = prepare(src, r);
  EXPECT_EQ(PixelAt(out, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(out, 3, 3), 0x00000000u);
  // Linear filtering at the edge: wrapping mixes in the opposite side, mirroring does not.
  const CpuImage ramp = ArgbImage(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  r = {};
  r.width = 4;
  r.height = 1;
  r.levels = 1;
  r.filter = D3DX_FILTER_LINEAR;
  const std::uint32_t wrapped = PixelAt(prepare(ramp, r), 0, 0);
  r.filter = D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR;
  const std::uint32_t mirrored = PixelAt(prepare(ramp, r), 0, 0);
  EXPECT_EQ(mirrored, 0xFF000000u);
  EXPECT_EQ(wrapped, 0xFF404040u);
}

TEST(TextureImageTest, ColourKeyAndFormatConversion) {
  const std::vector<std::uint32_t> px = {0xFFFF00FFu, 0xFF123456u, 0xFFFF00FFu, 0xFFFFFFFFu};
  TextureImageRequest r;
  r.levels = 1;
  r.colorKey = 0xFFFF00FFu;
  CpuImage out = prepare(ArgbImage(2, 2, px), r);
  EXPECT_EQ(PixelAt(out, 0, 0), 0x00000000u);
  EXPECT_EQ(PixelAt(out, 1, 0), 0xFF123456u);
  // Keying an X8R8G8B8 picture leaves nothing transparent: the format has no alpha.
  out = prepare(ArgbImage(2, 2, px, image_format::X8R8G8B8), r);
  EXPECT_EQ(out.format, image_format::X8R8G8B8);
  EXPECT_EQ(PixelAt(out, 0, 0) >> 24, 0xFFu);
  // An asked format wins over the file's.
  r = {};
  r.levels = 1;
  r.format = image_format::R5G6B5;
  out = prepare(ArgbImage(2, 2, px), r);
  EXPECT_EQ(out.format, image_format::R5G6B5);
  EXPECT_EQ(out.Surface(0, 0).pitch, 4u);
  EXPECT_EQ(PixelAt(out, 1, 1), 0xFFFFFFFFu);
}

TEST(TextureImageTest, BlockDataIsKeptOnlyWhenNothingChangesIt) {
  CpuImage dxt;
  dxt.format = image_format::DXT1;
  dxt.width = 4;
  dxt.height = 4;
  ImageSurface s = MakeSurface(image_format::DXT1, 4, 4);
  s.bytes = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};  // solid red
  dxt.surfaces.push_back(s);
  TextureImageRequest r;
  r.keepCompressed = true;
  CpuImage out = prepare(dxt, r);
  EXPECT_EQ(out.format, image_format::DXT1);
  EXPECT_EQ(out.levels, 1u);  // no block encoder: only the file's own levels
  EXPECT_EQ(out.Surface(0, 0).bytes, s.bytes);
  r.keepCompressed = false;
  out = prepare(dxt, r);
  EXPECT_EQ(out.format, image_format::A8R8G8B8);
  EXPECT_EQ(out.levels, 3u);
  EXPECT_EQ(PixelAt(out, 0, 0, 2), 0xFFFF0000u);
  r.keepCompressed = true;
  r.width = 8;  // a new size needs decoding
  out = prepare(dxt, r);
  EXPECT_EQ(out.format, image_format::A8R8G8B8);
  EXPECT_EQ(out.width, 8u);
}

TEST(TextureImageTest, CubeFacesAreEachPreparedAndAbsurdSizesRefused) {
  CpuImage cube;
  cube.format = image_format::X8R8G8B8;
  cube.width = cube.height = 2;
  cube.faces = 6;
  for (std::uint32_t f = 0; f < 6; ++f) {
    std::vector<std::uint32_t> px(4, 0xFF000000u | f);
    ImageSurface s;
    SurfaceFromArgb(cube.format, px.data(), 2, 2, s);
    cube.surfaces.push_back(std::move(s));
  }
  const CpuImage out = prepare(cube, {});
  ASSERT_EQ(out.faces, 6u);
  ASSERT_EQ(out.levels, 2u);
  EXPECT_EQ(PixelAt(out, 0, 0, 1, 4), 0xFF000004u);
  TextureImageRequest r;
  r.width = 1u << 20;
  CpuImage big;
  EXPECT_EQ(PrepareTextureImage(cube, r, big), ImageError::TooLarge);
}

}  // namespace
