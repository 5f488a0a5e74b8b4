// Temporary file, flush, fsync, rename.
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace pelagor::storage {
namespace {

// Writes the new content to a fresh temporary file and renames it over the target only after
// write, fsync and close have succeeded. A failed step up to the rename is reported through
// SetError.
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
    // A write may take only part of the bytes; the loop goes on with the rest.
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool SafeReplaceFile(const std::filesystem::path& path, const void* data, std::size_t length,
                     std::string* error) {
  static std::atomic<unsigned> counter{0};
  // The temporary file shares the target's folder because rename cannot cross file systems.
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  int fd = -1;
  std::filesystem::path temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name(".");
    name.append(path.filename().string());
    name.append(".tmp-");
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(counter++));
    temp = folder / name;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses an existing name, so the next counter value is tried; another error would
    // only repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + folder.string(), errno);
    return false;
  }

  struct stat old {};
  // The old permission bits are set before the rename, so the target does not appear with other
  // ones.
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (!WriteAll(fd, bytes, length) || ::fsync(fd) != 0) {
    // Saved first, because close and unlink may overwrite errno.
    const int code = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, "cannot write " + path.string(), code);
    return false;
  }
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot write " + path.string(), code);
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot replace " + path.string(), code);
    return false;
  }
  // Syncing the folder makes the rename itself durable. The target is already replaced here, so
  // the result stays true even if the folder cannot be opened.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace pelagor::storage
