/*
 * Builds the texture levels for each face of a decoded picture. PrepareTextureImage settles size,
 * level count and format, then either copies stored levels unchanged or decodes level 0 to 32-bit
 * values, applies the colour key, resamples and encodes. In the second case each smaller level is
 * filtered from the one before it. The result is assigned at the end, so a failure leaves out
 * alone.
 */
#include "render/d3dx/image/texture_image.h"

#include <algorithm>

#include "render/d3dx/d3dx_texture_constants.h"
#include "render/d3dx/image/image_resample.h"
#include "render/d3dx/image/pixel_convert.h"

namespace pelagor::d3dx {

// 5 gives 8, and 0 gives 1. The bound at 0x80000000 stops the shift from pushing the bit out,
// which would leave p at 0 and the loop endless.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t n) {
  std::uint32_t p = 1;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

namespace {

// Comparing with n / 2 keeps the shift from overflowing: 1000 gives 512, and 0 or 1 gives 1.
std::uint32_t LargestPowerOfTwoAtMost(std::uint32_t n) {
  std::uint32_t p = 1;
  while (p <= n / 2) p <<= 1;
  return p;
}

// A given size is used as it stands, power of two or not, unless it passes the limit. A file side
// of 1500 rounds up to 2048, and a limit of 1000 then brings it down to 512.
std::uint32_t ChooseSide(std::uint32_t asked, std::uint32_t fileSide, std::uint32_t max) {
  std::uint32_t side = asked == 0 || asked == D3DX_DEFAULT ? RoundUpToPowerOfTwo(fileSide) : asked;
  if (max != 0 && side > max) side = LargestPowerOfTwoAtMost(max);
  return side;
}

}  // namespace

ImageError PrepareTextureImage(const CpuImage& src, const TextureImageRequest& request,
                               CpuImage& out) {
  using namespace image_format;
  // The Surface(face, level) lookups below count on a complete grid with at least level 0.
  if (src.surfaces.size() != static_cast<std::size_t>(src.faces) * src.levels || src.levels == 0)
    return ImageError::BadHeader;
  const std::uint32_t width = ChooseSide(request.width, src.width, request.maxWidth);
  const std::uint32_t height = ChooseSide(request.height, src.height, request.maxHeight);
  if (ImageError e = CheckImageDimensions(width, height); e != ImageError::Ok) return e;
  const std::uint32_t full = FullMipCount(width, height);
  const std::uint32_t levels =
      request.levels == 0 || request.levels == D3DX_DEFAULT ? full : std::min(request.levels, full);
  std::uint32_t format = request.format == Unknown ? src.format : request.format;
  if (!IsKnownImageFormat(format)) return ImageError::Unsupported;

  const bool sameShape = width == src.width && height == src.height && request.colorKey == 0;
  if (IsCompressedFormat(format)) {
    if (request.keepCompressed && sameShape && format == src.format) {
      CpuImage img = src;
      // No compressed levels are generated, so the chain may be shorter than the one asked for.
      img.levels = std::min(levels, src.levels);
      img.surfaces.clear();
      for (std::uint32_t f = 0; f < src.faces; ++f)
        for (std::uint32_t l = 0; l < img.levels; ++l) img.surfaces.push_back(src.Surface(f, l));
      out = std::move(img);
      return ImageError::Ok;
    }
    // A compressed source now differs from the target format and gets decoded below, while an
    // A8R8G8B8 source can still be copied.
    format = A8R8G8B8;
  }

  CpuImage img;
  img.format = format;
  img.width = width;
  img.height = height;
  img.levels = levels;
  img.faces = src.faces;
  img.fileType = src.fileType;
  const std::uint32_t mipFilter =
      request.mipFilter == D3DX_DEFAULT ? D3DX_FILTER_BOX : request.mipFilter;
  for (std::uint32_t f = 0; f < src.faces; ++f) {
    // Same size and format with the file's chain deep enough: the stored levels as they are.
    if (sameShape && format == src.format && src.levels >= levels) {
      for (std::uint32_t l = 0; l < levels; ++l) img.surfaces.push_back(src.Surface(f, l));
      continue;
    }
    std::vector<std::uint32_t> argb;
    if (!SurfaceToArgb(src.format, src.Surface(f, 0), argb)) return ImageError::Unsupported;
    // The whole value is compared, alpha included, so opaque magenta needs the key 0xFFFF00FF.
    // Keying comes before resampling, because filtering blends colours and exact matches would be
    // lost.
    if (request.colorKey != 0)
      for (std::uint32_t& c : argb)
        if (c == request.colorKey) c = 0;
    std::vector<std::uint32_t> level =
        ResampleArgb(argb.data(), src.width, src.height, width, height, request.filter);
    std::uint32_t lw = width, lh = height;
    for (std::uint32_t l = 0; l < levels; ++l) {
      if (l > 0) {
        const std::uint32_t nw = MipSize(width, l), nh = MipSize(height, l);
        level = ResampleArgb(level.data(), lw, lh, nw, nh, mipFilter);
        lw = nw;
        lh = nh;
      }
      ImageSurface s;
      if (!SurfaceFromArgb(format, level.data(), lw, lh, s)) return ImageError::Unsupported;
      img.surfaces.push_back(std::move(s));
    }
  }
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
