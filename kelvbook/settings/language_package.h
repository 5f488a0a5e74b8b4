#pragma once
// Language packages (.lang): every line is the base64 form of one line of a language file,
// after a header line that marks the file as a package.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvbook {

inline constexpr std::string_view language_package_header = "Ostrig language file for Kelvara.";

// The most a package may hold: a language file of the largest size, in base64.
inline constexpr std::size_t language_package_byte_limit = 24u << 20;

struct decoded_language_package {
  std::string language_file;        // the decoded lines after the header, each with a line end
  std::vector<std::string> titles;  // the value of every "language" line outside a section, in file order
};

// Decodes the package text. False (and `out` untouched) when the first line does not decode
// to the header exactly.
bool decode_language_package(std::string_view bytes, decoded_language_package& out);

// The name a package installs under: its file name without folder and extension. Empty when
// that name cannot become a file in the language folder (empty, "." or "..", or holding a
// folder separator of either kind, which the Windows-style names of the settings would turn
// into a path).
std::string language_package_name(std::string_view package_file_name);

}  // namespace kelvbook
