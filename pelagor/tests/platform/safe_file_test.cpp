#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace {

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("safe_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ReadRegularFile(p.string(), kMaxWholeFileBytes, bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
  }
  void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  int Entries(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
  }
  int Entries() { return Entries(dir_); }
  fs::path dir_;
};

TEST_F(SafeFile, CreatesAndReplacesWithoutLeavingTemporaries) {
  const fs::path target = dir_ / "Pelagor.conf";
  ASSERT_TRUE(SafeReplaceFile(target, "first", 5));
  EXPECT_EQ(Read(target), "first");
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

TEST_F(SafeFile, ALinkIsFollowedToTheFileItNames) {
  fs::create_directories(dir_ / "real");
  Write(dir_ / "real" / "Pelagor.conf", "old");
  fs::create_symlink("real/Pelagor.conf", dir_ / "link.conf");
  ASSERT_TRUE(SafeReplaceFile(dir_ / "link.conf", "new", 3));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.conf"));
  EXPECT_EQ(Read(dir_ / "real" / "Pelagor.conf"), "new");
  EXPECT_EQ(Entries(dir_ / "real"), 1);  // the temporary went beside the real file, and away
}

TEST_F(SafeFile, DanglingAndLoopingLinksAreErrors) {
  fs::create_symlink("nowhere/at/all", dir_ / "dangling");
  fs::create_symlink("loop_b", dir_ / "loop_a");
  fs::create_symlink("loop_a", dir_ / "loop_b");
  for (const char* name : {"dangling", "loop_a"}) {
    std::string error;
    EXPECT_FALSE(SafeReplaceFile(dir_ / name, "data", 4, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_EQ(Entries(), 3);
}

TEST_F(SafeFile, AStaleTemporaryIsReplacedAndNeverFollowed) {
  const fs::path target = dir_ / "scene.dat";
  const fs::path temp = SafeReplaceTempPath(target);
  EXPECT_EQ(temp.parent_path(), dir_);
  // What a killed save leaves behind, and a link planted at the same name.
  Write(temp, "half a save");
  ASSERT_TRUE(SafeReplaceFile(target, "whole", 5));
  EXPECT_EQ(Read(target), "whole");
  EXPECT_FALSE(fs::exists(temp));

  Write(dir_ / "victim", "untouched");
  fs::create_symlink("victim", temp);
  ASSERT_TRUE(SafeReplaceFile(target, "again", 5));
  EXPECT_EQ(Read(target), "again");
  EXPECT_EQ(Read(dir_ / "victim"), "untouched");
  EXPECT_EQ(Entries(), 2);
}

}  // namespace
