/*
 * Converts Windows colour values to hue, saturation and lightness and back, and packs float
 * channels into one 32-bit value. RgbToHsl gives all three parts from 0 to 1, with hue counted as
 * a fraction of a turn. HslToRgb derives two bounds from saturation and lightness, then reads each
 * channel at hues a third of a turn apart.
 */
#include "editor/color_picker_hsl.h"

#include <algorithm>
#include <cmath>

HslColor RgbToHsl(WinColor color) {
  const double r = WinRed(color) / 255.0;
  const double g = WinGreen(color) / 255.0;
  const double b = WinBlue(color) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  HslColor hsl;
  hsl.lightness = (mx + mn) / 2.0;
  // Greys leave here with hue and saturation 0, which also keeps the divisions by d from dividing
  // by zero.
  if (mx == mn) return hsl;
  const double d = mx - mn;
  hsl.saturation = hsl.lightness < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
  double h;
  if (r == mx)
    h = (g - b) / d;
  else if (g == mx)
    h = (b - r) / d + 2.0;
  else
    h = (r - g) / d + 4.0;
  h /= 6.0;
  // Red largest with blue above green gives a negative hue: -0.5 / 6 = -0.083 becomes 0.917.
  if (h < 0.0) h += 1.0;
  hsl.hue = h;
  return hsl;
}

namespace {

double Channel(double p, double q, double t) {
  t -= std::floor(t);
  if (6.0 * t < 1.0) return p + (q - p) * 6.0 * t;
  if (2.0 * t < 1.0) return q;
  if (3.0 * t < 2.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

// Truncates, so 0.5 gives 127, and wraps instead of clamping: 1.01 gives 257, then 1.
int LowByte(double v) { return static_cast<int>(static_cast<long long>(v * 255.0) & 0xff); }

}  // namespace

WinColor HslToRgb(double hue, double saturation, double lightness) {
  if (saturation == 0.0) {
    const int grey = LowByte(lightness);
    return MakeWinColor(grey, grey, grey);
  }
  const double q = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                    : lightness + saturation - lightness * saturation;
  const double p = 2.0 * lightness - q;
  return MakeWinColor(LowByte(Channel(p, q, hue + 1.0 / 3.0)), LowByte(Channel(p, q, hue)),
                      LowByte(Channel(p, q, hue - 1.0 / 3.0)));
}

int ChannelByte(float c) {
  if (c >= 1.0f) return 255;
  if (c > 0.0f) return static_cast<int>(c * 255.0f + 0.5f);
  return 0;
}

std::uint32_t PackColorArgb(float red, float green, float blue, float alpha) {
  return (static_cast<std::uint32_t>(ChannelByte(alpha)) << 24) |
         (static_cast<std::uint32_t>(ChannelByte(red)) << 16) |
         (static_cast<std::uint32_t>(ChannelByte(green)) << 8) |
         static_cast<std::uint32_t>(ChannelByte(blue));
}
