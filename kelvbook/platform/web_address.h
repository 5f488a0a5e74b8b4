#pragma once
// Opens a web address with the desktop's browser (never through a command line).
#include <QUrl>
#include <functional>
#include <string>

namespace kelvbook::platform {

// address: Windows-1252 text. Returns false when the desktop could not open it.
bool open_web_address(const std::string& address);

// Tests replace the desktop by a recorder; an empty function restores the desktop.
void set_web_opener(std::function<bool(const QUrl&)> opener);

}  // namespace kelvbook::platform
