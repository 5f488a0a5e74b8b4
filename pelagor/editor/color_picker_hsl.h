// The colour picker's colour model: Windows colour values (red in the low byte), the HSL
// conversions of the colour window and the packing of float colours.
#pragma once

#include <cstdint>

using WinColor = std::uint32_t;  // 0x00BBGGRR

constexpr WinColor MakeWinColor(int r, int g, int b) {
  return static_cast<WinColor>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int WinRed(WinColor c) { return static_cast<int>(c & 0xff); }
constexpr int WinGreen(WinColor c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int WinBlue(WinColor c) { return static_cast<int>((c >> 16) & 0xff); }

struct HslColor {
  double hue = 0.0;
  double saturation = 0.0;
  double lightness = 0.0;
};

HslColor RgbToHsl(WinColor color);
WinColor HslToRgb(double hue, double saturation, double lightness);

// A float channel as a byte: 255 from 1 up, truncate(c x 255 + 0.5) above 0, else 0.
int ChannelByte(float c);

// Four float channels as a packed A8R8G8B8 value.
std::uint32_t PackColorArgb(float red, float green, float blue, float alpha);
