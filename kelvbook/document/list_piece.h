// One piece of a list file: a run of lines parsed as the list reader parses the file level,
// from the line after the root line on. A piece keeps everything the reader must hand on in
// file order (its series, the group names it met first, its count elements, its lendings and
// sizes) instead of calling the host, so that pieces can be parsed on any thread and joined
// later; parsing the whole rest of the file as one piece is the plain sequential read.
#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/series_record.h"

namespace kelvbook::list_reading {

// Sums the sizes of the files and of the extras as they are read, so that the summary
// needs no second walk over every item. Whole numbers whose magnitudes add up to less
// than 2^53 sum exactly in any order and any grouping, so while every size is such a number
// the sums equal list_files_size and list_extras_size of the sorted list, bit for bit, and
// the sums of pieces joined in any way equal those of the whole. Any other size (a
// fraction, a huge number) leaves the total to a walk over the finished list.
class size_sum {
 public:
  void add_file(double v) { add(files_, v); }
  void add_extra(double v) { add(extras_, v); }
  // The sums of `other` added to these, as if its sizes had been read after these.
  void join(const size_sum& other) {
    files_ += other.files_;
    extras_ += other.extras_;
    magnitude_ += other.magnitude_;
    exact_ = exact_ && other.exact_ && magnitude_ < exact_limit;
  }
  std::optional<double> total() const {
    if (!exact_) return std::nullopt;
    return files_ + extras_;
  }

 private:
  static constexpr double exact_limit = 9007199254740992.0;  // 2^53

  void add(double& sum, double v) {
    // While the magnitudes stay below 2^53 each running sum is exact; a sum that reaches it
    // may already have been rounded.
    magnitude_ += std::fabs(v);
    if (v != std::trunc(v) || !(magnitude_ < exact_limit)) exact_ = false;
    sum += v;
  }

  double files_ = 0;
  double extras_ = 0;
  double magnitude_ = 0;
  bool exact_ = true;
};

// A count element of the file level: its value and the number of the piece's series before it.
struct count_element {
  std::size_t series_before = 0;
  int value = 0;
};

enum class piece_end {
  boundary,     // the lines ran out at the file level, with nothing pending (a piece that is not the last)
  root_closed,  // the line "/Ostrig" at the file level: the list ends there
  failed,       // a failure of the file (see failure)
  unfinished,   // the lines ran out inside a block, or the file ended before the piece did
  abandoned,    // stopped on request before the end
  threw,        // another exception (see error), such as lack of memory
};

// A failure at a line of the piece, numbered from the piece's first line.
struct piece_failure {
  list_read_status status = list_read_status::damaged;
  std::string detail;  // bad_value: what the line holds; damaged: the closing line that was missing
  std::size_t line = 0;
  bool read_error = false;  // the file could not be read: detail holds the reason
};

// The message a failure shows, with its line numbered in the whole file.
std::string failure_message(const piece_failure& failure, std::size_t file_line);

struct list_piece {
  series_list series;                    // in file order
  std::vector<std::string> new_groups;   // group names in the order the piece met them first
  std::vector<count_element> counts;     // in file order
  int overdue = 0;                       // lent series whose return date lies before today
  size_sum sizes;
  std::size_t lines = 0;                 // lines read
  piece_end end = piece_end::boundary;
  piece_failure failure;                 // when end is failed
  std::exception_ptr error;              // when end is threw
};

// Parses `lines` at the file level until the line "/Ostrig" or the end of the lines. `last` says
// that the lines end where the file does, which makes their end inside the file level a
// failure. `stop`, when set, is looked at between the lines of the file level. Failures of the
// file end up in the piece; only the caller's own exceptions (memory) leave.
void parse_list_piece(line_source& lines, bool last, const list_date& today, const std::atomic<bool>* stop,
                      list_piece& piece);

}  // namespace kelvbook::list_reading
