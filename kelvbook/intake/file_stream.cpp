#include "kelvbook/intake/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvbook {

namespace {

// About a quarter of a megabyte: stays in the processor's cache, few system calls.
constexpr std::size_t chunk_bytes = 256 * 1024;

[[noreturn]] void throw_open_error(const std::filesystem::path& name, const char* why) {
  throw file_open_error("Cannot open file \"" + name.string() + "\" for reading: " + why);
}

}  // namespace

file_stream::file_stream(const std::filesystem::path& name) {
  // Non-blocking so that a named pipe cannot stall the open; only regular files are taken.
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw_open_error(name, std::strerror(errno));
  struct stat st {};
  const bool known = ::fstat(fd_, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    // errno speaks only for a failed fstat; a device or a pipe leaves an older one behind
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    throw_open_error(name, !known                ? std::strerror(err)
                           : S_ISDIR(st.st_mode) ? "it is a folder"
                                                 : "not a regular file");
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

file_stream::~file_stream() {
  if (fd_ >= 0) ::close(fd_);
}

void file_stream::seek(std::uint64_t position) {
  begin_ = end_ = 0;
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    failed_ = true;
    return;
  }
  position_ = position;
}

void file_stream::fill(std::size_t wanted) {
  if (capacity_ < wanted) {
    // Whole blocks of the caller's size fit in the buffer, so a block never straddles two fills.
    const std::size_t blocks = wanted >= chunk_bytes ? 1 : chunk_bytes / wanted;
    auto bigger = std::make_unique<std::uint8_t[]>(blocks * wanted);
    if (end_ > begin_) std::memcpy(bigger.get(), buffer_.get() + begin_, end_ - begin_);
    buffer_ = std::move(bigger);
    capacity_ = blocks * wanted;
  } else if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  }
  end_ -= begin_;
  begin_ = 0;

  while (end_ < capacity_) {
    const ssize_t got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;  // end of the file
    } else if (errno != EINTR) {
      failed_ = true;
      break;
    }
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
}

std::size_t byte_stream::read_into(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count && !failed()) {
    const auto bytes = read(count - done);
    if (bytes.empty()) break;
    std::memcpy(out + done, bytes.data(), bytes.size());
    done += bytes.size();
  }
  return done;
}

std::size_t file_stream::read_into(std::uint8_t* out, std::size_t count) {
  std::size_t done = std::min(count, end_ - begin_);
  if (done > 0) std::memcpy(out, buffer_.get() + begin_, done);
  begin_ += done;
  while (done < count && !failed_) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;  // end of the file
    } else if (errno != EINTR) {
      failed_ = true;
    }
  }
  position_ += done;
  return done;
}

std::span<const std::uint8_t> file_stream::read(std::size_t count) {
  if (end_ - begin_ < count && !failed_) {
    // Asked again at the end of the file too: it may have grown since.
    fill(count);
  }
  const std::size_t n = std::min(count, end_ - begin_);
  std::span<const std::uint8_t> bytes(buffer_.get() + begin_, n);
  begin_ += n;
  position_ += n;
  return bytes;
}

}  // namespace kelvbook
