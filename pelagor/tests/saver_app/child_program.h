// Runs the built program as a child process for the tests: its standard error goes to a
// file, extra environment variables are added, and a pipe named by PELAGOR_READY_FD lets
// the child say when its window is up, so that a test waits for that instead of a guess.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

class ChildProgram {
 public:
  ChildProgram(const std::string& program, std::vector<std::string> args,
               const std::string& errors_file, std::vector<std::string> env = {});
  ~ChildProgram();  // stops a child still running (SIGKILL) and reaps it
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Waits until the child said "ready" (true), or it closed the pipe or ended, or the time
  // ran out (false).
  bool WaitReady(int timeout_ms);
  // Waits for the child to end; false when it still runs after the time.
  bool WaitExit(int timeout_ms);
  // After WaitExit: the exit code, or -1 when a signal ended the child.
  int ExitCode() const { return code_; }
  int TermSignal() const { return signal_; }
  bool Exited() const { return exited_; }
  // Standard error of the child so far.
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int ready_fd_ = -1;
  bool exited_ = false;
  int code_ = -1;
  int signal_ = 0;
  std::string errors_file_;
};

// Whether no copy of the program that a started copy's single-copy rule would count runs
// beside the test. ctest runs the tests that start the program in a process-id namespace of
// their own (cmake/with-private-pids), where none does; run by hand beside a running copy,
// a test fails here and says so.
::testing::AssertionResult NoOtherCopyOfTheProgramRuns();
