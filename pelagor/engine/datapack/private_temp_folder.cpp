#include "engine/datapack/private_temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxEntries = 1000;
constexpr const char* kPrefix = "pelagor-";
// The file in each private folder that its process holds locked while it lives.
constexpr const char* kOwnerFile = ".owner";
// A folder without an owner file (made by a program before the file existed) is taken for
// left behind when nothing in it changed for this long.
constexpr std::time_t kUnownedAge = 24 * 60 * 60;

struct Folder {
  std::string path;  // ends in '/'
  int owner = -1;    // the locked owner file, open while the folder is the process's
};

Folder& Made() {
  static Folder folder;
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

// Removes the files of folder (at most 1000 entries; a link is removed itself, never
// followed), then the folder when it is empty.
void RemoveFolderAndFiles(const std::string& folder) {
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
      if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
  }
  // The folder goes when it is empty; a folder inside it (the player makes none) stays.
  ::rmdir(folder.c_str());
}

// A name mkdtemp gives for the prefix: "pelagor-" and six letters or digits.
bool IsPrivateFolderName(const std::string& name) {
  const std::string prefix = kPrefix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Removes the private folders under base that processes of this user left when they ended
// without removing them (killed, or ended on a path that never reached DeleteTempFiles): a
// folder whose owner file nobody holds locked.
void RemoveLeftFolders(const std::string& base) {
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  std::vector<std::string> candidates;
  while (dirent* entry = ::readdir(dir))
    if (IsPrivateFolderName(entry->d_name)) candidates.push_back(base + "/" + entry->d_name + "/");
  ::closedir(dir);
  for (const std::string& folder : candidates) {
    struct stat st {};
    if (::lstat(folder.substr(0, folder.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const std::string owner = folder + kOwnerFile;
    const int fd = ::open(owner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (std::time(nullptr) - st.st_mtime > kUnownedAge) RemoveFolderAndFiles(folder);
      continue;
    }
    // Held while the folder is removed, so that no other start takes it for its own.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveFolderAndFiles(folder);
    ::close(fd);
  }
}

}  // namespace

std::string MakePrivateTempFolder() {
  Folder& folder = Made();
  if (!folder.path.empty()) return folder.path;
  const std::string base = BaseFolder();
  RemoveLeftFolders(base);
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return {};
  const std::string path = std::string(buffer.data()) + "/";
  const std::string owner = path + kOwnerFile;
  const int fd = ::open(owner.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    RemoveFolderAndFiles(path);
    return {};
  }
  folder.path = path;
  folder.owner = fd;
  return folder.path;
}

std::string PrivateTempFolder() { return Made().path; }

void DeleteTempFiles() {
  Folder& folder = Made();
  if (folder.path.empty()) return;
  RemoveFolderAndFiles(folder.path);
  if (folder.owner >= 0) ::close(folder.owner);
  folder = Folder();
}
