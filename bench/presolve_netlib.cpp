// LP presolve on the public Netlib models: per model the rows, columns and nonzeros before and
// after, the records per reduction kind, the deterministic ticks and the time. The floor is what
// the model's own data shows without any reasoning (empty and singleton rows, empty and fixed
// columns); every model must at least meet it. Generated models with planted reductions show how
// the time grows with the size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "presolve/presolve/presolve.h"

#include "bench_models.h"

namespace {

localenv *bench_env() {
  static localenv *env = [] {
    int st = 0;
    localenv *e = env_open_top(&st);
    if (e != nullptr) param_set_int(e, PARAM_h1043, 0);
    return e;
  }();
  return env;
}

lpproblem *read_model(const std::string &name) {
  localenv *env = bench_env();
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, name.c_str());
  const std::string path = std::string(ZRV_TEST_DATA_DIR) + "/netlib/" + name + ".mps.gz";
  if (p == nullptr || fileio_readcopyprob(env, p, path.c_str(), nullptr) != 0 || prob_refresh(env, p) != 0) {
    if (p != nullptr) prob_free(env, &p);
    return nullptr;
  }
  return p;
}

// Rows removed by the floor: empty rows and rows with one entry; columns: empty and fixed ones.
void floor_of(const lpproblem *p, int64_t *rows, int64_t *cols) {
  const lpdata *d = p->lp;
  std::vector<int32_t> cnt(static_cast<size_t>(d->rows), 0);
  *cols = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t)
      if (d->matval[t] != 0) cnt[static_cast<size_t>(d->matind[t])]++;
    if (d->matcnt[j] == 0 || d->lb[j] == d->ub[j]) ++*cols;
  }
  *rows = 0;
  for (int32_t i = 0; i < d->rows; ++i)
    if (cnt[static_cast<size_t>(i)] <= 1) ++*rows;
}

void presolve_model(benchmark::State &state, const std::string &name) {
  localenv *env = bench_env();
  lpproblem *p = read_model(name);
  if (p == nullptr) {
    state.SkipWithError("model not readable");
    return;
  }
  const lpdata *d = p->lp;
  int64_t nz = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) nz += d->matcnt[j];
  int64_t frows = 0, fcols = 0;
  floor_of(p, &frows, &fcols);
  std::map<int, int64_t> kinds;
  int64_t rows_after = d->rows, cols_after = d->colswithranges, nz_after = nz, subs = 0;
  uint64_t ticks = 0;
  for (auto _ : state) {
    presolve_free(env, p);
    const uint64_t t0 = tick_count(tick_env_counter(env));
    const int st = presolve_lp_driver(env, p, 2);
    ticks = tick_count(tick_env_counter(env)) - t0;
    if (st != 0) {
      state.SkipWithError("presolve failed");
      break;
    }
  }
  if (p->presolve != nullptr) {
    kinds.clear();
    for (const reductionrec *r = p->presolve->stack; r != nullptr; r = r->next) kinds[r->kind]++;
    subs = p->presolve->substitutions;
    const lpproblem *red = presolve_reduced_problem(p);
    rows_after = red != nullptr ? red->lp->rows : 0;
    cols_after = red != nullptr ? red->lp->cols : 0;
    nz_after = 0;
    for (int32_t j = 0; red != nullptr && j < red->lp->cols; ++j) nz_after += red->lp->matcnt[j];
    if (d->rows - rows_after < frows || d->colswithranges - cols_after < fcols)
      state.SkipWithError("presolve removed less than the floor");
  }
  state.counters["rows"] = d->rows;
  state.counters["cols"] = d->colswithranges;
  state.counters["nz"] = static_cast<double>(nz);
  state.counters["rows_after"] = static_cast<double>(rows_after);
  state.counters["cols_after"] = static_cast<double>(cols_after);
  state.counters["nz_after"] = static_cast<double>(nz_after);
  state.counters["floor_rows"] = static_cast<double>(frows);
  state.counters["floor_cols"] = static_cast<double>(fcols);
  state.counters["substitutions"] = static_cast<double>(subs);
  state.counters["ticks"] = static_cast<double>(ticks) * TICK_UNIT;
  for (const auto &k : kinds) state.counters["kind" + std::to_string(k.first)] = static_cast<double>(k.second);
  presolve_free(env, p);
  prob_free(env, &p);
}

// A generated LP of about `nz` nonzeros with planted reductions: every tenth row a singleton,
// every tenth column fixed, pairs of duplicate columns and rows, and a band of real rows.
lpproblem *generated(int64_t nz) {
  localenv *env = bench_env();
  const int32_t n = static_cast<int32_t>(nz / 4), m = n / 2;
  std::vector<int64_t> beg;
  std::vector<int32_t> cnt, ind;
  std::vector<double> val, obj, lb, ub, rhs(static_cast<size_t>(m), 100.0);
  std::vector<char> sense(static_cast<size_t>(m), 'L');
  for (int32_t j = 0; j < n; ++j) {
    beg.push_back(static_cast<int64_t>(ind.size()));
    const int32_t base = (j / 2) % m;
    const int32_t k = j % 10 == 9 ? 1 : 4;
    for (int32_t t = 0; t < k; ++t) {
      ind.push_back((base + t * 7) % m);
      val.push_back(1.0 + (j % 2 == 0 ? t : t + 0.5 * (j % 3 == 0)));
    }
    cnt.push_back(k);
    obj.push_back(-1.0 - (j % 5));
    lb.push_back(0);
    ub.push_back(j % 10 == 3 ? 0 : 10);
  }
  for (int32_t i = 0; i < m; ++i)
    if (i % 10 == 0) sense[static_cast<size_t>(i)] = 'G', rhs[static_cast<size_t>(i)] = 1;
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, "generated");
  if (p == nullptr) return nullptr;
  if (prob_copylp(env, p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(), ind.data(), val.data(),
                  lb.data(), ub.data(), nullptr, nullptr, nullptr) != 0 ||
      prob_refresh(env, p) != 0)
    prob_free(env, &p);
  return p;
}

void presolve_generated(benchmark::State &state) {
  localenv *env = bench_env();
  lpproblem *p = generated(state.range(0));
  if (p == nullptr) {
    state.SkipWithError("model not built");
    return;
  }
  for (auto _ : state) {
    presolve_free(env, p);
    benchmark::DoNotOptimize(presolve_lp_driver(env, p, 2));
  }
  state.counters["nz"] = static_cast<double>(state.range(0));
  presolve_free(env, p);
  prob_free(env, &p);
}

// Columns of one identical support: the duplicate detector must stay linear in their number.
void presolve_identical_columns(benchmark::State &state) {
  localenv *env = bench_env();
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<int64_t> beg(static_cast<size_t>(n));
  std::vector<int32_t> cnt(static_cast<size_t>(n), 2), ind;
  std::vector<double> val, obj, lb(static_cast<size_t>(n), 0), ub(static_cast<size_t>(n), 1), rhs = {1e6, 1};
  for (int32_t j = 0; j < n; ++j) {
    beg[static_cast<size_t>(j)] = 2 * j;
    ind.push_back(0);
    ind.push_back(1);
    val.push_back(1);
    val.push_back(1);
    obj.push_back(1.0 + j);
  }
  const char sense[2] = {'L', 'G'};
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, "identical");
  if (p == nullptr || prob_copylp(env, p, n, 2, 1, obj.data(), rhs.data(), sense, beg.data(), cnt.data(), ind.data(),
                                  val.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr) != 0) {
    state.SkipWithError("model not built");
    if (p != nullptr) prob_free(env, &p);
    return;
  }
  for (auto _ : state) {
    presolve_free(env, p);
    benchmark::DoNotOptimize(presolve_lp_driver(env, p, 2));
  }
  presolve_free(env, p);
  prob_free(env, &p);
}

const bool registered = [] {
  for (const std::string &name : netlib_names())
    benchmark::RegisterBenchmark(("presolve/" + name).c_str(), [name](benchmark::State &s) { presolve_model(s, name); })
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("presolve_generated", presolve_generated)
      ->RangeMultiplier(2)
      ->Range(10000, 1 << 20)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("presolve_identical_columns", presolve_identical_columns)
      ->RangeMultiplier(4)
      ->Range(1000, 16000)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
