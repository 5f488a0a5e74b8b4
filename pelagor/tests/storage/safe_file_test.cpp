/*
 * Exercises replacing a file as a whole and reading one back, in a fresh folder for each test.
 * Success must leave the new bytes, the old permissions and no extra file; failure must leave the
 * old content and a message. Counting the folder's entries is how a forgotten temporary file shows
 * up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "read_file.h"
#include "safe_file.h"

namespace fs = std::filesystem;
using pelagor::storage::ReadFileBytes;
using pelagor::storage::SafeReplaceFile;

namespace {

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests don't share files.
    dir_ = fs::path(::testing::TempDir()) /
           ("safe_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run may have left, which would upset the entry counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(p, bytes));
    return std::string(bytes.begin(), bytes.end());
  }
  // Counts only direct entries, so a folder with content is still one.
  int Entries() { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(SafeFile, CreatesAndReplacesWithoutLeavingTemporaries) {
  const fs::path target = dir_ / "Pelagor.conf";
  ASSERT_TRUE(SafeReplaceFile(target, "first", 5));
  EXPECT_EQ(Read(target), "first");
  // Set between the two writes, because a replacement made from a new file would otherwise bring
  // its own default permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(SafeReplaceFile(target, "second!", 7));
  EXPECT_EQ(Read(target), "second!");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFile, FailedReplaceKeepsTheOldFileAndSaysWhy) {
  // The target is a folder: the rename fails after the bytes were written.
  const fs::path folder = dir_ / "busy";
  // The inner folder keeps the target from being empty, and its survival shows that the target was
  // not removed.
  fs::create_directories(folder / "inside");
  std::string error;
  EXPECT_FALSE(SafeReplaceFile(folder, "data", 4, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_EQ(Entries(), 1);  // no temporary left behind

  error.clear();
  EXPECT_FALSE(SafeReplaceFile(dir_ / "missing" / "file", "data", 4, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SafeFile, ReadOfAMissingFileFails) {
  // Starts with one byte, so an empty result proves that a failed read clears the output.
  std::vector<std::uint8_t> bytes{1};
  std::string error;
  EXPECT_FALSE(ReadFileBytes(dir_ / "none", bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
