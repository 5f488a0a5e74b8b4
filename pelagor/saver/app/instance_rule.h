// The single-copy rule: of several running copies of the program the one the
// process list reaches first runs, the oldest (the list is in the order the
// processes were started). A path names a copy when its upper-cased
// text contains "QUORB" but not "_TANK", contains "VSTL.EXE", or its file
// name is "PELAGOR" (the program's own name here). Each process counts once,
// whichever of the names it matches; only the processes of the same user count.
#pragma once

#include <string>
#include <vector>

#include "platform/process_list.h"

struct InstanceCount {
  int own_pid = 0;
  int matching = 0;        // matching processes met so far
  int run_permission = 0;  // 1 when the own process met exactly one matching process
};

bool IsProgramCopyPath(const std::string& module_path);

// The callback of the rule, called once per listed process; always continues.
bool CountRunningInstances(InstanceCount& count, int pid, int task_id,
                           const std::string& module_path, int pid_again);

// The processes of the user of the own process (the whole list when the own process is not
// in it). Only these count: another user's copies on the same machine stop no one, while the
// editor and the saver of one user still exclude each other.
std::vector<ProcessEntry> ProcessesOfTheSameUser(int own_pid, std::vector<ProcessEntry> list);

// Walks the processes of the same user in the list (or the system's when none is given) and
// returns the count.
InstanceCount CountInstances(int own_pid, const std::vector<ProcessEntry>* list = nullptr);

// True when this copy may run: alone, first among the copies, or "--install".
bool MayRun(const InstanceCount& count, bool install_override);
