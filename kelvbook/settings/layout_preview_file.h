#pragma once
// src/layoutPreview.xml: the web address under which the layout choice's Preview opens a
// layout's demonstration page (the address, then the layout's name). The program only reads
// it; without the file, or with an empty address, the built-in address stays.
#include <string>

namespace kelvbook::settings {

// The file name in the settings folder.
inline constexpr const char* layout_preview_file_name = "layoutPreview.xml";

// Sets `address` from the file's "address" element when it holds one.
void read_layout_preview_file(const std::string& path, std::string& address);

}  // namespace kelvbook::settings
