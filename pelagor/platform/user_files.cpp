/*
 * Paths are reduced to one canonical key, which is stored in or looked up from a set that lasts
 * until the process ends.
 */
#include "platform/user_files.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/native_path.h"

namespace {

std::set<std::string>& Files() {
  static std::set<std::string> files;
  return files;
}

// One spelling per file: absolute, with links and "." / ".." resolved as far as they exist.
std::string Key(const std::string& path) {
  const std::string native = NativePath(path);
  if (native.empty()) return {};
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(native, ec);
  if (ec) return {};
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
  // When links cannot be resolved, the key is only tidied as text: /a/./b still becomes /a/b.
  return ec ? absolute.lexically_normal().string() : canonical.string();
}

}  // namespace

void NoteUserFile(const std::string& path) {
  if (std::string key = Key(path); !key.empty()) Files().insert(std::move(key));
}

bool IsUserFile(const std::string& path) {
  const std::string key = Key(path);
  // A path that yields no key was never stored, so it counts as not the user's.
  return !key.empty() && Files().count(key) > 0;
}
