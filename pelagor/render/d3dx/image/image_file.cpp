/*
 * Chooses a reader from the leading bytes of the data and hands the data to it. ReadImageFile
 * returns the reader's own result unchanged, or UnknownFileType when detection finds nothing. The
 * Targa test comes last because that kind has no signature and is recognised only by a plausible
 * header.
 */
#include "render/d3dx/image/image_file.h"

#include <cstring>

namespace pelagor::d3dx {

std::optional<ImageFileType> DetectImageFileType(ImageBytes data) {
  auto starts = [&](const char* sig, std::size_t n) {
    // The size test comes first so that short or empty data is never compared past its end.
    return data.size() >= n && std::memcmp(data.data(), sig, n) == 0;
  };
  if (starts("BM", 2)) return ImageFileType::Bmp;
  if (starts("\x89PNG", 4)) return ImageFileType::Png;
  if (starts("\xFF\xD8\xFF", 3)) return ImageFileType::Jpg;
  if (starts("DDS ", 4)) return ImageFileType::Dds;
  // A letter and a digit alone are weak evidence, so a separator or comment mark must follow them.
  if (data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
      (data[2] == ' ' || data[2] == '\t' || data[2] == '\n' || data[2] == '\r' || data[2] == '#'))
    return ImageFileType::Ppm;
  if (LooksLikeTga(data)) return ImageFileType::Tga;
  return std::nullopt;
}

ImageError ReadImageFile(ImageBytes data, CpuImage& out) {
  const auto type = DetectImageFileType(data);
  if (!type) return ImageError::UnknownFileType;
  switch (*type) {
    case ImageFileType::Bmp:
      return ReadBmpImage(data, out);
    case ImageFileType::Png:
      return ReadPngImage(data, out);
    case ImageFileType::Jpg:
      return ReadJpegImage(data, out);
    case ImageFileType::Dds:
      return ReadDdsImage(data, out);
    case ImageFileType::Ppm:
      return ReadPpmImage(data, out);
    case ImageFileType::Tga:
      return ReadTgaImage(data, out);
  }
  return ImageError::UnknownFileType;
}

}  // namespace pelagor::d3dx
