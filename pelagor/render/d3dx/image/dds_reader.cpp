// Surface files: 2D textures and complete cube maps with their mip chains, in the block
// formats DXT1 to DXT5 or in the 16-, 24- and 32-bit RGB layouts the device knows. The image
// keeps the stored format; its levels are the chain the file holds.
#include <algorithm>
#include <cstdint>

#include "render/d3dx/image/byte_reader.h"
#include "render/d3dx/image/image_readers.h"
#include "render/d3dx/image/pixel_convert.h"

namespace pelagor::d3dx {

namespace {

constexpr std::uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40;
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

struct PixelFormatRecord {
  std::uint32_t flags = 0, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
};

std::uint32_t FormatOf(const PixelFormatRecord& pf) {
  using namespace image_format;
  // A four-character code takes precedence over the masks, so a record with both flags set never
  // reaches the table.
  if (pf.flags & kPfFourCC) {
    switch (pf.fourCC) {
      case DXT1:
      case DXT2:
      case DXT3:
      case DXT4:
      case DXT5:
        return pf.fourCC;
      default:
        return Unknown;
    }
  }
  if (!(pf.flags & kPfRgb)) return Unknown;
  // The stored alpha mask counts only when its flag is set. A 32-bit record with mask 0xFF000000
  // but no flag therefore matches X8R8G8B8, not A8R8G8B8.
  const std::uint32_t a = pf.flags & kPfAlphaPixels ? pf.a : 0;
  struct Layout {
    std::uint32_t bits, r, g, b, a, format;
  };
  static constexpr Layout layouts[] = {
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, A8R8G8B8},
      {32, 0xFF0000, 0xFF00, 0xFF, 0, X8R8G8B8},
      {24, 0xFF0000, 0xFF00, 0xFF, 0, R8G8B8},
      {16, 0xF800, 0x7E0, 0x1F, 0, R5G6B5},
      {16, 0x7C00, 0x3E0, 0x1F, 0x8000, A1R5G5B5},
      {16, 0x7C00, 0x3E0, 0x1F, 0, X1R5G5B5},
      {16, 0xF00, 0xF0, 0xF, 0xF000, A4R4G4B4},
      {16, 0xF00, 0xF0, 0xF, 0, X4R4G4B4},
  };
  // Bit count and masks must all match exactly. A 32-bit layout with red in 0xFF and blue in
  // 0xFF0000 finds no row, and the reader then reports it as Unsupported.
  for (const Layout& l : layouts)
    if (pf.bits == l.bits && pf.r == l.r && pf.g == l.g && pf.b == l.b && a == l.a) return l.format;
  return Unknown;
}

}  // namespace

ImageError ReadDdsImage(ImageBytes data, CpuImage& out) {
  ByteReader r(data);
  std::uint32_t magic, size, flags, height, width, pitch, depth, mipCount;
  if (!r.U32(magic)) return ImageError::Truncated;
  if (magic != kMagic) return ImageError::BadHeader;
  // The fields are read in file order, height before width. The pitch and depth are read only to
  // move past them; row sizes are computed from the format instead.
  if (!r.U32(size) || !r.U32(flags) || !r.U32(height) || !r.U32(width) || !r.U32(pitch) ||
      !r.U32(depth) || !r.U32(mipCount) || !r.Skip(44))
    return ImageError::Truncated;
  // The size excludes the magic: seven fields (28) + 44 skipped + the 32-byte pixel format + two
  // caps fields (8) + 12 skipped = 124.
  if (size != 124) return ImageError::BadHeader;
  PixelFormatRecord pf;
  std::uint32_t pfSize, caps, caps2;
  if (!r.U32(pfSize) || !r.U32(pf.flags) || !r.U32(pf.fourCC) || !r.U32(pf.bits) || !r.U32(pf.r) ||
      !r.U32(pf.g) || !r.U32(pf.b) || !r.U32(pf.a) || !r.U32(caps) || !r.U32(caps2) || !r.Skip(12))
    return ImageError::Truncated;
  if (pfSize != 32) return ImageError::BadHeader;
  if (ImageError e = CheckImageDimensions(width, height); e != ImageError::Ok) return e;
  if (caps2 & kCaps2Volume) return ImageError::Unsupported;
  const bool cube = (caps2 & kCaps2Cube) != 0;
  // A cube needs all six face bits, because the body is read as six consecutive chains, and square
  // faces.
  if (cube && ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || width != height))
    return ImageError::Unsupported;
  const std::uint32_t format = FormatOf(pf);
  if (format == image_format::Unknown) return ImageError::Unsupported;

  // A missing flag or a zero count both mean a single level.
  std::uint32_t levels = (flags & kFlagMipCount) && mipCount > 0 ? mipCount : 1;
  const std::uint32_t full = FullMipCount(width, height);
  // With sides capped at 16384, this also limits the loops below to 15 levels.
  if (levels > full) return ImageError::BadHeader;
  const std::uint32_t faces = cube ? 6 : 1;

  // The whole body must be there before anything is allocated.
  std::size_t needed = 0;
  // Sums one face's chain. For 8x8 DXT1 with four levels it is 32 + 8 + 8 + 8 = 56 bytes, since
  // levels smaller than a block still take a whole one; a cube needs 336.
  for (std::uint32_t l = 0; l < levels; ++l)
    needed +=
        FormatRowPitch(format, MipSize(width, l)) * FormatRowCount(format, MipSize(height, l));
  if (needed * faces > r.Remaining()) return ImageError::Truncated;

  CpuImage img;
  img.fileType = ImageFileType::Dds;
  img.format = format;
  img.width = width;
  img.height = height;
  img.levels = levels;
  img.faces = faces;
  // Faces outside and levels inside follow the file's order and also give the face-major order
  // that CpuImage::Surface indexes by.
  for (std::uint32_t f = 0; f < faces; ++f) {
    for (std::uint32_t l = 0; l < levels; ++l) {
      ImageSurface s = MakeSurface(format, MipSize(width, l), MipSize(height, l));
      std::span<const std::uint8_t> body;
      // MakeSurface sizes the level with the same formula as the sum above, so rows are taken as
      // tightly packed.
      if (!r.Bytes(s.bytes.size(), body)) return ImageError::Truncated;
      std::copy(body.begin(), body.end(), s.bytes.begin());
      img.surfaces.push_back(std::move(s));
    }
  }
  // The result is moved out only here, so a failed read leaves the caller's image untouched.
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
