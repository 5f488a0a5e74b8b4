// Temporary file, flush, fsync, rename.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// The file a save of path replaces: path itself, or the file a symbolic link at path leads
// to. False (error set) for a link that leads nowhere or round in a loop.
bool ResolveTarget(const std::filesystem::path& path, std::filesystem::path& target,
                   std::string* error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    target = path;
    return true;
  }
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    SetError(error, "cannot follow the link " + path.string(), errno);
    return false;
  }
  target = real;
  std::free(real);
  return true;
}

}  // namespace

std::filesystem::path SafeReplaceTempPath(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  return folder / ("." + target.filename().string() + ".tmp");
}

namespace {

// How long a save waits for another save of the same file to finish.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The temporary file of a save, open for writing and locked: the file at temp (one a killed
// save left is taken over), or a new one. Every save holds the lock from here until its
// rename or removal of that file, so a save that waited finds the name moved on and starts
// over. Whatever else sits at the name (a link, a device, a file linked elsewhere or of
// another user) is removed, never followed or written. -1 with error set on failure.
int OpenLockedTemp(const std::filesystem::path& temp, const std::filesystem::path& folder,
                   const std::filesystem::path& target, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int code = errno;
      if (code == EINTR) continue;
      struct stat st {};
      if (code != ENOENT && code != EROFS && code != EACCES && ::lstat(temp.c_str(), &st) == 0 &&
          !S_ISREG(st.st_mode)) {
        if (::unlink(temp.c_str()) == 0) continue;
        SetError(error, "cannot remove " + temp.string() + ", which is no temporary file", errno);
        return -1;
      }
      SetError(error, "cannot create a temporary file in " + folder.string(), code);
      return -1;
    }
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int code = errno;
      if (code == EINTR) continue;
      if (code != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        if (code == EWOULDBLOCK) {
          if (error) *error = "cannot save " + target.string() + ": another save of it is under way";
        } else {
          SetError(error, "cannot lock the temporary file " + temp.string(), code);
        }
        return -1;
      }
      std::this_thread::sleep_for(kLockPoll);
    }
    struct stat held {};
    struct stat named {};
    const bool current = ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
                         SameFile(held, named);
    if (current && S_ISREG(held.st_mode) && held.st_nlink == 1 && held.st_uid == ::geteuid()) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // Locked, so no save writes it: a file that is not ours alone goes from the name.
    if (current && ::unlink(temp.c_str()) != 0) {
      const int code = errno;
      ::close(fd);
      SetError(error, "cannot remove " + temp.string() + ", which is no temporary file", code);
      return -1;
    }
    ::close(fd);
  }
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool SafeReplaceFile(const std::filesystem::path& path, const void* data, std::size_t length,
                     std::string* error) {
  std::filesystem::path target;
  if (!ResolveTarget(path, target, error)) return false;
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::filesystem::path temp = SafeReplaceTempPath(target);

  const int fd = OpenLockedTemp(temp, folder, target, error);
  if (fd < 0) return false;
  // From here on the lock is held until the file is renamed or removed and then closed.
  const auto fail = [&](const std::string& what, int code) {
    ::unlink(temp.c_str());
    ::close(fd);
    SetError(error, what, code);
    return false;
  };

  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  // A temporary a killed save left holds part of its bytes.
  if (::ftruncate(fd, 0) != 0) return fail("cannot write " + target.string(), errno);
  ::fchmod(fd, mode);

  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (!WriteFully(fd, bytes, length) || ::fsync(fd) != 0)
    return fail("cannot write " + target.string(), errno);
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return fail("cannot replace " + target.string(), errno);
  ::close(fd);  // the bytes were synced before the rename: the target is whole
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
