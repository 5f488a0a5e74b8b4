// The sound device that music plays through, opened once on first use and closed at exit.
#pragma once

namespace music {

// What the device plays, exactly: 16-bit samples in the machine's byte order, two channels
// interleaved, at this rate. SDL converts to whatever the hardware takes.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

// True when the device is open (opening it when needed).
bool EnsureSoundDevice();
bool SoundDeviceOpen();
void CloseSoundDevice();
// Gives the device the program's output volume.
void ApplyWaveVolume();

}  // namespace music
