#pragma once
// Layout packages (.lyt): every line is the base64 form of one line of a layout
// description, after a header line that marks the file as a package. The description
// names the layout, its colour options and the folders and files that installing copies
// from the package's folder into the layout's own folder.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/settings/settings_records.h"

namespace kelvbook {

inline constexpr std::string_view layout_package_header = "Ostrig layout file for Kelvara.";

// Packages larger than this, or with more lines, are refused: a layout lists a few dozen
// files, and a reader of outside files keeps its work bounded.
inline constexpr std::size_t layout_package_byte_limit = 4u << 20;
inline constexpr std::size_t layout_package_line_limit = 20000;

enum class package_problem {
  none,
  no_header,     // the first line does not decode to the header
  bad_base64,    // a line is no base64 text, or decodes to more than one line
  too_large,     // more lines or bytes than the limits
  bad_flags,     // layout:flags is no whole number
  unsafe_entry,  // a name or entry that would leave its folder
};

struct layout_package {
  package_problem problem = package_problem::none;
  std::string detail;  // what was wrong, in English, for the message; empty when none
  layout record;       // the layout the package describes (valid when problem is none)
  explicit operator bool() const { return problem == package_problem::none; }
};

// True when `text` is one line of standard base64: the alphabet, "=" only as the padding
// of a last group, and no group cut after its first character. An empty line is valid.
bool valid_base64_line(std::string_view text);

// Reads the package text. The banner starts as `default_banner` (the first banner of the
// pool, or empty) and is replaced by the package's own. The entries are checked
// (check_layout_entries) before the record is handed back.
layout_package read_layout_package(std::string_view bytes, const std::string& default_banner);

// Checks the name, banner, dir and file entries that become parts of paths. Returns an
// empty text when every entry stays inside its folder, else what is wrong.
std::string check_layout_entries(const layout& l);

// Each single check, for the tests and for the installer: `folder_name` is the layout's
// name (one folder name), `relative` any dir, file or banner entry (a path below a folder,
// "\" and "/" both separating).
std::string check_folder_name(std::string_view name);
std::string check_relative_entry(std::string_view entry);

// An entry with every "\" turned into "/".
std::string slash_entry(std::string_view entry);

}  // namespace kelvbook
