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

// Paths and file names the program stores in its own files (recent.xml, languages.xml)
// are the file system's bytes, unchanged, so that any name reopens the same file. A stored
// name that is no valid UTF-8 and names nothing on disk was written by an earlier version
// as Windows-1252 text, and is converted from it.
std::string path_from_stored(std::string_view stored);

// A path as the user sees it (menus, edits): the file system's bytes decoded as Qt decodes
// local file names.
QString path_for_display(std::string_view path);

// A path the user picked or typed, as the file system's bytes.
std::string path_from_display(const QString& path);

}  // namespace kelvbook::platform
