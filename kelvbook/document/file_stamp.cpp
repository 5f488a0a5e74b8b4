/*
 * Reduces a stat result to the few fields that are compared, with the modification time joined
 * into one number.
 */
#include "kelvbook/document/file_stamp.h"

#include <sys/stat.h>

namespace kelvbook {

file_stamp stamp_of(const struct stat& st) {
  file_stamp s;
  s.exists = true;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::int64_t>(st.st_size);
  // Widened before multiplying, so the product is computed in 64 bits.
  s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

file_stamp stamp_of(const std::string& path) {
  struct stat st {};
  // Any failure of stat, not only a missing file, gives the default stamp.
  if (::stat(path.c_str(), &st) != 0) return {};
  return stamp_of(st);
}

}  // namespace kelvbook
