// Temporary file, flush, fsync, rename.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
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

bool SafeReplaceFile(const std::filesystem::path& path, const void* data, std::size_t length,
                     std::string* error) {
  std::filesystem::path target;
  if (!ResolveTarget(path, target, error)) return false;
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::filesystem::path temp = SafeReplaceTempPath(target);

  // A temporary left by a save that was killed is removed; whatever sits at that name now,
  // the new one is created afresh and never through a link.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    SetError(error, "cannot remove the old temporary file " + temp.string(), errno);
    return false;
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + folder.string(), errno);
    return false;
  }

  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (!WriteAll(fd, bytes, length) || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, "cannot write " + target.string(), code);
    return false;
  }
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot write " + target.string(), code);
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot replace " + target.string(), code);
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
