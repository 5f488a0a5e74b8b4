// PNG files through libpng. Pictures with an alpha channel or a transparency chunk become
// A8R8G8B8, all others X8R8G8B8.
#include <png.h>

#include <cstring>

#include "render/d3dx/image/image_readers.h"

namespace pelagor::d3dx {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Deflate turns one byte of compressed data into at most about 1032 bytes.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Walks the chunk list: true when it reaches the end chunk inside the data, with the sum of
// the lengths of the picture data chunks. The decoder stops after the picture, so a file cut
// after its last data chunk is caught here.
bool WalkChunkList(ImageBytes data, std::uint64_t& pictureBytes) {
  pictureBytes = 0;
  std::size_t pos = 8;
  while (data.size() - pos >= 12) {
    const std::uint32_t length = BigEndian32(data.data() + pos);
    const bool end = std::memcmp(data.data() + pos + 4, "IEND", 4) == 0;
    if (length > data.size() - pos - 12) return false;
    if (end) return true;
    if (std::memcmp(data.data() + pos + 4, "IDAT", 4) == 0) pictureBytes += length;
    pos += 12 + static_cast<std::size_t>(length);
  }
  return false;
}

// Whether the compressed picture data can hold the picture the header announces: its
// samples, at the best ratio deflate reaches.
bool DataCanFillPicture(ImageBytes data, std::uint64_t pictureBytes) {
  if (data.size() < 8 + 8 + 13 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return true;
  const std::uint8_t* ihdr = data.data() + 16;
  const std::uint64_t width = BigEndian32(ihdr), height = BigEndian32(ihdr + 4);
  const std::uint64_t depth = ihdr[8];
  std::uint64_t channels = 1;
  switch (ihdr[9]) {
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      break;
  }
  if (width > kMaxImageDimension || height > kMaxImageDimension) return true;  // refused later
  const std::uint64_t sampleBytes = width * height * channels * depth / 8;
  return pictureBytes * kMaxDeflateRatio + kMaxDeflateRatio >= sampleBytes;
}

}  // namespace

ImageError ReadPngImage(ImageBytes data, CpuImage& out) {
  using namespace image_format;
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8) return ImageError::Truncated;
  if (std::memcmp(data.data(), kSignature, 8) != 0) return ImageError::BadHeader;
  std::uint64_t pictureBytes = 0;
  if (!WalkChunkList(data, pictureBytes)) return ImageError::Truncated;
  if (!DataCanFillPicture(data, pictureBytes)) return ImageError::Truncated;

  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
    png_image_free(&png);
    return ImageError::Corrupt;
  }
  if (ImageError e = CheckImageDimensions(png.width, png.height); e != ImageError::Ok) {
    png_image_free(&png);
    return e;
  }
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_BGRA;  // the byte order of A8R8G8B8 in memory

  CpuImage img;
  img.fileType = ImageFileType::Png;
  img.format = alpha ? A8R8G8B8 : X8R8G8B8;
  img.width = png.width;
  img.height = png.height;
  ImageSurface s = MakeSurface(A8R8G8B8, png.width, png.height);
  if (!png_image_finish_read(&png, nullptr, s.bytes.data(), static_cast<png_int_32>(s.pitch),
                             nullptr)) {
    png_image_free(&png);
    return ImageError::Corrupt;
  }
  png_image_free(&png);
  img.surfaces.push_back(std::move(s));
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
