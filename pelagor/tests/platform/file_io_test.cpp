/*
 * Runs path mapping and file reads, writes and copies against real files in a temporary
 * environment made by each test. Failures show in the result: -1 for sizes and writes, an empty
 * optional for whole reads, false for copies. Path lookups ignore case, and reads are limited to
 * regular files within a byte cap.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/native_path.h"
#include "tests/platform/temp_env.h"

namespace {

TEST(NativePaths, DrivesMapIntoTheDataFolderAndCaseIsIgnored) {
  TempEnv env;
  EXPECT_EQ(NativePath("c:\\"), env.Path("data/pelagor/drive_c/"));
  EXPECT_EQ(NativePath("D:\\Saver\\data\\"), env.Path("data/pelagor/drive_d/Saver/data/"));
  env.WriteFile("tree/Textures/Sea/Rock.BMP", "x");
  // Folders and file name take the spelling found on disk, so input in another case still reaches
  // the file.
  EXPECT_EQ(NativePath(env.Path("tree\\textures\\SEA\\rock.bmp")),
            env.Path("tree/Textures/Sea/Rock.BMP"));
  // A missing tail keeps the spelling given, after the part that exists.
  EXPECT_EQ(NativePath(env.Path("TREE/textures/New/File.x")), env.Path("tree/Textures/New/File.x"));
  EXPECT_EQ(NativePath(""), "");
}

TEST(FileIo, SizesReadsWritesAndAppends) {
  TempEnv env;
  const std::string file = env.Path("f.bin");
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(FileSizeOf(file), -1);
  EXPECT_FALSE(ReadWholeFile(file).has_value());

  EXPECT_EQ(WriteNewFile(file, "abcdef", 6), 6);
  EXPECT_EQ(WriteNewFile(file, "xyz", 3), 3);  // replaces, never merges
  // The explicit count of 2 lets a NUL byte be written; 3 + 2 gives the size of 5 checked below.
  EXPECT_EQ(AppendToFile(file, "\0\1", 2), 2);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(FileSizeOf(file), 5);
  const auto data = ReadWholeFile(file);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(std::string(data->begin(), data->end()), std::string("xyz\0\1", 5));

  EXPECT_EQ(WriteNewFile(env.Path("no/such/folder/f"), "a", 1), -1);
  EXPECT_EQ(FileSizeOf(env.root()), -1);  // a folder is no file
  EXPECT_FALSE(ReadWholeFile(env.root()).has_value());
}

TEST(FileIo, CopyReplacesTheTargetAndKeepsTheExecuteBits) {
  TempEnv env;
  env.WriteFile("src", "new contents");
  env.WriteFile("dst", "old");
  ::chmod(env.Path("src").c_str(), 0755);
  ASSERT_TRUE(CopyFileReplacing(env.Path("src"), env.Path("dst")));
  EXPECT_EQ(FileSizeOf(env.Path("dst")), 12);
  struct stat st {};
  ASSERT_EQ(::stat(env.Path("dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A failed copy must leave the old target whole: still 12 bytes, with no dst.part beside it.
  EXPECT_FALSE(CopyFileReplacing(env.Path("missing"), env.Path("dst")));
  EXPECT_EQ(FileSizeOf(env.Path("dst")), 12);
  EXPECT_FALSE(std::filesystem::exists(env.Path("dst.part")));
}

TEST(FileIo, OnlyRegularFilesAreReadAndNoMoreThanTheCap) {
  TempEnv env;
  const std::string fifo = env.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(60);  // a reader that waits for a writer ends the test instead of hanging it
  for (const std::string& name : {fifo, std::string("/dev/zero"), env.root()}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(IsRegularFile(name));
    EXPECT_EQ(FileSizeOf(name), -1);
    EXPECT_FALSE(ReadWholeFile(name).has_value());
    // Starts with one byte so that the check below shows that a failed read empties the buffer.
    std::vector<std::uint8_t> bytes{1};
    std::string error;
    EXPECT_FALSE(ReadRegularFile(name, kMaxWholeFileBytes, bytes, &error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CopyFileReplacing(name, env.Path("copy")));
  }
  ::alarm(0);
  EXPECT_FALSE(std::filesystem::exists(env.Path("copy")));

  env.WriteFile("ten", "0123456789");
  EXPECT_TRUE(IsRegularFile(env.Path("ten")));
  // The cap is inclusive: 10 bytes are refused at 9 and read at 10.
  EXPECT_FALSE(ReadWholeFile(env.Path("ten"), 9).has_value());
  const auto whole = ReadWholeFile(env.Path("TEN"), 10);  // found ignoring case
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 10u);
  env.WriteFile("empty", "");
  // An empty file is a successful read of no bytes, unlike the empty optional of a failure.
  const auto empty = ReadWholeFile(env.Path("empty"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
