// Windows bitmaps: core, info and extended headers; 1, 4, 8, 16, 24 and 32 bits per pixel;
// uncompressed, run-length coded (8 and 4 bits) and bit-field layouts.
// 16-bit pixels keep their layout when it is one of the device's 16-bit formats; everything
// else becomes X8R8G8B8, or A8R8G8B8 when bit fields name an alpha channel.
#include <array>
#include <cstdint>
#include <vector>

#include "render/d3dx/image/byte_reader.h"
#include "render/d3dx/image/image_readers.h"
#include "render/d3dx/image/pixel_convert.h"

namespace pelagor::d3dx {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// The header fields the decoder needs, filled by ReadHeader. The defaults matter: the 12-byte
// header sets only the sizes, the data offset and the depth, leaving the picture uncompressed,
// bottom-up and without masks.
struct BmpHeader {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  // Kept in 64 bits so that negating the lowest 32-bit height cannot overflow. The height is
  // non-negative after ReadHeader, but the width may still be negative.
  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // r, g, b, a
  // True only when the compression field asks for bit fields. Larger headers can fill masks
  // without it, and those masks must then be ignored.
  bool hasMasks = false;
  bool topDown = false;
};

// Run-length coded pictures above this many pixels must bring at least one byte of coded data
// for every kRleMaxPixelsPerByte pixels (a run of two bytes draws at most 255): a short stream
// is refused before the picture is allocated. Skips, line ends and the end-of-picture code
// may leave more of a picture blank than that only below this size.
constexpr std::uint64_t kRleFreePixels = 4u * 1024u * 1024u;
constexpr std::uint64_t kRleMaxPixelsPerByte = 255;

// Decodes the run-length coded indices of an 8- or 4-bit bitmap, bottom row first, into the
// X8R8G8B8 surface through the palette. Pixels the stream skips keep palette entry 0.
ImageError DecodeRle(ImageBytes data, bool four, std::uint32_t w, std::uint32_t h,
                     const std::array<std::uint32_t, 256>& palette, ImageSurface& s) {
  // Row 0 is the bottom of the picture, so it is stored last in the surface. The colour is written
  // lowest byte first: blue, green, red, alpha.
  auto store = [&](std::uint32_t px, std::uint32_t row, std::uint32_t argb) {
    std::uint8_t* p = s.bytes.data() + s.pitch * (h - 1 - row) + 4 * static_cast<std::size_t>(px);
    p[0] = static_cast<std::uint8_t>(argb);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb >> 16);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
  };
  // Fills the whole picture first, because line ends, skips and an early end code leave pixels the
  // loop never visits.
  for (std::uint32_t row = 0; row < h; ++row)
    for (std::uint32_t px = 0; px < w; ++px) store(px, row, palette[0]);
  ByteReader r(data);
  std::uint32_t x = 0, y = 0;
  // Pixels outside the picture are dropped, but x still advances, so the stream stays in step
  // until the next line end.
  auto put = [&](std::uint8_t v) {
    if (x < w && y < h) store(x, y, palette[v]);
    ++x;
  };
  // Stops at the end-of-picture code or once y passes the top row, so a stream that covers every
  // row needs no end code. Running out of data earlier is an error.
  while (y < h) {
    std::uint8_t n, c;
    if (!r.U8(n) || !r.U8(c)) return ImageError::Truncated;
    if (n > 0) {
      // A run repeats one byte. With 4 bits the two halves alternate, high half first: count 3
      // with 0x12 draws 1, 2, 1.
      for (std::uint32_t i = 0; i < n && x < w; ++i)
        put(four ? static_cast<std::uint8_t>(i % 2 ? c & 15 : c >> 4) : c);
    } else if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      return ImageError::Ok;
    } else if (c == 2) {
      // A skip moves right and up from the current position; x is not reset.
      std::uint8_t dx, dy;
      if (!r.U8(dx) || !r.U8(dy)) return ImageError::Truncated;
      x += dx;
      y += dy;
    } else {
      // Literal pixels, at least 3 since 0 to 2 are codes. Five 4-bit pixels take (5 + 1) / 2 = 3
      // bytes, and the odd byte count means one padding byte is skipped after them.
      const std::size_t bytes = four ? (c + 1u) / 2 : c;
      std::span<const std::uint8_t> run;
      if (!r.Bytes(bytes, run)) return ImageError::Truncated;
      for (std::uint32_t i = 0; i < c; ++i)
        put(four ? static_cast<std::uint8_t>(i % 2 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
      if (bytes % 2 && !r.Skip(1)) return ImageError::Truncated;
    }
  }
  return ImageError::Ok;
}

// Reads the 14-byte file header and the info header, and leaves the reader where the palette
// starts; ReadBmpImage depends on that position.
ImageError ReadHeader(ByteReader& r, BmpHeader& h) {
  std::uint16_t magic, u16;
  std::uint32_t u32;
  if (!r.U16(magic) || magic != 0x4D42) return ImageError::BadHeader;
  if (!r.U32(u32) || !r.U32(u32) || !r.U32(h.dataOffset) || !r.U32(h.headerSize))
    return ImageError::Truncated;
  // The core header has unsigned 16-bit sizes, so it cannot express a top-down picture. The
  // palette follows directly at offset 26.
  if (h.headerSize == 12) {
    std::uint16_t w, hh, planes, bpp;
    if (!r.U16(w) || !r.U16(hh) || !r.U16(planes) || !r.U16(bpp)) return ImageError::Truncated;
    h.width = w;
    h.height = hh;
    h.bpp = bpp;
    return ImageError::Ok;
  }
  if (h.headerSize < 40 || h.headerSize > 1024) return ImageError::BadHeader;
  std::int32_t w, hh;
  if (!r.I32(w) || !r.I32(hh) || !r.U16(u16) || !r.U16(u16)) return ImageError::Truncated;
  h.width = w;
  h.height = hh;
  h.bpp = u16;
  if (!r.U32(h.compression) || !r.U32(u32) || !r.U32(u32) || !r.U32(u32) || !r.U32(h.colorsUsed) ||
      !r.U32(u32))
    return ImageError::Truncated;
  const bool fields = h.compression == kBitfields || h.compression == kAlphaBitfields;
  // Masks sit inside the larger headers, or right after the 40-byte one.
  const std::size_t maskCount = h.headerSize >= 56   ? 4
                                : h.headerSize >= 52 ? 3
                                : fields             ? (h.compression == kAlphaBitfields ? 4 : 3)
                                                     : 0;
  for (std::size_t i = 0; i < maskCount; ++i)
    if (!r.U32(h.masks[i])) return ImageError::Truncated;
  h.hasMasks = fields;
  // Jumps over header fields not read here. Masks after a 40-byte header are outside its stated
  // size and are added: three masks give 14 + 40 + 12 = 66.
  if (!r.Seek(14 + static_cast<std::size_t>(h.headerSize) +
              (h.headerSize == 40 ? maskCount * 4 : 0)))
    return ImageError::Truncated;
  // A negative height marks rows stored top first; the sign moves into the flag.
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  return ImageError::Ok;
}

// Output format of the 16- and 32-bit layouts; Unknown when the masks fit no device format.
std::uint32_t StoredFormat(const BmpHeader& h) {
  using namespace image_format;
  const auto& m = h.masks;
  if (h.bpp == 16) {
    // Without masks, 16-bit pixels are taken as 5 bits per channel with the top bit unused.
    if (!h.hasMasks) return X1R5G5B5;
    if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F && m[3] == 0) return R5G6B5;
    if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F && m[3] == 0) return X1R5G5B5;
    if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F && m[3] == 0x8000) return A1R5G5B5;
    if (m[0] == 0x0F00 && m[1] == 0x00F0 && m[2] == 0x000F && m[3] == 0xF000) return A4R4G4B4;
    if (m[0] == 0x0F00 && m[1] == 0x00F0 && m[2] == 0x000F && m[3] == 0) return X4R4G4B4;
  }
  return Unknown;
}

}  // namespace

// Checks the header, palette and data size in turn before allocating the picture. The output is
// assigned only at the end, so a failed read leaves it unchanged.
ImageError ReadBmpImage(ImageBytes data, CpuImage& out) {
  using namespace image_format;
  ByteReader r(data);
  BmpHeader h;
  if (ImageError e = ReadHeader(r, h); e != ImageError::Ok) return e;
  // A negative width is passed as 0, since converting it to unsigned would turn it into a huge
  // number.
  if (ImageError e = CheckImageDimensions(static_cast<std::uint64_t>(h.width < 0 ? 0 : h.width),
                                          static_cast<std::uint64_t>(h.height));
      e != ImageError::Ok)
    return e;
  const auto w = static_cast<std::uint32_t>(h.width), ht = static_cast<std::uint32_t>(h.height);
  const std::uint32_t bpp = h.bpp;
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return ImageError::BadHeader;
  const std::uint32_t c = h.compression;
  if (c == kRle8 && bpp != 8) return ImageError::BadHeader;
  if (c == kRle4 && bpp != 4) return ImageError::BadHeader;
  if ((c == kBitfields || c == kAlphaBitfields) && bpp != 16 && bpp != 32)
    return ImageError::BadHeader;
  if (c != kRgb && c != kRle8 && c != kRle4 && c != kBitfields && c != kAlphaBitfields)
    return ImageError::Unsupported;
  // DecodeRle places row 0 at the bottom, so it has no way to honour the top-down flag.
  if ((c == kRle8 || c == kRle4) && h.topDown) return ImageError::BadHeader;
  if (h.hasMasks && (h.masks[0] | h.masks[1] | h.masks[2]) == 0) return ImageError::BadHeader;

  std::array<std::uint32_t, 256> palette{};
  if (paletted) {
    const std::uint32_t maxColors = 1u << bpp;
    // A count of zero, or one above what the depth can index, means the full table. Entries past a
    // smaller count stay 0, so a pixel may still use any index the depth allows.
    std::uint32_t count = h.colorsUsed == 0 || h.colorsUsed > maxColors ? maxColors : h.colorsUsed;
    const std::size_t entry = h.headerSize == 12 ? 3 : 4;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::span<const std::uint8_t> e;
      if (!r.Bytes(entry, e)) return ImageError::Truncated;
      // Entries are stored blue, green, red, and the fourth byte of the longer form is ignored.
      // Alpha is set to opaque.
      palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) |
                   (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
    }
  }
  if (h.dataOffset > data.size()) return ImageError::Truncated;
  // The offset counts from the start of the file, so any gap between the palette and the pixels is
  // passed over. An offset equal to the file size gives an empty span.
  const ImageBytes pixels = data.subspan(h.dataOffset);

  // The data must be able to fill the picture before the picture is allocated.
  const bool rle = c == kRle8 || c == kRle4;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, rounded up to 16
  // bytes.
  const std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
  if (rle) {
    const std::uint64_t area = static_cast<std::uint64_t>(w) * ht;
    // For 5000 x 1000 pixels, above the free size, at least 19608 bytes are needed, as 19607 * 255
    // is just under 5,000,000.
    if (area > kRleFreePixels && area > kRleMaxPixelsPerByte * pixels.size())
      return ImageError::Truncated;
  } else if (stride * ht > pixels.size()) {
    return ImageError::Truncated;
  }

  CpuImage img;
  img.fileType = ImageFileType::Bmp;
  img.width = w;
  img.height = ht;
  const std::uint32_t stored = StoredFormat(h);
  const bool alpha = h.hasMasks && h.masks[3] != 0;
  img.format = stored != Unknown ? stored : (alpha ? A8R8G8B8 : X8R8G8B8);
  ImageSurface s = MakeSurface(img.format, w, ht);

  auto outRow = [&](std::uint32_t fileRow) {
    // Flips bottom-up files so that the surface is top row first: with 4 rows, file row 0 goes to
    // row 3.
    return s.bytes.data() + s.pitch * (h.topDown ? fileRow : ht - 1 - fileRow);
  };
  auto put32 = [](std::uint8_t* p, std::uint32_t argb) {
    p[0] = static_cast<std::uint8_t>(argb);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb >> 16);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
  };

  if (rle) {
    if (ImageError e = DecodeRle(pixels, c == kRle4, w, ht, palette, s); e != ImageError::Ok)
      return e;
  } else {
    PixelMasks masks;
    if (h.hasMasks) {
      masks = {ChannelMask(h.masks[0]), ChannelMask(h.masks[1]), ChannelMask(h.masks[2]),
               ChannelMask(h.masks[3])};
    } else if (bpp == 16) {
      masks = {ChannelMask(0x7C00), ChannelMask(0x03E0), ChannelMask(0x001F), ChannelMask(0)};
    } else {
      // The fourth byte of a 32-bit pixel gets no mask, in keeping with the X8R8G8B8 output chosen
      // for files without bit fields.
      masks = {ChannelMask(0xFF0000), ChannelMask(0xFF00), ChannelMask(0xFF), ChannelMask(0)};
    }
    for (std::uint32_t y = 0; y < ht; ++y) {
      const std::uint8_t* src = pixels.data() + stride * y;
      std::uint8_t* dst = outRow(y);
      for (std::uint32_t x = 0; x < w; ++x) {
        if (paletted) {
          const std::uint32_t bitPos = x * bpp;
          const std::uint32_t byte = src[bitPos / 8];
          // The leftmost pixel sits in the highest bits. At 4 bits, pixel 1 of byte 0xAB has bit
          // position 4, so the shift is 0 and the index is 0xB.
          const std::uint32_t idx = (byte >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
          put32(dst + 4 * x, palette[idx]);
        } else if (bpp == 16) {
          const std::uint32_t v = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
          // A layout the device knows is copied byte for byte, without loss. Other masks are
          // expanded to 32 bits, and the surface was made in that wider format.
          if (stored != Unknown) {
            dst[2 * x] = src[2 * x];
            dst[2 * x + 1] = src[2 * x + 1];
          } else {
            put32(dst + 4 * x, masks.ToArgb(v));
          }
        } else if (bpp == 24) {
          put32(dst + 4 * x, 0xFF000000u | (static_cast<std::uint32_t>(src[3 * x + 2]) << 16) |
                                 (static_cast<std::uint32_t>(src[3 * x + 1]) << 8) | src[3 * x]);
        } else {
          const std::uint8_t* p = src + 4 * x;
          const std::uint32_t v =
              static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
              (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
          put32(dst + 4 * x, masks.ToArgb(v));
        }
      }
    }
  }
  img.surfaces.push_back(std::move(s));
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
