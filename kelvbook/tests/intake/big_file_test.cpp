/*
 * Runs the CRC-32, MD5 and SHA-1 passes over 2^32 + 3 bytes, a size that a 32-bit counter would
 * take for 3. The first test feeds them a stream that makes its bytes up on demand, the second a
 * sparse file with the same content, so both expect the same three digests. The stream test also
 * checks that the recorded progress gets to at least 99 percent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// 4 GiB of zeros followed by "end", made up while it is read: sizes and positions past
// 32 bits without a file.
class four_gibibytes_and_end : public byte_stream {
 public:
  static constexpr std::uint64_t zeros = std::uint64_t{1} << 32;
  static constexpr char tail[] = "end";

  std::uint64_t size() const override { return zeros + 3; }
  std::uint64_t position() const override { return position_; }
  bool failed() const override { return false; }
  std::span<const std::uint8_t> read(std::size_t count) override {
    // The minimum is taken in 64 bits and never exceeds count, so the cast loses nothing. At the
    // end n is 0 and the span comes back empty.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size() - position_));
    // The buffer only grows and stays all zeros until the tail is reached, so most reads write
    // nothing. The returned span points into it and holds until the next read.
    if (buffer_.size() < n) buffer_.assign(n, 0);
    if (position_ + n > zeros) {  // the read reaches the tail
      std::fill(buffer_.begin(), buffer_.end(), 0);
      // With position_ 6 bytes before the tail and a count of 16, n is 9 and "end" lands at
      // indexes 6 to 8. A read that starts inside the tail begins at position_ instead.
      for (std::uint64_t at = std::max(position_, zeros); at < position_ + n; ++at)
        buffer_[at - position_] = static_cast<std::uint8_t>(tail[at - zeros]);
    }
    position_ += n;
    return {buffer_.data(), n};
  }

 private:
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
};

constexpr const char* big_crc32 = "DEF935BF";
constexpr const char* big_md5 = "29f9fe6f34f27cd12fbdee8ce0645c90";
constexpr const char* big_sha1 = "4E 1B 7C 19 CA A6 0A 8D 63 61 52 09 6A 2D 80 84 68 EF 71 58";

TEST(BigFile, StreamOfFourGibibytesAndMore) {
  recorded_progress progress;
  four_gibibytes_and_end crc_stream;
  const auto crc = stream_crc32(crc_stream, &progress);
  ASSERT_TRUE(crc.has_value());
  EXPECT_EQ(crc32_to_hex(*crc), big_crc32);
  const auto percent = progress.percentages();
  ASSERT_FALSE(percent.empty());
  EXPECT_EQ(percent.front(), 0);
  EXPECT_GE(percent.back(), 99);  // whole KiB: the last read starts at 100
  EXPECT_TRUE(std::is_sorted(percent.begin(), percent.end()));

  recorded_progress md5_progress;
  // Each pass needs a stream of its own, as the position only moves forward.
  four_gibibytes_and_end md5_input;
  // Both MD5 and SHA-1 append the length in bits, here 2^35 + 24, so the upper half of that 64-bit
  // count matters too.
  EXPECT_EQ(md5_stream(md5_input, &md5_progress).value_or(""), big_md5);
  const auto md5_percent = md5_progress.percentages();
  ASSERT_FALSE(md5_percent.empty());
  EXPECT_GE(md5_percent.back(), 99);
  EXPECT_TRUE(std::is_sorted(md5_percent.begin(), md5_percent.end()));

  recorded_progress sha1_progress;
  four_gibibytes_and_end sha1_input;
  CSHA1 sha1;
  // The order is fixed: reset, hash the stream, final, and only then the report.
  sha1.reset();
  EXPECT_TRUE(sha1.hash_stream(sha1_input, &sha1_progress));
  sha1.final();
  std::string report;
  sha1.report_hash(report);
  EXPECT_EQ(report, big_sha1);
  ASSERT_FALSE(sha1_progress.steps.empty());
  EXPECT_GE(sha1_progress.percentages().back(), 99);
}

// The same through a real sparse file. It takes a while, so it runs by hand only:
// KELVBOOK_BIG_FILE_TESTS=1.
TEST(BigFile, FileOfFourGibibytesAndMore) {
  // The null check comes first because a std::string must not be built from a null pointer.
  const char* wanted = std::getenv("KELVBOOK_BIG_FILE_TESTS");
  if (wanted == nullptr || std::string(wanted) != "1")
    GTEST_SKIP() << "set KELVBOOK_BIG_FILE_TESTS=1 to hash a 4 GiB sparse file";

  temp_folder folder;
  const auto file = folder.path() / "big.mkv";
  {
    std::ofstream out(file, std::ios::binary);
    // Seeking past the end leaves a hole that reads as zeros. The block around the stream closes
    // it, and so flushes it, before the size is taken.
    out.seekp(std::streamoff{1} << 32);
    out.write("end", 3);
    ASSERT_TRUE(out.good());
  }
  ASSERT_EQ(std::filesystem::file_size(file), (std::uintmax_t{1} << 32) + 3);

  recorded_progress progress;
  EXPECT_EQ(crc32_text(file, &progress), big_crc32);
  EXPECT_EQ(md5_text(file), big_md5);
  EXPECT_EQ(sha1_text(file), big_sha1);
}

}  // namespace
}  // namespace kelvbook
