/*
 * Reads, writes and tests files by descriptor or path after NativePath has turned the caller's
 * name into a Linux one. Reading goes through ReadRegularFile, which checks type and size on the
 * open descriptor before it allocates. Replacing and copying hand a complete buffer to
 * SafeReplaceFile, while appending writes straight into the target. Lengths are returned as int,
 * so sizes above INT_MAX count as failure there.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/native_path.h"
#include "platform/safe_file.h"

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    // write may take fewer bytes than asked for; the loop goes on with the rest.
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
  // 0666 applies only when the file is created, and the process umask still removes bits from it.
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

bool IsRegularFile(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int FileSizeOf(std::string_view path) {
  if (path.empty()) return -1;
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // fstat looks at the file already opened, so the type and size belong to the same file even if
  // the name is changed meanwhile.
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT_MAX;
  ::close(fd);
  return ok ? static_cast<int>(st.st_size) : -1;
}

bool ReadRegularFile(const std::string& native_path, std::size_t max_bytes,
                     std::vector<std::uint8_t>& bytes, std::string* error) {
  bytes.clear();
  // Failure exits go through here, so the caller never sees partly read bytes along with false.
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    bytes.clear();
    return false;
  };
  // Without blocking: opening a FIFO that has no writer would otherwise wait for ever.
  const int fd = ::open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open " + native_path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(native_path + " is not a regular file");
  }
  // The negative test comes first because the cast would turn a negative size into a huge one.
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return fail(native_path + " is larger than " + std::to_string(max_bytes) + " bytes");
  }
  // The length fstat gave is what is read; a file that shrinks meanwhile reads shorter.
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal can interrupt the read before any byte arrives; that is no error, so it is tried
      // again.
      if (errno == EINTR) continue;
      // close may change errno, so the code is kept before the descriptor is closed.
      const int code = errno;
      ::close(fd);
      return fail("cannot read " + native_path + ": " + std::strerror(code));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Cuts off the zero-filled tail that was allocated but not read when the file ended early.
  bytes.resize(done);
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path,
                                                       std::size_t max_bytes) {
  if (path.empty()) return std::nullopt;
  std::vector<std::uint8_t> data;
  if (!ReadRegularFile(NativePath(path), max_bytes, data)) return std::nullopt;
  return data;
}

int WriteNewFile(std::string_view path, const void* bytes, std::size_t length) {
  const std::string native = NativePath(path);
  if (native.empty() || length > INT_MAX) return -1;
  // Written beside the target and renamed over it: a failed write keeps the old file.
  if (!SafeReplaceFile(native, bytes, length)) return -1;
  return static_cast<int>(length);
}

int AppendToFile(std::string_view path, const void* bytes, std::size_t length) {
  return WriteWithFlags(path, bytes, length, O_APPEND);
}

bool CopyFileReplacing(std::string_view source, std::string_view target) {
  // The source is held in memory in full before the target is touched.
  const auto data = ReadWholeFile(source);
  if (!data) return false;
  const std::string native = NativePath(target);
  if (native.empty()) return false;
  if (!SafeReplaceFile(native, data->data(), data->size())) return false;
  // The copy takes the source's permission bits (a copied program stays executable).
  struct stat st {};
  // The mask 07777 drops the file type bits of st_mode and keeps the permission, set-id and sticky
  // bits.
  if (::stat(NativePath(source).c_str(), &st) == 0) ::chmod(native.c_str(), st.st_mode & 07777);
  return true;
}
