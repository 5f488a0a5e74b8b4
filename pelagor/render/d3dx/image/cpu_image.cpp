/*
 * Turns format numbers into layout arithmetic and sizes surfaces from it. FormatUnitBytes is the
 * base: the known-format test and the row pitch both read it, and MakeSurface multiplies pitch by
 * row count to get the byte size. Compressed formats are measured in 4x4 blocks and the others in
 * pixels, so pitch and row count must come from the same format. MakeSurface applies no size limit
 * itself; CheckImageDimensions has to run before it on sizes read from a file.
 */
#include "render/d3dx/image/cpu_image.h"

namespace pelagor::d3dx {

bool IsKnownImageFormat(std::uint32_t format) { return FormatUnitBytes(format) != 0; }

bool IsCompressedFormat(std::uint32_t format) {
  using namespace image_format;
  return format == DXT1 || format == DXT2 || format == DXT3 || format == DXT4 || format == DXT5;
}

bool FormatHasAlpha(std::uint32_t format) {
  using namespace image_format;
  return format == A8R8G8B8 || format == A1R5G5B5 || format == A4R4G4B4 ||
         IsCompressedFormat(format);
}

std::uint32_t FormatUnitBytes(std::uint32_t format) {
  using namespace image_format;
  switch (format) {
    case A8R8G8B8:
    case X8R8G8B8:
      return 4;
    case R8G8B8:
      return 3;
    case R5G6B5:
    case X1R5G5B5:
    case A1R5G5B5:
    case A4R4G4B4:
    case X4R4G4B4:
      return 2;
    case DXT1:
      return 8;
    case DXT2:
    case DXT3:
    case DXT4:
    case DXT5:
      return 16;
    default:
      return 0;
  }
}

std::size_t FormatRowPitch(std::uint32_t format, std::uint32_t width) {
  const std::size_t unit = FormatUnitBytes(format);
  // Rounding up keeps a partial block: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, 16
  // bytes.
  if (IsCompressedFormat(format)) return unit * ((static_cast<std::size_t>(width) + 3) / 4);
  return unit * width;
}

std::uint32_t FormatRowCount(std::uint32_t format, std::uint32_t height) {
  return IsCompressedFormat(format) ? (height + 3) / 4 : height;
}

const char* ImageErrorText(ImageError error) {
  switch (error) {
    case ImageError::Ok:
      return "no error";
    case ImageError::UnknownFileType:
      return "unknown image file type";
    case ImageError::Truncated:
      return "image file is truncated";
    case ImageError::BadHeader:
      return "image header is invalid";
    case ImageError::TooLarge:
      return "image dimensions are too large";
    case ImageError::Unsupported:
      return "image variant is not supported";
    case ImageError::Corrupt:
      return "image data is corrupt";
  }
  return "image error";
}

ImageError CheckImageDimensions(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return ImageError::BadHeader;
  // Bounding each side first keeps the product below from overflowing. A 16384 x 16384 image
  // passes here, but its 268435456 pixels exceed the limit of 67108864.
  if (width > kMaxImageDimension || height > kMaxImageDimension) return ImageError::TooLarge;
  if (width * height > kMaxImagePixels) return ImageError::TooLarge;
  return ImageError::Ok;
}

ImageSurface MakeSurface(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
  ImageSurface s;
  s.width = width;
  s.height = height;
  s.pitch = FormatRowPitch(format, width);
  s.bytes.assign(s.pitch * FormatRowCount(format, height), 0);
  return s;
}

std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height) {
  std::uint32_t side = width > height ? width : height;
  std::uint32_t n = 1;
  // The larger side sets the length: 16x4 runs 16, 8, 4, 2, 1, so five levels.
  while (side > 1) {
    side >>= 1;
    ++n;
  }
  return n;
}

}  // namespace pelagor::d3dx
