/*
 * Builds two one-row pictures byte by byte, file headers included, and returns them as complete
 * file contents. The level functions decide the grey of each texel, and the Put helpers append the
 * header fields in the order the BMP and DDS formats lay down, so no field may be moved or left
 * out.
 */
#include "assets/toon_textures.h"

namespace pelagor::assets {

namespace {

// Low byte first, as both formats want: 0x1234 becomes 34 12. Put32 builds on this, low half
// first.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

}  // namespace

// Texels 0 to 21 are dark, 22 to 47 middle and 48 to 63 bright.
std::uint8_t ToonShadeLevel(int x) {
  if (x < 22) return 96;
  if (x < 48) return 176;
  return 255;
}

std::uint8_t ToonEdgeLevel(int x) { return x < 19 ? 0 : 255; }

std::vector<std::uint8_t> ToonShadeBmp() {
  // BMP rows are padded to 4 bytes; 64 * 3 = 192 needs no padding, so none is written.
  const std::uint32_t row = kToonTextureWidth * 3;  // a multiple of 4
  std::vector<std::uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // The size of the whole file: 14 + 40 + 192 = 246 bytes, with the pixels starting at 54.
  Put32(b, 14 + 40 + row);
  Put32(b, 0);
  Put32(b, 14 + 40);
  Put32(b, 40);
  Put32(b, kToonTextureWidth);
  Put32(b, 1);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // no compression
  Put32(b, row);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int x = 0; x < kToonTextureWidth; ++x)
    for (int c = 0; c < 3; ++c) b.push_back(ToonShadeLevel(x));
  return b;
}

std::vector<std::uint8_t> ToonEdgeDds() {
  std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
  // The header size leaves out the four letters before it, so the pixels start at byte 128.
  Put32(b, 124);
  Put32(b, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
  Put32(b, 1);
  Put32(b, kToonTextureWidth);
  Put32(b, kToonTextureWidth * 4);
  Put32(b, 0);
  Put32(b, 0);
  for (int i = 0; i < 11; ++i) Put32(b, 0);
  Put32(b, 32);
  Put32(b, 0x40 | 0x1);  // RGB with alpha
  Put32(b, 0);
  Put32(b, 32);
  Put32(b, 0x00ff0000);
  Put32(b, 0x0000ff00);
  Put32(b, 0x000000ff);
  Put32(b, 0xff000000);
  Put32(b, 0x1000);  // a texture
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  for (int x = 0; x < kToonTextureWidth; ++x) {
    const std::uint8_t v = ToonEdgeLevel(x);
    // Blue, green, red and then opaque alpha, which matches the masks above when read as a
    // little-endian value.
    b.push_back(v);
    b.push_back(v);
    b.push_back(v);
    b.push_back(255);
  }
  return b;
}

}  // namespace pelagor::assets
