// The sound device that music plays through, opened once on first use and closed at exit.
#pragma once

namespace music {

// True when the device is open (opening it when needed).
bool EnsureSoundDevice();
bool SoundDeviceOpen();
void CloseSoundDevice();
// Gives the device the program's output volume.
void ApplyWaveVolume();

}  // namespace music
