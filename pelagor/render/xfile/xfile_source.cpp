/*
 * Delivers the bytes of a memory block or a file front to back, and lets a reader see them through
 * a movable buffer. Window::ensure pulls from a source until the buffer is full or the source
 * returns 0. The reader advances p itself and calls ensure again when too little is left.
 */
#include "render/xfile/xfile_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "render/xfile/xfile_error.h"

namespace pelagor::xfile {

std::size_t MemorySource::read(std::uint8_t* dst, std::size_t n) {
  const std::size_t take = std::min(n, data_.size() - pos_);
  if (take) std::memcpy(dst, data_.data() + pos_, take);
  pos_ += take;
  return take;
}

FileSource::FileSource(const std::string& path, std::uint64_t maxSize) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  struct stat st {};
  if (!file_ || fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
    // No destructor runs for an object whose constructor throws, so each failing path closes the
    // handle itself.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    throw XFileError("'" + path + "' is not a readable file");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (size_ > maxSize) {
    std::fclose(file_);
    file_ = nullptr;
    throw XFileError("'" + path + "' is larger than the limit of " + std::to_string(maxSize) +
                     " bytes");
  }
}

FileSource::~FileSource() {
  if (file_) std::fclose(file_);
}

std::size_t FileSource::read(std::uint8_t* dst, std::size_t n) {
  const std::size_t got = std::fread(dst, 1, n, file_);
  // A short count is normal at the end of the file; the error flag tells a failed read apart from
  // it.
  if (got < n && std::ferror(file_)) throw XFileError("'" + path_ + "' cannot be read");
  return got;
}

// The bytes may move here, so pointers taken from the window earlier must be reloaded from p and
// end.
std::size_t Window::ensure(std::size_t n) {
  std::size_t have = static_cast<std::size_t>(end - p);
  if (have >= n || eof_) return have;
  // Keep the bytes from p on, at the front of the buffer.
  const std::size_t keepFrom = buffer_.empty() ? 0 : static_cast<std::size_t>(p - buffer_.data());
  if (keepFrom > 0) {
    std::memmove(buffer_.data(), buffer_.data() + keepFrom, have);
    // Keeps offsetOf(p) unchanged: with base_ 16 and p at index 100, base_ becomes 116 and p index
    // 0.
    base_ += keepFrom;
  }
  constexpr std::size_t kChunk = 256 * 1024;
  // Small sources get a buffer of their size.
  const std::size_t want =
      std::max(n, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, total_ + 16)));
  if (buffer_.size() < want) buffer_.resize(want);
  while (have < buffer_.size()) {
    const std::size_t got = source_.read(buffer_.data() + have, buffer_.size() - have);
    if (got == 0) {
      eof_ = true;
      break;
    }
    have += got;
  }
  p = buffer_.data();
  end = p + have;
  return have;
}

}  // namespace pelagor::xfile
