#pragma once
// The pool of banner pictures shared by all layouts: the files in banners/ below the
// program folder, listed by name in banner_files.
#include <cstddef>
#include <string>
#include <vector>

namespace kelvbook {

// The tallest banner the pool takes, in pixels.
inline constexpr int banner_height_limit = 60;
// The most a banner picture added to the pool may hold.
inline constexpr std::size_t banner_byte_limit = 64u << 20;

enum class banner_add_status {
  added,           // copied into banners/ (or the same file was there) and listed
  listed_already,  // the name is in the pool; nothing changed
  other_file,      // banners/ holds another file of that name; nothing changed
  failed,          // the folder or the copy could not be made
};

struct banner_add_result {
  banner_add_status status = banner_add_status::failed;
  std::string name;   // the banner name (Windows-1252)
  std::string error;  // for failed
};

// Adds the picture at `source` (a file-system path) to the pool under its file name:
// copies it into banners/ (never over another file) and appends the name to `pool`.
banner_add_result add_banner_file(const std::string& program_folder, const std::string& source,
                                  std::vector<std::string>& pool);

// The file of banner `name` in banners/, or empty when the name is no plain file name
// (a folder part, "..", a drive, a control character), which would point elsewhere or
// break the lines of banners.xml.
std::string banner_path(const std::string& program_folder, const std::string& name);

}  // namespace kelvbook
