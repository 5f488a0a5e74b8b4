#pragma once
// A settings file that could not be read is never overwritten by the defaults: it is moved
// out of the way under a name that says so, and the program writes a fresh file in its place.
#include <string>

namespace kelvbook::settings {

// Renames `path` to path + ".unreadable" (or ".unreadable-2" up to "-20" when taken; an
// existing file is never replaced) and returns the new path, or the empty text when the file
// could not be moved.
std::string move_aside_unreadable(const std::string& path);

}  // namespace kelvbook::settings
