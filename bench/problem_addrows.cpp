// Single-row additions followed by one refresh: the cost must stay linear in the rows added.
#include <benchmark/benchmark.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"

namespace {

void BM_SingleRowAdditionsThenRefresh(benchmark::State &state) {
  const int64_t rows = state.range(0);
  const int32_t cols = 100;
  int st = 0;
  localenv *env = env_open_top(&st);
  for (auto _ : state) {
    state.PauseTiming();
    lpproblem *p = prob_create_empty(env, &st, "bench");
    double lb = 0, ub = 1;
    for (int32_t j = 0; j < cols; ++j) prob_newcols(env, p, 1, nullptr, &lb, &ub, nullptr, nullptr);
    prob_refresh(env, p);
    state.ResumeTiming();
    for (int64_t r = 0; r < rows; ++r) {
      int64_t beg = 0;
      int32_t ind[3] = {int32_t(r % cols), int32_t((r * 7 + 3) % cols), int32_t((r * 13 + 5) % cols)};
      if (ind[1] == ind[0]) ind[1] = (ind[1] + 1) % cols;
      if (ind[2] == ind[0] || ind[2] == ind[1]) ind[2] = (ind[2] + 2) % cols;
      double val[3] = {1.0, -2.0, 0.5};
      double rhs = 1;
      prob_addrows(env, p, 0, 1, 3, &rhs, "L", &beg, ind, val, nullptr, nullptr);
    }
    prob_refresh(env, p);
    state.PauseTiming();
    prob_free(env, &p);
    state.ResumeTiming();
  }
  state.SetComplexityN(rows);
  env_close(&env);
}

BENCHMARK(BM_SingleRowAdditionsThenRefresh)->RangeMultiplier(4)->Range(1 << 12, 100000)->Complexity();

}  // namespace
