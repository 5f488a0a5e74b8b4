// Reading and writing a list of 20,000 series (10 files of 12 technical rows each), each
// measure against its baseline in the same run:
//
// - reading, against reading the same file and splitting it into lines with the reader's
//   own line splitter. The program reads a list once in a fresh process, where every byte
//   of the list is memory the process touches for the first time, so the first read is
//   measured in fresh processes of this program (started with --run-once), the read and
//   the baseline taking turns; the warm read repeats both in this process, in turns too.
//   The reader parses the list in pieces on as many threads as the processors this process
//   may run on (taskset decides), at most eight; the splitter runs on one. Both measures
//   report the reader's threads as the counter "reader_threads".
// - writing, against writing the same bytes (made beforehand) into the same folder with
//   plain write calls, in CPU time. The list writer goes through the safe save, whose fsync
//   and rename belong to the disk: they are reported apart, as the baseline with an fsync
//   and a rename added, and the writer is also measured into a memory-backed folder.
//
// Each paired measure prints its ratio as the counter "x_baseline". Run by hand:
//   kelvbook_document_bench --benchmark_filter='List|Lines' --benchmark_counters_tabular=true
// The list goes to $KELVBOOK_BENCH_DIR (default: the temporary folder).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_read_plan.h"

extern char** environ;

namespace {

using namespace kelvbook;
using clock_type = std::chrono::steady_clock;

std::filesystem::path bench_folder() {
  const char* dir = std::getenv("KELVBOOK_BENCH_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// The generated list, written once per run. The fresh processes only read it.
const std::string& list_path() {
  static const std::string path = [] {
    auto p = bench_folder() / "kelvbook_bench_list.ostrig";
    const series_list list = bench::generated_list(20000, 10);
    if (!write_list_file(p.string(), list)) std::abort();
    return p.string();
  }();
  return path;
}

std::int64_t list_bytes() { return static_cast<std::int64_t>(std::filesystem::file_size(list_path())); }

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * list_bytes());
}

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double cpu_seconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The baseline of reading: the file through the same buffered line splitter the reader uses.
std::size_t split_lines(const std::string& path) {
  file_lines lines;
  if (!lines.open(path)) std::abort();
  std::string_view line;
  std::size_t n = 0;
  while (lines.next(line)) n += line.size() > 0;
  return n;
}

// The read as the window makes it, with the reader's own choice of threads.
std::size_t read_list(const std::string& path, series_list& list, unsigned* threads = nullptr) {
  std::vector<std::string> groups;
  list_read_host host;
  list_read_report report;
  if (!read_list_file(path, list, groups, host, system_today(), list_read_plan{}, &report).ok()) std::abort();
  if (threads != nullptr) *threads = report.threads;
  return list.size();
}

// --- the first read, in fresh processes ---

// Runs this program with --run-once=<what> and gives the seconds it reports for its one run
// (and the reader's threads, which a read reports on a second line).
double run_once_in_fresh_process(const char* what, unsigned* threads = nullptr) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string mode = std::string("--run-once=") + what;
  std::string file = list_path();
  char* args[] = {self.data(), mode.data(), file.data(), nullptr};
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), &actions, nullptr, args, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char text[64] = {};
  std::size_t got = 0;
  while (got + 1 < sizeof text) {
    const ssize_t n = ::read(out[0], text + got, sizeof text - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  if (threads != nullptr) {
    const char* at = std::strstr(text, "threads ");
    *threads = at != nullptr ? static_cast<unsigned>(std::strtoul(at + 8, nullptr, 10)) : 0;
  }
  return std::strtod(text, nullptr);
}

// The child's side: one run on a heap that has seen nothing yet.
int run_once(std::string_view what, const std::string& path) {
  const auto start = clock_type::now();
  std::size_t n = 0;
  if (what == "read") {
    series_list list;
    unsigned threads = 0;
    n = read_list(path, list, &threads);
    const double s = seconds_since(start);
    std::printf("%.9f\nthreads %u\n", s, threads);
    std::fflush(stdout);
    std::_Exit(n > 0 ? 0 : 1);  // the list's freeing is not part of reading it
  }
  if (what == "split") {
    n = split_lines(path);
    std::printf("%.9f\n", seconds_since(start));
    return n > 0 ? 0 : 1;
  }
  return 2;
}

// The time is the read's; the baseline runs in its own process right before or after it
// (the order changes every iteration).
void BM_FirstReadListInFreshProcess(benchmark::State& state) {
  list_path();
  double read = 0, split = 0;
  bool split_first = true;
  unsigned threads = 0;
  for (auto _ : state) {
    double r = 0;
    if (split_first) split += run_once_in_fresh_process("split");
    r = run_once_in_fresh_process("read", &threads);
    if (!split_first) split += run_once_in_fresh_process("split");
    split_first = !split_first;
    read += r;
    state.SetIterationTime(r);
  }
  state.counters["baseline_ms"] = split * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_baseline"] = read / split;
  state.counters["reader_threads"] = threads;
  set_bytes(state);
}
BENCHMARK(BM_FirstReadListInFreshProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// --- warm reads, in this process ---

void BM_ReadAndSplitLines(benchmark::State& state) {
  const std::string& path = list_path();
  for (auto _ : state) benchmark::DoNotOptimize(split_lines(path));
  set_bytes(state);
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

// A second yardstick: a stream read with getline into one string per line.
void BM_ReadAndGetline(benchmark::State& state) {
  const std::string& path = list_path();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) n += line.size() > 0;
    benchmark::DoNotOptimize(n);
  }
  set_bytes(state);
}
BENCHMARK(BM_ReadAndGetline)->Unit(benchmark::kMillisecond);

// The read after the baseline in each iteration; freeing the list is not part of reading it.
void BM_ReadList(benchmark::State& state) {
  const std::string& path = list_path();
  double read = 0, split = 0;
  unsigned threads = 0;
  for (auto _ : state) {
    auto start = clock_type::now();
    benchmark::DoNotOptimize(split_lines(path));
    split += seconds_since(start);
    series_list list;
    start = clock_type::now();
    benchmark::DoNotOptimize(read_list(path, list, &threads));
    const double r = seconds_since(start);
    read += r;
    state.SetIterationTime(r);
    list.clear();
  }
  state.counters["baseline_ms"] = split * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_baseline"] = read / split;
  state.counters["reader_threads"] = threads;
  set_bytes(state);
}
BENCHMARK(BM_ReadList)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- writing ---

const series_list& read_back_list() {
  static const series_list list = [] {
    series_list l;
    read_list(list_path(), l);
    return l;
  }();
  return list;
}

const std::string& list_text() {
  static const std::string text = list_file_text(read_back_list());
  return text;
}

// The baseline of writing: the bytes into a new file beside the target, plain write calls of
// the writer's block size; with `durable`, an fsync and the rename over the target follow.
void write_bytes(const std::string& target, std::string_view bytes, bool durable) {
  const std::string temp = target + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  constexpr std::size_t block = 1 << 20;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, std::min(block, bytes.size() - at));
    if (n <= 0) std::abort();
    at += static_cast<std::size_t>(n);
  }
  if (durable && ::fsync(fd) != 0) std::abort();
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) std::abort();
}

// One folder's write measures: the writer's CPU time against the baseline's in the same
// iteration; the baseline with fsync and rename shows what the disk adds.
void write_in_folder(benchmark::State& state, const std::filesystem::path& folder) {
  const series_list& list = read_back_list();
  const std::string& text = list_text();
  const std::string out = (folder / "kelvbook_bench_write.ostrig").string();
  double writer_cpu = 0, writer_wall = 0, base_cpu = 0, durable_wall = 0;
  for (auto _ : state) {
    double cpu = cpu_seconds();
    write_bytes(out, text, false);
    base_cpu += cpu_seconds() - cpu;

    auto start = clock_type::now();
    write_bytes(out, text, true);
    durable_wall += seconds_since(start);

    start = clock_type::now();
    cpu = cpu_seconds();
    if (!write_list_file(out, list)) state.SkipWithError("write failed");
    const double c = cpu_seconds() - cpu;
    writer_cpu += c;
    writer_wall += seconds_since(start);
    state.SetIterationTime(c);
  }
  std::filesystem::remove(out);
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_cpu_ms"] = base_cpu * 1e3 / n;
  state.counters["x_baseline"] = writer_cpu / base_cpu;
  state.counters["wall_ms"] = writer_wall * 1e3 / n;
  state.counters["baseline_fsync_wall_ms"] = durable_wall * 1e3 / n;
  set_bytes(state);
}

// The manual time is the writer's CPU time.
void BM_WriteList(benchmark::State& state) { write_in_folder(state, std::filesystem::path(list_path()).parent_path()); }
BENCHMARK(BM_WriteList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same into a memory-backed folder (/dev/shm), where fsync costs next to nothing.
void BM_WriteListToMemoryFolder(benchmark::State& state) {
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  write_in_folder(state, "/dev/shm");
}
BENCHMARK(BM_WriteListToMemoryFolder)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]).starts_with("--run-once="))
    return run_once(std::string_view(argv[1]).substr(11), argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
