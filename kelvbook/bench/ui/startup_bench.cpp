// Start-up to the shown main window with a 20,000-series list named on the command line,
// against reading that list alone. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <fstream>

#include "kelvbook/document/list_file.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/program_forms.h"

using namespace kelvbook;

namespace {

// The list is generated and written on the first call only; later calls return the same path, so
// all benchmarks read one identical file.
const std::filesystem::path& bench_folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "kelvbook_startup_bench";
    std::filesystem::create_directories(d / "src");
    std::filesystem::create_directories(d / "langs");
    series_list list;
    for (int i = 0; i < 20000; ++i) {
      object o;
      // 7919 shares no factor with 20000, so the titles are all distinct but not in order: i = 0,
      // 1, 2, 3 give 0, 7919, 15838, 3757.
      o.set_title("Series " + std::to_string((i * 7919) % 20000));
      o.set_original("Original title " + std::to_string(i));
      o.set_total(12 + i % 40);
      // This cycle is longer than the one for the total, so listed can exceed it: i = 51 gives a
      // total of 23 and 51 listed.
      o.set_listed(i % 52);
      o.set_group("Group " + std::to_string(i % 300));
      o.set_type("TV");
      o.set_quality("DVD");
      o.set_comments({"A comment line", "Another comment line"});
      o.set_genres({"1", "4"});
      o.set_dubs({"2"});
      o.set_year(1980 + i % 40);
      // Days stop at 28, so each date exists in its month: i = 27 gives day 28 of month 4.
      o.set_date_added(1 + i % 28, 1 + i % 12, 2005);
      std::vector<item> files;
      for (int e = 0; e < 2; ++e) {
        item f;
        f.name = "episode" + std::to_string(e) + ".mkv";
        f.size = std::to_string(350000000 + e);
        f.crc32 = "1A2B3C4D";
        f.technical = {{0, "24mn"}, {10, "AVC"}};
        files.push_back(f);
      }
      o.set_files(files);
      list.push_back(o);
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(d / "list.ostrig", std::ios::binary) << list_file_text(list);
    return d;
  }();
  return dir;
}

std::string list_path() { return (bench_folder() / "list.ostrig").string(); }

void BM_ReadList20000(benchmark::State& state) {
  // Fetched before the loop, so that generating the file is not timed.
  std::string path = list_path();
  for (auto _ : state) {
    series_list list;
    std::vector<std::string> groups;
    list_read_host host;
    auto r = read_list_file(path, list, groups, host);
    if (!r.ok()) state.SkipWithError("list not read");
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_ReadList20000)->Unit(benchmark::kMillisecond);

// The forms are created, shown and drawn; their destruction is not timed.
void start_up(benchmark::State& state, const QStringList& arguments, bool expect_list) {
  platform::box_queue::enable(true);
  for (auto _ : state) {
    auto forms = std::make_unique<program_forms>(startup_setup{bench_folder().string() + "/", arguments});
    // A list named on the command line may still be pending once the window is shown, so events
    // are run, for up to 10 ms a turn, until it no longer is.
    forms->Form1->show();
    while (forms->Form1->start_list_pending()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Guards the figures: a run that opened no list, or opened one unasked, is reported as an
    // error.
    if (forms->Form1->list_open() != expect_list) state.SkipWithError("unexpected list state");
    state.PauseTiming();
    // Without this explicit reset the forms would be destroyed at the end of the loop body, after
    // timing has resumed.
    forms.reset();
    // Handles events left over from the destruction here, so that they do not count towards the
    // next iteration.
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_StartupToShownWindow20000(benchmark::State& state) {
  start_up(state, {QString::fromStdString(list_path())}, true);
}
BENCHMARK(BM_StartupToShownWindow20000)->Unit(benchmark::kMillisecond);

void BM_StartupToShownWindowWithoutList(benchmark::State& state) { start_up(state, {}, false); }
BENCHMARK(BM_StartupToShownWindowWithoutList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Created before any benchmark runs, because the forms need a live application object; it takes
  // Qt's own options out of the arguments first.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
