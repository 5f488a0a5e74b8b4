#pragma once
// Small media files made with ffmpeg when a test first needs them, and the command-line
// digests to compare with.
#include <string>

namespace kelvbook::testing {

// The folder holding the media files (made once per test program):
//   series.mkv  one video, two audio streams (English, Japanese) and one text stream
//               (French, titled "Fran\u00E7ais")
//   video.avi   video only
//   tone.wav    audio only
// Empty when ffmpeg is missing or failed.
const std::string& media_folder();

// The output of a command, without its last line end.
std::string command_output(const std::string& command);
// md5sum / sha1sum of a file: lower-case hexadecimal digits.
std::string md5sum_of(const std::string& path);
std::string sha1sum_of(const std::string& path);

}  // namespace kelvbook::testing
