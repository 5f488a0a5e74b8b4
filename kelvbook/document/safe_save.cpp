#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/write_all.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvbook {

namespace {

constexpr std::size_t buffer_size = 1 << 20;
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

}  // namespace

safe_file_writer::~safe_file_writer() { abandon(); }

bool safe_file_writer::fail(const std::string& what, int err) {
  error_ = what + " " + target_ + ": " + std::strerror(err);
  abandon();
  return false;
}

bool safe_file_writer::open(const std::string& path, int mode_bits) {
  abandon();
  error_.clear();
  if (path.empty() || path.back() == '/') {
    error_ = "no file name given";
    return false;
  }
  if (!resolve_target(path, target_, error_)) return false;
  dir_ = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) {
    error_ = "cannot create a temporary file beside " + target_ + ": " + std::strerror(errno);
    return false;
  }
  name_ = name_of(target_);
  return open_temporary(mode_bits);
}

bool safe_file_writer::open_in(int dir, const std::string& name, const std::string& shown, int mode_bits) {
  abandon();
  error_.clear();
  target_ = shown;
  name_ = name;
  dir_ = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (dir_ < 0) return fail("cannot save", errno);
  return open_temporary(mode_bits);
}

bool safe_file_writer::open_temporary(int mode_bits) {
  written_ = {};
  found_ = {};
  changed_ = false;
  struct stat old {};
  // a link at the name (open_in) is no old file: it is replaced, and its bits do not count
  bool has_old = ::fstatat(dir_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(old.st_mode);
  if (has_old && S_ISDIR(old.st_mode)) {
    error_ = "cannot save " + target_ + ": it is a folder";
    abandon();
    return false;
  }
  if (has_old && !S_ISREG(old.st_mode)) {
    error_ = "cannot save " + target_ + ": it is not a regular file";
    abandon();
    return false;
  }
  // A read-only file is not replaced behind the user's back, not even by root.
  if (has_old) {
    const bool writable = ::faccessat(dir_, name_.c_str(), W_OK, 0) == 0;
    // The file system is asked first: on a read-only one, the file's own bits do not matter.
    if (!writable && errno == EROFS) {
      error_ = "cannot save " + target_ + ": " + read_only_folder;
      abandon();
      return false;
    }
    if (!writable || (old.st_mode & 0222) == 0) {
      error_ = "cannot save " + target_ + ": the file is read-only";
      abandon();
      return false;
    }
  }
  // what a killed save of an earlier version left under the one name all users shared
  remove_unheld_temporary(dir_, "." + name_ + ".kvsave");
  fd_ = open_save_temporary(dir_, name_, target_, error_);
  if (fd_ < 0) {
    abandon();
    return false;
  }
  temp_ = safe_save_temporary_name(name_);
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
  // Checked and renamed while the lock is held: a save that waits for it meanwhile finds
  // the name moved on and starts over, so none comes between the check and the rename.
  if (known_.exists) {
    struct stat now {};
    if (::fstatat(dir_, name_.c_str(), &now, 0) == 0 && stamp_of(now) != known_) {
      changed_ = true;
      found_ = stamp_of(now);
      error_ = "cannot save " + target_ + ": another save replaced the file meanwhile";
      abandon();
      return false;
    }
  }
  if (::renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) return fail("cannot replace", errno);
  temp_.clear();
  ::close(fd_);  // the bytes were synced before the rename: the target is whole
  fd_ = -1;
  ::fsync(dir_);  // the rename is done; a folder that cannot be synced is no failure
  ::close(dir_);
  dir_ = -1;
  return true;
}

void safe_file_writer::abandon() {
  // Removed before the lock goes with the file: once it is unlocked, the name may be
  // another save's.
  if (!temp_.empty()) {
    ::unlinkat(dir_, temp_.c_str(), 0);
    temp_.clear();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (dir_ >= 0) {
    ::close(dir_);
    dir_ = -1;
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
