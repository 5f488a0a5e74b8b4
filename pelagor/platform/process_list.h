// The list of running processes, read from /proc in the order they were started (the
// order in which the single-copy rule meets them): process ids wrap round and are reused,
// so an older process may carry the higher id.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessEntry {
  int pid = 0;
  std::string module_path;  // the program file; argv[0] where the file cannot be read
  int uid = -1;             // the real user id; -1 when unknown
  // When the process started, in clock ticks since boot; 0 when unknown (listed first, as
  // the oldest, since a process whose start cannot be read is most likely gone).
  unsigned long long start_time = 0;
};

std::vector<ProcessEntry> ListProcesses();

// Calls callback(process id, task id, module path, process id) for every
// process until it returns false. Returns 1 when the list could be walked.
using ProcessCallback =
    std::function<bool(int pid, int task_id, const std::string& module_path, int pid_again)>;
int EnumerateProcesses(const ProcessCallback& callback);
int EnumerateProcesses(const std::vector<ProcessEntry>& list, const ProcessCallback& callback);
