#pragma once
// The recent-list rule: the list just read goes first, at most five entries stay.
#include <string>
#include <vector>

namespace kelvbook::settings {

inline constexpr std::size_t recent_entries_shown = 5;

// Puts `path` first. Entries compare as exact texts; when the path occurs more than once
// its last occurrence is the one that moves. Returns false (and changes nothing) when the
// path is already first; otherwise the list is rebuilt with at most five entries.
bool update_recent_list(std::vector<std::string>& recent, const std::string& path);

}  // namespace kelvbook::settings
