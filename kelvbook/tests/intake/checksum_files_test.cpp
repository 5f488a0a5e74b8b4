#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/file_stream.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// Digests of pattern_bytes(size), taken with md5sum, sha1sum and zlib's crc32. The sizes sit
// around the block sizes of the three passes (1,024, 8,000 and 8,192 bytes).
const struct {
  std::size_t size;
  const char* crc32;
  const char* md5;
  const char* sha1;
} known_files[] = {
    {0, "00000000", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {1, "45D03605", "13c8ffd977013703a701cf8e11deac65", "067d5096f219c64b53bb1c7d5e3754285b565a47"},
    {1023, "EF8156D2", "f98f11e5d8d620eead508585b475b93f", "7236eb451816adbbef1d8e7ee9288b03ac7bb515"},
    {1024, "348E32DA", "54eecf9f140a0597f59c98b46ced2d0d", "c8e337eb51902170610515d4c9b32aa98d4780cc"},
    {7999, "43F117FA", "229960c91a8f77bdef84204165a63c62", "000856bab2fd46a60febef01e593749992a364fa"},
    {8000, "C34015C6", "c0c6534f14912c951709c27cbb7403c3", "298c741a49c27d76d7fb90589afae0b3c604f026"},
    {8192, "2D047CFB", "4293c92c31561dc275a75e5a59a8c8fa", "ab4203f5c3153b3251a9da1b71d769c420c62e61"},
    {16000, "32B9F57B", "db6580a24726b849186e195ea3c2fade", "9a02f18fb4b0bf8715362cd75b74fb19a13cd245"},
};

// sha1sum's form to the stored form: upper-case pairs separated by blanks.
std::string stored_sha1(const std::string& plain) {
  std::string text;
  for (std::size_t i = 0; i < plain.size(); i += 2) {
    if (i > 0) text += ' ';
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(plain[i])));
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(plain[i + 1])));
  }
  return text;
}

TEST(ChecksumFiles, DigestsOfFilesAroundTheBlockSizes) {
  temp_folder folder;
  for (const auto& known : known_files) {
    SCOPED_TRACE(known.size);
    const auto file = folder.write(std::to_string(known.size) + ".bin", pattern_bytes(known.size));
    recorded_progress progress;
    EXPECT_EQ(crc32_text(file, &progress), known.crc32);
    EXPECT_EQ(md5_text(file, &progress), known.md5);
    EXPECT_EQ(sha1_text(file, &progress), stored_sha1(known.sha1));
  }
}

TEST(ChecksumFiles, WhatCannotBeOpenedGivesNoChecksum) {
  temp_folder folder;
  const auto fifo = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A named pipe is refused at once rather than waited on; a folder is no file.
  for (const auto& name : {folder.path() / "missing.avi", folder.path(), fifo}) {
    SCOPED_TRACE(name.string());
    EXPECT_THROW(file_crc32(name), file_open_error);
    EXPECT_THROW(md5_file(name), file_open_error);
    EXPECT_EQ(sha1_text(name), "");
  }
  // what the refusal says: the reason of this file, not one left over from an earlier call
  const struct {
    std::filesystem::path name;
    const char* reason;
  } reasons[] = {{fifo, "not a regular file"},
                 {"/dev/zero", "not a regular file"},
                 {folder.path(), "it is a folder"},
                 {folder.path() / "missing.avi", "No such file or directory"}};
  for (const auto& r : reasons) {
    SCOPED_TRACE(r.name.string());
    errno = EAGAIN;
    try {
      file_stream stream(r.name);
      ADD_FAILURE() << "opened";
    } catch (const file_open_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.reason), std::string::npos) << e.what();
    }
  }
}

// A file that shrinks while a pass reads it: no pass may hash stale bytes, loop, or store a
// checksum of what is left. The files are larger than the stream's buffer, so the loss is seen.
TEST(ChecksumFiles, FileThatShrinksDuringThePassGivesNoChecksum) {
  temp_folder folder;
  const auto bytes = pattern_bytes(1200 * 1000);
  for (const std::uintmax_t left : {std::uintmax_t{0}, std::uintmax_t{300000}, std::uintmax_t{1199999}}) {
    SCOPED_TRACE(left);
    const auto file = folder.write("shrinking.mkv", bytes);
    const auto shrink = [&] { std::filesystem::resize_file(file, left); };

    recorded_progress crc_progress;
    crc_progress.on_messages = shrink;
    EXPECT_EQ(crc32_text(file, &crc_progress), "");

    folder.write("shrinking.mkv", bytes);
    recorded_progress md5_progress;
    md5_progress.on_repaint = shrink;
    EXPECT_EQ(md5_text(file, &md5_progress), "");

    folder.write("shrinking.mkv", bytes);
    recorded_progress sha1_progress;
    sha1_progress.on_repaint = shrink;
    EXPECT_EQ(sha1_text(file, &sha1_progress), "");
  }
}

}  // namespace
}  // namespace kelvbook
