// The decoded picture of an image file, held in memory before it becomes a texture:
// its pixel format (numbered as the device numbers them), size, mip levels, cube faces and
// the bytes of each surface, top row first, in the device's memory layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelagor::d3dx {

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// Pixel formats an image can hold. The values are the device's format numbers.
namespace image_format {
constexpr std::uint32_t Unknown = 0;
constexpr std::uint32_t R8G8B8 = 20;
constexpr std::uint32_t A8R8G8B8 = 21;
constexpr std::uint32_t X8R8G8B8 = 22;
constexpr std::uint32_t R5G6B5 = 23;
constexpr std::uint32_t X1R5G5B5 = 24;
constexpr std::uint32_t A1R5G5B5 = 25;
constexpr std::uint32_t A4R4G4B4 = 26;
constexpr std::uint32_t X4R4G4B4 = 30;
constexpr std::uint32_t DXT1 = MakeFourCC('D', 'X', 'T', '1');
constexpr std::uint32_t DXT2 = MakeFourCC('D', 'X', 'T', '2');
constexpr std::uint32_t DXT3 = MakeFourCC('D', 'X', 'T', '3');
constexpr std::uint32_t DXT4 = MakeFourCC('D', 'X', 'T', '4');
constexpr std::uint32_t DXT5 = MakeFourCC('D', 'X', 'T', '5');
}  // namespace image_format

bool IsKnownImageFormat(std::uint32_t format);
bool IsCompressedFormat(std::uint32_t format);
bool FormatHasAlpha(std::uint32_t format);
// Bytes of one pixel (uncompressed) or of one 4x4 block (compressed); 0 for unknown formats.
std::uint32_t FormatUnitBytes(std::uint32_t format);
// Bytes of one row (of pixels, or of 4x4 blocks for compressed formats).
std::size_t FormatRowPitch(std::uint32_t format, std::uint32_t width);
// Number of rows (of pixels, or of blocks).
std::uint32_t FormatRowCount(std::uint32_t format, std::uint32_t height);

// The kinds of image file, numbered as the loader's source information reports them.
enum class ImageFileType : std::uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4, Ppm = 5 };

enum class ImageError {
  Ok,
  UnknownFileType,  // no reader recognises the data
  Truncated,        // the data ends before what its header announces
  BadHeader,        // a header field has an impossible value
  TooLarge,         // dimensions beyond the limits below
  Unsupported,      // a valid file of a kind the readers do not handle
  Corrupt,          // the compressed stream or the pixel data is malformed
};

const char* ImageErrorText(ImageError error);

// Limits for any image: each side at most kMaxImageDimension, at most kMaxImagePixels in all.
constexpr std::uint32_t kMaxImageDimension = 16384;
constexpr std::uint64_t kMaxImagePixels = 64ull * 1024 * 1024;
ImageError CheckImageDimensions(std::uint64_t width, std::uint64_t height);

struct ImageSurface {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t pitch = 0;  // bytes per row (of pixels or of blocks)
  std::vector<std::uint8_t> bytes;
};

// Makes a zero-filled surface of the format's layout.
ImageSurface MakeSurface(std::uint32_t format, std::uint32_t width, std::uint32_t height);

struct CpuImage {
  std::uint32_t format = image_format::Unknown;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t levels = 1;
  std::uint32_t faces = 1;  // 6 for a cube map: +x, -x, +y, -y, +z, -z
  ImageFileType fileType = ImageFileType::Bmp;
  std::vector<ImageSurface> surfaces;  // face-major: faces x levels

  ImageSurface& Surface(std::uint32_t face, std::uint32_t level) {
    return surfaces[static_cast<std::size_t>(face) * levels + level];
  }
  const ImageSurface& Surface(std::uint32_t face, std::uint32_t level) const {
    return surfaces[static_cast<std::size_t>(face) * levels + level];
  }
};

// Size of mip level n of a side: max(1, side >> n).
constexpr std::uint32_t MipSize(std::uint32_t side, std::uint32_t level) {
  return level >= 32 ? 1u : ((side >> level) == 0 ? 1u : (side >> level));
}
// Levels of a full chain down to 1x1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height);

}  // namespace pelagor::d3dx
