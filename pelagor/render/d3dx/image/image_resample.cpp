/*
 * Scales a picture in two passes, along rows and then along columns, through a float buffer.
 * AxisTaps works out once per axis which source pixels feed each output sample and with what
 * weight, and ResampleArgb applies those lists to the four channels independently, alpha included.
 * Values are clamped and rounded only in Pack at the very end, so the first pass loses nothing to
 * rounding. Copying without a filter, or to the same size, skips both passes.
 */
#include "render/d3dx/image/image_resample.h"

#include <algorithm>
#include <cmath>

#include "render/d3dx/d3dx_texture_constants.h"

namespace pelagor::d3dx {

namespace {

// One source pixel's share of an output sample; the weights of a sample add up to 1, within float
// rounding.
struct Tap {
  std::uint32_t index;
  float weight;
};

// Maps a source index beyond the edges back inside, by wrapping or mirroring.
std::uint32_t Address(std::int64_t i, std::uint32_t n, bool mirror) {
  // The size is a divisor below, so it must not be zero.
  const std::int64_t size = n;
  if (!mirror) {
    std::int64_t m = i % size;
    // The remainder keeps the sign of i: with size 4, -1 gives -1 and wraps to 3.
    return static_cast<std::uint32_t>(m < 0 ? m + size : m);
  }
  const std::int64_t period = 2 * size;
  std::int64_t m = i % period;
  if (m < 0) m += period;
  // The edge pixel is repeated when mirroring: with size 4, index 4 maps to 3, and -1 becomes 7
  // and then 0.
  return static_cast<std::uint32_t>(m < size ? m : period - 1 - m);
}

// The taps of each output sample along one axis.
std::vector<std::vector<Tap>> AxisTaps(std::uint32_t src, std::uint32_t dst, std::uint32_t kind,
                                       bool mirror) {
  std::vector<std::vector<Tap>> taps(dst);
  const double scale = static_cast<double>(src) / dst;
  for (std::uint32_t i = 0; i < dst; ++i) {
    auto& t = taps[i];
    const double centre = (i + 0.5) * scale;  // in source pixel units, pixel j spans [j, j+1)
    if (kind == D3DX_FILTER_POINT) {
      t.push_back({Address(static_cast<std::int64_t>(std::floor(centre)), src, mirror), 1.0f});
    } else if (kind == D3DX_FILTER_LINEAR) {
      // Pixel centres lie at j + 0.5, hence the half-pixel shift. A centre of 1.25 gives c = 0.75,
      // so pixel 0 weighs 0.25 and pixel 1 weighs 0.75. There are two taps even when shrinking.
      const double c = centre - 0.5;
      const double f = std::floor(c);
      const float w = static_cast<float>(c - f);
      t.push_back({Address(static_cast<std::int64_t>(f), src, mirror), 1.0f - w});
      t.push_back({Address(static_cast<std::int64_t>(f) + 1, src, mirror), w});
    } else {
      // When shrinking, the radius grows with the ratio so that no source pixel is skipped; when
      // enlarging, it stays at half a pixel for box and one for triangle.
      const double radius =
          kind == D3DX_FILTER_BOX ? std::max(scale, 1.0) / 2 : std::max(scale, 1.0);
      const auto first = static_cast<std::int64_t>(std::floor(centre - radius));
      const auto last = static_cast<std::int64_t>(std::ceil(centre + radius));
      float total = 0.0f;
      for (std::int64_t j = first; j < last; ++j) {
        double w;
        if (kind == D3DX_FILTER_BOX) {
          // The weight is the overlap of pixel j with the window. Shrinking 3 to 2, sample 0
          // covers [0, 1.5), giving 1 and 0.5, normalised to 2/3 and 1/3.
          w = std::min<double>(j + 1, centre + radius) - std::max<double>(j, centre - radius);
        } else {
          // The weight falls linearly with distance from the centre. Shrinking 4 to 2, sample 0
          // gets 0.25, 0.75, 0.75, 0.25 for pixels -1 to 2, then halved; pixel -1 goes through
          // Address.
          w = 1.0 - std::fabs(j + 0.5 - centre) / radius;
        }
        if (w <= 0.0) continue;
        t.push_back({Address(j, src, mirror), static_cast<float>(w)});
        total += static_cast<float>(w);
      }
      if (t.empty())
        t.push_back({Address(static_cast<std::int64_t>(centre), src, mirror), 1.0f});
      else
        for (Tap& tap : t) tap.weight /= total;
    }
  }
  return taps;
}

float channel(std::uint32_t c, int k) { return static_cast<float>((c >> (8 * k)) & 0xFF); }

std::uint32_t Pack(const float v[4]) {
  std::uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const float x = std::clamp(v[k], 0.0f, 255.0f);
    // Clamping first keeps the conversion in range: 255 + 0.5 still truncates to 255.
    out |= static_cast<std::uint32_t>(x + 0.5f) << (8 * k);
  }
  return out;
}

}  // namespace

std::vector<std::uint32_t> ResampleArgb(const std::uint32_t* src, std::uint32_t srcWidth,
                                        std::uint32_t srcHeight, std::uint32_t dstWidth,
                                        std::uint32_t dstHeight, std::uint32_t filter) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dstWidth) * dstHeight, 0);
  std::uint32_t kind = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (filter & 0xFF);
  if (kind < D3DX_FILTER_NONE || kind > D3DX_FILTER_BOX) kind = D3DX_FILTER_TRIANGLE;
  // At equal size each filter would put its whole weight on the matching pixel, so a copy gives
  // the same result. For the unfiltered case only the overlap is copied and the rest stays zero.
  if (kind == D3DX_FILTER_NONE || (srcWidth == dstWidth && srcHeight == dstHeight)) {
    for (std::uint32_t y = 0; y < std::min(srcHeight, dstHeight); ++y)
      std::copy_n(src + static_cast<std::size_t>(y) * srcWidth, std::min(srcWidth, dstWidth),
                  out.begin() + static_cast<std::ptrdiff_t>(y) * dstWidth);
    return out;
  }
  // D3DX_DEFAULT has all bits set, so it must be excluded or it would read as a request to mirror.
  const bool mirrorU = filter != D3DX_DEFAULT && (filter & D3DX_FILTER_MIRROR_U);
  const bool mirrorV = filter != D3DX_DEFAULT && (filter & D3DX_FILTER_MIRROR_V);
  const auto tx = AxisTaps(srcWidth, dstWidth, kind, mirrorU);
  const auto ty = AxisTaps(srcHeight, dstHeight, kind, mirrorV);

  // Rows first: srcHeight rows of dstWidth samples, then the columns.
  std::vector<float> rows(static_cast<std::size_t>(dstWidth) * srcHeight * 4, 0.0f);
  for (std::uint32_t y = 0; y < srcHeight; ++y) {
    const std::uint32_t* s = src + static_cast<std::size_t>(y) * srcWidth;
    float* r = rows.data() + static_cast<std::size_t>(y) * dstWidth * 4;
    for (std::uint32_t x = 0; x < dstWidth; ++x)
      for (const Tap& t : tx[x])
        for (int k = 0; k < 4; ++k) r[4 * x + k] += t.weight * channel(s[t.index], k);
  }
  for (std::uint32_t y = 0; y < dstHeight; ++y) {
    for (std::uint32_t x = 0; x < dstWidth; ++x) {
      float v[4] = {0, 0, 0, 0};
      for (const Tap& t : ty[y]) {
        // Here a tap's index selects a row of the intermediate buffer, whose rows are already
        // dstWidth wide.
        const float* r = rows.data() + (static_cast<std::size_t>(t.index) * dstWidth + x) * 4;
        for (int k = 0; k < 4; ++k) v[k] += t.weight * r[k];
      }
      out[static_cast<std::size_t>(y) * dstWidth + x] = Pack(v);
    }
  }
  return out;
}

}  // namespace pelagor::d3dx
