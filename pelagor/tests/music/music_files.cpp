/*
 * Makes small music files for the tests by two routes. WAV and MIDI files are assembled in memory,
 * each with the byte order its format wants, and written in one go. MP3 and ASF files are encoded
 * by a child ffmpeg process from generated sources. Either route reports failure through its bool,
 * and a missing ffmpeg comes out as false too.
 */
#include "tests/music/music_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Low byte first, as RIFF wants; bits above the sixteenth are dropped.
void Put16(std::vector<char>& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8 & 0xff));
}
// Low half first: 44100, or 0xAC44, becomes 44 AC 00 00.
void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
// MIDI chunk lengths are stored high byte first, so 6 becomes 00 00 00 06.
void PutBig32(std::vector<char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift & 0xff));
}
void PutText(std::vector<char>& out, const char* text) {
  while (*text) out.push_back(*text++);
}

bool Save(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  // If the file could not be opened this writes nothing and the stream stays failed, so one test
  // covers both cases.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool WriteWavTone(const std::string& path, double seconds) {
  const std::uint32_t rate = 44100, frames = static_cast<std::uint32_t>(seconds * rate);
  // A frame is two 16-bit samples: 0.5 s gives 22050 frames and 88200 bytes.
  const std::uint32_t data = frames * 4;
  std::vector<char> b;
  PutText(b, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  Put32(b, 36 + data);
  PutText(b, "WAVEfmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 2);
  Put32(b, rate);
  Put32(b, rate * 4);
  Put16(b, 4);
  Put16(b, 16);
  PutText(b, "data");
  Put32(b, data);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto s = static_cast<std::int16_t>(12000.0 * std::sin(i * 2.0 * M_PI * 440.0 / rate));
    Put16(b, static_cast<std::uint16_t>(s));
    Put16(b, static_cast<std::uint16_t>(s));
  }
  return Save(path, b);
}

namespace {

// Runs the installed ffmpeg with these arguments after its quiet, overwriting ones.
bool RunFfmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change until the child has been
  // started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // If the exec fails, the child must leave through _exit: it is a copy of the test process, and a
  // normal exit would run that process's cleanup again. Its 127 then reads as a failure below.
  if (pid == 0) {
    ::execvp("ffmpeg", argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Sine(double frequency, double seconds) {
  return "sine=frequency=" + std::to_string(frequency) + ":duration=" + std::to_string(seconds);
}

}  // namespace

bool WriteMp3Tone(const std::string& path, double seconds) {
  return RunFfmpeg({"-f", "lavfi", "-i", Sine(440, seconds), "-ac", "2", "-codec:a", "libmp3lame",
                    "-b:a", "64k", path});
}

bool WriteAsfTone(const std::string& path, const std::string& codec, double frequency,
                  double seconds) {
  // Naming the container keeps ffmpeg from choosing it by the path's extension.
  return RunFfmpeg({"-f", "lavfi", "-i", Sine(frequency, seconds), "-ac", "2", "-codec:a", codec,
                    "-f", "asf", path});
}

bool WriteAsfTwoTones(const std::string& path, double first, double second, double seconds) {
  return RunFfmpeg({"-f", "lavfi", "-i", Sine(first, seconds / 2), "-f", "lavfi", "-i",
                    Sine(second, seconds / 2), "-filter_complex", "[0][1]concat=n=2:v=0:a=1",
                    "-ac", "2", "-codec:a", "wmav2", "-f", "asf", path});
}

bool WriteAsfVideoOnly(const std::string& path) {
  return RunFfmpeg({"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10", "-codec:v",
                    "wmv2", "-f", "asf", path});
}

bool WriteMidiNote(const std::string& path, double seconds) {
  // 96 ticks a quarter note, 0.5 s a quarter at the default tempo.
  const auto ticks = static_cast<std::uint32_t>(seconds * 192.0);
  std::vector<char> track;
  // Writes seven bits a byte, highest group first, with the top bit set on all but the last. The
  // groups come out lowest first, so they are gathered and then reversed: 192 gives 81 40. Four
  // bytes hold 28 bits, so the value must stay below 2^28.
  auto var_len = [&](std::uint32_t v) {
    char bytes[4];
    int n = 0;
    bytes[n++] = static_cast<char>(v & 0x7f);
    while (v >>= 7) bytes[n++] = static_cast<char>(0x80 | (v & 0x7f));
    while (n) track.push_back(bytes[--n]);
  };
  // A zero delay, then note-on for key 60 at velocity 100.
  const char on[] = {0x00, char(0x90), 60, 100};
  track.insert(track.end(), on, on + 4);
  var_len(ticks);
  // The ticks just written are the delay before this note-off; the end-of-track event follows with
  // no delay.
  const char off[] = {char(0x80), 60, 0, 0x00, char(0xff), 0x2f, 0x00};
  track.insert(track.end(), off, off + 7);
  std::vector<char> b;
  PutText(b, "MThd");
  PutBig32(b, 6);
  // Format 0, one track and 96 ticks a quarter, two bytes each, matching the length of 6.
  b.insert(b.end(), {0, 0, 0, 1, 0, 96});
  PutText(b, "MTrk");
  PutBig32(b, static_cast<std::uint32_t>(track.size()));
  b.insert(b.end(), track.begin(), track.end());
  return Save(path, b);
}
