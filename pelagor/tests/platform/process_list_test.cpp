/*
 * Checks the process list against what the system says of real processes. The first test finds
 * itself in the list, then stops an enumeration early. The second runs a copy of /bin/sleep, swaps
 * the file under it, and ends it with a kill and a wait so that no zombie stays.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/native_path.h"
#include "platform/process_list.h"

TEST(ProcessList, ListsThisProcessWithItsProgramFileAndUserOldestFirst) {
  const std::vector<ProcessEntry> list = ListProcesses();
  ASSERT_FALSE(list.empty());
  bool found = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(list[i - 1].start_time, list[i].start_time);
    }
    if (list[i].pid == ::getpid()) {
      found = true;
      EXPECT_EQ(list[i].module_path, RunningProgramPath());
      EXPECT_EQ(list[i].uid, static_cast<int>(::getuid()));
      EXPECT_GT(list[i].start_time, 0u);
    }
  }
  EXPECT_TRUE(found);

  int calls = 0;
  EXPECT_EQ(EnumerateProcesses([&](int pid, int task, const std::string&, int pid2) {
              EXPECT_EQ(pid, pid2);
              EXPECT_EQ(task, 0);
              // The second call returns false and ends the walk; the result counts the first one
              // alone, so 1 against 2 calls.
              return ++calls < 2;  // stops when the callback says so
            }),
            1);
  EXPECT_EQ(calls, 2);
}

// A copy of the program whose file is replaced while it runs (a new build copied over it)
// still lists under its path, so that the single-copy rule still sees it.
TEST(ProcessList, AProgramWhoseFileIsReplacedWhileItRunsKeepsItsPath) {
  namespace fs = std::filesystem;
  // mkdtemp writes the real name over the X's in place, so dir must be writable.
  std::string dir = testing::TempDir() + "replaced_XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string program = dir + "/pelagor";
  fs::copy_file("/bin/sleep", program);
  char arg0[] = "pelagor", arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  auto listed = [pid] {
    for (const ProcessEntry& p : ListProcesses())
      if (p.pid == pid) return p.module_path;
    return std::string();
  };
  // Gives the new process about 2 seconds (200 x 10 ms) to appear under its path.
  for (int i = 0; i < 200 && listed() != program; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(listed(), program);

  fs::remove(program);
  // A fresh file takes the old name, while the process keeps running from the removed one.
  fs::copy_file("/bin/sleep", program);
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
  char link[4096] = {};
  ASSERT_GT(::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link - 1), 0);
  EXPECT_EQ(std::string(link), program + " (deleted)");  // what the system says of it
  EXPECT_EQ(listed(), program);

  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  fs::remove_all(dir);
}
