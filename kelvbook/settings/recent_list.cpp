/*
 * Moves a path to the front of the recent list by building the list anew.
 */
#include "kelvbook/settings/recent_list.h"

namespace kelvbook::settings {

bool update_recent_list(std::vector<std::string>& recent, const std::string& path) {
  // Five stands for not found: the rebuild ends at old index 3, so nothing is skipped.
  std::size_t position = recent_entries_shown;
  for (std::size_t i = 0; i < recent.size(); ++i)
    if (recent[i] == path) position = i;
  if (position == 0) return false;
  std::vector<std::string> rebuilt{path};
  for (std::size_t i = 0; i < recent.size() && rebuilt.size() < recent_entries_shown; ++i)
    if (i != position) rebuilt.push_back(recent[i]);
  recent = std::move(rebuilt);
  return true;
}

}  // namespace kelvbook::settings
