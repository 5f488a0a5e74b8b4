// How the list reader shares out its work. A large list is cut into pieces at its series
// lines, the pieces are parsed on several threads and joined in file order, with exactly the
// result of reading the file line by line from the top (where a cut turns out not to lie at
// the file level, the rest is read in one piece). The window and every other caller use the
// defaults through list_file.h; tests force small pieces, and the benchmark reads back what a
// read did.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/list_file.h"

namespace kelvbook {

// The most threads a read uses: beyond this the pieces' first touch of fresh memory, not the
// parsing, sets the pace.
inline constexpr unsigned list_read_max_threads = 8;

// Files smaller than two pieces of this size are read in one piece on the calling thread.
inline constexpr std::size_t list_read_min_piece_bytes = std::size_t{1} << 20;

// Bytes of a file the search for a cut reads at a time.
inline constexpr std::size_t list_read_cut_window = std::size_t{1} << 14;

struct list_read_plan {
  unsigned threads = 0;         // 0: list_read_default_threads()
  std::size_t piece_bytes = 0;  // 0: from the size and the threads; a test may ask for a few bytes
};

// What a read did.
struct list_read_report {
  unsigned threads = 0;       // threads that parsed pieces (1: the calling one alone; 0: no parsing)
  std::size_t pieces = 0;     // pieces the file was cut into
  bool read_on = false;       // a cut did not lie at the file level: the rest was read in one piece
};

// The processors this process may run on, at most list_read_max_threads; at least 1.
unsigned list_read_default_threads();

// read_list_file and read_list_bytes of list_file.h with a plan of their own.
list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host, const list_date& today, const list_read_plan& plan,
                                list_read_report* report = nullptr);
list_read_result read_list_bytes(std::string_view bytes, const std::string& path, series_list& list,
                                 std::vector<std::string>& group_names, list_read_host& host, const list_date& today,
                                 const list_read_plan& plan, list_read_report* report = nullptr);

}  // namespace kelvbook
