// Typed sorts across the Shell and heap phases, and the record sort.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/env/ticks.h"
#include "core/util/sort.h"

namespace {

void BM_SortDoubleWithInt(benchmark::State &state) {
  const int64_t n = state.range(0);
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::vector<double> base(static_cast<size_t>(n));
  for (double &d : base) d = u(rng);
  std::vector<double> keys(base.size());
  std::vector<int32_t> comp(base.size());
  tickcounter tc;
  tc.count = 0;
  tc.shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    keys = base;
    for (int64_t i = 0; i < n; ++i) comp[size_t(i)] = int32_t(i);
    state.ResumeTiming();
    sort_double_with_int(n, keys.data(), comp.data(), &tc);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortDoubleWithInt)->Arg(64)->Arg(499)->Arg(500)->Arg(10000)->Arg(1000000);

void BM_SortIndexByInt(benchmark::State &state) {
  const int64_t n = state.range(0);
  std::mt19937 rng(2);
  std::vector<int32_t> keys(static_cast<size_t>(n));
  for (int32_t &k : keys) k = int32_t(rng() % 1000);
  std::vector<int32_t> idx(keys.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < n; ++i) idx[size_t(i)] = int32_t(i);
    state.ResumeTiming();
    sort_index_by_int(n, keys.data(), idx.data(), nullptr);
    benchmark::DoNotOptimize(idx.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortIndexByInt)->Arg(499)->Arg(100000);

struct rec {
  int32_t key;
  int32_t a;
  double v;
};
int by_key(const void *x, const void *y) {
  const rec *p = static_cast<const rec *>(x), *q = static_cast<const rec *>(y);
  return p->key < q->key ? -1 : p->key > q->key;
}

void BM_SortRecords(benchmark::State &state) {
  const int64_t n = state.range(0);
  std::mt19937 rng(3);
  std::vector<rec> base(static_cast<size_t>(n));
  for (rec &r : base) r = {int32_t(rng()), 0, 0.0};
  std::vector<rec> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = base;
    state.ResumeTiming();
    sort_records(v.data(), n, sizeof(rec), by_key, nullptr);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortRecords)->Arg(499)->Arg(100000);

}  // namespace
