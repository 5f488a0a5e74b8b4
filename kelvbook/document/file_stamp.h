// What tells one version of a file on disk from another without reading it: the file's
// identity (device and inode), its size and its modification time. A window keeps the stamp
// of the list file it read or last saved, and a save that finds another stamp there knows
// the file was replaced or changed since.
#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace kelvbook {

struct file_stamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // nanoseconds since the epoch
  friend bool operator==(const file_stamp&, const file_stamp&) = default;
};

// The stamp of the file at `path` (a symbolic link is followed); exists is false where there
// is no file to stat.
file_stamp stamp_of(const std::string& path);
file_stamp stamp_of(const struct stat& st);

}  // namespace kelvbook
