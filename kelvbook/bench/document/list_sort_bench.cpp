// sort_list on 100,000 series by each column, both directions; sort by title and title search
// from 10,000 to 100,000 series.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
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

namespace {

using namespace kelvbook;

// Sort by title and title search at 10,000 to 100,000 series: per-series times that grow no
// faster than log n show that the whole grows no faster than n log n.
const series_list& scaled_list(std::size_t n) {
  static series_list big = bench::generated_list(100000, 1);
  static std::map<std::size_t, series_list> lists;
  auto found = lists.find(n);
  if (found == lists.end()) found = lists.emplace(n, series_list(big.begin(), big.begin() + static_cast<long>(n))).first;
  return found->second;
}

void BM_SortByTitle(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  series_list list = scaled_list(n);
  std::mt19937 random(5);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(list.begin(), list.end(), random);
    state.ResumeTiming();
    sort_list(list, column_title, 0);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortByTitle)->DenseRange(10000, 100000, 30000)->Iterations(8)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The plain alternative to the title sort's key heads and radix passes, for the bench README:
// std::stable_sort of the records, comparing the stored titles with ASCII letters upper-cased
// byte by byte (the same order).
void BM_SortByTitleStableSortYardstick(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  series_list list = scaled_list(n);
  std::mt19937 random(5);
  const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  const auto before = [&](const object& a, const object& b) {
    const std::string_view x = a.stored_title(), y = b.stored_title();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [&](char p, char q) {
      return upper(static_cast<unsigned char>(p)) < upper(static_cast<unsigned char>(q));
    });
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(list.begin(), list.end(), random);
    state.ResumeTiming();
    std::stable_sort(list.begin(), list.end(), before);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortByTitleStableSortYardstick)->Arg(10000)->Arg(100000)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_SearchTitle(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const series_list& list = scaled_list(n);
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const object& s : list) hits += s.title_contains("ries 4");
    benchmark::DoNotOptimize(hits);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SearchTitle)->DenseRange(10000, 100000, 30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
