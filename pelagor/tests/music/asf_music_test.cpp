// ASF music through the real mixer on SDL's disk sound driver: what the device played is
// read back from its output file (16-bit stereo at 44.1 kHz) and checked for the file's tone,
// the program's volume, the loop at the end, the restart before it, and silence after a stop
// and for files that give no sound.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "saver/music/music_player.h"
#include "saver/music/wave_volume.h"
#include "tests/music/music_files.h"
#include "tests/music/played_sound.h"
#include "tests/platform/temp_env.h"

namespace {

using namespace played_sound;

class AsfMusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "pelagor_asf_music_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    // The device opens on the first play and writes everything it plays into this file.
    output_ = env_.Path("device.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  }
  void TearDown() override {
    ShutdownMusic();
    music::SetWaveVolume(65535, 65535);
  }

  static void RunFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // How much the device has played so far, in bytes of its output.
  std::uintmax_t Mark() const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(output_, ec);
    return ec ? 0 : size / kFrameBytes * kFrameBytes;
  }

  // What the device played over the next `ms` milliseconds.
  Stereo Record(int ms) const {
    const std::uintmax_t from = Mark();
    RunFor(ms);
    return Read(output_, from, Mark());
  }

  TempEnv env_;
  std::string output_;
  static inline QCoreApplication* app_ = nullptr;
};

TEST_F(AsfMusicTest, EachCodecPlaysItsToneWithARestartBeforeTheEnd) {
  const struct {
    const char* codec;
    double hz;
  } cases[] = {{"wmav1", 440}, {"wmav2", 660}, {"libmp3lame", 550}};
  for (const auto& c : cases) {
    const std::string path = env_.Path(std::string(c.codec) + ".asf");
    ASSERT_TRUE(WriteAsfTone(path, c.codec, c.hz, 3.0)) << c.codec;
    EXPECT_EQ(PlayMusic(path), 1) << c.codec;
    EXPECT_EQ(MusicState(), kMusicPlaying) << c.codec;
    EXPECT_TRUE(MusicSounding()) << c.codec;
    // The container's length (3 s and the encoder's padding) less 1.5 s.
    EXPECT_NEAR(double(MusicRestartPeriodMs()), 1500.0, 120.0) << c.codec;
    RunFor(200);
    const Stereo played = Record(800);
    ASSERT_GT(played.left.size(), std::size_t(kRate / 4)) << c.codec;
    EXPECT_GT(Rms(played.left), kHeard) << c.codec;
    EXPECT_NEAR(Rms(played.right) / Rms(played.left), 1.0, 0.02) << c.codec;
    EXPECT_NEAR(CrossingHz(played.left), c.hz, c.hz * 0.02) << c.codec;
    EXPECT_NEAR(CrossingHz(played.right), c.hz, c.hz * 0.02) << c.codec;
  }
}

TEST_F(AsfMusicTest, HalfTheVolumeOnOneSideHalvesThatSide) {
  const std::string path = env_.Path("tone.asf");
  ASSERT_TRUE(WriteAsfTone(path, "wmav2", 440, 3.0));
  ASSERT_EQ(PlayMusic(path), 1);
  music::SetWaveVolume(65535, 32767);
  RunFor(300);  // what was mixed before the change
  const Stereo played = Record(600);
  ASSERT_GT(Rms(played.left), kHeard);
  EXPECT_NEAR(Rms(played.right) / Rms(played.left), 0.5, 0.02);
}

TEST_F(AsfMusicTest, LoopsAtItsEndAndRestartsBeforeIt) {
  // Under 1.5 s: no restart, the stream loops at its end.
  const std::string short_path = env_.Path("short.asf");
  ASSERT_TRUE(WriteAsfTone(short_path, "wmav2", 660, 1.0));
  ASSERT_EQ(PlayMusic(short_path), 1);
  EXPECT_EQ(MusicRestartPeriodMs(), 0);
  RunFor(1500);
  Stereo played = Record(1000);  // the second and third time through
  EXPECT_GT(Rms(played.left), kHeard);
  EXPECT_NEAR(CrossingHz(played.left), 660.0, 660.0 * 0.03);
  StopMusic();

  // 440 Hz for 1.25 s, then 880 Hz: restarted every second from its beginning, the second
  // tone is never reached, and the music goes on past the file's end.
  const std::string two_path = env_.Path("two.asf");
  ASSERT_TRUE(WriteAsfTwoTones(two_path, 440, 880, 2.5));
  ASSERT_EQ(PlayMusic(two_path), 1);
  EXPECT_NEAR(double(MusicRestartPeriodMs()), 1000.0, 120.0);
  RunFor(100);
  played = Record(3400);
  const std::size_t window = kRate / 20;  // 22 cycles of 440 Hz, 44 of 880 Hz
  int low = 0, high = 0, silent = 0;
  for (std::size_t at = 0; at + window <= played.left.size(); at += window) {
    const std::int16_t* x = played.left.data() + at;
    if (Rms(std::vector<std::int16_t>(x, x + window)) < kHeard) {
      ++silent;
      continue;
    }
    (Power(x, window, 440) > Power(x, window, 880) ? low : high)++;
  }
  EXPECT_GT(low, 55);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(silent, 0);
}

TEST_F(AsfMusicTest, AStopIsSilentAndForGood) {
  const std::string path = env_.Path("tone.asf");
  ASSERT_TRUE(WriteAsfTone(path, "wmav2", 440, 2.0));
  ASSERT_EQ(PlayMusic(path), 1);
  RunFor(300);
  StopMusic();
  EXPECT_EQ(MusicState(), kMusicStopped);
  EXPECT_FALSE(MusicSounding());
  RunFor(200);  // what the device held before the stop
  const Stereo played = Record(1200);  // more than two restart periods
  ASSERT_GT(played.left.size(), std::size_t(kRate / 2));
  EXPECT_EQ(Peak(played.left), 0);
  EXPECT_EQ(Peak(played.right), 0);
  EXPECT_EQ(MusicRestartPeriodMs(), 0);
  // The same file again is still the current music and does nothing.
  EXPECT_EQ(PlayMusic(path), 0);
  EXPECT_FALSE(MusicSounding());
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AsfMusicTest, FilesThatGiveNoSoundAndFilesOfOtherKinds) {
  const std::string good = env_.Path("good.asf");
  ASSERT_TRUE(WriteAsfTone(good, "wmav2", 440, 1.2));  // too short for a restart
  const std::string whole = FileBytes(good);
  // The data object's id: the header before it is whole, the packets after it are not.
  const std::string data_id("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
  const std::size_t data_at = whole.find(data_id);
  ASSERT_NE(data_at, std::string::npos);
  std::string noise = whole.substr(0, 16);
  std::uint32_t seed = 12345;
  while (noise.size() < 20000) {
    seed = seed * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(seed >> 16));
  }
  env_.WriteFile("empty.asf", "");
  env_.WriteFile("text.asf", "This is no media file.\n");
  env_.WriteFile("noise.asf", noise);
  env_.WriteFile("header.asf", whole.substr(0, data_at + 50));  // cut before its first packet
  env_.WriteFile("half.asf", whole.substr(0, whole.size() / 2));
  ASSERT_TRUE(WriteAsfVideoOnly(env_.Path("video.asf")));
  ASSERT_TRUE(WriteMp3Tone(env_.Path("plain.mp3"), 1.0));
  env_.WriteFile("mp3.asf", FileBytes(env_.Path("plain.mp3")));  // an MP3 file, renamed
  ASSERT_TRUE(WriteAsfTone(env_.Path("music.wma"), "wmav2", 440, 1.5));

  const struct {
    const char* name;
    int result;
    int state;  // after a stop
    bool heard;
  } cases[] = {
      {"empty.asf", 0, kMusicPlaying, false},
      {"text.asf", 0, kMusicPlaying, false},
      {"noise.asf", 0, kMusicPlaying, false},
      {"header.asf", 0, kMusicPlaying, false},
      {"video.asf", 0, kMusicPlaying, false},
      {"mp3.asf", 0, kMusicPlaying, false},
      // Cut in the middle: what it holds plays, and loops.
      {"half.asf", 1, kMusicPlaying, true},
      // Another kind: not played, the state stays as it was.
      {"music.wma", 0, kMusicStopped, false},
  };
  for (const auto& c : cases) {
    StopMusic();
    RunFor(150);
    EXPECT_EQ(PlayMusic(env_.Path(c.name)), c.result) << c.name;
    EXPECT_EQ(MusicState(), c.state) << c.name;
    EXPECT_EQ(MusicSounding(), c.heard) << c.name;
    EXPECT_EQ(MusicRestartPeriodMs(), 0) << c.name;
    RunFor(200);
    const Stereo played = Record(c.heard ? 1500 : 400);
    ASSERT_GT(played.left.size(), std::size_t(kRate / 10)) << c.name;
    if (c.heard)
      EXPECT_GT(Rms(played.left), kHeard) << c.name;
    else
      EXPECT_EQ(Peak(played.left), 0) << c.name;
  }
  // The player goes on with a good file.
  EXPECT_EQ(PlayMusic(good), 1);
  EXPECT_TRUE(MusicSounding());
  RunFor(200);
  EXPECT_GT(Rms(Record(400).left), kHeard);
}

}  // namespace
