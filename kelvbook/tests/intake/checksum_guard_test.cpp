/*
 * Drives the CRC-32, MD5 and SHA-1 passes against their shared running flag. Callbacks of the
 * progress recorder start further passes, or throw, while an outer pass is under way. A refused
 * pass answers with an empty text, while the outer pass still ends with its usual checksum.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// While a pass hands control to the application, a second pass must not start.
TEST(ChecksumPassGuard, NoPassStartsInsideAnother) {
  temp_folder folder;
  const auto outer_file = folder.write("outer.avi", pattern_bytes(20000));
  const auto other_file = folder.write("other.avi", pattern_bytes(100));
  // Taken with no progress attached, as the reference for the interrupted runs below.
  const std::string crc = crc32_text(outer_file), md5 = md5_text(outer_file), sha1 = sha1_text(outer_file);
  EXPECT_FALSE(checksum_pass_running());

  int nested = 0;
  const auto try_nested = [&] {
    ++nested;
    EXPECT_TRUE(checksum_pass_running());
    EXPECT_EQ(crc32_text(other_file), "");
    EXPECT_EQ(md5_text(other_file), "");
    EXPECT_EQ(sha1_text(other_file), "");
  };
  recorded_progress crc_progress;
  crc_progress.on_messages = try_nested;
  EXPECT_EQ(crc32_text(outer_file, &crc_progress), crc);

  recorded_progress md5_progress;
  md5_progress.on_repaint = try_nested;
  EXPECT_EQ(md5_text(outer_file, &md5_progress), md5);

  recorded_progress sha1_progress;
  sha1_progress.on_repaint = try_nested;
  EXPECT_EQ(sha1_text(outer_file, &sha1_progress), sha1);

  // For 20,000 bytes CRC-32 handles messages after each of its 3 blocks, MD5 repaints only at the
  // first of its 20 reads, and SHA-1 repaints at the first and the last of its 2 full blocks.
  EXPECT_EQ(nested, 3 + 1 + 2);
  EXPECT_FALSE(checksum_pass_running());
  EXPECT_NE(crc32_text(other_file), "");
}

TEST(ChecksumPassGuard, PassEndedByAnExceptionReleasesTheGuard) {
  temp_folder folder;
  const auto file = folder.write("film.avi", pattern_bytes(20000));
  recorded_progress progress;
  progress.on_messages = [] { throw std::runtime_error("closed"); };
  EXPECT_THROW(file_crc32(file, &progress), std::runtime_error);
  EXPECT_FALSE(checksum_pass_running());
  EXPECT_EQ(crc32_text(file), "37803C5A");  // a new pass runs to the end
}

}  // namespace
}  // namespace kelvbook
