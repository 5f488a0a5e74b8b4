/*
 * Converts between the editor's choice controls and the values a record stores; no function keeps
 * state, and a list entry is the decimal text of a zero-based position.
 */
#include "kelvbook/ui/editor/editor_choices.h"

#include "kelvbook/document/number_text.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

int rating_item(int rating) { return rating >= 0 && rating <= 5 ? rating + 1 : 0; }

int item_rating(int item) { return item >= 1 && item <= 6 ? item - 1 : 9; }

std::optional<std::vector<int>> entry_positions(const text_list& entries, std::size_t item_count) {
  std::vector<int> positions;
  positions.reserve(entries.size());
  for (const std::string& entry : entries) {
    std::optional<int> k = text_to_int(entry);
    if (!k || *k < 0 || static_cast<std::size_t>(*k) >= item_count) return std::nullopt;
    positions.push_back(*k);
  }
  return positions;
}

text_list ticked_entries(const std::vector<std::string>& items, const std::vector<bool>& ticked) {
  text_list entries;
  for (std::size_t i = 0; i < items.size() && i < ticked.size(); ++i) {
    if (!ticked[i]) continue;
    std::string wanted = cp1252_lower(items[i]);
    std::size_t first = i;
    // With the items Drama, Action, drama and only the last one ticked, i is 2 but the match at 0
    // makes the entry "0"; without an earlier twin an item keeps its own index.
    for (std::size_t j = 0; j < i; ++j)
      if (cp1252_lower(items[j]) == wanted) {
        first = j;
        break;
      }
    entries.push_back(int_to_text(static_cast<long long>(first)));
  }
  return entries;
}

}  // namespace kelvbook
