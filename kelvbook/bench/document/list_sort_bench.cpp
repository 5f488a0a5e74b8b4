// sort_list on 100,000 series by each column, both directions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/document/list_sort.h"

namespace {

using namespace kelvbook;

series_list& work_list() {
  static series_list list = bench::generated_list(100000, 1);
  return list;
}

void BM_SortList(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const int direction = static_cast<int>(state.range(1));
  series_list& list = work_list();
  std::mt19937 random(99);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(list.begin(), list.end(), random);  // a fresh order, moved in place
    state.ResumeTiming();
    sort_list(list, column, direction);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortList)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {0, 1}})
    ->ArgNames({"column", "direction"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
