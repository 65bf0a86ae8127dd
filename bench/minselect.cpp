// The minimum selector in pricing-like use: a pick after a few changed scores, answered by the
// full scan and by the heap.
#include "core/util/minselect.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void run(benchmark::State &state, int changes_per_pick) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<double> work(sort_minselect_worksize(n) / 8 + 1);
  minselect sel{};
  sort_minselect_init(&sel, work.data(), n, nullptr);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> score(-1.0, 1.0);
  std::vector<double> values(static_cast<size_t>(n));
  for (double &v : values) v = score(rng);
  std::vector<int32_t> changed(static_cast<size_t>(changes_per_pick));
  for (auto _ : state) {
    int32_t j = sort_minselect_pick(nullptr, &sel, values.data());
    benchmark::DoNotOptimize(j);
    for (int32_t &c : changed) {
      c = static_cast<int32_t>(rng() % static_cast<unsigned>(n));
      values[static_cast<size_t>(c)] = score(rng);
    }
    if (j >= 0) {
      values[static_cast<size_t>(j)] = 0.5;  // the picked entry leaves the candidates
      changed[0] = j;
    }
    sort_minselect_update(nullptr, &sel, values.data(), changes_per_pick, changed.data());
  }
  state.counters["heap"] = sel.mode == MINSELECT_HEAP ? 1 : 0;
}

void BM_MinSelectFewChanges(benchmark::State &state) { run(state, 4); }
void BM_MinSelectManyChanges(benchmark::State &state) { run(state, static_cast<int>(state.range(0) / 4)); }

}  // namespace

BENCHMARK(BM_MinSelectFewChanges)->Arg(1000)->Arg(100000);
BENCHMARK(BM_MinSelectManyChanges)->Arg(1000)->Arg(100000);
