#include "saver/music/music_player.h"

#include <SDL_mixer.h>

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "saver/music/asf_music.h"
#include "saver/music/sound_device.h"

namespace {

// MP3 music restarts from its beginning this long before its end.
constexpr long long kRestartLeadMs = 1500;

std::string g_current;
int g_state = kMusicStopped;
Mix_Music* g_music = nullptr;
long long g_restart_period_ms = 0;

QTimer& RestartTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer;
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, [] {
      if (g_music && Mix_PlayingMusic()) Mix_RewindMusic();
      music::RewindAsfMusic();
    });
    return t;
  }();
  return *timer;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The extension of the file name, dot included, as written in the path.
std::string ExtensionOf(const std::string& path) {
  const std::size_t name = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
  return path.substr(dot);
}

void HaltPlayers() {
  if (RestartTimer().isActive()) RestartTimer().stop();
  g_restart_period_ms = 0;
  music::StopAsfMusic();
  if (g_music) {
    Mix_HaltMusic();
    Mix_FreeMusic(g_music);
    g_music = nullptr;
  }
}

// Loads and starts one file; loops = -1 repeats without end.
bool Start(const std::string& path, int loops) {
  if (!music::EnsureSoundDevice()) return false;
  g_music = Mix_LoadMUS(path.c_str());
  if (!g_music) return false;
  if (Mix_PlayMusic(g_music, loops) != 0) {
    Mix_FreeMusic(g_music);
    g_music = nullptr;
    return false;
  }
  return true;
}

// Restarts the stream from its beginning the restart lead before its end, when it is longer.
void StartRestartTimer(long long length_ms) {
  const long long period = length_ms - kRestartLeadMs;
  if (period > 0) {
    g_restart_period_ms = period;
    RestartTimer().start(static_cast<int>(std::min<long long>(period, 0x7fffffff)));
  }
}

// MP3: loops at its end of stream, and restarts before its end.
bool StartStream(const std::string& path) {
  if (!Start(path, -1)) return false;
  StartRestartTimer(static_cast<long long>(Mix_MusicDuration(g_music) * 1000.0));
  return true;
}

// ASF: the same, decoded by our own stream player on the mixer's music slot.
bool StartAsf(const std::string& path) {
  if (!music::EnsureSoundDevice() || !music::StartAsfMusic(path)) return false;
  StartRestartTimer(music::AsfMusicDurationMs());
  return true;
}

}  // namespace

int PlayMusic(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  if (Lower(path) == Lower(g_current)) return 0;
  g_current = path;
  StopMusic();
  if (path.size() < 2) return 0;
  const std::string ext = Lower(ExtensionOf(path));
  if (ext == ".mid") {
    g_state = kMusicPlaying;
    return Start(path, 1) ? 1 : 0;  // MIDI music plays once
  }
  if (ext == ".wav") {
    g_state = kMusicPlaying;
    return Start(path, -1) ? 1 : 0;
  }
  if (ext == ".mp3") {
    g_state = kMusicPlaying;
    return StartStream(path) ? 1 : 0;
  }
  if (ext == ".asf") {
    g_state = kMusicPlaying;
    return StartAsf(path) ? 1 : 0;
  }
  return 0;  // another kind: the music stays stopped and its state as it was
}

int RestartMusic(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  if (Lower(path) == Lower(g_current)) g_current.clear();
  return PlayMusic(path);
}

void StopMusic() {
  HaltPlayers();
  g_state = kMusicStopped;
}

int MusicState() { return g_state; }

const std::string& CurrentMusic() { return g_current; }

bool MusicSounding() { return (g_music && Mix_PlayingMusic() != 0) || music::AsfMusicSounding(); }

long long MusicRestartPeriodMs() { return g_restart_period_ms; }

void ShutdownMusic() {
  HaltPlayers();
  g_state = kMusicStopped;
  g_current.clear();
  music::CloseSoundDevice();
}
