/*
 * Keeps the packed output volume, which acts at once on an open device and otherwise when it
 * opens.
 */
#include "saver/music/wave_volume.h"

#include <algorithm>

#include "saver/music/sound_device.h"

namespace music {
namespace {
std::uint32_t g_volume = 0xffffffffu;
}  // namespace

void SetWaveVolume(int left, int right) {
  const auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 65535)); };
  // The shift binds before the or: (70000, -5) packs as 0x0000ffff.
  SetPackedWaveVolume(clamp(left) | clamp(right) << 16);
}

std::uint32_t WaveVolume() { return g_volume; }

void SetPackedWaveVolume(std::uint32_t packed) {
  g_volume = packed;
  ApplyWaveVolume();
}

}  // namespace music
