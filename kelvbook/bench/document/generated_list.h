// A generated list shaped like a large real collection, for the benchmarks.
#pragma once

#include <cstddef>

#include "kelvbook/document/series_record.h"

namespace kelvbook::bench {

// `series` series; each with `files` episode files of 12 technical rows, two folders of
// extras, comment and synopsis lines, languages, genres, dates and some lendings.
series_list generated_list(std::size_t series, std::size_t files);

}  // namespace kelvbook::bench
