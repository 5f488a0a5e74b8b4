#pragma once
// Opens a file with the desktop's own file opener (never through a command line).
#include <QUrl>
#include <filesystem>
#include <functional>

namespace kelvbook {

// False when the desktop could not open it.
bool open_with_desktop(const std::filesystem::path& file);

// Tests put a recorder in the desktop's place; an empty function restores the desktop.
void set_desktop_opener(std::function<bool(const QUrl&)> opener);

}  // namespace kelvbook
