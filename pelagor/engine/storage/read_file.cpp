// Whole-file reads.
#include "read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pelagor::storage {

// Appends the file to bytes in 65536-byte pieces until a short read, then asks ferror whether that
// was the end or a failure, in which case the pieces already gathered are dropped.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::string* error) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::uint8_t buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    bytes.insert(bytes.end(), buffer, buffer + n);
    // A file of exactly 65536 bytes takes a second read, which returns 0.
    if (n < sizeof buffer) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  if (!ok) {
    bytes.clear();
    if (error) *error = "cannot read " + path.string();
  }
  return ok;
}

}  // namespace pelagor::storage
