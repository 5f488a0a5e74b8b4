// Music through SDL's dummy sound driver: each kind of file loops or ends as its player does,
// a stop is for good, repeated or unknown requests do nothing, and the program's own volume
// sets the two sides apart.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "tests/music/music_files.h"
#include "saver/music/music_player.h"
#include "saver/music/wave_volume.h"
#include "tests/platform/temp_env.h"

namespace {

// Music timers are Qt timers: they need the application's event loop.
class MusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "pelagor_music_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
  }
  void TearDown() override { ShutdownMusic(); }

  static void RunFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  TempEnv env_;
  static inline QCoreApplication* app_ = nullptr;
};

TEST_F(MusicTest, EachKindLoopsOrPlaysOnceAsItsPlayerDoes) {
  const struct {
    const char* name;
    bool (*write)(const std::string&, double);
    double seconds;
    int wait_ms;  // well past the end of the file (the synthesiser lets a note ring on)
    bool loops;
  } cases[] = {
      {"tone.wav", WriteWavTone, 0.4, 2000, true},
      {"short.mp3", WriteMp3Tone, 0.6, 2000, true},   // under 1.5 s: loops at its end of stream
      {"note.mid", WriteMidiNote, 0.3, 6000, false},  // MIDI music plays once
  };
  for (const auto& c : cases) {
    const std::string path = env_.Path(c.name);
    ASSERT_TRUE(c.write(path, c.seconds)) << c.name;
    EXPECT_EQ(PlayMusic(path), 1) << c.name;
    EXPECT_EQ(MusicState(), kMusicPlaying) << c.name;
    EXPECT_TRUE(MusicSounding()) << c.name;
    EXPECT_EQ(MusicRestartPeriodMs(), 0) << c.name;
    RunFor(c.wait_ms);
    EXPECT_EQ(MusicSounding(), c.loops) << c.name;
    StopMusic();
    EXPECT_FALSE(MusicSounding()) << c.name;
    EXPECT_EQ(MusicState(), kMusicStopped) << c.name;
  }
}

TEST_F(MusicTest, LongMp3RestartsBeforeItsEndAndAStopIsForGood) {
  const std::string path = env_.Path("long.mp3");
  ASSERT_TRUE(WriteMp3Tone(path, 2.0));
  ASSERT_EQ(PlayMusic(path), 1);
  // Its length less 1.5 s (the encoder pads the length a little).
  EXPECT_NEAR(static_cast<double>(MusicRestartPeriodMs()), 500.0, 100.0);
  RunFor(1200);  // two restarts
  EXPECT_TRUE(MusicSounding());
  StopMusic();
  RunFor(1500);  // past several restart periods
  EXPECT_FALSE(MusicSounding());
  EXPECT_EQ(MusicState(), kMusicStopped);
  EXPECT_EQ(MusicRestartPeriodMs(), 0);
}

TEST_F(MusicTest, RepeatedMissingAndUnplayableRequests) {
  for (const char* name : {"tone.wav", "TONE.WAV", "other.wav"})
    ASSERT_TRUE(WriteWavTone(env_.Path(name), 0.5));
  env_.WriteFile("song.xyz", "not music");
  env_.WriteFile("clip.asf", "no media file");
  const struct {
    std::string path;
    bool stop_first;
    int result;
    int state;
    bool sounding;
    std::string current;
  } steps[] = {
      {env_.Path("tone.wav"), false, 1, kMusicPlaying, true, env_.Path("tone.wav")},
      // The same file in other letters is the current music.
      {env_.Path("TONE.WAV"), false, 0, kMusicPlaying, true, env_.Path("tone.wav")},
      // Stopped, the current music still counts: the project step cannot restart it.
      {env_.Path("tone.wav"), true, 0, kMusicStopped, false, env_.Path("tone.wav")},
      {env_.Path("missing.wav"), false, 0, kMusicStopped, false, env_.Path("tone.wav")},
      {env_.Path("other.wav"), false, 1, kMusicPlaying, true, env_.Path("other.wav")},
      // Another kind stops the music and leaves the state stopped.
      {env_.Path("song.xyz"), false, 0, kMusicStopped, false, env_.Path("song.xyz")},
      // An ASF name is taken even when the file gives no sound.
      {env_.Path("clip.asf"), false, 0, kMusicPlaying, false, env_.Path("clip.asf")},
      {"", false, 0, kMusicPlaying, false, env_.Path("clip.asf")},
  };
  for (const auto& s : steps) {
    if (s.stop_first) StopMusic();
    EXPECT_EQ(PlayMusic(s.path), s.result) << s.path;
    EXPECT_EQ(MusicState(), s.state) << s.path;
    EXPECT_EQ(MusicSounding(), s.sounding) << s.path;
    EXPECT_EQ(CurrentMusic(), s.current) << s.path;
  }
}

TEST_F(MusicTest, ARestartPlaysTheCurrentMusicAgain) {
  const std::string path = env_.Path("tone.wav");
  ASSERT_TRUE(WriteWavTone(path, 0.5));
  ASSERT_EQ(PlayMusic(path), 1);
  StopMusic();
  ASSERT_EQ(PlayMusic(path), 0);  // the current music
  EXPECT_EQ(RestartMusic(path), 1);
  EXPECT_EQ(MusicState(), kMusicPlaying);
  EXPECT_TRUE(MusicSounding());
  // A restart of a file that is gone does nothing and keeps the current music.
  StopMusic();
  EXPECT_EQ(RestartMusic(env_.Path("gone.wav")), 0);
  EXPECT_EQ(CurrentMusic(), path);
  EXPECT_EQ(MusicState(), kMusicStopped);
}

TEST_F(MusicTest, TheSoundDeviceLeavesTheStopSignalsAlone) {
  const std::string path = env_.Path("tone.wav");
  ASSERT_TRUE(WriteWavTone(path, 0.3));
  ASSERT_EQ(PlayMusic(path), 1);
  for (const int sig : {SIGTERM, SIGINT}) {
    struct sigaction action {};
    ASSERT_EQ(::sigaction(sig, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << sig;
  }
}

std::atomic<std::int64_t> g_left{0}, g_right{0};

void SumSides(void*, Uint8* stream, int length) {
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  std::int64_t left = 0, right = 0;
  for (int i = 0; i + 1 < length / 2; i += 2) {
    left += std::abs(samples[i]);
    right += std::abs(samples[i + 1]);
  }
  g_left += left;
  g_right += right;
}

TEST_F(MusicTest, TheOwnVolumeSetsEachSideApart) {
  const std::string path = env_.Path("tone.wav");
  ASSERT_TRUE(WriteWavTone(path, 0.5));
  ASSERT_EQ(PlayMusic(path), 1);
  Mix_SetPostMix(SumSides, nullptr);
  const struct {
    int left, right;
    bool left_heard, right_heard;
  } cases[] = {
      {65535, 0, true, false},
      {0, 65535, false, true},
      {0, 0, false, false},
      {65535, 65535, true, true},
  };
  for (const auto& c : cases) {
    music::SetWaveVolume(c.left, c.right);
    EXPECT_EQ(music::WaveVolume(), std::uint32_t(c.left) | std::uint32_t(c.right) << 16);
    RunFor(300);  // what was mixed before the change
    g_left = g_right = 0;
    RunFor(500);
    EXPECT_EQ(g_left > 0, c.left_heard) << c.left << "/" << c.right;
    EXPECT_EQ(g_right > 0, c.right_heard) << c.left << "/" << c.right;
  }
  Mix_SetPostMix(nullptr, nullptr);
}

}  // namespace
