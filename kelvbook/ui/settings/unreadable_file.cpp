/*
 * Moves a file to the first free aside name.
 */
#include "kelvbook/ui/settings/unreadable_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

namespace kelvbook::settings {

std::string move_aside_unreadable(const std::string& path) {
  for (int k = 1; k <= 20; ++k) {
    const std::string aside = path + ".unreadable" + (k == 1 ? std::string() : "-" + std::to_string(k));
    // RENAME_NOREPLACE makes the check and the rename one step; EEXIST tries the next suffix,
    // other errors give up.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kelvbook::settings
