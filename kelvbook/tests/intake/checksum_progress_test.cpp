/*
 * Pins down when each checksum pass moves the progress displays, repaints and handles messages,
 * using a recorder in place of the real frame. The three passes differ: CRC-32 shows the position
 * before a block, MD5 counts the read it is in, and SHA-1 counts full blocks only. The file sizes
 * are picked so that the rounded percentages and the repaint points can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

using positions = recorded_progress::positions;

TEST(ChecksumProgress, CrcShowsThePositionBeforeEachBlockAndHandlesMessagesAfterIt) {
  temp_folder folder;
  // 20,000 bytes: blocks start at 0, 8 and 16 KiB of 19 KiB.
  const auto file = folder.write("crc.avi", pattern_bytes(20000));
  recorded_progress progress;
  // Start values that differ, so that an addition to the wrong display shows up: each display must
  // move on from where it stood.
  progress.overall = 7;
  progress.file = 3;
  EXPECT_NE(crc32_text(file, &progress), "");
  // Each entry holds checksum, overall and file position. The second block gives 100 * 8 / 19 =
  // 42, hence 7 + 42 = 49 and 3 + 42 = 45.
  EXPECT_EQ(progress.steps, (std::vector<positions>{{0, 7, 3}, {42, 49, 45}, {84, 91, 87}}));
  EXPECT_EQ(progress.messages, 3);
  EXPECT_TRUE(progress.repaints.empty());

  // Up to 1 KiB the percentage is taken on bytes.
  const auto small = folder.write("small.avi", pattern_bytes(500));
  recorded_progress small_progress;
  crc32_text(small, &small_progress);
  EXPECT_EQ(small_progress.percentages(), std::vector<int>{0});
  EXPECT_EQ(small_progress.messages, 1);

  // An empty file has no block: nothing is shown and no message handled.
  const auto empty = folder.write("empty.avi", std::string_view());
  recorded_progress empty_progress;
  EXPECT_EQ(crc32_text(empty, &empty_progress), "00000000");
  EXPECT_TRUE(empty_progress.steps.empty());
  EXPECT_EQ(empty_progress.messages, 0);
}

TEST(ChecksumProgress, Md5ShowsEachReadAndRepaintsEveryThousandth) {
  temp_folder folder;
  const struct {
    std::size_t size;
    std::vector<int> percentages;
    // Each entry is the number of steps shown when the repaint came, so 1 means right after the
    // first.
    std::vector<std::size_t> repaints;
  } cases[] = {
      {0, {}, {}},
      {1024, {50}, {1}},
      {2500, {33, 66, 100}, {1}},
  };
  // The divisor is size / 1024 + 1. 2,500 bytes give 2 + 1 = 3, hence 33, 66 and 100, while
  // exactly 1,024 bytes give 2 for a single read and stop at 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto file = folder.write("md5.avi", pattern_bytes(c.size));
    recorded_progress progress;
    progress.overall = 100;
    EXPECT_NE(md5_text(file, &progress), "");
    EXPECT_EQ(progress.percentages(), c.percentages);
    EXPECT_EQ(progress.repaints, c.repaints);
    EXPECT_EQ(progress.messages, 0);
    if (!c.percentages.empty()) {
      const int last = c.percentages.back();
      EXPECT_EQ(progress.steps.back(), (positions{last, 100 + last, last}));
    }
  }

  // 1,000 full reads and one of a single byte: repaints at reads 0 and 1,000.
  const auto file = folder.write("long.avi", pattern_bytes(1024 * 1000 + 1));
  recorded_progress progress;
  md5_text(file, &progress);
  EXPECT_EQ(progress.steps.size(), 1001u);
  EXPECT_EQ(progress.repaints, (std::vector<std::size_t>{1, 1001}));
}

TEST(ChecksumProgress, Sha1ShowsFullBlocksOnlyAndRepaintsEveryHundredthAndTheLast) {
  temp_folder folder;
  const struct {
    std::size_t size;
    std::size_t steps;
    std::vector<std::size_t> repaints;
    int last;
  } cases[] = {
      {0, 0, {}, 0},
      {7999, 0, {}, 0},        // no full block: everything goes through the rest
      {16000, 2, {1, 2}, 66},  // two full blocks, no rest
      {102 * 8000 + 5, 102, {1, 101, 102}, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto file = folder.write("sha1.avi", pattern_bytes(c.size));
    recorded_progress progress;
    EXPECT_NE(sha1_text(file, &progress), "");
    EXPECT_EQ(progress.steps.size(), c.steps);
    EXPECT_EQ(progress.repaints, c.repaints);
    EXPECT_EQ(progress.messages, 0);
    if (c.steps > 0) {
      // The divisor is one more than the number of full blocks, so the displays never reach 100
      // here: 16,000 bytes go from 100 / 3 = 33 to 200 / 3 = 66, and 102 blocks end at 10200 / 103
      // = 99.
      EXPECT_EQ(progress.percentages().front(), static_cast<int>(100.0 / static_cast<double>(c.steps + 1)));
      EXPECT_EQ(progress.percentages().back(), c.last);
    }
  }
}

TEST(ChecksumProgress, HiddenFrameIsNotTouchedAndTheChecksumsStillCome) {
  temp_folder folder;
  const auto file = folder.write("hidden.avi", pattern_bytes(20000));
  const std::string crc = crc32_text(file), md5 = md5_text(file), sha1 = sha1_text(file);
  recorded_progress progress;
  progress.shown = false;
  EXPECT_EQ(crc32_text(file, &progress), crc);
  EXPECT_EQ(md5_text(file, &progress), md5);
  EXPECT_EQ(sha1_text(file, &progress), sha1);
  EXPECT_TRUE(progress.steps.empty());
}

}  // namespace
}  // namespace kelvbook
