#pragma once
// The file system's UTF-8 names back as Windows-1252 text, and names compared as a file
// system that does not tell case apart compares them.
#include <string>
#include <string_view>

#include "kelvbook/publish/publish_names.h"  // native_name: Windows-1252 to UTF-8

namespace kelvbook {

// UTF-8 as Windows-1252; characters the code page cannot hold, and bytes that are no
// UTF-8, become '?'.
std::string cp1252_from_native(std::string_view utf8);

// Both names equal when compared without regard to case (the code page's own case rules).
bool same_name_any_case(std::string_view a_cp1252, std::string_view b_cp1252);

}  // namespace kelvbook
