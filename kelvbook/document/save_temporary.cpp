#include "kelvbook/document/save_temporary.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace kelvbook {

namespace {

constexpr std::size_t name_limit = NAME_MAX;
constexpr std::string_view temp_suffix = ".kvsave";

// How long a save waits for another save of the same file to finish.
constexpr auto lock_wait = std::chrono::seconds(10);
constexpr auto lock_poll = std::chrono::milliseconds(5);

// FNV-1a over the name: tells shortened temporary names of long targets apart.
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What makes the file at a temporary name unusable, for the message that names it.
const char* why_in_the_way(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is no regular file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  if (st.st_nlink != 1) return "is linked to another file";
  return "cannot be written";
}

// Removes what stands at `temp` (described by `st`); false with the reason in `error` when it
// cannot be removed, as in a shared folder where only a file's owner may remove it.
bool remove_in_the_way(int dir, const std::string& temp, const struct stat& st, const std::string& shown,
                       std::string& error) {
  if (::unlinkat(dir, temp.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT) return true;
  error = "cannot save " + shown + ": " + temp + " in its folder " + why_in_the_way(st) + " and cannot be removed (" +
          std::strerror(errno) + ")";
  return false;
}

}  // namespace

std::string safe_save_temporary_name(const std::string& name) {
  const std::string tail = "." + std::to_string(::geteuid()) + std::string(temp_suffix);
  std::string temp = "." + name + tail;
  if (temp.size() <= name_limit) return temp;
  // Too long for the file system: a shortened name, told apart by a hash of the whole name.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(name_hash(name)));
  std::size_t keep = name_limit - 1 - 1 - 16 - tail.size();
  // cut at the start of a character, not inside one
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + "." + hash + tail;
}

bool is_save_temporary_name(std::string_view entry) {
  return entry.size() > temp_suffix.size() + 1 && entry[0] == '.' && entry.ends_with(temp_suffix);
}

int open_save_temporary(int dir, const std::string& name, const std::string& shown, std::string& error,
                        const char* cannot_create) {
  const std::string temp = safe_save_temporary_name(name);
  const uid_t me = ::geteuid();
  const auto deadline = std::chrono::steady_clock::now() + lock_wait;
  for (bool first = true;; first = false) {
    if (!first && std::chrono::steady_clock::now() >= deadline) {
      error = "cannot save " + shown + ": its temporary file " + temp + " keeps being replaced";
      return -1;
    }
    struct stat st {};
    int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (err == EROFS) {
        error = "cannot save " + shown + ": the file system of its folder is read-only";
        return -1;
      }
      // Something that cannot be opened for writing stands at the name: out of the way with it.
      if (err != ENOENT && ::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!remove_in_the_way(dir, temp, st, shown, error)) return -1;
        continue;
      }
      error = std::string(cannot_create) + " " + shown + ": " + std::strerror(err);
      return -1;
    }
    // A file that is not this user's alone is never written, and never waited for: its lock
    // is no save of this file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me || st.st_nlink != 1) {
      ::close(fd);
      struct stat named {};
      if (::fstatat(dir, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, st) &&
          !remove_in_the_way(dir, temp, st, shown, error))
        return -1;
      continue;
    }
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int err = errno;
      if (err == EINTR) continue;
      if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        error = err == EWOULDBLOCK ? "cannot save " + shown + ": another save of this file is under way"
                                   : "cannot lock the temporary file beside " + shown + ": " + std::strerror(err);
        return -1;
      }
      std::this_thread::sleep_for(lock_poll);
    }
    // The save that held the lock renamed or removed the file meanwhile: start over.
    struct stat named {};
    if (::fstatat(dir, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, st)) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    ::close(fd);
  }
}

void remove_unheld_temporary(int dir, const std::string& entry) {
  if (!is_save_temporary_name(entry)) return;
  const int fd = ::openat(dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1 &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      same_file(held, named))
    ::unlinkat(dir, entry.c_str(), 0);
  ::close(fd);
}

void remove_unheld_temporaries(int dir) {
  const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* d = ::fdopendir(listing);
  if (!d) {
    ::close(listing);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(d))
    if (is_save_temporary_name(e->d_name)) found.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& entry : found) remove_unheld_temporary(dir, entry);
}

}  // namespace kelvbook
