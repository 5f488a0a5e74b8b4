// Feeds arbitrary bytes to every image reader, then to the texture preparation of what
// they accept (kept small so that each run stays quick).
#include <cstddef>
#include <cstdint>

#include "render/d3dx/image/image_file.h"
#include "render/d3dx/image/image_readers.h"
#include "render/d3dx/image/texture_image.h"

using namespace pelagor::d3dx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ImageBytes bytes(data, size);
  CpuImage image;
  // Each reader on its own, so the ones without a signature see every input too.
  for (auto reader :
       {ReadBmpImage, ReadTgaImage, ReadPpmImage, ReadDdsImage, ReadPngImage, ReadJpegImage})
    reader(bytes, image);
  if (ReadImageFile(bytes, image) != ImageError::Ok) return 0;
  if (static_cast<std::uint64_t>(image.width) * image.height > 256 * 256) return 0;
  TextureImageRequest request;
  request.maxWidth = 64;
  request.maxHeight = 64;
  request.colorKey = 0xFF000000u;
  request.filter = size % 2 ? 0xFFFFFFFFu : (2 + size % 4) | 0x30000u;
  CpuImage prepared;
  PrepareTextureImage(image, request, prepared);
  return 0;
}
