// A small file system of a test's own, for disks that fill up or turn read-only: a tmpfs in
// a mount namespace of the calling process (a user namespace as well where it does not run
// as root). Call it in a child of the test, which then sees the tmpfs alone.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace kelvbook::testing {

// Mounts a tmpfs of `size` (as the mount option gives it: "1m") over the folder `beside` and
// gives the folder it is on; empty when it cannot be made. The mount must not reach the
// machine's own namespace, so the mounts are made private first: all of them from / down;
// where / is no mount point of its own (a chroot) only the mounts below it can be, and the
// tmpfs then goes over /dev/shm on /dev's private copy.
inline std::filesystem::path mount_private_tmpfs(const std::filesystem::path& beside, const char* size) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const bool root = uid == 0;
  if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return {};
  if (!root) {
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  std::filesystem::path disk = beside;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    if (errno != EINVAL || ::mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return {};
    disk = "/dev/shm";
  }
  const std::string options = std::string("size=") + size;
  if (::mount("none", disk.c_str(), "tmpfs", 0, options.c_str()) != 0) return {};
  return disk;
}

}  // namespace kelvbook::testing
