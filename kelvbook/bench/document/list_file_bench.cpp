// Reading and writing a list of 20,000 series (10 files of 12 technical rows each), against
// the baseline of reading the same file and splitting it into lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"

namespace {

using namespace kelvbook;

const std::string& list_path() {
  static const std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "kelvbook_bench_list.ostrig";
    const series_list list = bench::generated_list(20000, 10);
    if (!write_list_file(p.string(), list)) std::abort();
    return p.string();
  }();
  return path;
}

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(list_path())));
}

// Baseline: the file read through the same buffered line splitter the reader uses.
void BM_ReadAndSplitLines(benchmark::State& state) {
  const std::string& path = list_path();
  for (auto _ : state) {
    file_lines lines;
    if (!lines.open(path)) state.SkipWithError(lines.error().c_str());
    std::string_view line;
    std::size_t n = 0;
    while (lines.next(line)) n += line.size() > 0;
    benchmark::DoNotOptimize(n);
  }
  set_bytes(state);
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

// A second baseline: a stream read with getline into one string per line.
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

void BM_ReadList(benchmark::State& state) {
  const std::string& path = list_path();
  list_read_host host;
  for (auto _ : state) {
    series_list list;
    std::vector<std::string> groups;
    auto result = read_list_file(path, list, groups, host);
    if (!result.ok()) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    list.clear();  // freeing the list is not part of reading it
    state.ResumeTiming();
  }
  set_bytes(state);
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond);

series_list& read_back_list() {
  static series_list list = [] {
    series_list l;
    std::vector<std::string> groups;
    list_read_host host;
    if (!read_list_file(list_path(), l, groups, host).ok()) std::abort();
    return l;
  }();
  return list;
}

// Writing through the safe save, with its fsync and rename.
void BM_WriteList(benchmark::State& state) {
  const series_list& list = read_back_list();
  const std::string out = list_path() + ".out";
  for (auto _ : state) {
    if (!write_list_file(out, list)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(out);
  set_bytes(state);
}
BENCHMARK(BM_WriteList)->Unit(benchmark::kMillisecond);

// The same save into a memory-backed folder (/dev/shm), to tell the program's own work
// from what the disk adds.
void BM_WriteListToMemoryFolder(benchmark::State& state) {
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  const series_list& list = read_back_list();
  const std::string out = "/dev/shm/kelvbook_bench_list.ostrig";
  for (auto _ : state) {
    if (!write_list_file(out, list)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(out);
  set_bytes(state);
}
BENCHMARK(BM_WriteListToMemoryFolder)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
