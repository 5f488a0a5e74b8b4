// The XML export's text of a list of 2,000 series (10 files of 12 technical rows each) against
// the list file writer's text of the same list, in turns within each iteration. The two outputs
// differ in size, so the ratio is of the time per output byte (counter "x_list_writer"). Run by
// hand:
//   kelvbook_document_bench --benchmark_filter=XmlExport --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/document/list_exports.h"
#include "kelvbook/document/list_file.h"

namespace {

using namespace kelvbook;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

void BM_XmlExportAgainstListWriter(benchmark::State& state) {
  static const series_list list = bench::generated_list(2000, 10);
  double xml = 0, writer = 0;
  std::size_t xml_bytes = 0, writer_bytes = 0;
  bool xml_first = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = clock_type::now();
      if ((turn == 0) == xml_first) {
        const std::string text = xml_export_text(list);
        xml += seconds_since(start);
        xml_bytes += text.size();
      } else {
        const std::string text = list_file_text(list);
        writer += seconds_since(start);
        writer_bytes += text.size();
      }
    }
    xml_first = !xml_first;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["xml_ms"] = xml * 1e3 / n;
  state.counters["writer_ms"] = writer * 1e3 / n;
  state.counters["xml_MB"] = static_cast<double>(xml_bytes) / n / 1e6;
  state.counters["writer_MB"] = static_cast<double>(writer_bytes) / n / 1e6;
  state.counters["x_list_writer"] =
      (xml / static_cast<double>(xml_bytes)) / (writer / static_cast<double>(writer_bytes));
}
BENCHMARK(BM_XmlExportAgainstListWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
