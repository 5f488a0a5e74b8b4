#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "engine/storage/safe_file.h"
#include "platform/native_path.h"

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

int WriteWithFlags(std::string_view path, const void* bytes, std::size_t length, int flags) {
  const std::string native = NativePath(path);
  if (native.empty()) return -1;
  const int fd = ::open(native.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const bool ok = WriteAll(fd, static_cast<const std::uint8_t*>(bytes), length);
  ::close(fd);
  return ok && length <= INT_MAX ? static_cast<int>(length) : -1;
}

}  // namespace

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

int FileSizeOf(std::string_view path) {
  if (path.empty()) return -1;
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT_MAX;
  ::close(fd);
  return ok ? static_cast<int>(st.st_size) : -1;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> data;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  ::close(fd);
  return data;
}

int WriteNewFile(std::string_view path, const void* bytes, std::size_t length) {
  const std::string native = NativePath(path);
  if (native.empty() || length > INT_MAX) return -1;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (!pelagor::storage::SafeReplaceFile(native, bytes, length)) return -1;
  return static_cast<int>(length);
}

int AppendToFile(std::string_view path, const void* bytes, std::size_t length) {
  return WriteWithFlags(path, bytes, length, O_APPEND);
}

bool CopyFileReplacing(std::string_view source, std::string_view target) {
  const auto data = ReadWholeFile(source);
  if (!data) return false;
  const std::string native = NativePath(target);
  if (native.empty()) return false;
  if (!pelagor::storage::SafeReplaceFile(native, data->data(), data->size())) return false;
  // The copy takes the source's permission bits (a copied program stays executable).
  struct stat st {};
  if (::stat(NativePath(source).c_str(), &st) == 0) ::chmod(native.c_str(), st.st_mode & 07777);
  return true;
}
