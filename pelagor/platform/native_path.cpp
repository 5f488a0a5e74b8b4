/*
 * Rewrites a Windows-style name as a Linux path, then walks its components from the left against
 * the file system. The path built so far is the folder in which the next component is looked up,
 * so the result depends on what exists at the time of the call. Nothing is cached: the environment
 * and the folders are read anew for each name.
 */
#include "platform/native_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

std::string EnvFolder(const char* name, const char* fallback_under_home) {
  const char* value = std::getenv(name);
  // Only an absolute value counts; a relative or unset one falls back to HOME, and a missing HOME
  // to /tmp.
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  std::string base = (home && home[0]) ? home : "/tmp";
  return base + "/" + fallback_under_home;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The entry of folder whose name equals name ignoring case, or empty.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    // Where several entries differ only in case, the first that readdir delivers wins, and that
    // order is not defined.
    if (EqualsIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Empty parts vanish: "/a//b/" gives "a" and "b". The outer slashes are lost too, so NativePath
// notes them beforehand.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

}  // namespace

std::string UserDataFolder() { return EnvFolder("XDG_DATA_HOME", ".local/share") + "/pelagor"; }

std::string WindowsFolder() { return UserDataFolder() + "/windows"; }

std::string NativePath(std::string_view windows_style_path) {
  if (windows_style_path.empty()) return {};
  std::string path(windows_style_path);
  for (char& c : path)
    if (c == '\\') c = '/';

  // Drive letters map to folders of the user's data folder.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    // For "C:\x" the rest is "/x", giving "drive_c//x"; the doubled slash disappears when the path
    // is split.
    std::string rest = path.substr(2);
    path = UserDataFolder() + "/drive_" +
           static_cast<char>(std::tolower(static_cast<unsigned char>(path[0]))) + "/" + rest;
  }

  const bool absolute = path[0] == '/';
  const bool trailing_slash = path.back() == '/';
  const std::vector<std::string> parts = SplitComponents(path);

  std::string result = absolute ? "/" : "";
  // Below a missing component there is no folder to search, so the remaining parts are kept as
  // written.
  bool matching = true;  // stop looking once a component is missing
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (matching && part != "." && part != "..") {
      std::string candidate = result + part;
      if (!Exists(candidate)) {
        std::string folder = result.empty() ? "." : result;
        std::string entry = FindEntryIgnoringCase(folder, part);
        if (entry.empty())
          matching = false;
        else
          part = entry;
      }
    }
    result += part;
    if (i + 1 < parts.size()) result += '/';
  }
  if (trailing_slash && !result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string RunningProgramPath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}
