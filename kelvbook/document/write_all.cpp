/*
 * Each pass drops from the front of the view what write(2) took, so empty input succeeds at once.
 */
#include "kelvbook/document/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kelvbook {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A zero return sets no errno, so one is supplied.
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace kelvbook
