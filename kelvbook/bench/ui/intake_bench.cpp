// Taking in one 1 GiB file (in the page cache) with the technical data and all three checksums
// through the real window: the whole drop against the three bare passes on the same file, in
// alternating rounds of the same run, and how long the window leaves an input event waiting
// during the drop. Run with QT_QPA_PLATFORM=offscreen:
//   kelvbook_intake_bench --benchmark_counters_tabular=true
// The file goes to $INTAKE_BENCH_DIR (default /tmp) and is removed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"
#include "kelvbook/platform/message_beep.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/tests/ui_main_form/form_access.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/program_forms.h"
#include "kelvbook/ui/options/list_display_options.h"

using namespace kelvbook;
using clock_type = std::chrono::steady_clock;

namespace {

constexpr std::size_t file_bytes = std::size_t{1} << 30;

struct bench_file {
  std::filesystem::path folder;
  std::filesystem::path path;
  bench_file() {
    const char* dir = std::getenv("INTAKE_BENCH_DIR");
    folder = std::filesystem::path(dir != nullptr ? dir : "/tmp") / "kelvbook_intake_bench";
    std::filesystem::create_directories(folder / "src");
    path = folder / "episode.mkv";
    std::vector<char> block(16 << 20);
    std::mt19937_64 generator(7);
    for (std::size_t i = 0; i < block.size(); i += 8) {
      const std::uint64_t v = generator();
      std::memcpy(block.data() + i, &v, 8);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t done = 0; done < file_bytes; done += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ~bench_file() { std::filesystem::remove_all(folder); }
};

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

double bare_passes(const std::filesystem::path& p) {
  const auto t = clock_type::now();
  benchmark::DoNotOptimize(file_crc32(p));
  benchmark::DoNotOptimize(md5_file(p));
  CSHA1 h;
  h.reset();
  benchmark::DoNotOptimize(h.hash_file(p));
  h.final();
  return seconds_since(t);
}

// Posts a mouse move to the window every 2 ms from another thread and records, on the window's
// side, how long each waited and the largest gap between two events handled.
class input_probe : public QObject {
 public:
  explicit input_probe(QWidget* target) : target_(target) { qApp->installEventFilter(this); }
  ~input_probe() override { stop(); }

  void start() {
    running_ = true;
    last_event_ = clock_type::now();
    poster_ = std::thread([this] {
      while (running_) {
        posted_at_.store(clock_type::now().time_since_epoch().count());
        QCoreApplication::postEvent(target_, new QMouseEvent(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5),
                                                             Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  void stop() {
    running_ = false;
    if (poster_.joinable()) poster_.join();
  }

  double max_wait_ms = 0;  // longest a posted input event waited to be handled
  double max_gap_ms = 0;   // longest time between two handled events

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (running_) {
      const auto now = clock_type::now();
      max_gap_ms = std::max(max_gap_ms, std::chrono::duration<double, std::milli>(now - last_event_).count());
      last_event_ = now;
      if (watched == target_ && e->type() == QEvent::MouseMove) {
        const auto posted = clock_type::time_point(clock_type::duration(posted_at_.load()));
        max_wait_ms = std::max(max_wait_ms, std::chrono::duration<double, std::milli>(now - posted).count());
      }
    }
    return false;
  }

 private:
  QWidget* target_;
  std::thread poster_;
  std::atomic<bool> running_{false};
  std::atomic<clock_type::rep> posted_at_{0};
  clock_type::time_point last_event_;
};

void BM_IntakeOfOneGibibyte(benchmark::State& state) {
  static int argc = 1;
  static char arg0[] = "kelvbook_intake_bench";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  platform::box_queue::enable(true);
  platform::message_beep_hook() = [] {};
  bench_file file;
  program_forms forms(startup_setup{file.folder.string() + "/", {}});
  TForm1& f = *forms.Form1;
  f.show();
  QCoreApplication::processEvents();
  controls_of(f).display_options->techInfo->setChecked(true);
  f.display_single1file_addClick();
  Tadding_files* a = controls_of(f).adding_files1;
  for (QCheckBox* b : {a->crccheck, a->md5check, a->sha1check}) b->setChecked(true);
  bare_passes(file.path);  // into the page cache

  double bare = 0, whole = 0, wait = 0, gap = 0;
  int rounds = 0;
  for (auto _ : state) {
    const double b = bare_passes(file.path);
    // the frame taken down and opened again: the same file is new to it
    f.adding_files1JvXPButton1Click();
    f.display_single1file_addClick();
    input_probe probe(&f);
    probe.start();
    const auto t = clock_type::now();
    f.add_dropped_files({QString::fromStdString(file.path.string())});
    const double w = seconds_since(t);
    probe.stop();
    state.SetIterationTime(w);
    bare += b;
    whole += w;
    wait = std::max(wait, probe.max_wait_ms);
    gap = std::max(gap, probe.max_gap_ms);
    ++rounds;
  }
  state.counters["bare_s"] = bare / rounds;
  state.counters["intake_s"] = whole / rounds;
  state.counters["ratio"] = whole / bare;
  state.counters["max_input_wait_ms"] = wait;
  state.counters["max_event_gap_ms"] = gap;
  state.SetBytesProcessed(static_cast<std::int64_t>(rounds) * static_cast<std::int64_t>(file_bytes));
}
BENCHMARK(BM_IntakeOfOneGibibyte)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
