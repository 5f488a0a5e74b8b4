#include "platform/process_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool IsNumber(const char* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  return true;
}

std::string ModulePathOf(int pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  char buffer[4096];
  const ssize_t n = ::readlink((base + "/exe").c_str(), buffer, sizeof buffer - 1);
  if (n > 0) {
    std::string path(buffer, static_cast<std::size_t>(n));
    // A program whose file was removed or replaced while it runs (a new build or install
    // copied over it) is named with this mark behind its path; it is still that program.
    constexpr std::string_view kGone = " (deleted)";
    if (path.size() > kGone.size() && path.ends_with(kGone) && ::access(path.c_str(), F_OK) != 0)
      path.resize(path.size() - kGone.size());
    return path;
  }
  // Other users' programs cannot be resolved: take the first argument.
  const int fd = ::open((base + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t m = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (m <= 0) return {};
  buffer[m] = '\0';
  return std::string(buffer);  // up to the first NUL
}

// The real user id from the "Uid:" line of /proc/<pid>/status; -1 when it cannot be read.
int UserOf(int pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return -1;
  buffer[n] = '\0';
  const char* line = std::strstr(buffer, "\nUid:");
  if (!line) return -1;
  char* end = nullptr;
  const long uid = std::strtol(line + 5, &end, 10);
  return end == line + 5 || uid < 0 ? -1 : static_cast<int>(uid);
}

// Field 22 of /proc/<pid>/stat, the start time in clock ticks since boot; 0 when it cannot
// be read. The fields are counted after the last ')', since the program's name in the
// second field may hold blanks and parentheses.
unsigned long long StartTimeOf(int pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return 0;
  buffer[n] = '\0';
  const char* at = std::strrchr(buffer, ')');
  if (!at) return 0;
  ++at;
  // After the name come field 3 (the state) ... field 22 (the start time).
  for (int field = 3; field < 22; ++field) {
    while (*at == ' ') ++at;
    while (*at && *at != ' ') ++at;
    if (!*at) return 0;
  }
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(at, &end, 10);
  return end == at ? 0 : ticks;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> list;
  DIR* dir = ::opendir("/proc");
  if (!dir) return list;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsNumber(entry->d_name)) continue;
    const int pid = std::atoi(entry->d_name);
    list.push_back({pid, ModulePathOf(pid), UserOf(pid), StartTimeOf(pid)});
  }
  ::closedir(dir);
  // Oldest first; processes started in the same tick by their ids.
  std::sort(list.begin(), list.end(), [](const ProcessEntry& a, const ProcessEntry& b) {
    return a.start_time != b.start_time ? a.start_time < b.start_time : a.pid < b.pid;
  });
  return list;
}

int EnumerateProcesses(const std::vector<ProcessEntry>& list, const ProcessCallback& callback) {
  for (const ProcessEntry& p : list)
    if (!callback(p.pid, 0, p.module_path, p.pid)) break;
  return 1;
}

int EnumerateProcesses(const ProcessCallback& callback) {
  if (::access("/proc/self", F_OK) != 0) return 0;
  return EnumerateProcesses(ListProcesses(), callback);
}
