// A full tank frame of the generated aquarium scene at 1024 x 768 on the off-screen device:
// 30 fish (every species of the all-species switch and two more), the scene's plants,
// creatures, caustic light and water fog. One iteration is the frame road: clear, begin,
// CScene::StepFrame, CScene::Render, end, present, and a read of one back-buffer pixel so
// that the frame is finished. The counter "fps" is frames per second; "faults" is the
// process's minor page faults per frame (the renderer's fresh-memory churn) and
// "process_ms" the CPU time of all its threads per frame (the renderer draws on threads of
// its own, so this is the frame's whole work, however busy the machine is); "submit_ms" the
// wall time per frame from the clear to the end of Present, the part the calling thread
// spends before it waits for the rasterizer to finish the frame; "thread_cpu_ms" the calling
// thread's own CPU time per frame (the kernel's count of its time on a processor): where it
// is as long as submit_ms, the thread never waited while it submitted.
//
// pelagor_TankFrameFishOnly is the same tank and the same 30 fish, swum and skinned on the
// CPU every frame, lit, textured and fogged as in the tank, with the scene's dressing (sand,
// walls, caustic and fog layers, water, bubbles, plankton, plants, creatures) left undrawn:
// every scene object but the aquarium object is hidden after load. It draws what the WebGL
// fish page draws.
//
// With TANK_FISH_LIST=<file> the run also writes one line per fish drawn: the vertices and
// triangles of its model and the width and height of its skin (the figures a comparison
// page draws with). With TANK_FRAME_PNG=<file> it saves its last frame as a PNG.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>

#include "bench/tank/tank_frame_scene.h"

namespace {

using tank_bench::TankFrame;

// The calling thread's time on a processor so far, in milliseconds (the first figure of its
// scheduler statistics, in nanoseconds); 0 where the system does not tell.
double ThreadCpuMs() {
  std::ifstream stats("/proc/thread-self/schedstat");
  double ns = 0;
  stats >> ns;
  return ns / 1e6;
}

void RunTankFrame(benchmark::State& state, bool fishOnly) {
  TankFrame bench;
  if (!bench.Init(fishOnly)) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  rusage before{}, after{};
  bench.submitMs = 0;
  getrusage(RUSAGE_SELF, &before);
  const double threadBefore = ThreadCpuMs();
  for (auto _ : state) bench.Frame();
  const double threadMs = ThreadCpuMs() - threadBefore;
  getrusage(RUSAGE_SELF, &after);
  if (const char* out = std::getenv("TANK_FRAME_PNG"); out && *out) bench.SavePng(out);
  const double frames = static_cast<double>(state.iterations());
  state.counters["faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt) / frames;
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  state.counters["process_ms"] =
      (ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime)) /
      frames;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["submit_ms"] = bench.submitMs / frames;
  state.counters["thread_cpu_ms"] = threadMs / frames;
  state.counters["fish"] = static_cast<double>(TheCurrentTank()->m_fishCount);
  if (fishOnly) state.counters["hidden"] = static_cast<double>(bench.hiddenObjects);
}

void pelagor_TankFrame(benchmark::State& state) { RunTankFrame(state, false); }
void pelagor_TankFrameFishOnly(benchmark::State& state) { RunTankFrame(state, true); }

BENCHMARK(pelagor_TankFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(pelagor_TankFrameFishOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
