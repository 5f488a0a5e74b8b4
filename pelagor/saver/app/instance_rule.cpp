/*
 * Decides whether this process may run beside other copies of the program. The process list is cut
 * to one user, each entry's path is tested, and the running count fixes the permission when the
 * own process is reached, so list order matters.
 */
#include "saver/app/instance_rule.h"

#include <algorithm>

#include "platform/path_builders.h"

namespace {

std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

bool IsProgramCopyPath(const std::string& module_path) {
  const std::string upper = Upper(module_path);
  // The whole path is searched here, folders included, whereas the last test needs the exact file
  // name.
  if (upper.find("QUORB") != std::string::npos && upper.find("_TANK") == std::string::npos)
    return true;
  if (upper.find("VSTL.EXE") != std::string::npos) return true;
  return FileNameOf(upper) == "PELAGOR";
}

bool CountRunningInstances(InstanceCount& count, int pid, int /*task_id*/,
                           const std::string& module_path, int /*pid_again*/) {
  if (IsProgramCopyPath(module_path)) ++count.matching;
  // Copies listed later do not take the permission away: first of three gets 1, third of three
  // gets 0.
  if (pid == count.own_pid) count.run_permission = count.matching == 1 ? 1 : 0;
  return true;
}

std::vector<ProcessEntry> ProcessesOfTheSameUser(int own_pid, std::vector<ProcessEntry> list) {
  const auto own = std::find_if(list.begin(), list.end(),
                                [own_pid](const ProcessEntry& p) { return p.pid == own_pid; });
  // Without the own process its user is unknown, and the list stays unfiltered.
  if (own == list.end()) return list;
  // Copied first, because remove_if moves entries and would change what own points at.
  const int uid = own->uid;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [uid](const ProcessEntry& p) { return p.uid != uid; }),
             list.end());
  return list;
}

InstanceCount CountInstances(int own_pid, const std::vector<ProcessEntry>* list) {
  InstanceCount count;
  count.own_pid = own_pid;
  auto callback = [&count](int pid, int task, const std::string& path, int pid2) {
    return CountRunningInstances(count, pid, task, path, pid2);
  };
  EnumerateProcesses(ProcessesOfTheSameUser(own_pid, list ? *list : ListProcesses()), callback);
  return count;
}

bool MayRun(const InstanceCount& count, bool install_override) {
  return install_override || count.matching == 0 || count.run_permission == 1;
}
