#include "saver/music/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "saver/music/wave_volume.h"

namespace music {
namespace {

bool g_open = false;

// The General MIDI sound font that MIDI files are played with.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};

void ChooseSoundFont() {
  std::error_code ec;
  for (const char* font : kSoundFonts) {
    if (std::filesystem::is_regular_file(font, ec)) {
      Mix_SetSoundFonts(font);
      return;
    }
  }
}

}  // namespace

bool EnsureSoundDevice() {
  if (g_open) return true;
  // SDL would otherwise take SIGINT and SIGTERM for its own event queue, which nothing reads:
  // the program would no longer end when the system asks it to.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  ChooseSoundFont();
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
  // No change allowed: what is fed to the mixer (the ASF decoder's output among it) can rely
  // on the format above.
  if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, 2048, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_open = true;
  ApplyWaveVolume();
  return true;
}

bool SoundDeviceOpen() { return g_open; }

void CloseSoundDevice() {
  if (!g_open) return;
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

void ApplyWaveVolume() {
  if (!g_open) return;
  const std::uint32_t packed = WaveVolume();
  const auto to_byte = [](std::uint32_t v) { return static_cast<Uint8>(v * 255u / 65535u); };
  const Uint8 left = to_byte(packed & 0xffffu);
  const Uint8 right = to_byte(packed >> 16);
  // Full volume on both sides removes the panning effect; anything else scales each side.
  Mix_SetPanning(MIX_CHANNEL_POST, left, right);
}

}  // namespace music
