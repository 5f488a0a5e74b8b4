#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/write_all.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kelvbook {

namespace {

constexpr std::size_t buffer_size = 1 << 20;
constexpr std::size_t name_limit = NAME_MAX;
constexpr std::string_view temp_suffix = ".kvsave";
constexpr const char* read_only_folder = "the file system of its folder is read-only";

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FNV-1a over the name: tells shortened temporary names of long targets apart.
std::uint64_t name_hash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// A symbolic link is followed so that the file it names is replaced, not the link. A
// link that dangles or loops is reported: replacing it by a plain file would lose it.
bool resolve_target(const std::string& path, std::string& target, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) {
    target = resolved;
    return true;
  }
  int err = errno;
  if (err == ELOOP)
    error = "cannot save " + path + ": the symbolic link loops";
  else if (err == ENOENT)
    error = "cannot save " + path + ": the symbolic link points to a file that does not exist";
  else
    error = "cannot save " + path + ": the symbolic link cannot be followed: " + std::strerror(err);
  return false;
}

mode_t current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Whether `entry` is a temporary file an earlier save of `name` left behind under the
// per-save names used before (the name, a dot and six letters or digits).
bool is_old_temporary_of(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + 8 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[name.size() + 1] != '.')
    return false;
  for (char c : entry.substr(name.size() + 2))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes a file when no save holds it: every save holds a lock on its temporary file
// until the file is renamed or removed.
void remove_if_unlocked(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

void remove_old_temporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir))
    if (is_old_temporary_of(e->d_name, name)) stale.push_back(folder + "/" + e->d_name);
  ::closedir(dir);
  for (const std::string& p : stale) remove_if_unlocked(p);
}

// How long a save waits for another save of the same file to finish.
constexpr auto lock_wait = std::chrono::seconds(10);
constexpr auto lock_poll = std::chrono::milliseconds(5);

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The temporary file of a save, open for writing and locked: the file at `temp` (one a killed
// save left is taken over), or a new one. Every save holds the lock from here until it has
// renamed or removed that file, so a save that waited for the lock finds the name moved on
// and starts over. Whatever else sits at the name (a link, a device, a file linked elsewhere
// or of another user) is removed, never followed or written. -1 with `error` set on failure.
int open_locked_temporary(const std::string& temp, const std::string& target, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + lock_wait;
  for (;;) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      int err = errno;
      if (err == EINTR) continue;
      struct stat st {};
      if (err != ENOENT && err != EROFS && err != EACCES && ::lstat(temp.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
          ::unlink(temp.c_str()) == 0)
        continue;
      if (err == EROFS)
        error = "cannot save " + target + ": " + read_only_folder;
      else
        error = "cannot create a temporary file beside " + target + ": " + std::strerror(err);
      return -1;
    }
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      int err = errno;
      if (err == EINTR) continue;
      if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        error = err == EWOULDBLOCK ? "cannot save " + target + ": another save of this file is under way"
                                   : "cannot lock the temporary file beside " + target + ": " + std::strerror(err);
        return -1;
      }
      std::this_thread::sleep_for(lock_poll);
    }
    struct stat held {};
    struct stat named {};
    bool current = ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && same_file(held, named);
    if (current && S_ISREG(held.st_mode) && held.st_nlink == 1 && held.st_uid == ::geteuid()) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // Locked, so no save writes it: a file that is not ours alone goes from the name.
    if (current && ::unlink(temp.c_str()) != 0) {
      int err = errno;
      ::close(fd);
      error = "cannot remove " + temp + ", which is no temporary file: " + std::strerror(err);
      return -1;
    }
    ::close(fd);
  }
}

}  // namespace

std::string safe_save_temporary_name(const std::string& name) {
  std::string temp = "." + name + std::string(temp_suffix);
  if (temp.size() <= name_limit) return temp;
  // Too long for the file system: a shortened name, told apart by a hash of the whole name.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(name_hash(name)));
  std::size_t keep = name_limit - 1 - 1 - 16 - temp_suffix.size();
  // cut at the start of a character, not inside one
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + "." + hash + std::string(temp_suffix);
}

safe_file_writer::~safe_file_writer() { abandon(); }

bool safe_file_writer::fail(const std::string& what, int err) {
  error_ = what + " " + target_ + ": " + std::strerror(err);
  abandon();
  return false;
}

bool safe_file_writer::open(const std::string& path, int mode_bits) {
  abandon();
  error_.clear();
  written_ = {};
  if (path.empty() || path.back() == '/') {
    error_ = "no file name given";
    return false;
  }
  if (!resolve_target(path, target_, error_)) return false;
  struct stat old {};
  bool has_old = ::stat(target_.c_str(), &old) == 0;
  if (has_old && S_ISDIR(old.st_mode)) {
    error_ = "cannot save " + target_ + ": it is a folder";
    return false;
  }
  if (has_old && !S_ISREG(old.st_mode)) {
    error_ = "cannot save " + target_ + ": it is not a regular file";
    return false;
  }
  // A read-only file is not replaced behind the user's back, not even by root.
  if (has_old) {
    const bool writable = ::access(target_.c_str(), W_OK) == 0;
    // The file system is asked first: on a read-only one, the file's own bits do not matter.
    if (!writable && errno == EROFS) {
      error_ = "cannot save " + target_ + ": " + read_only_folder;
      return false;
    }
    if (!writable || (old.st_mode & 0222) == 0) {
      error_ = "cannot save " + target_ + ": the file is read-only";
      return false;
    }
  }
  const std::string folder = folder_of(target_);
  const std::string name = name_of(target_);
  remove_old_temporaries(folder, name);
  // One temporary name per target: a save that was killed leaves at most one file, which
  // the next save of the same target takes over.
  const std::string temp = folder + "/" + safe_save_temporary_name(name);
  fd_ = open_locked_temporary(temp, target_, error_);
  if (fd_ < 0) return false;
  temp_ = temp;
  // A temporary file a killed save left holds part of its bytes.
  if (::ftruncate(fd_, 0) != 0) return fail("cannot write a temporary file beside", errno);
  if (has_old) {
    // The owner and group stay where the process may set them (root always may); the
    // group alone where only that is allowed.
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  mode_t mode = mode_bits >= 0 ? static_cast<mode_t>(mode_bits & 07777)
                : has_old      ? (old.st_mode & 07777)
                               : (0666 & ~current_umask());
  if (::fchmod(fd_, mode) != 0) return fail("cannot set the permissions for", errno);
  buffer_.reserve(buffer_size);
  return true;
}

bool safe_file_writer::write(std::string_view bytes) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (buffer_.size() + bytes.size() < buffer_size) {
    buffer_.append(bytes);
    return true;
  }
  if (!write_all(fd_, buffer_)) return fail("cannot write", errno);
  buffer_.clear();
  if (bytes.size() >= buffer_size) return write_all(fd_, bytes) || fail("cannot write", errno);
  buffer_.append(bytes);
  return true;
}

bool safe_file_writer::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  if (!write_all(fd_, buffer_)) return fail("cannot write", errno);
  buffer_.clear();
  if (::fsync(fd_) != 0) return fail("cannot flush", errno);
  struct stat st {};
  if (::fstat(fd_, &st) == 0) written_ = stamp_of(st);
  // Renamed while the lock is held: a save that waits for it meanwhile finds the name
  // moved on and starts over, so it never takes this file over.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail("cannot replace", errno);
  temp_.clear();
  ::close(fd_);  // the bytes were synced before the rename: the target is whole
  fd_ = -1;
  int dir = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the rename is done; a folder that cannot be synced is no failure
    ::close(dir);
  }
  return true;
}

void safe_file_writer::abandon() {
  // Removed before the lock goes with the file: once it is unlocked, the name may be
  // another save's.
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  buffer_.clear();
}

safe_save_result safe_save(const std::string& path, std::string_view bytes) {
  safe_file_writer writer;
  if (writer.open(path) && writer.write(bytes) && writer.commit()) return {true, {}};
  return {false, writer.error()};
}

safe_save_result safe_save_private(const std::string& path, std::string_view bytes) {
  safe_file_writer writer;
  if (writer.open(path, 0600) && writer.write(bytes) && writer.commit()) return {true, {}};
  return {false, writer.error()};
}

}  // namespace kelvbook
