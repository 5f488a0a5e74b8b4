// The list of running processes, read from /proc in ascending process id
// order (the order in which the single-copy rule meets them).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessEntry {
  int pid = 0;
  std::string module_path;  // the program file; argv[0] where the file cannot be read
  int uid = -1;             // the real user id; -1 when unknown
};

std::vector<ProcessEntry> ListProcesses();

// Calls callback(process id, task id, module path, process id) for every
// process until it returns false. Returns 1 when the list could be walked.
using ProcessCallback =
    std::function<bool(int pid, int task_id, const std::string& module_path, int pid_again)>;
int EnumerateProcesses(const ProcessCallback& callback);
int EnumerateProcesses(const std::vector<ProcessEntry>& list, const ProcessCallback& callback);
