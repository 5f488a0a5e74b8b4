// Portable pixmaps and greymaps: binary (P6, P5) and text (P3, P2) forms, any maximum
// value up to 65535. Pixels become X8R8G8B8.
#include <cstdint>

#include "render/d3dx/image/byte_reader.h"
#include "render/d3dx/image/image_readers.h"

namespace pelagor::d3dx {

namespace {

bool IsSpace(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads an unsigned decimal number after white space and comments.
ImageError ReadNumber(ImageBytes data, std::size_t& pos, std::uint32_t& value) {
  // Loops because spaces and comments may alternate. A comment stops at its line end, which the
  // next round skips as white space.
  while (pos < data.size()) {
    if (IsSpace(data[pos])) {
      ++pos;
    } else if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r') ++pos;
    } else {
      break;
    }
  }
  if (pos >= data.size()) return ImageError::Truncated;
  if (data[pos] < '0' || data[pos] > '9') return ImageError::BadHeader;
  std::uint64_t v = 0;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    v = v * 10 + (data[pos] - '0');
    // Tested after every digit: v was at most 0xFFFFFFFF before the step, so ten times that plus
    // nine cannot overflow 64 bits.
    if (v > 0xFFFFFFFFull) return ImageError::BadHeader;
    ++pos;
  }
  value = static_cast<std::uint32_t>(v);
  return ImageError::Ok;
}

}  // namespace

ImageError ReadPpmImage(ImageBytes data, CpuImage& out) {
  using namespace image_format;
  if (data.size() < 2) return ImageError::Truncated;
  if (data[0] != 'P') return ImageError::BadHeader;
  const std::uint8_t kind = data[1];
  if (kind == '1' || kind == '4') return ImageError::Unsupported;
  if (kind != '2' && kind != '3' && kind != '5' && kind != '6') return ImageError::BadHeader;
  const bool binary = kind == '5' || kind == '6';
  const std::uint32_t channels = kind == '3' || kind == '6' ? 3 : 1;
  std::size_t pos = 2;
  std::uint32_t w, h, maxval;
  // The order is that of the header, and each call goes on from where pos was left.
  for (std::uint32_t* v : {&w, &h, &maxval})
    if (ImageError e = ReadNumber(data, pos, *v); e != ImageError::Ok) return e;
  if (ImageError e = CheckImageDimensions(w, h); e != ImageError::Ok) return e;
  if (maxval == 0 || maxval > 65535) return ImageError::BadHeader;
  // One white-space byte ends the header of the binary forms.
  if (pos >= data.size()) return ImageError::Truncated;
  // Exactly one byte is skipped, since a first binary sample of 10 or 32 would itself look like
  // white space.
  if (!IsSpace(data[pos])) return ImageError::BadHeader;
  ++pos;

  const std::size_t sampleBytes = maxval > 255 ? 2 : 1;
  const std::size_t count = static_cast<std::size_t>(w) * h * channels;
  // This one check covers every binary read in the pixel loop. The text forms are still checked
  // number by number, as their lengths vary.
  if (binary && count * sampleBytes > data.size() - pos) return ImageError::Truncated;
  if (!binary && count > data.size() - pos) return ImageError::Truncated;  // a digit at least each

  CpuImage img;
  img.fileType = ImageFileType::Ppm;
  img.format = X8R8G8B8;
  img.width = w;
  img.height = h;
  ImageSurface s = MakeSurface(X8R8G8B8, w, h);
  std::uint32_t sample[3] = {0, 0, 0};
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      std::uint32_t v;
      if (binary) {
        // Two-byte samples store the high byte first: 0x01 0x02 is 258.
        v = sampleBytes == 2 ? static_cast<std::uint32_t>((data[pos] << 8) | data[pos + 1])
                             : data[pos];
        pos += sampleBytes;
      } else if (ImageError e = ReadNumber(data, pos, v); e != ImageError::Ok) {
        return e;
      }
      // Keeps the scaled result within 255, and the product within 32 bits even at 65535.
      if (v > maxval) return ImageError::Corrupt;
      // Rounds to the nearest step: 7 of 15 gives (1785 + 7) / 15 = 119.
      sample[c] = (v * 255 + maxval / 2) / maxval;
    }
    if (channels == 1) sample[1] = sample[2] = sample[0];
    // Addressed by the running pixel number and not by pitch, so this relies on 32-bit rows having
    // no padding. Bytes go in as blue, green, red.
    std::uint8_t* d = s.bytes.data() + 4 * i;
    d[0] = static_cast<std::uint8_t>(sample[2]);
    d[1] = static_cast<std::uint8_t>(sample[1]);
    d[2] = static_cast<std::uint8_t>(sample[0]);
    d[3] = 0xFF;
  }
  img.surfaces.push_back(std::move(s));
  // Assigned last, so a failed read leaves the caller's image as it was.
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
