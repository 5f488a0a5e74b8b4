/*
 * Builds small BMP, TGA, DDS, PNG and JPEG files in memory. The first three are assembled byte by
 * byte from the caller's values, with no check that header and data agree, so a test can announce
 * sizes or codes that the data does not bear out. Put16 and Put32 append their multi-byte fields
 * low byte first. The PNG and JPEG files come from libpng and libjpeg, which encode tightly packed
 * rows, top row first.
 */
#include "tests/render_d3dx/image_fixtures.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace fixtures {

// Low byte first: 0x1234 is stored as 0x34, 0x12. Bits above the lowest 16 are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bpp, std::uint32_t compression,
          const std::vector<std::uint32_t>& palette, const Bytes& pixelData,
          const std::vector<std::uint32_t>& masks) {
  // Four masks fit inside the 56-byte header (40 + 16), while three follow the 40-byte one as
  // extra bytes. Pixel data therefore starts at 14 + 40 + 12 = 66 with three masks and at 14 + 56
  // = 70 with four, before any palette is counted.
  const std::uint32_t headerSize = masks.size() == 4 ? 56 : 40;
  const std::uint32_t extraMasks =
      headerSize == 40 ? static_cast<std::uint32_t>(masks.size()) * 4 : 0;
  const std::uint32_t offset =
      14 + headerSize + extraMasks + static_cast<std::uint32_t>(palette.size()) * 4;
  Bytes b = {'B', 'M'};
  Put32(b, offset + static_cast<std::uint32_t>(pixelData.size()));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, headerSize);
  // The casts keep the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and still
  // reads back as negative.
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  Put32(b, static_cast<std::uint32_t>(pixelData.size()));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  for (std::uint32_t m : masks) Put32(b, m);
  for (std::uint32_t c : palette) Put32(b, c);
  b.insert(b.end(), pixelData.begin(), pixelData.end());
  return b;
}

Bytes Tga(std::uint8_t imageType, std::uint16_t width, std::uint16_t height, std::uint8_t bpp,
          std::uint8_t descriptor, const Bytes& pixelData, const Bytes& colorMap,
          std::uint8_t mapBits, std::uint16_t mapLength) {
  // The map flag follows colorMap, but mapLength and mapBits are written as given, so a caller
  // that passes a map must describe it too.
  Bytes b = {0, static_cast<std::uint8_t>(colorMap.empty() ? 0 : 1), imageType};
  Put16(b, 0);
  Put16(b, mapLength);
  b.push_back(mapBits);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, width);
  Put16(b, height);
  b.push_back(bpp);
  b.push_back(descriptor);
  b.insert(b.end(), colorMap.begin(), colorMap.end());
  b.insert(b.end(), pixelData.begin(), pixelData.end());
  return b;
}

Bytes Dds(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount,
          const DdsLayout& layout, std::uint32_t caps2, const Bytes& body) {
  Bytes b = {'D', 'D', 'S', ' '};
  Put32(b, 124);
  // The mip count flag is set only for more than one level, though the count itself is written in
  // either case. Height comes before width in this header.
  Put32(b, 0x1007 | (mipCount > 1 ? 0x20000 : 0));
  Put32(b, height);
  Put32(b, width);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, mipCount);
  for (int i = 0; i < 11; ++i) Put32(b, 0);
  Put32(b, 32);
  // A non-zero fourCC wins over the RGB layout. Otherwise the format is marked as RGB, with the
  // alpha flag added when there is an alpha mask.
  Put32(b, layout.fourCC ? 0x4 : (0x40 | (layout.a ? 0x1 : 0)));
  Put32(b, layout.fourCC);
  Put32(b, layout.bits);
  Put32(b, layout.r);
  Put32(b, layout.g);
  Put32(b, layout.b);
  Put32(b, layout.a);
  Put32(b, 0x1000);
  Put32(b, caps2);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Png(std::uint32_t width, std::uint32_t height, bool alpha, const Bytes& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The second call then writes the file
  // and updates size, to which the result is trimmed.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

Bytes Jpeg(std::uint32_t width, std::uint32_t height, int components, const Bytes& pixels) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  // The colour space has to be set before jpeg_set_defaults, which derives the file's own
  // components from it.
  info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(
        pixels.data() + static_cast<std::size_t>(info.next_scanline) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // libjpeg allocated this buffer because it was handed a null one, so the bytes are copied out
  // before the caller's duty to free it is met.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace fixtures
