#pragma once
// The title search of the list view and the rule that says which series a grid row names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// The search text as compared: blanks (every byte up to 32) cut from both ends, then
// lower-cased with the code page's own case rules.
std::string search_query(std::string_view search_text);

// Positions of the series whose title holds the query, in list order. A search text that
// is blank after trimming matches nothing.
std::vector<unsigned> find_title_matches(const series_list& list, std::string_view search_text);

// The series a grid row names: with the results shown, the entry of `search_rows` at the
// result row; otherwise the list row itself. Rows count from 0 (the first data row).
// Nothing when the row names no series: an empty list, an empty result list, a row or a
// result entry past the end.
std::optional<std::size_t> selected_series(const series_list& list, bool results_shown,
                                           const std::vector<unsigned>& search_rows, int row);

}  // namespace kelvbook
