#include "kelvbook/publish/whole_file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/save_temporary.h"
#include "kelvbook/document/write_all.h"

namespace kelvbook {

namespace {

constexpr std::size_t buffer_size = 256 * 1024;

std::string reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Renames `temp` onto `name` in `dir` unless something of that name is there. False with
// errno set when the rename fails for another reason; `kept` tells that the target was there.
bool rename_unless_present(int dir, const std::string& temp, const std::string& name, bool& kept) {
  kept = false;
  if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) {
    kept = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // a file system that cannot refuse a rename by itself: a hard link refuses an existing name
  if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) != 0) {
    kept = errno == EEXIST;
    return false;
  }
  ::unlinkat(dir, temp.c_str(), 0);
  return true;
}

// The folder of a target path, open, and the target's name in it; -1 with errno set.
int open_folder_of(const std::string& target, std::string& name) {
  const std::size_t slash = target.rfind('/');
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The steps every file takes: its temporary file beside the target, locked, filled by `fill`,
// then renamed onto the target while the lock is held. `fill` gives what failed, with the
// status it means.
using filler = std::function<whole_copy_result(int fd)>;
whole_copy_result place(int dir, const std::string& name, const std::string& shown, when_present mode,
                        mode_t permissions, const filler& fill) {
  whole_copy_result r;
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (mode == when_present::keep) {
      r.status = whole_copy_result::kept;
      return r;
    }
    if (S_ISDIR(st.st_mode)) {
      r.error = "cannot write " + shown + ": a folder of that name is in the way";
      return r;
    }
  }
  // a killed copy's file is taken over; a link planted there is removed, not followed
  const int fd = open_save_temporary(dir, name, shown, r.error, "cannot write");
  if (fd < 0) return r;
  const std::string temp = safe_save_temporary_name(name);
  if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, permissions & ~current_umask()) != 0)
    r = {whole_copy_result::failed, reason("cannot write", shown, errno)};
  else
    r = fill(fd);
  if (r.status == whole_copy_result::copied) {
    // A network file system reports a write that failed when a descriptor of the file is
    // closed: a second one is closed here, so that the lock stays with the first.
    const int probe = ::dup(fd);
    if (probe < 0 || ::close(probe) != 0) r = {whole_copy_result::failed, reason("cannot write", shown, errno)};
  }
  if (r.status == whole_copy_result::copied) {
    bool kept = false;
    if (mode == when_present::replace ? ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0
                                      : rename_unless_present(dir, temp, name, kept)) {
      ::close(fd);
      return r;
    }
    if (kept)
      r.status = whole_copy_result::kept;
    else
      r = {whole_copy_result::failed, reason("cannot write", shown, errno)};
  }
  // removed before the lock goes with the descriptor: then the name may be another copy's
  ::unlinkat(dir, temp.c_str(), 0);
  ::close(fd);
  return r;
}

}  // namespace

whole_file_copier::whole_file_copier() = default;
whole_file_copier::~whole_file_copier() = default;

whole_copy_result whole_file_copier::copy(const std::string& source, const std::string& target, when_present mode) {
  whole_copy_result r{whole_copy_result::unreadable, {}};
  const int in = open_regular_file(source, r.error);
  if (in < 0) return r;
  std::string name;
  const int dir = open_folder_of(target, name);
  if (dir < 0) {
    r = {whole_copy_result::failed, reason("cannot write", target, errno)};
  } else {
    r = copy_into(in, source, dir, name, target, mode);
    ::close(dir);
  }
  ::close(in);
  return r;
}

whole_copy_result whole_file_copier::copy_into(const std::string& source, int dir, const std::string& name,
                                               const std::string& shown, when_present mode) {
  whole_copy_result r{whole_copy_result::unreadable, {}};
  const int in = open_regular_file(source, r.error);
  if (in < 0) return r;
  r = copy_into(in, source, dir, name, shown, mode);
  ::close(in);
  return r;
}

whole_copy_result whole_file_copier::copy_into(int source, const std::string& source_shown, int dir,
                                               const std::string& name, const std::string& shown, when_present mode) {
  struct stat st {};
  if (::fstat(source, &st) != 0) return {whole_copy_result::unreadable, reason("cannot read", source_shown, errno)};
  if (!buffer_) buffer_.reset(new char[buffer_size]);
  return place(dir, name, shown, mode, st.st_mode & 0777, [&](int out) -> whole_copy_result {
    for (off_t offset = 0;;) {
      const ssize_t n = ::pread(source, buffer_.get(), buffer_size, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {whole_copy_result::unreadable, reason("cannot read", source_shown, errno)};
      if (n == 0) return {whole_copy_result::copied, {}};
      if (!write_all(out, std::string_view(buffer_.get(), static_cast<std::size_t>(n))))
        return {whole_copy_result::failed, reason("cannot write", shown, errno)};
      offset += n;
    }
  });
}

whole_copy_result whole_file_copier::put(const std::string& target, std::string_view bytes, when_present mode) {
  std::string name;
  const int dir = open_folder_of(target, name);
  if (dir < 0) return {whole_copy_result::failed, reason("cannot write", target, errno)};
  const whole_copy_result r = put_into(dir, name, target, bytes, mode);
  ::close(dir);
  return r;
}

whole_copy_result whole_file_copier::put_into(int dir, const std::string& name, const std::string& shown,
                                              std::string_view bytes, when_present mode) {
  return place(dir, name, shown, mode, 0666, [&](int out) -> whole_copy_result {
    if (!write_all(out, bytes)) return {whole_copy_result::failed, reason("cannot write", shown, errno)};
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
