// The tank's frames a second while music plays: the bench's full tank frame (30 fish, the
// generated aquarium scene, 1024 x 768 on llvmpipe) drawn as fast as it goes for a few
// seconds with WMA music (wmav2 in ASF), with MP3 music and with none, in alternating rounds
// of one run, and the process's CPU time per second beside each.
//   pelagor_tank_music_fps [rounds] [seconds]
// The music goes to SDL's disk driver (/dev/null unless SDL_DISKAUDIOFILE says otherwise),
// which asks for samples at the real rate on the sound thread, as a sound card does.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tank/tank_frame_scene.h"
#include "saver/music/music_player.h"

namespace {

bool Encode(const std::string& path, const char* codec, const char* format) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execlp("ffmpeg", "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=60", "-ac", "2", "-codec:a", codec, "-b:a", "128k",
             "-f", format, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 5.0;
  ::setenv("SDL_AUDIODRIVER", "disk", 0);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  QCoreApplication app(argc, argv);

  const std::string folder =
      (std::filesystem::temp_directory_path() / ("tank_music_fps." + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(folder);
  const std::string wma = folder + "/tone.asf", mp3 = folder + "/tone.mp3";
  if (!Encode(wma, "wmav2", "asf") || !Encode(mp3, "libmp3lame", "mp3")) {
    std::fprintf(stderr, "ffmpeg could not make the music\n");
    return 1;
  }

  tank_bench::TankFrame frame;
  if (!frame.Init(false)) {
    std::fprintf(stderr, "%s\n", frame.error.c_str());
    return 1;
  }
  struct Kind {
    const char* name;
    std::string path;
    std::vector<double> fps, cpu;
  };
  std::vector<Kind> kinds = {{"wma", wma, {}, {}}, {"mp3", mp3, {}, {}}, {"none", "", {}, {}}};
  std::printf("round kind fps cpu_per_s\n");
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      // Each round starts with another kind.
      Kind& kind = kinds[(k + std::size_t(round)) % kinds.size()];
      StopMusic();
      if (!kind.path.empty() && (RestartMusic(kind.path) != 1 || !MusicSounding())) {
        std::fprintf(stderr, "%s does not play\n", kind.path.c_str());
        return 1;
      }
      const auto warm = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - warm < std::chrono::seconds(1)) {
        frame.Frame();
        QCoreApplication::processEvents();
      }
      const double cpu0 = CpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      int frames = 0;
      double elapsed = 0.0;
      while (elapsed < seconds) {
        frame.Frame();
        QCoreApplication::processEvents();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      kind.fps.push_back(frames / elapsed);
      kind.cpu.push_back((CpuSeconds() - cpu0) / elapsed);
      std::printf("%d %s %.1f %.2f\n", round, kind.name, kind.fps.back(), kind.cpu.back());
      std::fflush(stdout);
    }
  }
  ShutdownMusic();
  std::printf("median fps:");
  for (const Kind& kind : kinds) std::printf(" %s %.1f", kind.name, Median(kind.fps));
  std::printf("\nmedian cpu/s:");
  for (const Kind& kind : kinds) std::printf(" %s %.2f", kind.name, Median(kind.cpu));
  std::printf("\n");
  std::filesystem::remove_all(folder);
  return 0;
}
