// What SDL's disk sound driver wrote (16-bit stereo at 44.1 kHz, little-endian), read back and
// measured: loudness, the tone's frequency from its zero crossings, and the power of one
// frequency (Goertzel).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace played_sound {

inline constexpr int kRate = 44100;
inline constexpr std::uintmax_t kFrameBytes = 4;
// A sine of ffmpeg's default amplitude (1/8 of full scale) has an RMS of about 2900.
inline constexpr double kHeard = 1000.0;

struct Stereo {
  std::vector<std::int16_t> left, right;
};

// The samples of the output file from byte `from` up to byte `to` (the file's end when 0).
inline Stereo Read(const std::string& path, std::uintmax_t from, std::uintmax_t to = 0) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::uintmax_t size = static_cast<std::uintmax_t>(std::max<std::streamoff>(in.tellg(), 0));
  if (to == 0 || to > size) to = size;
  Stereo out;
  if (from >= to) return out;
  std::vector<char> bytes(to - from);
  in.seekg(static_cast<std::streamoff>(from));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto sample = [&](std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     static_cast<std::uint8_t>(bytes[at + 1]) << 8);
  };
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    out.left.push_back(sample(i));
    out.right.push_back(sample(i + 2));
  }
  return out;
}

inline double Rms(const std::vector<std::int16_t>& x) {
  if (x.empty()) return 0.0;
  double sum = 0.0;
  for (const std::int16_t s : x) sum += double(s) * s;
  return std::sqrt(sum / double(x.size()));
}

inline int Peak(const std::vector<std::int16_t>& x) {
  int peak = 0;
  for (const std::int16_t s : x) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// The tone's frequency from its rising zero crossings.
inline double CrossingHz(const std::vector<std::int16_t>& x) {
  int crossings = 0;
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0 && x[i] >= 0) ++crossings;
  return x.empty() ? 0.0 : crossings * double(kRate) / double(x.size());
}

// The power of one frequency in a stretch of samples.
inline double Power(const std::int16_t* x, std::size_t n, double hz) {
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = x[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

}  // namespace played_sound
