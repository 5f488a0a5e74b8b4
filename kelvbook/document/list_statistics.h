// Figures over the whole list for the summary panel and the web page data, and the
// distinct-text helper that keeps the group names. Sizes are read from the item size
// texts as decimal numbers with "." as separator; a size that does not read counts as 0.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

std::size_t count_list_files(const series_list& list);   // files over all series
std::size_t count_list_extras(const series_list& list);  // extras over all folders
double list_files_size(const series_list& list);         // sum of object::files_size
double list_extras_size(const series_list& list);        // sum of object::extras_size
double list_total_size(const series_list& list);         // both, in bytes
// Series whose listed count, as unsigned 32-bit, is not below their total.
std::size_t count_complete_series(const series_list& list);
std::size_t count_ongoing_series(const series_list& list);
long long sum_listed_episodes(const series_list& list);
long long sum_total_episodes(const series_list& list);

// Appends `text` unless `list` holds an equal text (bytes, case-sensitive); true when
// it appended.
bool add_unique(const std::string& text, std::vector<std::string>& list);

}  // namespace kelvbook
