// SaverDisplaySettings: the display record of a tank (296 bytes as stored): screen mode,
// music choice, the chosen adapter and device, and the frame-rate display.
#pragma once

#include <cstddef>
#include <cstdint>

struct SaverDisplaySettings {
  static constexpr std::int32_t kDeviceChoiceValid = 123;
  static constexpr int kMusicFileSize = 260;

  std::int32_t reserved;
  std::int32_t screenWidth;
  std::int32_t screenHeight;
  std::int32_t bitsPerPixel;       // 32 or 16
  std::int32_t musicMode;          // 0 music on, 1 music off, 2 selected music
  char musicFile[kMusicFileSize];  // zero-terminated, at most 255 characters
  std::int32_t deviceChoice;       // 123: adapter and device are valid
  std::int32_t adapter;
  std::int32_t device;
  std::int32_t showFrameRate;  // 0 or 1

  void SetDefaults();
};
static_assert(sizeof(SaverDisplaySettings) == 296);
static_assert(offsetof(SaverDisplaySettings, musicMode) == 16);
static_assert(offsetof(SaverDisplaySettings, musicFile) == 20);
static_assert(offsetof(SaverDisplaySettings, deviceChoice) == 280);
static_assert(offsetof(SaverDisplaySettings, showFrameRate) == 292);
