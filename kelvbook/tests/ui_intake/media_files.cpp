/*
 * Makes a small set of media files by running ffmpeg through the shell and reads digests from
 * md5sum and sha1sum as values to compare with. The first call of media_folder() creates the files
 * in a folder named after the process id, and later calls return the same path. A failure in
 * making them shows as an empty path, which callers must check.
 */
#include "kelvbook/tests/ui_intake/media_files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kelvbook::testing {

namespace {

// Wraps s for the shell in single quotes; a quote inside closes the string, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool make_files(const std::string& dir) {
  std::filesystem::create_directories(dir);
  // The stream closes with this statement, so the subtitles are complete when ffmpeg reads them as
  // its fourth input.
  std::ofstream(dir + "/subs.srt") << "1\n00:00:00,000 --> 00:00:00,900\nBonjour\n\n";
  const std::string ff = "ffmpeg -nostdin -v error -y ";
  const std::string d = quoted(dir);
  // The title literal is split after \xA7 because the "a" that follows is a hexadecimal digit and
  // would be taken into the escape.
  const std::string mkv = ff +
                          "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -f lavfi -i sine=f=440:d=1 "
                          "-f lavfi -i sine=f=880:d=1 -i " +
                          d +
                          "/subs.srt -map 0 -map 1 -map 2 -map 3 -c:v mpeg4 -c:a:0 aac -c:a:1 ac3 -c:s srt "
                          "-metadata:s:a:0 language=eng -metadata:s:a:1 language=jpn -metadata:s:s:0 language=fra "
                          "-metadata:s:s:0 title=Fran\xC3\xA7"
                          "ais " +
                          d + "/series.mkv";
  const std::string avi = ff + "-f lavfi -i testsrc=size=160x120:rate=10:duration=1 -c:v mpeg4 " + d + "/video.avi";
  const std::string wav = ff + "-f lavfi -i sine=d=1 " + d + "/tone.wav";
  // The commands run in turn, and the first that fails skips the rest.
  return std::system(mkv.c_str()) == 0 && std::system(avi.c_str()) == 0 && std::system(wav.c_str()) == 0;
}

}  // namespace

// One folder per test process, removed when the process ends.
struct media_dir {
  std::string path;
  media_dir() {
    const char* base = std::getenv("TEST_BINARY_DIR");
    path = std::string(base ? base : "/tmp") + "/media_" + std::to_string(::getpid());
    if (!make_files(path)) path.clear();
  }
  // The error code overload keeps a failed removal from throwing out of a destructor.
  ~media_dir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

const std::string& media_folder() {
  static const media_dir dir;
  return dir.path;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The tools print the digest first and the file name after it, so the cut keeps the digits: 32 for
// MD5, 40 for SHA-1. Without output the result is empty.
std::string md5sum_of(const std::string& path) { return command_output("md5sum " + quoted(path)).substr(0, 32); }
std::string sha1sum_of(const std::string& path) { return command_output("sha1sum " + quoted(path)).substr(0, 40); }

}  // namespace kelvbook::testing
