// The single-copy rule after the process ids wrapped round: real processes in the test's own
// process-id namespace, whose next id the test chooses, so that a copy started later carries
// the lower id. The older copy runs; the newer one is kept out, whatever their ids.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/process_list.h"
#include "saver/app/instance_rule.h"
#include "saver/app/start_up.h"
#include "tests/platform/temp_env.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The namespace's next process id is `next`; false where the system does not let the test
// choose it (not in a namespace of its own).
bool NextPidIs(int next) {
  const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string text = std::to_string(next - 1);
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  return written;
}

// A process that the rule counts as a copy of the program: a sleeper under its file name.
class Sleeper {
 public:
  explicit Sleeper(const std::string& program) {
    char arg0[] = "pelagor", arg1[] = "120";
    char* argv[] = {arg0, arg1, nullptr};
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~Sleeper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

bool Listed(pid_t pid, const std::string& program) {
  for (const ProcessEntry& p : ListProcesses())
    if (p.pid == pid && p.module_path == program) return true;
  return false;
}

class InstanceAge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FindProgramUnderTest(found_, nullptr));
    if (!NextPidIs(30000)) GTEST_SKIP() << "the process ids of this namespace cannot be chosen";
    sleeper_ = env_.Path("bin/pelagor");
    fs::create_directories(env_.Path("bin"));
    fs::copy_file("/bin/sleep", sleeper_);
  }
  // A copy started with a high id, then, a clock tick later, the next ids from low down.
  pid_t StartOlderCopyWithHighId(std::unique_ptr<Sleeper>& older) {
    EXPECT_TRUE(NextPidIs(30000));
    older = std::make_unique<Sleeper>(sleeper_);
    for (int i = 0; i < 200 && !Listed(older->Pid(), sleeper_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Listed(older->Pid(), sleeper_));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(NextPidIs(200));
    return older->Pid();
  }

  TempEnv env_;
  ProgramUnderTest found_;
  std::string sleeper_;
};

TEST_F(InstanceAge, TheOlderCopyRunsWhateverTheIds) {
  std::unique_ptr<Sleeper> older;
  const pid_t old_pid = StartOlderCopyWithHighId(older);
  Sleeper newer(sleeper_);
  ASSERT_LT(newer.Pid(), old_pid);
  for (int i = 0; i < 200 && !Listed(newer.Pid(), sleeper_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const std::vector<ProcessEntry> list = ListProcesses();
  for (std::size_t i = 1; i < list.size(); ++i)
    EXPECT_LE(list[i - 1].start_time, list[i].start_time) << list[i].pid;
  const auto at = [&list](pid_t pid) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].pid == pid) return i;
    return list.size();
  };
  EXPECT_LT(at(old_pid), at(newer.Pid())) << "listed in the order they were started";

  EXPECT_TRUE(MayRun(CountInstances(old_pid, &list), false));
  EXPECT_FALSE(MayRun(CountInstances(newer.Pid(), &list), false));
}

// The program itself, started after the older copy and given a lower id, says that another
// copy runs and ends ("/f" keeps the box of the editor away).
TEST_F(InstanceAge, TheProgramStartedLaterWithALowerIdIsKeptOut) {
  std::unique_ptr<Sleeper> older;
  const pid_t old_pid = StartOlderCopyWithHighId(older);
  ChildProgram program(found_.program, {"/f", env_.Path("missing.scr")}, env_.Path("errors.txt"),
                       {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_LT(program.Pid(), old_pid);
  ASSERT_TRUE(program.WaitExit(30000)) << "the newer copy ran beside the older one";
  EXPECT_NE(program.Errors().find(kMessageAnotherCopyRuns), std::string::npos)
      << program.Errors();
}

}  // namespace
