// Targa files: true-colour (15, 16, 24, 32 bits), grey (8 bits, 16 with alpha) and
// colour-mapped (8-bit indices), plain or run-length coded, any origin corner.
// 32-bit pixels become A8R8G8B8, 24-bit X8R8G8B8, 16-bit A1R5G5B5 when the header counts an
// alpha bit (else X1R5G5B5); grey and mapped pixels become X8R8G8B8, or A8R8G8B8 when they
// carry alpha.
#include <cstdint>
#include <vector>

#include "render/d3dx/image/byte_reader.h"
#include "render/d3dx/image/image_readers.h"

namespace pelagor::d3dx {

namespace {

struct TgaHeader {
  std::uint8_t idLength = 0, mapType = 0, imageType = 0;
  std::uint16_t mapFirst = 0, mapLength = 0;
  std::uint8_t mapBits = 0;
  std::uint16_t width = 0, height = 0;
  std::uint8_t bpp = 0, descriptor = 0;
};

// Reads the fields in file order and stops at the first one that is cut off. The two origin
// coordinates are read only to step over them.
bool ParseHeader(ByteReader& r, TgaHeader& h) {
  std::uint16_t origin;
  return r.U8(h.idLength) && r.U8(h.mapType) && r.U8(h.imageType) && r.U16(h.mapFirst) &&
         r.U16(h.mapLength) && r.U8(h.mapBits) && r.U16(origin) && r.U16(origin) &&
         r.U16(h.width) && r.U16(h.height) && r.U8(h.bpp) && r.U8(h.descriptor);
}

// The low three bits give the same kind for plain and run-length types: 2 and 10 both yield 2.
bool ValidBpp(const TgaHeader& h) {
  switch (h.imageType & 7) {
    case 1:
      return h.bpp == 8 && h.mapType == 1;
    case 2:
      return h.bpp == 15 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    case 3:
      return h.bpp == 8 || h.bpp == 16;
    default:
      return false;
  }
}

// Types are listed one by one because the & 7 in ValidBpp would also let 17 through as 1. A colour
// map's entry size is checked even for true-colour pictures, since the map has to be read past.
bool ValidType(const TgaHeader& h) {
  const std::uint8_t t = h.imageType;
  return (t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11) && h.mapType <= 1 &&
         (h.mapType == 0 || h.mapBits == 15 || h.mapBits == 16 || h.mapBits == 24 ||
          h.mapBits == 32);
}

// p must hold the bits rounded up to whole bytes. alphaBit matters only for 15 and 16 bits, where
// without it the top bit is ignored and the pixel is opaque: 0x7C00 gives 0xFFFF0000.
std::uint32_t ColorOf(const std::uint8_t* p, std::uint32_t bits, bool alphaBit) {
  switch (bits) {
    case 15:
    case 16: {
      const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
      const std::uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      const std::uint32_t a = !alphaBit || (v & 0x8000) ? 0xFFu : 0u;
      return (a << 24) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
             ((b << 3) | (b >> 2));
    }
    case 24:
      return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) |
             (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    case 32:
      return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[2]) << 16) |
             (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    default:
      return 0;
  }
}

}  // namespace

// The format has no signature at its start, so this judges whether the header fields make sense
// together. Other data can pass by chance, which makes this a test for after the formats that do
// have one.
bool LooksLikeTga(ImageBytes data) {
  ByteReader r(data);
  TgaHeader h;
  return ParseHeader(r, h) && ValidType(h) && ValidBpp(h) && h.width > 0 && h.height > 0;
}

ImageError ReadTgaImage(ImageBytes data, CpuImage& out) {
  using namespace image_format;
  ByteReader r(data);
  TgaHeader h;
  if (!ParseHeader(r, h)) return ImageError::Truncated;
  if (!ValidType(h) || !ValidBpp(h))
    return h.imageType == 0 ? ImageError::BadHeader : ImageError::Unsupported;
  if (ImageError e = CheckImageDimensions(h.width, h.height); e != ImageError::Ok) return e;
  // The identification field lies between the header and the colour map.
  if (!r.Skip(h.idLength)) return ImageError::Truncated;

  const std::uint32_t kind = h.imageType & 7;
  const bool rle = h.imageType >= 9;
  // The low four descriptor bits count the alpha bits per pixel.
  const bool alphaBit = (h.descriptor & 15) >= 1;
  std::vector<std::uint32_t> map;
  // The map is read whenever it is present, even if the pixels do not use it, to bring the reader
  // to the pixel data.
  if (h.mapType == 1) {
    const std::size_t entry = (h.mapBits + 7u) / 8u;
    // Pixels index the map directly, so the entries below mapFirst exist as opaque black. With
    // mapFirst 16 and mapLength 16 there are 32 entries, and the file fills 16 to 31.
    map.resize(static_cast<std::size_t>(h.mapFirst) + h.mapLength, 0xFF000000u);
    for (std::uint32_t i = 0; i < h.mapLength; ++i) {
      std::span<const std::uint8_t> e;
      if (!r.Bytes(entry, e)) return ImageError::Truncated;
      map[h.mapFirst + i] = ColorOf(e.data(), h.mapBits, h.mapBits == 16 && alphaBit);
    }
  }

  // Gather the raw pixel units (unpacking runs), in file order.
  const std::size_t unit = (h.bpp + 7u) / 8u;
  const std::size_t count = static_cast<std::size_t>(h.width) * h.height;
  std::vector<std::uint8_t> raw;
  if (!rle) {
    std::span<const std::uint8_t> body;
    if (!r.Bytes(count * unit, body)) return ImageError::Truncated;
    raw.assign(body.begin(), body.end());
  } else {
    // Each packet of at most 1 + unit bytes gives at most 128 pixels: refuse early
    // when the data cannot hold the announced picture.
    if ((r.Remaining() / (1 + unit) + 1) * 128 < count) return ImageError::Truncated;
    raw.resize(count * unit);
    std::size_t done = 0;
    while (done < count) {
      std::uint8_t packet;
      if (!r.U8(packet)) return ImageError::Truncated;
      // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, and 0x03 is
      // followed by 4 separate pixels.
      const std::size_t n = (packet & 0x7Fu) + 1u;
      // Keeps the writes inside raw. The count runs over the whole picture, so a packet may cross
      // the end of a row.
      if (n > count - done) return ImageError::Corrupt;
      std::span<const std::uint8_t> px;
      if (packet & 0x80) {
        if (!r.Bytes(unit, px)) return ImageError::Truncated;
        for (std::size_t i = 0; i < n; ++i)
          for (std::size_t k = 0; k < unit; ++k) raw[(done + i) * unit + k] = px[k];
      } else {
        if (!r.Bytes(n * unit, px)) return ImageError::Truncated;
        for (std::size_t i = 0; i < n * unit; ++i) raw[done * unit + i] = px[i];
      }
      done += n;
    }
  }

  CpuImage img;
  img.fileType = ImageFileType::Tga;
  img.width = h.width;
  img.height = h.height;
  // These pixels already have the layout of the target format and are copied byte for byte, with
  // no trip through ColorOf.
  const bool keep16 = kind == 2 && (h.bpp == 15 || h.bpp == 16);
  if (keep16) {
    img.format = h.bpp == 16 && alphaBit ? A1R5G5B5 : X1R5G5B5;
  } else if (kind == 2) {
    img.format = h.bpp == 32 ? A8R8G8B8 : X8R8G8B8;
  } else if (kind == 3) {
    img.format = h.bpp == 16 ? A8R8G8B8 : X8R8G8B8;
  } else {
    // Must agree with the alphaBit argument used when the map was read; otherwise alpha taken from
    // the entries would be lost or a format without alpha chosen for it.
    img.format = h.mapBits == 32 || (h.mapBits == 16 && alphaBit) ? A8R8G8B8 : X8R8G8B8;
  }
  ImageSurface s = MakeSurface(img.format, h.width, h.height);
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  for (std::uint32_t y = 0; y < h.height; ++y) {
    // Without the top-down bit the first row in the file is the bottom one: with height 4, row 0
    // goes to row 3.
    const std::uint32_t oy = topDown ? y : h.height - 1 - y;
    for (std::uint32_t x = 0; x < h.width; ++x) {
      const std::uint32_t ox = rightToLeft ? h.width - 1 - x : x;
      // The source is addressed in file order by x and y, the target by ox and oy, so flipping
      // happens in this one copy.
      const std::uint8_t* p = raw.data() + (static_cast<std::size_t>(y) * h.width + x) * unit;
      std::uint8_t* d = s.bytes.data() + s.pitch * oy;
      if (keep16) {
        d[2 * ox] = p[0];
        d[2 * ox + 1] = p[1];
        continue;
      }
      std::uint32_t c;
      if (kind == 2) {
        // The flag has no effect here, as 15-bit and 16-bit pixels were copied above. For 32 bits
        // the alpha byte is kept whatever the descriptor counts.
        c = ColorOf(p, h.bpp, false);
      } else if (kind == 3) {
        const std::uint32_t v = p[0];
        // Grey with alpha stores grey first: 0x80 0x40 becomes 0x40808080.
        c = (h.bpp == 16 ? static_cast<std::uint32_t>(p[1]) << 24 : 0xFF000000u) | (v << 16) |
            (v << 8) | v;
      } else {
        const std::size_t index = h.bpp == 8 ? p[0] : 0;
        // An index past the end of the map gives opaque black instead of a read outside it.
        c = index < map.size() ? map[index] : 0xFF000000u;
      }
      d[4 * ox] = static_cast<std::uint8_t>(c);
      d[4 * ox + 1] = static_cast<std::uint8_t>(c >> 8);
      d[4 * ox + 2] = static_cast<std::uint8_t>(c >> 16);
      d[4 * ox + 3] = static_cast<std::uint8_t>(c >> 24);
    }
  }
  img.surfaces.push_back(std::move(s));
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
