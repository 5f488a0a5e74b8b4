/*
 * Converts whole surfaces to 32-bit values, with alpha in the top byte and blue in the lowest, and
 * back. SurfaceToArgb hands block-compressed formats to the DXT decoder and reads the others
 * through DecodePixel; SurfaceFromArgb allocates a surface and fills it through EncodePixel, with
 * no path for compressed targets. The 32-bit side is packed, width values to a row, while surface
 * rows are stepped by their pitch. ChannelMask and PixelMasks are a separate route for pixels
 * whose layout is only known at run time as bit masks.
 */
#include "render/d3dx/image/pixel_convert.h"

#include <bit>

#include "render/d3dx/image/dxt_decoder.h"

namespace pelagor::d3dx {

// A zero mask leaves early because countr_zero would give 32, and shifting a 32-bit value that far
// is undefined. 0x07E0 gives shift 5 and bits 6. Only the lowest unbroken run of ones is counted,
// so the scaling in Expand holds for contiguous masks.
ChannelMask::ChannelMask(std::uint32_t m) : mask(m) {
  if (m == 0) return;
  shift = static_cast<std::uint32_t>(std::countr_zero(m));
  bits = static_cast<std::uint32_t>(std::countr_one(m >> shift));
}

std::uint8_t ChannelMask::Expand(std::uint32_t pixel) const {
  if (bits == 0) return 0;
  const std::uint32_t v = (pixel & mask) >> shift;
  // Wide channels keep their top eight bits: 1023 in ten bits becomes 1023 >> 2 = 255.
  if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
  const std::uint32_t max = (1u << bits) - 1;
  // Adding max / 2 rounds to the nearest step: 16 in five bits gives (4080 + 15) / 31 = 132.
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

std::uint32_t PixelMasks::ToArgb(std::uint32_t pixel) const {
  // Expand returns 0 for an empty mask, which would read as transparent, so a missing alpha
  // channel is tested first.
  const std::uint32_t alpha = a.bits ? a.Expand(pixel) : 0xFFu;
  return (alpha << 24) | (static_cast<std::uint32_t>(r.Expand(pixel)) << 16) |
         (static_cast<std::uint32_t>(g.Expand(pixel)) << 8) | b.Expand(pixel);
}

namespace {

// Repeating the top bits at the bottom makes the range reach both ends: 31 becomes 248 | 7 = 255,
// and 0 stays 0.
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }
std::uint32_t Expand4(std::uint32_t v) { return (v << 4) | v; }

std::uint32_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

void Write16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t DecodePixel(std::uint32_t format, const std::uint8_t* p) {
  using namespace image_format;
  switch (format) {
    case A8R8G8B8:
      return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    case X8R8G8B8:
      return 0xFF000000u | static_cast<std::uint32_t>(p[0]) |
             (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    case R8G8B8:
      return 0xFF000000u | static_cast<std::uint32_t>(p[0]) |
             (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    case R5G6B5: {
      const std::uint32_t v = Read16(p);
      return 0xFF000000u | (Expand5(v >> 11) << 16) | (expand6((v >> 5) & 63) << 8) |
             Expand5(v & 31);
    }
    case X1R5G5B5:
    case A1R5G5B5: {
      const std::uint32_t v = Read16(p);
      // The || binds tighter than the ?:, so either condition gives full alpha.
      const std::uint32_t a = format == X1R5G5B5 || (v & 0x8000) ? 0xFFu : 0u;
      return (a << 24) | (Expand5((v >> 10) & 31) << 16) | (Expand5((v >> 5) & 31) << 8) |
             Expand5(v & 31);
    }
    case A4R4G4B4:
    case X4R4G4B4: {
      const std::uint32_t v = Read16(p);
      const std::uint32_t a = format == X4R4G4B4 ? 0xFFu : Expand4(v >> 12);
      return (a << 24) | (Expand4((v >> 8) & 15) << 16) | (Expand4((v >> 4) & 15) << 8) |
             Expand4(v & 15);
    }
    default:
      return 0;
  }
}

void EncodePixel(std::uint32_t format, std::uint32_t c, std::uint8_t* p) {
  using namespace image_format;
  // Narrow formats drop the low bits of each channel. This undoes the bit repetition in
  // DecodePixel exactly, so a 16-bit pixel that is decoded and encoded again keeps its colour
  // bits.
  const std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  switch (format) {
    case A8R8G8B8:
    case X8R8G8B8:
      p[0] = static_cast<std::uint8_t>(b);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(r);
      p[3] = static_cast<std::uint8_t>(format == X8R8G8B8 ? 0xFF : a);
      break;
    case R8G8B8:
      p[0] = static_cast<std::uint8_t>(b);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(r);
      break;
    case R5G6B5:
      Write16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      break;
    case X1R5G5B5:
    case A1R5G5B5: {
      // One alpha bit is left, so the cut is at half: 127 clears it and 128 sets it.
      const std::uint32_t top = format == X1R5G5B5 || a >= 128 ? 0x8000u : 0u;
      Write16(p, top | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      break;
    }
    case A4R4G4B4:
    case X4R4G4B4: {
      const std::uint32_t top = format == X4R4G4B4 ? 0xFu : (a >> 4);
      Write16(p, (top << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool SurfaceToArgb(std::uint32_t format, const ImageSurface& surface,
                   std::vector<std::uint32_t>& out) {
  // Sized before the checks, so a refused surface still leaves out with width * height zeros.
  out.assign(static_cast<std::size_t>(surface.width) * surface.height, 0);
  if (IsCompressedFormat(format))
    return DecodeDxtSurface(format, surface.bytes.data(), surface.bytes.size(), surface.width,
                            surface.height, out.data());
  const std::uint32_t unit = FormatUnitBytes(format);
  // Padding after each row is allowed, but pitch * height bytes must be present; the loops below
  // rely on this and check nothing themselves.
  if (unit == 0 || surface.pitch < static_cast<std::size_t>(unit) * surface.width ||
      surface.bytes.size() < surface.pitch * surface.height)
    return false;
  for (std::uint32_t y = 0; y < surface.height; ++y) {
    const std::uint8_t* row = surface.bytes.data() + surface.pitch * y;
    std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * surface.width;
    for (std::uint32_t x = 0; x < surface.width; ++x) dst[x] = DecodePixel(format, row + unit * x);
  }
  return true;
}

// argb must hold width * height values; there is no length to check it against. A refused format
// leaves out untouched.
bool SurfaceFromArgb(std::uint32_t format, const std::uint32_t* argb, std::uint32_t width,
                     std::uint32_t height, ImageSurface& out) {
  const std::uint32_t unit = FormatUnitBytes(format);
  if (unit == 0 || IsCompressedFormat(format)) return false;
  out = MakeSurface(format, width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = out.bytes.data() + out.pitch * y;
    const std::uint32_t* src = argb + static_cast<std::size_t>(y) * width;
    for (std::uint32_t x = 0; x < width; ++x) EncodePixel(format, src[x], row + unit * x);
  }
  return true;
}

}  // namespace pelagor::d3dx
