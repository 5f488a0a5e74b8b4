#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using testing::write_bytes;

std::size_t entries(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
  return n;
}

TEST(SafeSave, WritesAndReplacesKeepingPermissions) {
  temp_folder dir;
  const std::string path = dir.file("settings.xml");
  ASSERT_TRUE(safe_save(path, "first\r\n"));
  EXPECT_EQ(read_bytes(path), "first\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(safe_save(path, "second\r\n"));
  EXPECT_EQ(read_bytes(path), "second\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(dir.path()), 1u);
  ASSERT_TRUE(safe_save(path, ""));
  EXPECT_EQ(read_bytes(path), "");
}

TEST(SafeSave, FollowsASymbolicLink) {
  temp_folder dir;
  const std::string real = dir.file("real.ostrig");
  const std::string link = dir.file("link.ostrig");
  write_bytes(real, "old");
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(safe_save(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_bytes(real), "new");
}

TEST(SafeSave, FailuresAreReportedAndLeaveNothingBehind) {
  temp_folder dir;
  auto missing = safe_save(dir.file("none/x.xml"), "x");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
  std::filesystem::create_directory(dir.path() / "sub");
  auto folder = safe_save(dir.file("sub"), "x");
  EXPECT_FALSE(folder.ok);
  EXPECT_FALSE(safe_save("", "x").ok);
  EXPECT_EQ(entries(dir.path()), 1u);

  // A writer dropped before its commit leaves the old file and no temporary file.
  const std::string path = dir.file("kept.xml");
  write_bytes(path, "kept");
  {
    safe_file_writer writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.write(std::string(3 << 20, 'x')));  // larger than its buffer
  }
  EXPECT_EQ(read_bytes(path), "kept");
  EXPECT_EQ(entries(dir.path()), 2u);
}

}  // namespace
}  // namespace kelvbook
