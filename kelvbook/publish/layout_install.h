#pragma once
// Installing a layout package: its files are copied from the package's folder into
// layouts/<name> below the program folder and the layout is added to the installed ones.
// Nothing is written outside layouts/<name>; a package that fails a check leaves nothing
// behind, and neither does an installation whose copies fail.
#include <functional>
#include <string>
#include <vector>

#include "kelvbook/publish/layout_package.h"
#include "kelvbook/ui/settings/settings_records.h"

namespace kelvbook {

enum class layout_install_status {
  installed,
  unreadable,         // the package cannot be opened or read
  invalid,            // no package, or an entry that would leave its folder
  missing_file,       // a listed file is not in the package's folder
  already_installed,  // a layout of that name is installed
  copy_failed,        // a folder or file could not be made; what this run made is removed
};

struct layout_install_result {
  layout_install_status status = layout_install_status::invalid;
  std::string detail;               // what was wrong (English); the entry for missing_file
  std::vector<std::string> kept;    // entries whose file was already in the layout's folder
  std::vector<std::string> failed;  // "entry: reason" for every folder or file not made
};

// Reads, checks and installs the package at `package_path` (a file-system path).
// `program_folder` ends with '/'. On success the layout is appended to `installed` (the
// settings file is the caller's). Entries are Windows-1252 text and map "\" to "/"; a
// file of the package is found in any case of its name where the exact name is missing.
// `files_copied` (done, of all) is called before each file and once at the end; it may be
// called on whatever thread runs the installation, which touches nothing but its arguments
// and the files.
layout_install_result install_layout_package(
    const std::string& program_folder, const std::string& package_path, std::vector<layout>& installed,
    const std::vector<std::string>& banner_files,
    const std::function<void(std::size_t done, std::size_t all)>& files_copied = {});

}  // namespace kelvbook
