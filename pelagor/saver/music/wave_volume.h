// The program's own output volume (never the system mixer): left in the low 16 bits, right in
// the high 16 bits, each 0 ... 65535 as a wave-out volume. Music and sounds are mixed with it,
// the two channels set apart by panning.
#pragma once

#include <cstdint>

namespace music {

void SetWaveVolume(int left, int right);
// The packed volume (full volume until set).
std::uint32_t WaveVolume();
void SetPackedWaveVolume(std::uint32_t packed);

}  // namespace music
