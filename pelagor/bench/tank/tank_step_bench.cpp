// The tank step for a school of fish: the school's depth order and vertical separation,
// then every fish's swimming step (the fish carry no model, so nothing is drawn). 30 fish
// is the tank's maximum; 300 is a stress table for this benchmark only. The counter "per_fish"
// gives the time per fish per step.
//
// The fish reseed their random draws from the program clock's seconds, so the clock is a
// manual one, 40 ms a step from a fixed start: every run swims the same school.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "saver/tank/aquarium_tank.h"
#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"

namespace {

struct School {
  explicit School(int n) {
    BuildSpeciesTable();
    const int species[] = {2, 4, 5, 7, 8, 11, 16, 23, 28, 41};
    for (int i = 0; i < n; ++i) {
      auto f = std::make_unique<CFish>();
      const int s = species[i % 10];
      f->m_species = s;
      f->m_bodyKind = BodyKindRow(SpeciesSlot(s)->bodyKind);
      table.push_back(f.get());
      owned.push_back(std::move(f));
    }
    drawList = table;
  }
  std::vector<std::unique_ptr<CFish>> owned;
  std::vector<CFishInterface*> table;
  std::vector<CFishInterface*> drawList;
};

void Step(benchmark::State& state, bool swim) {
  ManualClock clock(1'000'000);
  SetMillisecondClock(&clock);
  LcgTankRandom random(1);
  ScopedTankRandom scoped(random);
  ResetTankState();
  const int n = static_cast<int>(state.range(0));
  School school(n);
  float time = 0.0f;
  for (CFishInterface* f : school.table) f->Render(time);  // setup and warm-up outside
  const int sorted = n < CAquariumTank::kSortedEntries ? n : CAquariumTank::kSortedEntries;
  for (auto _ : state) {
    clock.Advance(40);
    time += 0.008f;  // the fish time of a 25 fps frame
    StepSchoolTable(school.table.data(), n, n, school.drawList.data(), sorted);
    if (swim)
      for (CFishInterface* f : school.table) f->Render(time);
    benchmark::DoNotOptimize(school.table[0]->m_position);
  }
  SetMillisecondClock(nullptr);
  state.counters["per_fish"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void pelagor_TankStep(benchmark::State& state) { Step(state, true); }
void pelagor_TankSchoolStep(benchmark::State& state) { Step(state, false); }

// The school changes from step to step (a crowd settles towards the floor), so every run takes
// the same steps from the same start: figures of two builds compare like for like.
constexpr int kSteps = 1000;
BENCHMARK(pelagor_TankStep)->Arg(30)->Arg(300)->Iterations(kSteps);
BENCHMARK(pelagor_TankSchoolStep)->Arg(30)->Arg(300)->Iterations(kSteps);

}  // namespace

BENCHMARK_MAIN();
