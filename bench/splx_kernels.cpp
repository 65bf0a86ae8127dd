// Hypersparse kernels of the simplex kit: a vector of 10 nonzeros costs the same at dimension 1e3
// and 1e6 (clear, multiply-add and dot walk the pattern), and so does a one-row tableau row.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"

namespace {

struct sparse10 {
  std::vector<int32_t> index;
  std::vector<double> value;
  sparsevec v{};
  explicit sparse10(int32_t n) : index(static_cast<size_t>(n)), value(static_cast<size_t>(n), 0.0) {
    v.dim = n;
    v.index = index.data();
    v.value = value.data();
    fill();
  }
  void fill() {
    v.count = 0;
    for (int32_t k = 0; k < 10; ++k) splx_sparsevec_push(&v, static_cast<int32_t>((int64_t(k) * 7919) % v.dim), 1.0 + k);
  }
};

void BM_SparseClear(benchmark::State &state) {
  sparse10 s(static_cast<int32_t>(state.range(0)));
  tickcounter tc{};
  for (auto _ : state) {
    s.fill();
    splx_sparsevec_clear(&s.v, &tc);
    benchmark::ClobberMemory();
  }
}

void BM_SparseAxpy(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  sparse10 s(n);
  std::vector<double> y(static_cast<size_t>(n), 0.0);
  tickcounter tc{};
  for (auto _ : state) {
    splx_sparsevec_axpy(y.data(), &s.v, 0.5, &tc);
    benchmark::ClobberMemory();
  }
}

void BM_SparseDot(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  sparse10 s(n);
  std::vector<double> y(static_cast<size_t>(n), 1.5);
  tickcounter tc{};
  for (auto _ : state) benchmark::DoNotOptimize(splx_sparsevec_dot(&s.v, y.data(), &tc));
}

// One row of the copy with 10 entries spread over n variables.
void BM_TableauRowOneRow(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  int status = 0;
  localenv *env = env_open_top(&status);
  rowcopy *rc = primal_rowwise_alloc(env, 1, 10, &status);
  rc->start[0] = 0;
  rc->end[0] = 10;
  for (int32_t k = 0; k < 10; ++k) {
    rc->var[k] = static_cast<int32_t>((int64_t(k) * 7919) % n);
    rc->val[k] = 1.0 + k;
  }
  rc->valid = 1;
  std::vector<int32_t> status_of(static_cast<size_t>(n), 0);
  sparsevec res{};
  splx_sparsevec_alloc(env, &res, n);
  packedvec rho{};
  splx_packedvec_alloc(env, &rho, 1);
  splx_packedvec_push(&rho, 0, 2.0);
  tickcounter tc{};
  for (auto _ : state) {
    splx_row_of_tableau(&res, &rho, rc, status_of.data(), nullptr, &tc);
    benchmark::DoNotOptimize(res.count);
  }
  splx_sparsevec_free(env, &res);
  splx_packedvec_free(env, &rho);
  primal_rowwise_release(env, &rc);
  env_close(&env);
}

}  // namespace

BENCHMARK(BM_SparseClear)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_SparseAxpy)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_SparseDot)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_TableauRowOneRow)->Arg(1000)->Arg(1000000);
