/*
 * Keeps directory descriptors keyed by relative path, so that work below the chosen folder goes
 * through open folders and not through path names. folder() recurses up to the chosen folder and
 * opens each level it has not yet opened from its parent's descriptor; make() adds one level and
 * gets the parent from folder(). The descriptors belong to the object and are closed with it, so a
 * caller must not close one or use it afterwards.
 */
#include "kelvbook/publish/web_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kelvbook/document/save_temporary.h"

namespace kelvbook {

namespace {

// The parent of `rel` and its last part.
std::pair<std::string, std::string> split(const std::string& rel) {
  // "a/b/c" gives "a/b" and "c"; "a" gives "" and "a". The empty parent is the chosen folder,
  // which ends the recursion in folder().
  const std::size_t slash = rel.rfind('/');
  if (slash == std::string::npos) return {std::string(), rel};
  return {rel.substr(0, slash), rel.substr(slash + 1)};
}

}  // namespace

// The loop stops at one character, so that "/" stays the root and does not become empty.
web_folders::web_folders(std::string chosen) : chosen_(std::move(chosen)) {
  while (chosen_.size() > 1 && chosen_.back() == '/') chosen_.pop_back();
}

web_folders::~web_folders() {
  for (const auto& [rel, fd] : open_) ::close(fd);
}

std::string web_folders::shown(const std::string& rel) const { return rel.empty() ? chosen_ : chosen_ + "/" + rel; }

int web_folders::folder(const std::string& rel, std::string& error) {
  if (const auto it = open_.find(rel); it != open_.end()) return it->second;
  // the chosen folder is opened as the user named it, every folder below it from its parent
  int parent = AT_FDCWD;
  std::string name = chosen_;
  if (!rel.empty()) {
    const auto parts = split(rel);
    parent = folder(parts.first, error);
    if (parent < 0) return -1;
    name = parts.second;
  }
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (rel.empty() ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // Saved first, since the fstatat below may overwrite errno.
    const int err = errno;
    struct stat st {};
    const bool link = !rel.empty() && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode);
    error = link             ? shown(rel) + " is a symbolic link, and no file is written through it"
            : err == ENOTDIR ? shown(rel) + " is no folder"
                             : std::string(std::strerror(err));
    return -1;
  }
  // A failure is not remembered: a folder missing now is found once make() has created it.
  open_[rel] = fd;
  remove_unheld_temporaries(fd);
  return fd;
}

bool web_folders::make(const std::string& rel, std::string& error) {
  const auto [parent_rel, name] = split(rel);
  const int parent = folder(parent_rel, error);
  if (parent < 0) return false;
  // The second round creates the folder after the first has removed a link.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::mkdirat(parent, name.c_str(), 0777) == 0) return true;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISDIR(st.st_mode)) return true;
      // a link where the page needs a folder: the link goes, whatever it leads to stays
      if (S_ISLNK(st.st_mode) && attempt == 0 && ::unlinkat(parent, name.c_str(), 0) == 0) continue;
    }
    error = std::strerror(err);
    return false;
  }
  error = std::strerror(EEXIST);
  return false;
}

}  // namespace kelvbook
