// One fish frame without drawing: the swimming step (animators, controllers, move and
// look-ahead) and the bends, for a school of 30 fish of the active and calm body kinds.
// Reported per fish and frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"
#include "engine/scene/timeline_clock.h"

namespace {

constexpr int kFish = 30;

void pelagor_FishSwimAndBend(benchmark::State& state) {
  LcgTankRandom random(7);
  ScopedTankRandom scoped(random);
  BuildSpeciesTable();
  const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::unique_ptr<CFish>> school;
  for (int i = 0; i < kFish; ++i) {
    auto fish = std::make_unique<CFish>();
    fish->m_bodyKind = BodyKindRow(kinds[i % 8]);
    fish->Setup();
    school.push_back(std::move(fish));
  }
  float time = 20.0f;
  LastFrameDelta() = 1.0f / 60.0f;
  for (auto _ : state) {
    time += 0.2f / 60.0f;
    for (auto& fish : school) {
      fish->Swim(time);
      fish->Bend();
    }
    benchmark::DoNotOptimize(school.front()->m_position);
  }
  state.SetItemsProcessed(state.iterations() * kFish);
  state.counters["ns_per_fish_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFish),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(pelagor_FishSwimAndBend);

}  // namespace

BENCHMARK_MAIN();
