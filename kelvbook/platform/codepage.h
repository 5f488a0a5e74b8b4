#pragma once
// Text of the program is kept as Windows-1252 bytes; Qt and the file system speak Unicode.
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvbook::platform {

// Windows-1252 bytes to a Qt string. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number.
QString from_cp1252(std::string_view bytes);

// A Qt string to Windows-1252 bytes; characters the code page cannot hold become '?'.
std::string to_cp1252(const QString& text);

// A file name held as Windows-1252 text, as the file system wants it (UTF-8).
std::filesystem::path fs_path(std::string_view cp1252_name);

// A file-system path as Windows-1252 text.
std::string cp1252_name(const std::filesystem::path& path);

}  // namespace kelvbook::platform
