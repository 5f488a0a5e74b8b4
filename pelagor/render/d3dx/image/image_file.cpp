#include "image_file.h"

#include <cstring>

namespace pelagor::d3dx {

std::optional<ImageFileType> detectImageFileType(ImageBytes data) {
  auto starts = [&](const char* sig, std::size_t n) {
    return data.size() >= n && std::memcmp(data.data(), sig, n) == 0;
  };
  if (starts("BM", 2)) return ImageFileType::Bmp;
  if (starts("\x89PNG", 4)) return ImageFileType::Png;
  if (starts("\xFF\xD8\xFF", 3)) return ImageFileType::Jpg;
  if (starts("DDS ", 4)) return ImageFileType::Dds;
  if (data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
      (data[2] == ' ' || data[2] == '\t' || data[2] == '\n' || data[2] == '\r' || data[2] == '#'))
    return ImageFileType::Ppm;
  if (looksLikeTga(data)) return ImageFileType::Tga;
  return std::nullopt;
}

ImageError readImageFile(ImageBytes data, CpuImage& out) {
  const auto type = detectImageFileType(data);
  if (!type) return ImageError::UnknownFileType;
  switch (*type) {
    case ImageFileType::Bmp:
      return readBmpImage(data, out);
    case ImageFileType::Png:
      return readPngImage(data, out);
    case ImageFileType::Jpg:
      return readJpegImage(data, out);
    case ImageFileType::Dds:
      return readDdsImage(data, out);
    case ImageFileType::Ppm:
      return readPpmImage(data, out);
    case ImageFileType::Tga:
      return readTgaImage(data, out);
  }
  return ImageError::UnknownFileType;
}

}  // namespace pelagor::d3dx
