// Reading a list file. After the root line the file is cut into pieces at lines that open a
// series, each piece is parsed as if the file level began there (list_piece.h), on as many
// threads as the plan allows, and the pieces are joined in file order on the calling thread,
// which alone calls the host. A piece counts only when the one before it ended at the file
// level exactly at the cut; where it did not (the cut lay inside a block, as a stray series line
// inside a series does), the rest of the file is read in one piece from the last good cut. So
// the result is, in every case, that of reading the file line by line from the top: the same
// list, groups, sums, failure and line.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>
#include <unistd.h>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_piece.h"
#include "kelvbook/document/list_read_plan.h"
#include "kelvbook/document/list_sort.h"
#include "kelvbook/document/number_text.h"

namespace kelvbook {

namespace {

using namespace list_reading;

constexpr std::size_t to_the_end = std::string_view::npos;

// Pieces per thread: enough that a thread finishing early finds more to do, and that the
// progress dialog moves, while a piece stays large against its cost of a few microseconds
// (kelvbook/bench/README.md gives the figures).
constexpr std::size_t pieces_per_thread = 4;

class heap_room;

// What a thread keeps from one piece to the next: the file reader and its buffer.
struct piece_scratch {
  file_lines file;
  // A helper thread's; none on the calling thread.
  std::unique_ptr<heap_room> room;
};

// Where the pieces come from: a file read at explicit offsets, or bytes in memory.
class piece_source {
 public:
  virtual ~piece_source() = default;
  // Bytes from `offset` on, as many as are at hand (none at the end); `at_end` says that they
  // reach the end. Valid until the next call; called by the calling thread only.
  virtual std::string_view window(std::size_t offset, bool& at_end) = 0;
  // Parses the bytes [from, to) into `piece`, `to` being to_the_end for the last piece. Any
  // thread may call this, for different pieces at the same time, each with its own scratch.
  virtual void parse(std::size_t from, std::size_t to, const list_date& today, const std::atomic<bool>* stop,
                     piece_scratch& scratch, list_piece& piece) = 0;
};

class bytes_source final : public piece_source {
 public:
  explicit bytes_source(std::string_view bytes) : bytes_(bytes) {}
  std::string_view window(std::size_t offset, bool& at_end) override {
    at_end = true;
    return offset < bytes_.size() ? bytes_.substr(offset) : std::string_view{};
  }
  void parse(std::size_t from, std::size_t to, const list_date& today, const std::atomic<bool>* stop,
             piece_scratch&, list_piece& piece) override {
    text_lines lines(from < bytes_.size() ? bytes_.substr(from, to == to_the_end ? to : to - from) : std::string_view{});
    parse_list_piece(lines, to == to_the_end, today, stop, piece);
  }

 private:
  std::string_view bytes_;
};

class file_source final : public piece_source {
 public:
  file_source(int fd, const std::string& path) : fd_(fd), path_(path) {}
  std::string_view window(std::size_t offset, bool& at_end) override {
    window_.resize(list_read_cut_window);
    std::size_t got = 0;
    while (got < window_.size()) {
      const ssize_t n = ::pread(fd_, window_.data() + got, window_.size() - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a cut is only a proposal: an unreadable window proposes none
      got += static_cast<std::size_t>(n);
    }
    at_end = got < window_.size();
    return std::string_view(window_.data(), got);
  }
  void parse(std::size_t from, std::size_t to, const list_date& today, const std::atomic<bool>* stop,
             piece_scratch& scratch, list_piece& piece) override {
    file_lines& lines = scratch.file;
    lines.open_range(fd_, path_, from, to);
    parse_list_piece(lines, to == to_the_end, today, stop, piece);
    if (!lines.error().empty()) {
      // The reading stopped at the error, which the parser took for the end of the lines.
      piece.end = piece_end::failed;
      piece.failure = {list_read_status::damaged, lines.error(), lines.line_number(), true};
    } else if (lines.ended_early() && piece.end != piece_end::root_closed && piece.end != piece_end::failed) {
      // The file became shorter than it was: the lines after the last good cut decide.
      piece.end = piece_end::unfinished;
    }
  }

 private:
  int fd_;
  const std::string& path_;
  std::string window_;
};

// The start of the first line at or after `from` (which follows a line feed at from - 1 or
// later) that opens a series the way the writer writes it: tabs, "<series>", the line end.
// to_the_end when there is none. Any other line start would do as well; this one is likely
// to lie at the file level.
std::size_t next_series_line(piece_source& source, std::size_t from) {
  constexpr std::string_view opening = "<series>";
  constexpr std::size_t most_tabs = 64;
  constexpr std::size_t longest = most_tabs + opening.size() + 2;
  auto opens_series = [&](std::string_view rest) {
    std::size_t k = 0;
    while (k < rest.size() && k < most_tabs && rest[k] == '\t') ++k;
    if (rest.substr(k, opening.size()) != opening) return false;
    k += opening.size();
    if (k < rest.size() && rest[k] == '\r') ++k;
    return k < rest.size() && rest[k] == '\n';
  };
  std::size_t at = from - 1;  // where a line feed would make `from` a line start
  while (true) {
    bool at_end = false;
    const std::string_view w = source.window(at, at_end);
    if (w.empty()) return to_the_end;
    std::size_t next_at = at + w.size();
    for (std::size_t i = 0;;) {
      const void* found = std::memchr(w.data() + i, '\n', w.size() - i);
      if (found == nullptr) break;
      const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(found) - w.data()) + 1;
      if (w.size() - start < longest && !at_end && start > 1) {
        next_at = at + start - 1;  // look at this line again in a window that holds it
        break;
      }
      if (opens_series(w.substr(start))) return at + start;
      i = start;
    }
    if (at_end) return to_the_end;
    at = next_at;
  }
}

// The cuts: the first piece starts at `start`, every other one at a series line about
// `piece_bytes` after the start of the one before.
std::vector<std::size_t> cut_points(piece_source& source, std::size_t start, std::size_t size,
                                    std::size_t piece_bytes) {
  std::vector<std::size_t> cuts = {start};
  while (size - cuts.back() > piece_bytes) {
    const std::size_t cut = next_series_line(source, cuts.back() + piece_bytes);
    if (cut == to_the_end || cut >= size) break;
    cuts.push_back(cut);
  }
  return cuts;
}

// A helper thread's room for the records of its pieces. A thread's heap that grows a page at a
// time makes a system call for each step, and those of several threads filling fresh memory at
// once queue on the process's lock of its mappings. Before a piece, a helper takes the room the
// piece is likely to fill in blocks below the usual mmap threshold (128 KiB), which grows its
// heap in a few large steps, and frees them again but the last, which keeps the freed room from
// being trimmed off the heap's top before the piece's records fill it. The kept blocks are freed
// when the thread ends, so that what one piece left of its room serves the next.
class heap_room {
 public:
  heap_room() = default;
  heap_room(const heap_room&) = delete;
  heap_room& operator=(const heap_room&) = delete;
  ~heap_room() {
    for (void* block : kept_) std::free(block);
  }

  // Takes the room that about `bytes` of records will fill.
  void open(std::size_t bytes) noexcept {
    constexpr std::size_t most = std::size_t{56} << 20;
    const std::size_t count = std::min(bytes, most) / block;
    if (count == 0) return;
    try {
      kept_.reserve(kept_.size() + 1);
      taken_.clear();
      taken_.reserve(count);
    } catch (const std::bad_alloc&) {
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      void* const b = std::malloc(block);
      if (b == nullptr) break;
      taken_.push_back(b);
    }
    if (taken_.empty()) return;
    kept_.push_back(taken_.back());
    taken_.pop_back();
    for (void* b : taken_) std::free(b);
    taken_.clear();
  }

 private:
  static constexpr std::size_t block = 120 << 10;
  std::vector<void*> taken_;
  std::vector<void*> kept_;
};

struct piece_job {
  std::size_t from = 0;
  std::size_t to = to_the_end;
  std::size_t bytes = 0;  // to - from, or what the last piece held when the file was measured
  list_piece piece;
  bool done = false;  // guarded by the runner's mutex
};

// Runs the pieces on helper threads (on the calling one when there are none); the calling
// thread takes the finished ones in file order.
class piece_runner {
 public:
  piece_runner(piece_source& source, const list_date& today, std::vector<piece_job>& jobs)
      : source_(source), today_(today), jobs_(jobs) {}
  ~piece_runner() { stop(); }
  piece_runner(const piece_runner&) = delete;
  piece_runner& operator=(const piece_runner&) = delete;

  // Starts up to `helpers` threads; fewer when the system refuses more.
  void start(unsigned helpers) {
    for (unsigned i = 0; i < helpers; ++i) {
      try {
        helpers_.emplace_back([this] {
          piece_scratch scratch;
          scratch.room = std::make_unique<heap_room>();
          while (run_one(scratch)) {
          }
        });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  unsigned helpers() const { return static_cast<unsigned>(helpers_.size()); }

  // Parses one piece not taken yet; false when none is left or the runner was stopped.
  bool run_one(piece_scratch& scratch) {
    if (stop_.load(std::memory_order_relaxed)) return false;
    const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= jobs_.size()) return false;
    piece_job& job = jobs_[i];
    // A list takes somewhat more than half its file's size in memory.
    if (scratch.room) scratch.room->open(job.bytes / 4 * 3);
    try {
      source_.parse(job.from, job.to, today_, &stop_, scratch, job.piece);
    } catch (...) {
      job.piece.end = piece_end::threw;
      job.piece.error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      job.done = true;
    }
    finished_.notify_all();
    return true;
  }

  // Waits until piece `i` is parsed; parses the pieces itself when no helper runs.
  void wait_for(std::size_t i) {
    if (helpers_.empty()) {
      while (!is_done(i) && run_one(scratch_)) {
      }
    }
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_[i].done; });
  }

  // Asks the pieces in work to stop and waits for the threads.
  void stop() {
    stop_.store(true, std::memory_order_relaxed);
    for (std::thread& t : helpers_)
      if (t.joinable()) t.join();
    helpers_.clear();
  }

 private:
  bool is_done(std::size_t i) {
    std::lock_guard lock(mutex_);
    return jobs_[i].done;
  }

  piece_source& source_;
  const list_date& today_;
  std::vector<piece_job>& jobs_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::thread> helpers_;
  piece_scratch scratch_;  // the calling thread's
};

// The read so far, piece after piece in file order, and the host's progress calls as the
// sequential read makes them (one position per piece instead of one per series).
class piece_join {
 public:
  piece_join(series_list& list, const std::vector<std::string>& group_names, list_read_host& host)
      : list_(list), host_(host), known_(group_names.begin(), group_names.end()) {}

  enum class outcome { go_on, done, failed, read_on, threw };

  outcome take(list_piece& piece) {
    switch (piece.end) {
      case piece_end::unfinished:
      case piece_end::abandoned:  // only pieces after the end are abandoned; never taken
        return outcome::read_on;
      case piece_end::threw:
        return outcome::threw;
      default:
        break;
    }
    const std::size_t before = series_;
    std::size_t shown = 0;  // series of this piece the progress has counted
    for (const count_element& c : piece.counts) {
      if (c.series_before > shown) host_.progress_position(clamp_to_int(before + c.series_before));
      shown = c.series_before;
      host_.progress_show(c.value < 0 ? 0 : c.value);
      host_.progress_position(0);
    }
    series_ += piece.series.size();
    if (piece.series.size() > shown) host_.progress_position(clamp_to_int(series_));
    parts_.push_back(std::move(piece.series));
    for (std::string& g : piece.new_groups)
      if (known_.insert(g).second) new_groups.push_back(std::move(g));
    overdue += piece.overdue;
    sizes.join(piece.sizes);
    switch (piece.end) {
      case piece_end::boundary:
        lines_before_ += piece.lines;
        return outcome::go_on;
      case piece_end::root_closed:
        return outcome::done;
      default:
        failure = piece.failure;
        failure.line += lines_before_;
        return outcome::failed;
    }
  }

  // Appends the series of every piece taken to the list, in file order.
  void move_series() {
    list_.reserve(list_.size() + series_);
    for (series_list& part : parts_) {
      if (list_.empty())
        list_ = std::move(part);
      else
        std::move(part.begin(), part.end(), std::back_inserter(list_));
      series_list().swap(part);
    }
    parts_.clear();
  }
  void discard_series() { std::vector<series_list>().swap(parts_); }

  std::vector<std::string> new_groups;  // in the order of their first appearance in the file
  int overdue = 0;
  size_sum sizes;
  piece_failure failure;  // when take() gave failed; its line in the whole file

 private:
  series_list& list_;
  list_read_host& host_;
  std::vector<series_list> parts_;  // the series of the pieces taken
  std::size_t series_ = 0;          // how many they hold
  std::unordered_set<std::string> known_;
  std::size_t lines_before_ = 1;  // the root line
};

unsigned resolve_threads(const list_read_plan& plan) {
  return plan.threads != 0 ? plan.threads : list_read_default_threads();
}

// Reads everything after the root line, which ends at byte `start` of `size` bytes.
list_read_result read_pieces(piece_source& source, std::size_t start, std::size_t size, const std::string& path,
                             series_list& list, std::vector<std::string>& group_names, list_read_host& host,
                             const list_date& today, const list_read_plan& plan, list_read_report* report) {
  const unsigned threads = std::max(1u, resolve_threads(plan));
  const std::size_t rest = size > start ? size - start : 0;
  std::vector<std::size_t> cuts = {start};
  if (plan.piece_bytes != 0) {
    cuts = cut_points(source, start, size, plan.piece_bytes);
  } else if (threads > 1 && rest >= 2 * list_read_min_piece_bytes) {
    const std::size_t piece_bytes = std::max(list_read_min_piece_bytes, rest / (threads * pieces_per_thread));
    cuts = cut_points(source, start, size, piece_bytes);
  }
  std::vector<piece_job> jobs(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    jobs[i].from = cuts[i];
    jobs[i].to = i + 1 < cuts.size() ? cuts[i + 1] : to_the_end;
    jobs[i].bytes = (i + 1 < cuts.size() ? cuts[i + 1] : std::max(size, cuts[i])) - cuts[i];
  }

  piece_join join(list, group_names, host);
  piece_runner runner(source, today, jobs);
  // The pieces go to helper threads, each with its heap room (heap_room), while this one joins
  // them as they come; a single piece is parsed here.
  if (jobs.size() > 1) runner.start(static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size())));
  if (report) {
    report->threads = std::max(1u, runner.helpers());
    report->pieces = jobs.size();
    report->read_on = false;
  }
  piece_join::outcome last = piece_join::outcome::go_on;
  std::exception_ptr error;
  for (std::size_t i = 0; i < jobs.size() && last == piece_join::outcome::go_on; ++i) {
    runner.wait_for(i);
    last = join.take(jobs[i].piece);
    if (last == piece_join::outcome::threw) error = jobs[i].piece.error;
    if (last == piece_join::outcome::read_on) {
      // The cut before piece i did not lie at the file level: read the rest at once, from there.
      runner.stop();
      if (report) report->read_on = true;
      list_piece rest_piece;
      piece_scratch scratch;
      source.parse(jobs[i].from, to_the_end, today, nullptr, scratch, rest_piece);
      last = join.take(rest_piece);
      if (last == piece_join::outcome::threw) error = rest_piece.error;
      break;
    }
  }
  runner.stop();
  jobs.clear();
  if (error) std::rethrow_exception(error);

  list_read_result result;
  if (last != piece_join::outcome::done) {
    join.discard_series();
    list.clear();
    list.shrink_to_fit();
    host.progress_hide();
    result.status = join.failure.status;
    result.message = failure_message(join.failure, join.failure.line);
    result.line = join.failure.line;
    return result;
  }
  join.move_series();
  sort_list(list, column_title, 0);
  host.progress_hide();
  for (std::string& g : join.new_groups) {
    group_names.push_back(g);
    host.group_name_added(g);
  }
  result.overdue_lendings = join.overdue;
  const std::optional<double> total_size = join.sizes.total();
  result.summary = total_size ? compute_list_summary(list, *total_size) : compute_list_summary(list);
  result.ui_text_slot = ui_slot_list_opened;
  host.refill_grid(list);
  host.show_summary(result.summary);
  host.list_opened(path, result.summary);
  if (result.overdue_lendings > 0) host.overdue_lendings(result.overdue_lendings);
  host.update_recent_files(path);
  return result;
}

list_read_result not_a_list(const std::string& path, list_read_host& host, list_read_report* report) {
  if (report) *report = {};
  list_read_result result;
  result.status = list_read_status::not_a_list;
  host.not_a_list(path);
  return result;
}

bool is_root_line(std::string_view line) { return line.find("Ostrig") != std::string_view::npos; }

}  // namespace

unsigned list_read_default_threads() {
  unsigned n = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) n = static_cast<unsigned>(CPU_COUNT(&set));
  if (n == 0) n = std::thread::hardware_concurrency();
  return std::clamp(n, 1u, list_read_max_threads);
}

list_read_result read_list_bytes(std::string_view bytes, const std::string& path, series_list& list,
                                 std::vector<std::string>& group_names, list_read_host& host, const list_date& today,
                                 const list_read_plan& plan, list_read_report* report) {
  text_lines first(bytes);
  std::string_view line;
  if (!first.next(line) || !is_root_line(line)) return not_a_list(path, host, report);
  bytes_source source(bytes);
  return read_pieces(source, first.offset(), bytes.size(), path, list, group_names, host, today, plan, report);
}

list_read_result read_list_bytes(std::string_view bytes, const std::string& path, series_list& list,
                                 std::vector<std::string>& group_names, list_read_host& host, const list_date& today) {
  return read_list_bytes(bytes, path, list, group_names, host, today, list_read_plan{});
}

list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host, const list_date& today, const list_read_plan& plan,
                                list_read_report* report) {
  file_lines first;
  std::string_view line;
  // An unreadable file counts as a file without the root line.
  if (!first.open(path) || !first.next(line) || !is_root_line(line)) return not_a_list(path, host, report);
  // The size when opened decides the cuts; the last piece reads on to wherever the file ends.
  file_source source(first.descriptor(), path);
  return read_pieces(source, first.offset(), first.file_size(), path, list, group_names, host, today, plan, report);
}

list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host, const list_date& today) {
  return read_list_file(path, list, group_names, host, today, list_read_plan{});
}

list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host) {
  return read_list_file(path, list, group_names, host, system_today());
}

}  // namespace kelvbook
