// Small files whose headers announce pictures far larger than their data: each is refused
// before anything of the announced size is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/render_d3dx/allocation_tracker.h"
#include "render/d3dx/image/image_file.h"
#include "tests/render_d3dx/image_fixtures.h"
#include "tests/render_d3dx/image_test_support.h"

namespace {

using namespace pelagor::d3dx;
using fixtures::Bytes;

constexpr std::size_t kSmallAllocation = 1024 * 1024;
const fixtures::DdsLayout kHostileArgb{0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

Bytes Text(const std::string& header, std::size_t zeros) {
  Bytes b(header.begin(), header.end());
  b.resize(b.size() + zeros, 0);
  return b;
}

void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A real PNG whose header now says width x height (its checksum made to match).
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes png = fixtures::Png(4, 4, false, Bytes(48, 77));
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  PutBigEndian32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

// A real JPEG whose frame header now says width x height.
Bytes JpegClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes jpeg = fixtures::Jpeg(16, 16, 3, Bytes(16 * 16 * 3, 99));
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// A JPEG whose scan data stops part way, followed by a proper end marker.
Bytes JpegWithShortScan() {
  Bytes rgb;
  for (int i = 0; i < 64 * 64; ++i)
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i), 40});
  Bytes jpeg = fixtures::Jpeg(64, 64, 3, rgb);
  jpeg.resize(jpeg.size() * 2 / 3);
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return jpeg;
}

TEST(HostileImageTest, SmallFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
  const struct {
    const char* name;
    Bytes bytes;
    ImageError expected;
  } cases[] = {
      {"bmp", fixtures::Bmp(16384, 4096, 24, 0, {}, Bytes(4, 0)), ImageError::Truncated},
      {"bmp rle8 ending at once", fixtures::Bmp(16384, 4096, 8, 1, {0xFF}, {0, 1}),
       ImageError::Truncated},
      {"bmp rle8 without end", fixtures::Bmp(16384, 4096, 8, 1, {0xFF}, {255, 0, 255, 0}),
       ImageError::Truncated},
      {"bmp rle4", fixtures::Bmp(16384, 4096, 4, 2, {0xFF}, {0, 1}), ImageError::Truncated},
      {"png", PngClaiming(16384, 4096), ImageError::Truncated},
      {"jpeg", JpegClaiming(16384, 4096), ImageError::Truncated},
      {"tga", fixtures::Tga(2, 16384, 4096, 32, 8, Bytes(16, 7)), ImageError::Truncated},
      {"tga rle", fixtures::Tga(10, 16384, 4096, 32, 8, {0xFF, 1, 2, 3, 4}), ImageError::Truncated},
      {"dds", fixtures::Dds(16384, 4096, 1, kHostileArgb, 0, Bytes(64, 0)), ImageError::Truncated},
      {"ppm", Text("P6 16384 4096 255\n", 16), ImageError::Truncated},
  };
  for (const auto& c : cases) {
    CpuImage image;
    allocation_tracker::Start();
    const ImageError e = ReadImageFile(c.bytes, image);
    const std::size_t largest = allocation_tracker::Largest();
    EXPECT_EQ(e, c.expected) << c.name << ": " << ImageErrorText(e);
    EXPECT_LT(largest, kSmallAllocation) << c.name << " (" << c.bytes.size() << " bytes)";
  }
}

TEST(HostileImageTest, AJpegWhoseScanStopsShortIsRefused) {
  CpuImage image;
  EXPECT_EQ(ReadImageFile(JpegWithShortScan(), image), ImageError::Truncated);
}

// What the data can fill is still read: a run-length picture of a few lines, and a large
// picture whose runs really cover it.
TEST(HostileImageTest, RunLengthPicturesThatTheDataCanFillAreRead) {
  CpuImage image;
  // 64 x 64: one red run on the bottom line, then the end of the picture.
  const Bytes small = fixtures::Bmp(64, 64, 8, 1, {0xFF0000, 0x00FF00}, {64, 1, 0, 1});
  ASSERT_EQ(ReadImageFile(small, image), ImageError::Ok);
  EXPECT_EQ(PixelAt(image, 5, 63) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(PixelAt(image, 5, 0) & 0xFFFFFF, 0xFF0000u);  // skipped: palette entry 0

  // 4096 x 2048 in runs of 255 pixels (two bytes each) with a line end per row.
  Bytes runs;
  for (int y = 0; y < 2048; ++y) {
    for (int x = 0; x < 4096; x += 255)
      runs.insert(runs.end(), {static_cast<std::uint8_t>(std::min(255, 4096 - x)), 1});
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  ASSERT_EQ(ReadImageFile(fixtures::Bmp(4096, 2048, 8, 1, {0, 0x0000FF}, runs), image),
            ImageError::Ok);
  EXPECT_EQ(PixelAt(image, 4095, 1000) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
