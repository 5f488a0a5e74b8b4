/*
 * Adds picture files to the banner pool. The name is compared with the pool, then checked as a
 * path part, and only then is the source read, the folder made and the copy saved. The pool grows
 * last, so a failed step leaves no listed name without its file.
 */
#include "kelvbook/publish/banners.h"

#include <filesystem>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/publish/layout_package.h"
#include "kelvbook/publish/native_names.h"

namespace kelvbook {

namespace fs = std::filesystem;

std::string banner_path(const std::string& program_folder, const std::string& name) {
  // check_relative_entry accepts a path such as "a/b.png", so separators are refused here as well.
  if (!check_relative_entry(name).empty() || name.find_first_of("/\\") != std::string::npos) return {};
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return {};  // would break the lines of banners.xml
  return (fs::path(program_folder) / "banners" / native_name(name)).string();
}

banner_add_result add_banner_file(const std::string& program_folder, const std::string& source,
                                  std::vector<std::string>& pool) {
  banner_add_result r;
  r.name = cp1252_from_native(fs::path(source).filename().string());
  for (const std::string& b : pool)
    if (b == r.name) {
      r.status = banner_add_status::listed_already;
      return r;
    }
  if (banner_path(program_folder, r.name).empty()) {
    r.error = "\"" + r.name + "\" cannot be the name of a banner.";
    return r;
  }
  // Reading comes before the folder is made, so an unreadable or oversized source leaves no new
  // banners/ behind.
  std::string content;
  if (!read_whole_file(source, content, r.error, banner_byte_limit)) return r;
  const fs::path folder = fs::path(program_folder) / "banners";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    r.error = folder.string() + ": " + ec.message();
    return r;
  }
  // named as the pool names it, so that the banner is found under its listed name
  const fs::path target = folder / native_name(r.name);
  // symlink_status does not follow links, so a dangling link counts as present: reading it fails
  // and the result is other_file, not a write through the link.
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
    std::string there, ignored;
    if (!read_whole_file(target.string(), there, ignored, banner_byte_limit) || there != content) {
      r.status = banner_add_status::other_file;
      return r;
    }
  } else if (safe_save_result saved = safe_save(target.string(), content); !saved) {
    r.error = saved.error;
    return r;
  }
  pool.push_back(r.name);
  r.status = banner_add_status::added;
  return r;
}

}  // namespace kelvbook
