#include <gtest/gtest.h>

#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <chrono>
#include <functional>
#include <fstream>
#include <thread>
#include <vector>

#include "kelvbook/document/list_file.h"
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

TEST(SafeSave, TemporaryFilesOfKilledSavesAreTakenOverAndOtherFilesStay) {
  temp_folder dir;
  const std::string path = dir.file("list.ostrig");
  write_bytes(path, "old");
  // what killed saves leave: this user's temporary name, and the one name of earlier versions
  write_bytes(dir.file(safe_save_temporary_name("list.ostrig")), std::string(1000, 'x'));
  write_bytes(dir.file(".list.ostrig.kvsave"), "stale");
  // files of the user and of other programs that only look alike stay, whichever writer saves:
  // a backup, a copy tool's temporary file, another target's temporary file
  const std::vector<std::string> neighbours = {".list.ostrig.backup", ".list.ostrig.Ab12Cd", ".list.ostrig.notes",
                                               ".other.ostrig.Ab12Cd", safe_save_temporary_name("other.ostrig")};
  for (const std::string& n : neighbours) write_bytes(dir.file(n), "mine");
  const std::vector<std::pair<const char*, std::function<bool()>>> writers = {
      {"safe_save", [&] { return bool(safe_save(path, "new")); }},
      {"safe_save_private", [&] { return bool(safe_save_private(path, "new")); }},
      {"write_list_file", [&] { return bool(write_list_file(path, {})); }},
  };
  for (const auto& [name, save] : writers) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(save());
    std::vector<std::string> expected = neighbours;
    expected.push_back("list.ostrig");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    for (const std::string& n : neighbours) EXPECT_EQ(read_bytes(dir.file(n)), "mine") << n;
  }
  ASSERT_TRUE(safe_save(path, "new"));
  EXPECT_EQ(read_bytes(path), "new");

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

// A save told which file it may replace checks, just before its rename, that the file is still
// that one: another save's file found there stays, and the save says what it found.
TEST(SafeSave, ASaveThatMayReplaceOnlyAKnownFileKeepsAnotherOne) {
  temp_folder dir;
  const std::string path = dir.file("list.ostrig");
  ASSERT_TRUE(safe_save(path, "read"));
  const file_stamp known = stamp_of(path);
  auto save = [&](const std::string& bytes, safe_file_writer& w) {
    w.replace_only(known);
    return w.open(path) && w.write(bytes) && w.commit();
  };
  {
    safe_file_writer w;
    ASSERT_TRUE(save("mine", w)) << w.error();  // the known file: replaced
    EXPECT_FALSE(w.changed());
  }
  const file_stamp other = stamp_of(path);
  {
    safe_file_writer w;
    EXPECT_FALSE(save("mine again", w));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.found(), other);
    EXPECT_EQ(w.error(), "cannot save " + path + ": another save replaced the file meanwhile");
  }
  EXPECT_EQ(read_bytes(path), "mine");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"list.ostrig"});
  std::filesystem::remove(path);
  {
    safe_file_writer w;
    EXPECT_TRUE(save("written again", w));  // a file that is gone is no other file
  }
  EXPECT_EQ(read_bytes(path), "written again");
}

// Two users sharing a folder where only a file's owner may remove it (mode 1777, as /tmp):
// another user's save, under way or killed, and even a file that user plants at this user's
// temporary name and holds locked, never make this user's save wait for nothing or say that a
// save of the file is under way.
class as_user {
 public:
  // Runs `work` in a child process of the user `uid` (no groups of this process) and keeps the
  // line it gives; with `stay` the child lives on until it is stopped, holding what it opened.
  as_user(uid_t uid, const std::function<std::string()>& work, bool stay = false) {
    int p[2];
    if (::pipe(p) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(p[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(3);
      const std::string out = work() + "\n";
      (void)::write(p[1], out.data(), out.size());
      if (stay)
        for (;;) ::pause();
      ::_exit(0);
    }
    ::close(p[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(p[0], buffer, sizeof buffer)) > 0) {
      said_.append(buffer, static_cast<std::size_t>(n));
      if (said_.ends_with("\n")) break;
    }
    ::close(p[0]);
    if (!said_.empty()) said_.pop_back();
    if (!stay) wait();
  }
  ~as_user() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    wait();
  }
  const std::string& said() const { return said_; }

 private:
  void wait() {
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string said_;
};

TEST(SafeSave, AnotherUsersFilesInASharedFolderDoNotStopASave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  constexpr uid_t me = 61001, other = 61002;
  const temp_folder top(std::filesystem::temp_directory_path());
  std::filesystem::permissions(top.path(), std::filesystem::perms::all);
  const std::filesystem::path shared = top.path() / "shared";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string path = (shared / "list.ostrig").string();
  // a list both users may write, made by this user
  ASSERT_EQ(as_user(me, [&] { return safe_save(path, "first").ok ? "ok" : "failed"; }).said(), "ok");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  auto my_save = [&](const std::string& bytes) {
    return as_user(me, [&] {
             const auto started = std::chrono::steady_clock::now();
             const safe_save_result r = safe_save(path, bytes);
             const auto waited = std::chrono::steady_clock::now() - started;
             return (r.ok ? std::string("saved") : r.error) +
                    (waited > std::chrono::seconds(5) ? " after a wait" : "");
           })
        .said();
  };

  // the other user's save is under way, holding its temporary file
  as_user saving(
      other,
      [&]() -> std::string {
        static safe_file_writer w;  // stays open in the child until it is stopped
        return w.open(path) && w.write("theirs") ? "held" : w.error();
      },
      true);
  ASSERT_EQ(saving.said(), "held");
  EXPECT_EQ(my_save("second"), "saved");
  // killed: its temporary file stays
  saving.stop();
  EXPECT_EQ(my_save("third"), "saved");
  EXPECT_EQ(read_bytes(path), "third");

  // a file of the other user at this user's own temporary name, held locked: the save says what
  // is in the way, at once
  const std::string mine = as_user(me, [] { return safe_save_temporary_name("list.ostrig"); }).said();
  const std::string planted = (shared / mine).string();
  as_user planting(
      other,
      [&]() -> std::string {
        const int fd = ::open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "planted" : std::strerror(errno);
      },
      true);
  ASSERT_EQ(planting.said(), "planted");
  EXPECT_EQ(my_save("fourth"), "cannot save " + path + ": " + mine +
                                   " in its folder belongs to another user and cannot be removed (" +
                                   std::strerror(EPERM) + ")");
  EXPECT_EQ(read_bytes(path), "third");
  planting.stop();
}

}  // namespace
}  // namespace kelvbook
