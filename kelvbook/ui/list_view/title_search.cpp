/*
 * Scans titles with a normalised query and turns a clicked grid row back into a list position.
 */
#include "kelvbook/ui/list_view/title_search.h"

#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

std::string search_query(std::string_view search_text) { return cp1252_lower(trim_text(search_text)); }

std::vector<unsigned> find_title_matches(const series_list& list, std::string_view search_text) {
  std::vector<unsigned> rows;
  std::string q = search_query(search_text);
  if (q.empty()) return rows;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].title_contains(q)) rows.push_back(static_cast<unsigned>(i));
  return rows;
}

std::optional<std::size_t> selected_series(const series_list& list, bool results_shown,
                                           const std::vector<unsigned>& search_rows, int row) {
  // Negative rows must go before the cast, which would turn -1 into a huge unsigned number.
  if (list.empty() || row < 0) return std::nullopt;
  std::size_t r = static_cast<std::size_t>(row);
  std::size_t index = r;
  if (results_shown) {
    if (r >= search_rows.size()) return std::nullopt;
    index = search_rows[r];
  }
  // Result rows can outlast a shorter list: with search_rows {0, 4}, row 1 gives 4, refused when
  // only four series remain.
  if (index >= list.size()) return std::nullopt;
  return index;
}

}  // namespace kelvbook
