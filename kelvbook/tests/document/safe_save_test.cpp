#include <gtest/gtest.h>

#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/tests/private_tmpfs.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::mount_private_tmpfs;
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

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SafeSave, TemporaryFilesOfKilledSavesAreTakenOver) {
  temp_folder dir;
  const std::string path = dir.file("list.ostrig");
  write_bytes(path, "old");
  // what killed saves leave: the fixed temporary name, and an older per-save name
  write_bytes(dir.file(safe_save_temporary_name("list.ostrig")), std::string(1000, 'x'));
  write_bytes(dir.file(".list.ostrig.Ab12Cd"), "stale");
  // files that only look alike stay
  write_bytes(dir.file(".list.ostrig.notes"), "mine");
  write_bytes(dir.file(".other.ostrig.Ab12Cd"), "other");
  ASSERT_TRUE(safe_save(path, "new"));
  EXPECT_EQ(read_bytes(path), "new");
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{".list.ostrig.notes", ".other.ostrig.Ab12Cd", "list.ostrig"}));

  // A save of the same file that is still running keeps its temporary file: a second save
  // waits for it to end, and gives up after a while, saying why.
  const std::string busy = dir.file(safe_save_temporary_name("list.ostrig"));
  int fd = ::open(busy.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto refused = safe_save(path, "newer");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "cannot save " + path + ": another save of this file is under way");
  EXPECT_TRUE(std::filesystem::exists(busy));
  EXPECT_EQ(read_bytes(path), "new");
  std::thread holder([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(fd);  // the other save ends and leaves its file behind, as a killed one does
  });
  auto waited = safe_save(path, "newer");
  holder.join();
  EXPECT_TRUE(waited) << waited.error;
  EXPECT_EQ(read_bytes(path), "newer");
  EXPECT_FALSE(std::filesystem::exists(busy));
}

TEST(SafeSave, LongNamesCanBeSaved) {
  temp_folder dir;
  std::string cyrillic;
  while (cyrillic.size() + 2 <= 255) cyrillic += "\xd0\x96";  // Zhe, two bytes each
  for (const std::string& name :
       {std::string(200, 'a'), std::string(248, 'b'), std::string(255, 'c'), std::string(cyrillic)}) {
    SCOPED_TRACE(name.size());
    std::string temp = safe_save_temporary_name(name);
    EXPECT_LE(temp.size(), 255u);
    EXPECT_EQ(temp, safe_save_temporary_name(name));  // one name per target
    const std::string path = dir.file(name);
    ASSERT_TRUE(safe_save(path, "one")) << safe_save(path, "one").error;
    ASSERT_TRUE(safe_save(path, "two"));
    EXPECT_EQ(read_bytes(path), "two");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
    std::filesystem::remove(path);
  }
  // shortened names of two long targets differ
  EXPECT_NE(safe_save_temporary_name(std::string(254, 'd') + "1"),
            safe_save_temporary_name(std::string(254, 'd') + "2"));
}

TEST(SafeSave, ReadOnlyFilesAndBrokenLinksAreRefused) {
  temp_folder dir;
  const std::string locked = dir.file("locked.ostrig");
  write_bytes(locked, "keep");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  auto r = safe_save(locked, "new");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("read-only"), std::string::npos) << r.error;
  EXPECT_EQ(read_bytes(locked), "keep");

  const std::string dangling = dir.file("dangling.ostrig");
  std::filesystem::create_symlink(dir.file("gone.ostrig"), dangling);
  const std::string loop_a = dir.file("a.ostrig"), loop_b = dir.file("b.ostrig");
  std::filesystem::create_symlink(loop_b, loop_a);
  std::filesystem::create_symlink(loop_a, loop_b);
  for (const auto& [link, reason] : {std::pair{dangling, "does not exist"}, std::pair{loop_a, "loops"}}) {
    auto broken = safe_save(link, "new");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find(reason), std::string::npos) << broken.error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("gone.ostrig")));
  EXPECT_EQ(names_in(dir.path()).size(), 4u);
}

// A save to a folder on a read-only file system names the file system, not the file, as the
// reason, for a file there and for a new one. The file system is a tmpfs of the child's own,
// remounted read-only.
TEST(SafeSave, AFolderOnAReadOnlyFileSystemIsNamedAsTheReason) {
  temp_folder dir;
  const std::string report = dir.file("report.txt");
  const std::filesystem::path beside = dir.path() / "disk";
  std::filesystem::create_directories(beside);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::filesystem::path disk = mount_private_tmpfs(beside, "1m");
    if (disk.empty()) ::_exit(3);
    const std::string old_file = (disk / "list.ostrig").string(), new_file = (disk / "new.ostrig").string();
    write_bytes(old_file, "old");
    if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(4);
    const auto replaced = safe_save(old_file, "new");
    const auto created = safe_save(new_file, "new");
    std::ofstream(report) << old_file << "\n"
                          << (replaced ? "saved" : replaced.error) << "\n"
                          << new_file << "\n"
                          << (created ? "saved" : created.error) << "\n"
                          << read_bytes(old_file) << "\n";
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::ifstream in(report);
  std::string old_file, replaced, new_file, created, kept;
  std::getline(in, old_file);
  std::getline(in, replaced);
  std::getline(in, new_file);
  std::getline(in, created);
  std::getline(in, kept);
  EXPECT_EQ(replaced, "cannot save " + old_file + ": the file system of its folder is read-only");
  EXPECT_EQ(created, "cannot save " + new_file + ": the file system of its folder is read-only");
  EXPECT_EQ(kept, "old");
}

TEST(SafeSave, OwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  temp_folder dir;
  const std::string path = dir.file("theirs.ostrig");
  write_bytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(safe_save(path, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace kelvbook
