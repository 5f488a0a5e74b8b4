// The two imports against the list reader on what they produce:
//
// - ListMakerImport: a List Maker Pro database of 5,000 series with 20 episode files each
//   (100,000 file rows, written once by the test Jet writer) imported into a list file;
//   ReadImportedList reads that list back.
// - ConvertOldList: a version 2 list of 5,000 series with 20 file rows each converted into
//   a list file; ReadConvertedList reads that list back.
//
// Run by hand:
//   kelvbook_import_bench --benchmark_counters_tabular=true
// The files go to $KELVBOOK_BENCH_DIR (default: the temporary folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kelvbook/document/import_listmaker.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/old_list.h"
#include "listmaker_fixtures.h"

namespace {

using namespace kelvbook;

constexpr int series_count = 5000;
constexpr int files_per_series = 20;
const list_date today{1, 2, 2025};

std::filesystem::path bench_folder() {
  const char* dir = std::getenv("KELVBOOK_BENCH_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

const std::string& database_path() {
  static const std::string path = [] {
    const auto p = bench_folder() / "kelvbook_bench_listmaker.mdb";
    testing::write_jet4_file(p, testing::listmaker_generated(series_count, files_per_series));
    return p.string();
  }();
  return path;
}

// A version 2 list of the same size: every series with two dubs, a sub, a comment and a
// link, every file row with a size, an extension, a CRC and a SHA-1.
const std::string& old_list_path() {
  static const std::string path = [] {
    std::string text = "v 2\n";
    for (int s = 1; s <= series_count; ++s) {
      const std::string n = std::to_string(s);
      text += "c\nSeries " + n + "\n" + std::to_string(files_per_series) + " 26\nTV series\n" +
              std::to_string(files_per_series) + " D\nGroup " + std::to_string(s % 50) + "\n2 J E 1 I\nH 1 Y 0\nl\n" +
              "http://example.org/" + n + "\nm\nComment of series " + n + "\n";
      for (int e = 1; e <= files_per_series; ++e)
        text += std::to_string(e) + "\nSeries " + n + " - " + std::to_string(e) + "\n" + std::to_string(180000000 + e) +
                ".5\n.avi\n0\n1A2B3C4D\ns\n" + "AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01\ne\n";
    }
    const auto p = bench_folder() / "kelvbook_bench_v2.ostrig";
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }();
  return path;
}

std::string target(const char* name) { return (bench_folder() / name).string(); }

void read_back(benchmark::State& state, const std::string& path, std::size_t expected_series) {
  for (auto _ : state) {
    series_list list;
    std::vector<std::string> groups;
    list_read_host host;
    const list_read_result r = read_list_file(path, list, groups, host, today);
    if (!r.ok() || list.size() != expected_series) state.SkipWithError("the list does not read back");
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void ListMakerImport(benchmark::State& state) {
  const std::string& db = database_path();
  const std::string out = target("kelvbook_bench_imported.ostrig");
  for (auto _ : state) {
    listmaker_import_host host;
    const listmaker_import_result r = import_listmaker_file(db, out, today, host);
    if (!r.ok() || r.series != series_count) state.SkipWithError("the import failed");
  }
  state.counters["file_rows"] = series_count * files_per_series;
}

void ReadImportedList(benchmark::State& state) {
  read_back(state, target("kelvbook_bench_imported.ostrig"), series_count);
}

void ConvertOldList(benchmark::State& state) {
  const std::string& in = old_list_path();
  const std::string out = target("kelvbook_bench_converted.ostrig");
  for (auto _ : state) {
    const old_list_file_result r = convert_old_list_file(in, out, today);
    if (!r.ok || r.series_written != series_count) state.SkipWithError("the conversion failed");
  }
  state.counters["file_rows"] = series_count * files_per_series;
}

void ReadConvertedList(benchmark::State& state) {
  read_back(state, target("kelvbook_bench_converted.ostrig"), series_count);
}

BENCHMARK(ListMakerImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadImportedList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ConvertOldList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadConvertedList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
