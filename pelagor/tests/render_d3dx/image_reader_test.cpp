/*
 * Feeds in-memory picture files to ReadImageFile and checks the error code, the chosen surface
 * format, the file type and single pixels. PixelAt yields colours as 0xAARRGGBB with row 0 at the
 * top, whatever order the file stores, and formats without alpha read as opaque. The tests for
 * each file type go through ReadOk, which expects success and hands back the image. The last two
 * tests go through ReadError and look only at the code, for files cut short and for headers that
 * do not fit their data or the reader's limits.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/d3dx/image/image_file.h"
#include "tests/render_d3dx/image_fixtures.h"
#include "tests/render_d3dx/image_test_support.h"

namespace {

using namespace pelagor::d3dx;
using fixtures::Bytes;

// Uses EXPECT because the fatal ASSERT macros work only in functions returning void. After a
// failed read the test therefore carries on with whatever the image holds.
CpuImage ReadOk(const Bytes& bytes) {
  CpuImage img;
  const ImageError e = ReadImageFile(bytes, img);
  EXPECT_EQ(e, ImageError::Ok) << ImageErrorText(e);
  return img;
}

// Starts from a fresh image on each call and drops it, so no result can lean on an earlier read.
ImageError ReadError(const Bytes& bytes) {
  CpuImage img;
  return ReadImageFile(bytes, img);
}

// 3 x 2, 24 bits, bottom row first with rows padded to 12 bytes.
Bytes bmp24() {
  // Pixels are stored blue, green, red, so 0, 0, 255 is red. Three pixels take 9 bytes, and 3 more
  // pad the row to a multiple of 4.
  const Bytes rows = {0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0,   // bottom: red green blue
                      255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0};  // top: white black grey
  return fixtures::Bmp(3, 2, 24, 0, {}, rows);
}

TEST(BmpReaderTest, TwentyFourBitsBottomUpWithPadding) {
  const CpuImage img = ReadOk(bmp24());
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(img.fileType, ImageFileType::Bmp);
  ASSERT_EQ(img.width, 3u);
  ASSERT_EQ(img.height, 2u);
  // White is the first pixel of the second stored row, which shows that the rows were flipped.
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(img, 2, 0), 0xFF808080u);
  EXPECT_EQ(PixelAt(img, 0, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 1), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(img, 2, 1), 0xFF0000FFu);
}

TEST(BmpReaderTest, PalettedPlainAndRunLengthCoded) {
  // 8 bits, top-down (negative height), indices into a 2-colour palette.
  const Bytes rows8 = {0, 1, 0, 0, 1, 1, 0, 0};
  // Two index bytes per row are padded to four, so the second row starts at byte 4 of rows8. Its
  // index 1 selects the blue entry seen at (0, 1).
  CpuImage img = ReadOk(fixtures::Bmp(2, -2, 8, 0, {0x00FF0000, 0x000000FF}, rows8));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(img, 0, 1), 0xFF0000FFu);
  // 1 bit: 8 pixels in one byte, most significant first.
  img = ReadOk(fixtures::Bmp(8, 1, 1, 0, {0x000000, 0xFFFFFF}, {0xA5, 0, 0, 0}));
  // 0xA5 is 10100101 in binary: pixels 0 and 7 have their bit set and are white, pixel 1 is clear
  // and black.
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF000000u);
  EXPECT_EQ(PixelAt(img, 7, 0), 0xFFFFFFFFu);
  // RLE8, 4 x 2: bottom row a run of 4 x index 1; top row absolute 0,1,1,0; end.
  const Bytes rle8 = {4, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1};
  img = ReadOk(fixtures::Bmp(4, 2, 8, 1, {0x000000, 0x00FF00}, rle8));
  // The first coded row lands at y = 1, as run-length data also runs from the bottom up. The pair
  // 0, 0 ends that row, 0, 4 announces four literal indices, and 0, 1 ends the picture.
  EXPECT_EQ(PixelAt(img, 0, 1), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(img, 3, 1), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF000000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF00FF00u);
  // RLE4, 4 x 1: a run of 3 alternating 1 and 2, then the end of the picture.
  const Bytes rle4 = {3, 0x12, 0, 1};
  img = ReadOk(fixtures::Bmp(4, 1, 4, 2, {0x000000, 0xFF0000, 0x0000FF}, rle4));
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(img, 2, 0), 0xFFFF0000u);
  // The run covers three pixels only, so the fourth keeps index 0, the black entry.
  EXPECT_EQ(PixelAt(img, 3, 0), 0xFF000000u);
}

TEST(BmpReaderTest, SixteenAndThirtyTwoBitLayouts) {
  // Plain 16 bits are 5-5-5 and kept as stored.
  CpuImage img = ReadOk(fixtures::Bmp(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}));
  EXPECT_EQ(img.format, image_format::X1R5G5B5);
  // The stored word is 0x7C00: the five red bits are all set and widen to 0xFF.
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  // 5-6-5 bit fields keep that layout.
  img = ReadOk(fixtures::Bmp(2, 1, 16, 3, {}, {0xE0, 0x07, 0x1F, 0x00}, {0xF800, 0x07E0, 0x001F}));
  EXPECT_EQ(img.format, image_format::R5G6B5);
  // Looks at the raw surface: the low byte of 0x07E0 is still first, so the 16-bit pixels were
  // kept and not widened to 32 bits.
  EXPECT_EQ(img.Surface(0, 0).bytes[0], 0xE0);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF0000FFu);
  // 32 bits with an alpha mask in the larger header keep alpha.
  img = ReadOk(fixtures::Bmp(1, 1, 32, 3, {}, {0x30, 0x20, 0x10, 0x80},
                             {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}));
  EXPECT_EQ(img.format, image_format::A8R8G8B8);
  EXPECT_EQ(PixelAt(img, 0, 0), 0x80102030u);
  // Plain 32 bits have no alpha.
  img = ReadOk(fixtures::Bmp(1, 1, 32, 0, {}, {0x30, 0x20, 0x10, 0x80}));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  // The same four bytes gave alpha 0x80 above. Without masks the fourth byte is ignored and the
  // pixel is opaque.
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF102030u);
}

TEST(TgaReaderTest, FormatsOriginsAndRunLengthCoding) {
  // 32 bits, bottom-left origin: the first stored row is the bottom one.
  const Bytes px32 = {1, 2, 3, 4, 5, 6, 7, 8};
  CpuImage img = ReadOk(fixtures::Tga(2, 1, 2, 32, 8, px32));
  EXPECT_EQ(img.format, image_format::A8R8G8B8);
  EXPECT_EQ(img.fileType, ImageFileType::Tga);
  // Bytes 1, 2, 3, 4 are blue, green, red, alpha, hence 0x04030201. They are stored first and
  // belong to the bottom row, y = 1.
  EXPECT_EQ(PixelAt(img, 0, 1), 0x04030201u);
  EXPECT_EQ(PixelAt(img, 0, 0), 0x08070605u);
  // Top-left origin, right to left.
  img = ReadOk(fixtures::Tga(2, 2, 1, 32, 0x38, px32));
  // Descriptor 0x38 combines 8 alpha bits with the top-origin bit 0x20 and the right-to-left bit
  // 0x10, so the first stored pixel ends up at x = 1.
  EXPECT_EQ(PixelAt(img, 1, 0), 0x04030201u);
  // 24 bits, run-length coded: a run of 3 then one raw pixel, 2 x 2.
  const Bytes rle = {0x82, 10, 20, 30, 0x00, 40, 50, 60};
  img = ReadOk(fixtures::Tga(10, 2, 2, 24, 0x20, rle));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF1E140Au);
  // A packet byte of 0x82 means a run of (0x82 & 0x7F) + 1 = 3 pixels. The run fills row 0 and
  // goes on into row 1, so packets must be allowed to cross a row end.
  EXPECT_EQ(PixelAt(img, 0, 1), 0xFF1E140Au);
  EXPECT_EQ(PixelAt(img, 1, 1), 0xFF3C3228u);
  // 16 bits with an alpha bit counted: A1R5G5B5 as stored; without it X1R5G5B5.
  img = ReadOk(fixtures::Tga(2, 1, 1, 16, 1, {0x1F, 0x00}));
  EXPECT_EQ(img.format, image_format::A1R5G5B5);
  // The word 0x001F has its top bit clear, so alpha is 0 here. With descriptor 0 the same word
  // reads as opaque blue below.
  EXPECT_EQ(PixelAt(img, 0, 0), 0x000000FFu);
  img = ReadOk(fixtures::Tga(2, 1, 1, 16, 0, {0x1F, 0x00}));
  EXPECT_EQ(img.format, image_format::X1R5G5B5);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF0000FFu);
  // Grey and colour-mapped.
  img = ReadOk(fixtures::Tga(3, 1, 1, 8, 0, {0x40}));
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF404040u);
  // The map has two 24-bit entries in blue, green, red order: red, then green. Indices 1, 0
  // therefore give green followed by red.
  img = ReadOk(fixtures::Tga(1, 2, 1, 8, 0, {1, 0}, {0, 0, 255, 0, 255, 0}, 24, 2));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFFFF0000u);
}

TEST(PpmReaderTest, BinaryTextGreyAndWideSamples) {
  const std::string p6 = "P6\n# a comment\n2 1\n255\n";
  Bytes b(p6.begin(), p6.end());
  b.insert(b.end(), {255, 0, 0, 0, 0, 255});
  CpuImage img = ReadOk(b);
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(img.fileType, ImageFileType::Ppm);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF0000FFu);
  // Samples are scaled from the file's maximum to 255: with a maximum of 15, 15 becomes 255 and 5
  // becomes 5 * 255 / 15 = 85, or 0x55. The comment between two samples has to be skipped.
  const std::string p3 = "P3 1 1 15 15 0 # end\n 5";
  img = ReadOk(Bytes(p3.begin(), p3.end()));
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0055u);
  // A maximum above 255 means two bytes per sample, high byte first. 0x8000 of 65535 comes to
  // about 127.5 on the 8-bit scale, and 0x80 is expected.
  const std::string p5 = "P5 1 1 65535\n";
  b.assign(p5.begin(), p5.end());
  b.insert(b.end(), {0x80, 0x00});
  img = ReadOk(b);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFF808080u);
}

const fixtures::DdsLayout kDxt1{MakeFourCC('D', 'X', 'T', '1')};
const fixtures::DdsLayout kDxt5{MakeFourCC('D', 'X', 'T', '5')};
// A fourCC of 0 makes fixtures::Dds describe the format by bit count and masks instead.
const fixtures::DdsLayout kArgb{0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};

TEST(DdsReaderTest, BlockFormatsDecodeToTheirPalettes) {
  // Red and blue end points, the first four texels use indices 0, 1, 2, 3.
  const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
  CpuImage img = ReadOk(fixtures::Dds(4, 4, 1, kDxt1, 0, block));
  EXPECT_EQ(img.format, image_format::DXT1);
  // The end points are the 5-6-5 words 0xF800 and 0x001F. As the first is larger, the block has
  // four colours. 0xE4 is 11 10 01 00 in binary, read from the low bits up.
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF0000FFu);
  // Index 2 is two thirds red and one third blue: 255 * 2 / 3 = 170 (0xAA) and 85 (0x55). Index 3
  // swaps the shares.
  EXPECT_EQ(PixelAt(img, 2, 0), 0xFFAA0055u);
  EXPECT_EQ(PixelAt(img, 3, 0), 0xFF5500AAu);
  // End points in the other order: three colours and transparent black.
  const Bytes transparent = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
  img = ReadOk(fixtures::Dds(4, 4, 1, kDxt1, 0, transparent));
  // With the smaller end point first, index 2 is the plain average of the two, 127.5 rounded up to
  // 0x80.
  EXPECT_EQ(PixelAt(img, 2, 0), 0xFF800080u);
  EXPECT_EQ(PixelAt(img, 3, 0), 0x00000000u);
  // Interpolated alpha: 255, 0, then 6/7 of the way to 255.
  const Bytes dxt5 = {255, 0, 0x88, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  img = ReadOk(fixtures::Dds(2, 2, 1, kDxt5, 0, dxt5));  // a partial block
  // A 2 x 2 picture still occupies a whole 16-byte block, but only its own texels count towards
  // the size.
  EXPECT_EQ(img.width, 2u);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(img, 1, 0), 0x00FFFFFFu);
  // This is texel 4 of the block, not texel 2, since blocks are four texels wide. Its 3-bit alpha
  // index is 0, which selects the end point 255.
  EXPECT_EQ(PixelAt(img, 0, 1) >> 24, 0xFFu);
}

TEST(DdsReaderTest, MipChainsAndCubeMaps) {
  Bytes body;
  // Three levels need 16 + 4 + 1 = 21 texels. Each one carries its own position, so level 1 must
  // start at 16 (0x10) and level 2 at 20 (0x14).
  for (std::uint32_t i = 0; i < 4 * 4 + 2 * 2 + 1; ++i) fixtures::Put32(body, 0x80000000u | i);
  CpuImage img = ReadOk(fixtures::Dds(4, 4, 3, kArgb, 0, body));
  EXPECT_EQ(img.format, image_format::A8R8G8B8);
  ASSERT_EQ(img.levels, 3u);
  EXPECT_EQ(img.Surface(0, 1).width, 2u);
  EXPECT_EQ(PixelAt(img, 0, 0, 1), 0x80000010u);
  EXPECT_EQ(PixelAt(img, 0, 0, 2), 0x80000014u);
  Bytes faces;
  // One texel per face, numbered by face, so a wrong face order or offset would show. The value
  // 0xFE00 passed below is the cube bit 0x200 plus the six face bits.
  for (std::uint32_t f = 0; f < 6; ++f) fixtures::Put32(faces, 0xFF000000u | f);
  img = ReadOk(fixtures::Dds(1, 1, 1, kArgb, 0xFE00, faces));
  ASSERT_EQ(img.faces, 6u);
  EXPECT_EQ(PixelAt(img, 0, 0, 0, 5), 0xFF000005u);
  // 16-bit layouts stay as stored.
  img = ReadOk(fixtures::Dds(1, 1, 1, {0, 16, 0xF00, 0xF0, 0xF, 0xF000}, 0, {0x34, 0x12}));
  EXPECT_EQ(img.format, image_format::A4R4G4B4);
  // The stored word is 0x1234. Each 4-bit channel widens by repeating its digit: alpha 1 becomes
  // 0x11, red 2 becomes 0x22, and so on.
  EXPECT_EQ(PixelAt(img, 0, 0), 0x11223344u);
}

TEST(PngReaderTest, AlphaDecidesTheFormat) {
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  CpuImage img = ReadOk(fixtures::Png(2, 2, true, rgba));
  EXPECT_EQ(img.format, image_format::A8R8G8B8);
  EXPECT_EQ(img.fileType, ImageFileType::Png);
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 1, 0), 0x8000FF00u);
  // Fully transparent, yet the blue survives: colours are not multiplied by alpha.
  EXPECT_EQ(PixelAt(img, 0, 1), 0x000000FFu);
  EXPECT_EQ(PixelAt(img, 1, 1), 0x280A141Eu);
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  img = ReadOk(fixtures::Png(2, 1, false, rgb));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(PixelAt(img, 1, 0), 0xFF040506u);
}

TEST(JpegReaderTest, ColourAndGreyPictures) {
  Bytes rgb;
  for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
  CpuImage img = ReadOk(fixtures::Jpeg(16, 8, 3, rgb));
  EXPECT_EQ(img.format, image_format::X8R8G8B8);
  EXPECT_EQ(img.fileType, ImageFileType::Jpg);
  ASSERT_EQ(img.width, 16u);
  // JPEG is lossy, so a flat colour is used and the channels are compared with a small tolerance.
  // Only the alpha must be exact.
  const std::uint32_t c = PixelAt(img, 7, 3);
  EXPECT_EQ(c >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 200, 4);
  EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 100, 4);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 50, 4);
  const Bytes grey(8 * 8, 90);
  img = ReadOk(fixtures::Jpeg(8, 8, 1, grey));
  const std::uint32_t g = PixelAt(img, 4, 4);
  EXPECT_NEAR(static_cast<int>(g & 0xFF), 90, 3);
  // Red and blue must match exactly, whatever the coding loss, because both come from the one grey
  // sample.
  EXPECT_EQ((g >> 16) & 0xFF, g & 0xFF);
}

// Reads each sample file at every length from 0 up to one byte less than the whole. The bodies
// hold just what their headers need, so losing even the last byte has to be noticed.
TEST(ImageReaderTest, EveryShortenedFileIsRefused) {
  Bytes rgb;
  for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 60, 90});
  Bytes argb;
  for (std::uint32_t i = 0; i < 16 + 4 + 1; ++i) fixtures::Put32(argb, i);
  // The final newline is left out of the sample file below, since the text is complete without it.
  // The last sample has a single digit, so cutting it removes the sample; a longer number would
  // merely become a smaller valid one.
  const std::string p3 = "P3 2 1 255 1 2 3 4 5 6\n";
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"bmp", bmp24()},
      {"bmp rle", fixtures::Bmp(4, 2, 8, 1, {0, 0xFF00}, {4, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1})},
      {"tga", fixtures::Tga(2, 2, 2, 32, 8, Bytes(16, 7))},
      {"tga rle", fixtures::Tga(10, 2, 2, 24, 0, {0x82, 10, 20, 30, 0x00, 40, 50, 60})},
      {"ppm", Bytes(p3.begin(), p3.end() - 1)},
      {"dds", fixtures::Dds(4, 4, 3, kArgb, 0, argb)},
      {"dds cube", fixtures::Dds(4, 4, 1, kDxt1, 0xFE00, Bytes(48, 0))},
      {"png", fixtures::Png(16, 16, false, rgb)},
      {"jpeg", fixtures::Jpeg(16, 16, 3, rgb)},
  };
  for (const auto& [name, bytes] : files) {
    // The whole file must be accepted first. Otherwise the cuts could be refused for a reason
    // unrelated to their length.
    ASSERT_EQ(ReadError(bytes), ImageError::Ok) << name;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_NE(ReadError(cut), ImageError::Ok) << name << " cut to " << n << " bytes";
    }
  }
}

TEST(ImageReaderTest, LyingAndAbsurdHeadersAreRefusedWithTheirCodes) {
  // The 64-byte body holds eight DXT1 blocks, more than a 4 x 4 picture needs, so the refusals of
  // that size below come from the header fields alone.
  auto dds4 = [](std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t caps2) {
    return fixtures::Dds(w, h, mips, kDxt1, caps2, Bytes(64, 0));
  };
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  Bytes badOffset = bmp24();
  // Byte 10 is the low byte of the data offset, after the 2-byte signature and two 4-byte fields.
  // It changes 54 to 255, while the file has only 54 + 24 = 78 bytes.
  badOffset[10] = 0xFF;  // pixel data said to start past the end
  // The expected codes also fix which check comes first. A run-length Targa of 65535 x 65535 is
  // TooLarge although its data is short as well, while 4000 x 4000 is within the limits and so
  // Truncated. In the run past the end, 0x85 asks for 6 pixels where the picture has 2, which is
  // Corrupt. A 4 x 4 surface has at most 3 mip levels, so 20 is a BadHeader.
  const struct {
    const char* name;
    Bytes bytes;
    ImageError expected;
  } cases[] = {
      {"bmp width 100000", fixtures::Bmp(100000, 1, 24, 0, {}, Bytes(12, 0)), ImageError::TooLarge},
      {"bmp 20000 x 20000", fixtures::Bmp(16000, 16000, 8, 0, {}, Bytes(12, 0)),
       ImageError::TooLarge},
      {"bmp more rows than data", fixtures::Bmp(1000, 1000, 24, 0, {}, Bytes(12, 0)),
       ImageError::Truncated},
      {"bmp width 0", fixtures::Bmp(0, 1, 24, 0, {}, Bytes(12, 0)), ImageError::BadHeader},
      {"bmp negative width", fixtures::Bmp(-4, 1, 24, 0, {}, Bytes(12, 0)), ImageError::BadHeader},
      {"bmp 7 bits", fixtures::Bmp(1, 1, 7, 0, {}, Bytes(12, 0)), ImageError::BadHeader},
      {"bmp rle on 24 bits", fixtures::Bmp(1, 1, 24, 1, {}, Bytes(12, 0)), ImageError::BadHeader},
      {"bmp unknown compression", fixtures::Bmp(1, 1, 24, 9, {}, Bytes(12, 0)),
       ImageError::Unsupported},
      {"bmp data offset", badOffset, ImageError::Truncated},
      {"bmp rle without end", fixtures::Bmp(4, 4, 8, 1, {0}, {4, 0, 0, 0}), ImageError::Truncated},
      // Targa has no signature: a header with 16-bit map indices is not taken for one.
      {"tga 16-bit map indices", fixtures::Tga(1, 1, 1, 16, 0, Bytes(2, 0)),
       ImageError::UnknownFileType},
      {"tga run past the end", fixtures::Tga(10, 2, 1, 24, 0, {0x85, 1, 2, 3}),
       ImageError::Corrupt},
      {"tga huge run-length", fixtures::Tga(10, 65535, 65535, 32, 0, {0xFF, 1, 2, 3, 4}),
       ImageError::TooLarge},
      {"tga big run-length, little data", fixtures::Tga(10, 4000, 4000, 32, 0, {0xFF, 1, 2, 3, 4}),
       ImageError::Truncated},
      {"dds too large", dds4(100000, 4, 1, 0), ImageError::TooLarge},
      {"dds zero width", dds4(0, 4, 1, 0), ImageError::BadHeader},
      {"dds more mips than the chain", dds4(4, 4, 20, 0), ImageError::BadHeader},
      {"dds partial cube", dds4(4, 4, 1, 0x200 | 0x400), ImageError::Unsupported},
      {"dds cube not square", dds4(8, 4, 1, 0xFE00), ImageError::Unsupported},
      {"dds volume", dds4(4, 4, 1, 0x200000), ImageError::Unsupported},
      {"dds unknown fourcc",
       fixtures::Dds(4, 4, 1, {MakeFourCC('A', 'T', 'I', '1')}, 0, Bytes(64, 0)),
       ImageError::Unsupported},
      {"dds huge body claimed", fixtures::Dds(16384, 4096, 1, kArgb, 0, Bytes(64, 0)),
       ImageError::Truncated},
      {"ppm sample above max", text("P2 1 1 10 11"), ImageError::Corrupt},
      {"ppm max 0", text("P6 1 1 0 \x01\x02\x03"), ImageError::BadHeader},
      {"ppm huge", text("P6 99999 99999 255 "), ImageError::TooLarge},
      {"ppm bitmap kind", text("P4 1 1 \x01"), ImageError::Unsupported},
      {"ppm letters", text("P6 a b 255 "), ImageError::BadHeader},
      {"nothing known", text("hello, world"), ImageError::UnknownFileType},
      {"empty", Bytes(), ImageError::UnknownFileType},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadError(c.bytes), c.expected) << c.name;
  // A PNG and a JPEG whose headers claim pictures beyond the limits.
  Bytes png = fixtures::Png(1, 1, false, {1, 2, 3});
  // The big-endian width follows the 8-byte signature and the chunk's length and type, at bytes 16
  // to 19. These writes turn 00 00 00 01 into 00 01 00 01. Just a refusal is asked for, as the
  // size limit and the checksum could each cause it.
  png[16] = 0x00;
  png[17] = 0x01;  // width 65536 + 1 (the chunk's CRC no longer matches either)
  EXPECT_NE(ReadError(png), ImageError::Ok);
  Bytes noise = fixtures::Jpeg(8, 8, 1, Bytes(64, 0));
  // The first 200 bytes stay, so the data is still recognised as a JPEG, and so do the last two,
  // the end marker. The filler depends only on the position, which makes a failure repeatable.
  for (std::size_t i = 200; i < noise.size() - 2; ++i) noise[i] = static_cast<std::uint8_t>(i * 37);
  CpuImage img;
  ReadImageFile(noise, img);  // any result, but no crash and no reading outside
}

}  // namespace
