#pragma once
// Names that publishing turns into paths: picture names from the list and the entries of
// an installed layout. Texts are Windows-1252 bytes; the file system gets UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace kelvbook {

// The Windows-1252 name as the file system's UTF-8 bytes (the five bytes the code page
// leaves undefined become the control characters of the same number).
std::string native_name(std::string_view cp1252_name);

// A name that stays inside the folder it is joined to: not empty, not "." or "..", no "/"
// or "\", no control byte, no drive ("C:") in front.
bool is_plain_file_name(std::string_view name);

// A layout's file or folder entry as a relative path with "/" between its parts ("\", "/"
// and "//" all separate parts); empty when the entry is empty, holds a control byte,
// starts at a root or a drive, has a ".." part or (for a file) ends with a separator.
std::optional<std::string> layout_entry_path(std::string_view entry, bool is_folder);

}  // namespace kelvbook
