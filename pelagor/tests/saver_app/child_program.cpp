/*
 * Starts a program with its own environment and output files, and follows it through two channels:
 * a pipe on which it reports that it is ready, and its process status. The constructor leaves the
 * process id at -1 when the pipe or the start fails, and the waiting methods then return false at
 * once. WaitExit reaps the child and records how it ended, which also tells the destructor that
 * nothing is left to kill.
 */
#include "tests/saver_app/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process_list.h"
#include "saver/app/instance_rule.h"

extern char** environ;

ChildProgram::ChildProgram(const std::string& program, std::vector<std::string> args,
                           const std::string& errors_file, std::vector<std::string> env)
    : errors_file_(errors_file) {
  int ready[2];
  // Both ends are close-on-exec, so the child keeps just the copy made as descriptor 3, and the
  // pipe reaches its end when that copy is closed.
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  // The write end is handed to the child as descriptor 3 (dup2 clears close-on-exec).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);

  // The variables given replace the test's own of the same name.
  env.emplace_back("PELAGOR_READY_FD=3");
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The name keeps its "=", so a given "PATH=" does not replace "PATHEXT=".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& given : env) replaced = replaced || given.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(entry);
  }
  for (auto& e : env) environment.push_back(e);
  std::vector<char*> envp;
  // These pointers lead into the strings of `environment`, which must not change until the spawn
  // has returned.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
    pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  // The parent's write end is closed by now; were it open, a child that died early would never
  // show as end of file in WaitReady.
  ready_fd_ = ready[0];
}

ChildProgram::~ChildProgram() {
  // After WaitExit the id has been reaped and may belong to another process, so it must not be
  // signalled.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (ready_fd_ >= 0) ::close(ready_fd_);
}

bool ChildProgram::WaitReady(int timeout_ms) {
  if (pid_ <= 0 || ready_fd_ < 0) return false;
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The notice may arrive in pieces, so it is searched for in all bytes read so far. Those bytes
  // are used up: a second call would wait for a new notice.
  while (got.find("ready\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ready_fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char bytes[32];
    const ssize_t n = ::read(ready_fd_, bytes, sizeof bytes);
    if (n <= 0) return false;  // closed without the notice: the child ended or gave up
    got.append(bytes, static_cast<std::size_t>(n));
  }
  return true;
}

bool ChildProgram::WaitExit(int timeout_ms) {
  if (pid_ <= 0) return false;
  if (exited_) return true;
  int status = 0;
  // The status is checked before the time, so a timeout of 0 still notices a child that has
  // already ended.
  for (int waited = 0;; waited += 10) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (waited >= timeout_ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  exited_ = true;
  if (WIFEXITED(status)) code_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
  return true;
}

std::string ChildProgram::Errors() const {
  std::ifstream in(errors_file_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

::testing::AssertionResult NoOtherCopyOfTheProgramRuns() {
  for (const ProcessEntry& p : ProcessesOfTheSameUser(::getpid(), ListProcesses()))
    if (IsProgramCopyPath(p.module_path))
      return ::testing::AssertionFailure()
             << "a copy of the program runs beside the test (process " << p.pid << ", "
             << p.module_path << "); ctest runs the test in a process-id namespace of its own";
  return ::testing::AssertionSuccess();
}
