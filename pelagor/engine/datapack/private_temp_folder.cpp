#include "engine/datapack/private_temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxEntries = 1000;

std::string& Made() {
  static std::string folder;
  return folder;
}

std::string BaseFolder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(name);
    struct stat st {};
    if (value && value[0] == '/' && ::stat(value, &st) == 0 && S_ISDIR(st.st_mode)) return value;
  }
  return "/tmp";
}

}  // namespace

std::string MakePrivateTempFolder() {
  std::string& folder = Made();
  if (!folder.empty()) return folder;
  std::string pattern = BaseFolder() + "/pelagor-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return {};
  folder = std::string(buffer.data()) + "/";
  return folder;
}

std::string PrivateTempFolder() { return Made(); }

void DeleteTempFiles() {
  std::string& folder = Made();
  if (folder.empty()) return;
  if (DIR* dir = ::opendir(folder.c_str())) {
    std::vector<std::string> names;
    int looked_at = 0;
    while (dirent* entry = ::readdir(dir)) {
      if (++looked_at > kMaxEntries) break;
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
      const std::string path = folder + name;
      struct stat st {};
      // Only files: a link is removed itself, never followed.
      if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
  }
  // The folder goes when it is empty; a folder inside it (the player makes none) stays.
  ::rmdir(folder.c_str());
  folder.clear();
}
