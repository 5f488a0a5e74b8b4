/*
 * Makes byte buffers with repeatable contents and turns the result of each checksum pass into
 * plain text, handing the caller's progress object on to the pass. A pass without a result gives
 * an empty string, so a test can compare text directly.
 */
#include "kelvbook/tests/intake/test_files.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"

namespace kelvbook {

std::vector<std::uint8_t> pattern_bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // The middle term shifts each block of 256 by 7: byte 0 is 11, byte 256 is 18.
  for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<std::uint8_t>(k * 131 + (k >> 8) * 7 + 11);
  return bytes;
}

std::vector<std::uint8_t> random_bytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
  return bytes;
}

std::vector<int> recorded_progress::percentages() const {
  std::vector<int> result;
  for (const auto& s : steps) result.push_back(s.checksum);
  return result;
}

std::string crc32_text(const std::filesystem::path& file, checksum_progress* progress) {
  const auto crc = file_crc32(file, progress);
  return crc ? crc32_to_hex(*crc) : std::string();
}

std::string md5_text(const std::filesystem::path& file, checksum_progress* progress) {
  return md5_file(file, progress).value_or(std::string());
}

std::string sha1_text(const std::filesystem::path& file, checksum_progress* progress) {
  CSHA1 sha1;
  sha1.reset();
  // final and report_hash run even after a failed read; the flag then drops their text.
  const bool read = sha1.hash_file(file, progress);
  sha1.final();
  std::string report;
  sha1.report_hash(report, 0);
  return read ? report : std::string();
}

}  // namespace kelvbook
