// The XML export's text of a list of 2,000 series (10 files of 12 technical rows each) against
// the list file writer's text of the same list, in turns within each iteration. The two outputs
// differ in size, so the ratio is of the time per output byte (counter "x_list_writer"). Run by
// hand:
//   kelvbook_document_bench --benchmark_filter=XmlExport --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/document/list_exports.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/text_helpers.h"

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

// The texts the export escapes: its element contents, entities turned back into their bytes.
std::vector<std::string> export_texts(const series_list& list) {
  const std::string xml = xml_export_text(list);
  std::vector<std::string> texts;
  std::string text;
  bool in_tag = false;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    if (c == '<' || c == '>') {
      in_tag = c == '<';
      if (!text.empty()) texts.push_back(std::move(text));
      text.clear();
      continue;
    }
    if (in_tag) continue;
    if (c == '&') {
      const std::string_view rest(xml.data() + i, std::min<std::size_t>(5, xml.size() - i));
      const char* names[] = {"&amp;", "&lt;", "&gt;"};
      const char bytes[] = {'&', '<', '>'};
      for (int k = 0; k < 3; ++k)
        if (rest.substr(0, std::strlen(names[k])) == names[k]) {
          text += bytes[k];
          i += std::strlen(names[k]) - 1;
          break;
        }
      continue;
    }
    text += c;
  }
  return texts;
}

// The plain alternative to the escape's word-at-a-time scan, for the bench README: every byte
// looked at on its own (the same output, without the fold of bytes of 128 or more, which the
// generated list does not hold).
void byte_at_a_time_xml_text(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
}

// The escape of the export's texts, word at a time against byte at a time, in turns.
void BM_XmlEscapeAgainstByteAtATime(benchmark::State& state) {
  static const std::vector<std::string> texts = export_texts(bench::generated_list(2000, 10));
  std::string out;
  double words = 0, bytes = 0;
  for (auto _ : state) {
    out.clear();
    auto start = clock_type::now();
    for (const std::string& t : texts) {  // as the export's elements do
      if (plain_xml_text(t))
        out += t;
      else
        append_xml_text(out, t);
    }
    words += seconds_since(start);
    benchmark::DoNotOptimize(out.data());
    out.clear();
    start = clock_type::now();
    for (const std::string& t : texts) byte_at_a_time_xml_text(out, t);
    bytes += seconds_since(start);
    benchmark::DoNotOptimize(out.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["word_ms"] = words * 1e3 / n;
  state.counters["byte_ms"] = bytes * 1e3 / n;
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_XmlEscapeAgainstByteAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
