#include "saver/music/asf_music.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "saver/music/asf_stream.h"
#include "saver/music/sound_device.h"

namespace music {
namespace {

// Owned by the UI thread; the sound thread reads it only between a hook and its removal,
// which both wait for the sound thread to leave its callback.
std::unique_ptr<AsfStream> g_stream;

void FillFromStream(void* user, Uint8* buffer, int length) {
  auto* stream = static_cast<AsfStream*>(user);
  constexpr int frame_bytes = kDeviceChannels * static_cast<int>(sizeof(std::int16_t));
  const int frames = length / frame_bytes;
  const int written = stream->Read(reinterpret_cast<std::int16_t*>(buffer), frames);
  // What the file could not give in time (or at all) is silence.
  std::memset(buffer + written * frame_bytes, 0, static_cast<std::size_t>(length - written * frame_bytes));
}

}  // namespace

bool StartAsfMusic(const std::string& path) {
  StopAsfMusic();
  if (!SoundDeviceOpen()) return false;
  auto stream = std::make_unique<AsfStream>();
  if (!stream->Open(path, kDeviceRate, kDeviceChannels)) return false;
  Mix_HaltMusic();
  g_stream = std::move(stream);
  Mix_HookMusic(FillFromStream, g_stream.get());
  return true;
}

void StopAsfMusic() {
  if (!g_stream) return;
  Mix_HookMusic(nullptr, nullptr);  // waits for the sound thread to leave the callback
  g_stream.reset();
}

void RewindAsfMusic() {
  if (g_stream) g_stream->RequestRewind();
}

bool AsfMusicSounding() { return g_stream && g_stream->Alive(); }

long long AsfMusicDurationMs() { return g_stream ? g_stream->DurationMs() : 0; }

}  // namespace music
