// list.js for a list of 20,000 series (10 files of 12 technical rows each) against the list
// file writer on the same list, in the same run. Both write into the same folder through a
// temporary file, fsync and rename; each iteration runs both, in turns, so that the ratio
// (counter "x_list_file", list.js time over list file time) sees the same machine state.
// The text-only pair leaves the disk out. Run by hand:
//   kelvbook_publish_bench --benchmark_counters_tabular=true
// The files go to $KELVBOOK_BENCH_DIR (default: the temporary folder).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kelvbook/bench/publish/generated_page.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/publish/list_js_writer.h"

namespace {

using namespace kelvbook;
using clock_type = std::chrono::steady_clock;

std::filesystem::path bench_folder() {
  const char* dir = std::getenv("KELVBOOK_BENCH_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

using fixture = bench::generated_page;

const fixture& data() {
  static const fixture f(20000, 10, "banner.png");
  return f;
}

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

void ListJsAgainstListFile(benchmark::State& state) {
  const fixture& f = data();
  const std::string js_path = (bench_folder() / "kelvbook_bench_list.js").string();
  const std::string list_path = (bench_folder() / "kelvbook_bench_list.ostrig").string();
  double js = 0, list = 0;
  bool js_first = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = clock_type::now();
      if ((turn == 0) == js_first) {
        if (!write_list_js(js_path, f.in)) state.SkipWithError("list.js not written");
        js += seconds_since(start);
      } else {
        if (!write_list_file(list_path, f.list)) state.SkipWithError("list file not written");
        list += seconds_since(start);
      }
    }
    js_first = !js_first;
  }
  state.counters["list_js_ms"] = benchmark::Counter(js * 1000 / static_cast<double>(state.iterations()));
  state.counters["list_file_ms"] = benchmark::Counter(list * 1000 / static_cast<double>(state.iterations()));
  state.counters["x_list_file"] = benchmark::Counter(list > 0 ? js / list : 0);
  state.counters["list_js_MB"] = benchmark::Counter(static_cast<double>(std::filesystem::file_size(js_path)) / 1e6);
  state.counters["list_file_MB"] = benchmark::Counter(static_cast<double>(std::filesystem::file_size(list_path)) / 1e6);
  std::filesystem::remove(js_path);
  std::filesystem::remove(list_path);
}
BENCHMARK(ListJsAgainstListFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void ListJsTextAgainstListFileText(benchmark::State& state) {
  const fixture& f = data();
  double js = 0, list = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto start = clock_type::now();
    const std::string a = list_js_text(f.in);
    js += seconds_since(start);
    start = clock_type::now();
    const std::string b = list_file_text(f.list);
    list += seconds_since(start);
    bytes += a.size() + b.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["x_list_file"] = benchmark::Counter(list > 0 ? js / list : 0);
}
BENCHMARK(ListJsTextAgainstListFileText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
