/*
 * Expands 4x4 blocks into 32-bit pixels. DecodeDxtSurface walks the blocks in row order, decodes
 * each into a 16-entry scratch array and copies out the part that lies inside the surface. Outside
 * DXT1 a block is 8 bytes of alpha followed by 8 bytes of colour; the colour step must run first,
 * because the alpha steps only replace the top byte of colours already there. DXT2 and DXT4 share
 * the paths of DXT3 and DXT5, so colours come out as stored, with no division by alpha.
 */
#include "render/d3dx/image/dxt_decoder.h"

#include "render/d3dx/image/cpu_image.h"

namespace pelagor::d3dx {

namespace {

std::uint32_t Rgb565ToArgb(std::uint32_t v) {
  // Repeating the top bits in the low ones stretches each channel to the full range: 31 becomes
  // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
  const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
         ((b << 3) | (b >> 2));
}

std::uint32_t Mix(std::uint32_t c0, std::uint32_t c1, std::uint32_t w0, std::uint32_t w1) {
  const std::uint32_t sum = w0 + w1;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
    // Adding half the sum rounds to nearest: 255 and 0 weighted 2 to 1 give (510 + 1) / 3 = 170.
    out |= ((a * w0 + b * w1 + sum / 2) / sum) << shift;
  }
  return out;
}

// The colour half of a block: 16 colours, with 1-bit alpha when the block allows it.
void DecodeColorBlock(const std::uint8_t* p, bool allowTransparent, std::uint32_t colors[16]) {
  const std::uint32_t v0 = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
  const std::uint32_t v1 = static_cast<std::uint32_t>(p[2] | (p[3] << 8));
  std::uint32_t pal[4];
  pal[0] = Rgb565ToArgb(v0);
  pal[1] = Rgb565ToArgb(v1);
  // The order of the two raw endpoints selects the mode. In DXT1, v0 <= v1, equality included,
  // means three colours plus transparent black; the other formats carry their own alpha and keep
  // four colours.
  if (v0 > v1 || !allowTransparent) {
    pal[2] = Mix(pal[0], pal[1], 2, 1);
    pal[3] = Mix(pal[0], pal[1], 1, 2);
  } else {
    pal[2] = Mix(pal[0], pal[1], 1, 1);
    pal[3] = 0x00000000u;
  }
  const std::uint32_t bits =
      static_cast<std::uint32_t>(p[4]) | (static_cast<std::uint32_t>(p[5]) << 8) |
      (static_cast<std::uint32_t>(p[6]) << 16) | (static_cast<std::uint32_t>(p[7]) << 24);
  // Two bits per pixel, lowest first, running left to right and then down.
  for (int i = 0; i < 16; ++i) colors[i] = pal[(bits >> (2 * i)) & 3];
}

void ApplyExplicitAlpha(const std::uint8_t* p, std::uint32_t colors[16]) {
  for (int i = 0; i < 16; ++i) {
    // The low nibble comes first: pixel 5 is the high nibble of byte 2. A nibble of 8 widens to
    // 0x88.
    const std::uint32_t nibble = (p[i / 2] >> (4 * (i % 2))) & 15;
    colors[i] = (colors[i] & 0x00FFFFFFu) | (((nibble << 4) | nibble) << 24);
  }
}

void ApplyInterpolatedAlpha(const std::uint8_t* p, std::uint32_t colors[16]) {
  const std::uint32_t a0 = p[0], a1 = p[1];
  std::uint32_t pal[8];
  pal[0] = a0;
  pal[1] = a1;
  // Endpoint order again picks the mode: six steps between the ends, or four steps plus fixed 0
  // and 255. With a0 = 255 and a1 = 0, the first step is (6 * 255 + 3) / 7 = 219.
  if (a0 > a1) {
    for (std::uint32_t i = 1; i < 7; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (std::uint32_t i = 1; i < 5; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    pal[6] = 0;
    pal[7] = 255;
  }
  // The 3-bit indices cross byte boundaries (pixel 2 uses bits 6 to 8), so all 48 bits are joined
  // first.
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(p[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t a = pal[(bits >> (3 * i)) & 7];
    colors[i] = (colors[i] & 0x00FFFFFFu) | (a << 24);
  }
}

}  // namespace

bool DecodeDxtSurface(std::uint32_t format, const std::uint8_t* blocks, std::size_t size,
                      std::uint32_t width, std::uint32_t height, std::uint32_t* argb) {
  using namespace image_format;
  if (!IsCompressedFormat(format)) return false;
  const std::size_t blockBytes = FormatUnitBytes(format);
  const std::size_t bw = (static_cast<std::size_t>(width) + 3) / 4,
                    bh = (static_cast<std::size_t>(height) + 3) / 4;
  // Only the input size can be checked; argb must have room for width * height values.
  if (size < bw * bh * blockBytes) return false;
  std::uint32_t colors[16];
  for (std::size_t by = 0; by < bh; ++by) {
    for (std::size_t bx = 0; bx < bw; ++bx) {
      const std::uint8_t* block = blocks + (by * bw + bx) * blockBytes;
      if (format == DXT1) {
        DecodeColorBlock(block, true, colors);
      } else {
        DecodeColorBlock(block + 8, false, colors);
        if (format == DXT2 || format == DXT3)
          ApplyExplicitAlpha(block, colors);
        else
          ApplyInterpolatedAlpha(block, colors);
      }
      for (std::size_t py = 0; py < 4; ++py) {
        const std::size_t y = by * 4 + py;
        if (y >= height) break;
        for (std::size_t px = 0; px < 4; ++px) {
          const std::size_t x = bx * 4 + px;
          if (x >= width) break;
          argb[y * width + x] = colors[py * 4 + px];
        }
      }
    }
  }
  return true;
}

}  // namespace pelagor::d3dx
