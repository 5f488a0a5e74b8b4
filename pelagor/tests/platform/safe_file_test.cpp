#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// What writer k of the racing tests saves: (k + 1) x 8 KiB of one letter, so that a file of
// any other length, or mixed letters, is a torn or truncated save.
std::string WriterBytes(int k) {
  return std::string(static_cast<std::size_t>(k + 1) * 8192, static_cast<char>('a' + k));
}

bool Whole(const std::string& bytes) {
  if (bytes.empty()) return false;
  const int k = bytes[0] - 'a';
  return k >= 0 && k < 26 && bytes == WriterBytes(k);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SafeFile, SavesOfOneFileByManyProcessesTakeTurnsAndLeaveAWholeFile) {
  const fs::path target = dir_ / "Pelagor.conf";
  ASSERT_TRUE(SafeReplaceFile(target, "start", 5));
  constexpr int kWriters = 4;
  constexpr int kSaves = 100;
  std::vector<pid_t> writers;
  for (int k = 0; k < kWriters; ++k) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string bytes = WriterBytes(k);
      int failed = 0;
      for (int i = 0; i < kSaves; ++i)
        if (!SafeReplaceFile(target, bytes.data(), bytes.size())) ++failed;
      ::_exit(failed > 0 ? 1 : 0);
    }
    writers.push_back(pid);
  }
  // While they save, every read finds one writer's whole file.
  int torn = 0;
  int reads = 0;
  std::vector<int> statuses(writers.size(), -1);
  for (bool running = true; running;) {
    const std::string now = ReadAll(target);
    if (now != "start" && !Whole(now)) ++torn;
    ++reads;
    running = false;
    for (std::size_t k = 0; k < writers.size(); ++k) {
      if (statuses[k] != -1) continue;
      int status = 0;
      if (::waitpid(writers[k], &status, WNOHANG) == writers[k])
        statuses[k] = status;
      else
        running = true;
    }
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  // Every save of every writer succeeded.
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Whole(ReadAll(target)));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFile, AWriterKilledHalfwayLeavesTheLastWholeFileAndTheNextSaveWorks) {
  const fs::path target = dir_ / "scene.dat";
  ASSERT_TRUE(SafeReplaceFile(target, WriterBytes(0).data(), WriterBytes(0).size()));
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string bytes = WriterBytes(25);  // 208 KiB: a kill often lands inside a save
      for (;;) SafeReplaceFile(target, bytes.data(), bytes.size());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    ASSERT_TRUE(Whole(ReadAll(target))) << "round " << round;
    const std::string next = WriterBytes(round % 3);
    std::string error;
    ASSERT_TRUE(SafeReplaceFile(target, next.data(), next.size(), &error)) << error;
    ASSERT_EQ(ReadAll(target), next) << "round " << round;
    EXPECT_EQ(Entries(), 1) << "round " << round;
  }
}

// A save on a read-only file system says so, and says nothing of a temporary file that is
// not there. The file system is a tmpfs remounted read-only in a mount namespace of a child
// (a user namespace as well where the test does not run as root). Its mount must not reach
// the machine's own namespace, so the mount it goes on is made private first: all of them
// from / down; where / is no mount point of its own (a chroot) only the mounts below it can
// be, and the tmpfs then goes over /dev/shm on /dev's private copy.
TEST_F(SafeFile, ASaveOnAReadOnlyDiskSaysWhatFailed) {
  const fs::path report = dir_ / "report.txt";
  const fs::path beside = dir_ / "disk";
  fs::create_directories(beside);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const bool root = uid == 0;
    if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(2);
    if (!root) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    fs::path disk = beside;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      if (errno != EINVAL || ::mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(3);
      disk = "/dev/shm";
    }
    if (::mount("none", disk.c_str(), "tmpfs", 0, "size=1m") != 0) ::_exit(3);
    std::ofstream(disk / "Pelagor.conf") << "old";
    if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(4);
    std::string error;
    const bool saved = SafeReplaceFile(disk / "Pelagor.conf", "new", 3, &error);
    std::ofstream(report) << disk.string() << "\n"
                          << (saved ? "saved" : error) << "\n"
                          << ReadAll(disk / "Pelagor.conf");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::ifstream in(report);
  std::string disk, error, kept;
  std::getline(in, disk);
  std::getline(in, error);
  std::getline(in, kept);
  EXPECT_EQ(error, "cannot create a temporary file in " + disk + ": " + std::strerror(EROFS));
  EXPECT_EQ(kept, "old");
}

}  // namespace
