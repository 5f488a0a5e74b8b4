// The list view over 100,000 series, measured offscreen: filling the grid, a header click
// on each column (the sort and the repaint) and a title search into the result grid. Each
// measure includes painting the visible rows. Run by hand:
//   kelvbook_list_view_bench --benchmark_filter=HeaderClick
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <random>

#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/tests/ui_main_form/form_access.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/program_forms.h"

namespace {

using namespace kelvbook;

constexpr std::size_t list_size = 100000;

series_list make_list(std::size_t n) {
  std::mt19937 rng(42);
  const char* words[] = {"Great", "Blue", "Harbour",   "Night",  "Winter", "Orbit", "Silent", "Red",
                         "Sky",   "Tale", "\xC9t\xE9", "Lights", "Stars",  "Moon",  "River",  "Garden"};
  auto word = [&] { return std::string(words[rng() % std::size(words)]); };
  series_list list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    object o;
    o.set_title(word() + " " + word() + " " + std::to_string(rng() % 1000));
    o.set_group(word());
    o.set_type(rng() % 2 ? "TV" : "OVA");
    o.set_quality(rng() % 2 ? "DVD" : "HD");
    o.set_location("Shelf " + std::to_string(rng() % 50));
    o.set_year(1980 + static_cast<int>(rng() % 45));
    o.set_total(1 + static_cast<int>(rng() % 50));
    o.set_listed(static_cast<int>(rng() % 51));
    o.set_rating(static_cast<int>(rng() % 7) == 6 ? 9 : static_cast<int>(rng() % 6));
    o.set_viewed(rng() % 2);
    o.set_ongoing(rng() % 5 == 0);
    o.set_dubs({std::to_string(rng() % 34), std::to_string(rng() % 34)});
    o.set_subs({std::to_string(rng() % 34)});
    o.set_genres({std::to_string(rng() % 20), std::to_string(rng() % 20)});
    o.set_date_added(1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12), 2020);
    item f;
    f.title = "Episode 1";
    f.name = "e1.mkv";
    f.size = "734003200";
    o.set_files({f});
    list.push_back(std::move(o));
  }
  return list;
}

struct bench_window {
  std::unique_ptr<program_forms> forms;
  TForm1* f = nullptr;
  bench_window() {
    forms = std::make_unique<program_forms>(startup_setup{"/tmp/kelvbook-bench/", {}});
    f = forms->Form1.get();
    f->resize(1100, 700);
    f->show();
    f->series_owner().replace(make_list(list_size));  // the grids follow
    controls_of(*f).display_list1->open_page();
    QApplication::processEvents();
  }
  // Paints what the grid shows now.
  void paint(QTableView* grid) { benchmark::DoNotOptimize(grid->viewport()->grab()); }
};

// Made at the first benchmark and destroyed in main while the application still exists.
std::unique_ptr<bench_window> the_window;

bench_window& window() {
  if (!the_window) the_window = std::make_unique<bench_window>();
  return *the_window;
}

void BM_FillGrid(benchmark::State& state) {
  bench_window& w = window();
  for (auto _ : state) {
    controls_of(*w.f).display_list1->refill_grid();
    w.paint(controls_of(*w.f).display_list1->JvDrawGrid1);
  }
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

// Every click starts from a shuffled list: clicking the sorted column again would only
// reverse it.
void BM_HeaderClick(benchmark::State& state) {
  bench_window& w = window();
  int column = static_cast<int>(state.range(0));
  std::mt19937 random(7);
  for (auto _ : state) {
    state.PauseTiming();
    series_list shuffled = w.f->series_list();
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    w.f->series_owner().replace(std::move(shuffled));
    state.ResumeTiming();
    controls_of(*w.f).display_list1->JvDrawGrid1FixedCellClick(column);
    w.paint(controls_of(*w.f).display_list1->JvDrawGrid1);
  }
}
BENCHMARK(BM_HeaderClick)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

void BM_TitleSearch(benchmark::State& state) {
  bench_window& w = window();
  const char* texts[] = {"great", "blue sky", "\xC9T\xC9", "zzz"};
  std::size_t k = 0;
  for (auto _ : state) {
    controls_of(*w.f).display_list1->search->setText(QString::fromLatin1(texts[k++ % 4]));  // runs the search
    w.paint(controls_of(*w.f).display_list1->JvDrawGrid2);
  }
  controls_of(*w.f).display_list1->JvXPToolButton1Click();
}
BENCHMARK(BM_TitleSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  the_window.reset();
  return 0;
}
