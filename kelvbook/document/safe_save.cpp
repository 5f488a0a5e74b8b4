#include "kelvbook/document/safe_save.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kelvbook {

namespace {

constexpr std::size_t buffer_size = 1 << 20;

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

// A symbolic link is followed so that the file it names is replaced, not the link.
std::string resolve_target(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
  }
  return path;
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

bool safe_file_writer::open(const std::string& path) {
  abandon();
  error_.clear();
  target_ = resolve_target(path);
  if (target_.empty() || target_.back() == '/') {
    error_ = "no file name given";
    return false;
  }
  struct stat old {};
  bool has_old = ::stat(target_.c_str(), &old) == 0;
  if (has_old && S_ISDIR(old.st_mode)) {
    error_ = "cannot save " + target_ + ": it is a folder";
    return false;
  }
  std::string pattern = folder_of(target_) + "/." + name_of(target_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return fail("cannot create a temporary file beside", errno);
  temp_ = name.data();
  mode_t mode = has_old ? (old.st_mode & 07777) : (0666 & ~current_umask());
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
  auto put = [&](const char* p, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail("cannot write", errno);
      }
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  };
  if (!put(buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  if (bytes.size() >= buffer_size) return put(bytes.data(), bytes.size());
  buffer_.append(bytes);
  return true;
}

bool safe_file_writer::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  const char* p = buffer_.data();
  std::size_t n = buffer_.size();
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  buffer_.clear();
  if (::fsync(fd_) != 0) return fail("cannot flush", errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    fd_ = -1;
    return fail("cannot close", err);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail("cannot replace", errno);
  temp_.clear();
  int dir = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the rename is done; a folder that cannot be synced is no failure
    ::close(dir);
  }
  return true;
}

void safe_file_writer::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

safe_save_result safe_save(const std::string& path, std::string_view bytes) {
  safe_file_writer writer;
  if (writer.open(path) && writer.write(bytes) && writer.commit()) return {true, {}};
  return {false, writer.error()};
}

}  // namespace kelvbook
