#include "kelvbook/publish/whole_file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/write_all.h"

namespace kelvbook {

namespace {

constexpr std::size_t buffer_size = 256 * 1024;

std::string reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// Renames `temp` onto `target` unless something of that name is there. False with errno set
// when the rename fails for another reason; `kept` tells that the target was there.
bool rename_unless_present(const std::string& temp, const std::string& target, bool& kept) {
  kept = false;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) {
    kept = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // a file system that cannot refuse a rename by itself: a hard link refuses an existing name
  if (::link(temp.c_str(), target.c_str()) != 0) {
    kept = errno == EEXIST;
    return false;
  }
  ::unlink(temp.c_str());
  return true;
}

// The steps every file takes: its temporary file beside the target, filled by `fill`, then
// renamed onto the target. `fill` gives what failed, with the status it means.
using filler = std::function<whole_copy_result(int fd)>;
whole_copy_result place(const std::string& target, when_present mode, mode_t permissions, const filler& fill) {
  whole_copy_result r;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (mode == when_present::keep) {
      r.status = whole_copy_result::kept;
      return r;
    }
    if (S_ISDIR(st.st_mode)) {
      r.error = "cannot write " + target + ": a folder of that name is in the way";
      return r;
    }
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string temp = folder + safe_save_temporary_name(target.substr(slash + 1));
  // what a killed copy left behind goes first; a link planted there is removed, not followed
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions);
  if (fd < 0) {
    r.error = reason("cannot write", target, errno);
    return r;
  }
  r = fill(fd);
  if (::close(fd) != 0 && r.status == whole_copy_result::copied)
    r = {whole_copy_result::failed, reason("cannot write", target, errno)};
  if (r.status == whole_copy_result::copied) {
    bool kept = false;
    if (mode == when_present::replace ? ::rename(temp.c_str(), target.c_str()) == 0
                                      : rename_unless_present(temp, target, kept))
      return r;
    if (kept)
      r.status = whole_copy_result::kept;
    else
      r = {whole_copy_result::failed, reason("cannot write", target, errno)};
  }
  ::unlink(temp.c_str());
  return r;
}

}  // namespace

whole_file_copier::whole_file_copier() = default;
whole_file_copier::~whole_file_copier() = default;

whole_copy_result whole_file_copier::copy(const std::string& source, const std::string& target, when_present mode) {
  whole_copy_result r{whole_copy_result::unreadable, {}};
  const int in = open_regular_file(source, r.error);
  if (in < 0) return r;
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    r.error = reason("cannot read", source, errno);
    ::close(in);
    return r;
  }
  if (!buffer_) buffer_.reset(new char[buffer_size]);
  r = place(target, mode, st.st_mode & 0777, [&](int out) -> whole_copy_result {
    while (true) {
      const ssize_t n = ::read(in, buffer_.get(), buffer_size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {whole_copy_result::unreadable, reason("cannot read", source, errno)};
      if (n == 0) return {whole_copy_result::copied, {}};
      if (!write_all(out, std::string_view(buffer_.get(), static_cast<std::size_t>(n))))
        return {whole_copy_result::failed, reason("cannot write", target, errno)};
    }
  });
  ::close(in);
  return r;
}

whole_copy_result whole_file_copier::put(const std::string& target, std::string_view bytes, when_present mode) {
  return place(target, mode, 0666, [&](int out) -> whole_copy_result {
    if (!write_all(out, bytes))
      return {whole_copy_result::failed, reason("cannot write", target, errno)};
    return {whole_copy_result::copied, {}};
  });
}

bool flush_file_system(const std::string& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::syncfs(fd) != 0) {
    error = reason("cannot flush the disk of", folder, errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace kelvbook
