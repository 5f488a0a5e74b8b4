#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// A sparse file of 4 GiB of zeros followed by "end": sizes and positions past 32 bits. It takes
// a while, so it runs only when KELVBOOK_BIG_FILE_TESTS=1 is set.
TEST(BigFile, FileOfFourGibibytesAndMore) {
  const char* wanted = std::getenv("KELVBOOK_BIG_FILE_TESTS");
  if (wanted == nullptr || std::string(wanted) != "1")
    GTEST_SKIP() << "set KELVBOOK_BIG_FILE_TESTS=1 to hash a 4 GiB sparse file";

  temp_folder folder;
  const auto file = folder.path() / "big.mkv";
  {
    std::ofstream out(file, std::ios::binary);
    out.seekp(std::streamoff{1} << 32);
    out.write("end", 3);
    ASSERT_TRUE(out.good());
  }
  ASSERT_EQ(std::filesystem::file_size(file), (std::uintmax_t{1} << 32) + 3);

  recorded_progress progress;
  EXPECT_EQ(crc32_text(file, &progress), "DEF935BF");
  const auto percent = progress.percentages();
  ASSERT_FALSE(percent.empty());
  EXPECT_EQ(percent.front(), 0);
  EXPECT_GE(percent.back(), 99);
  EXPECT_TRUE(std::is_sorted(percent.begin(), percent.end()));

  EXPECT_EQ(md5_text(file), "29f9fe6f34f27cd12fbdee8ce0645c90");
  EXPECT_EQ(sha1_text(file), "4E 1B 7C 19 CA A6 0A 8D 63 61 52 09 6A 2D 80 84 68 EF 71 58");
}

}  // namespace
}  // namespace kelvbook
