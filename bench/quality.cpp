// Quality measures, condition numbers and sensitivity ranges on solved LPs: the public Netlib
// models and generated sparse LPs of 1e3 to 1e5 rows. Each benchmark solves once outside the
// timing and then times one query; counters give the rows and the time per solve of the ranging.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_models.h"
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/quality.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"

namespace {

std::string data_path(const std::string &rel) { return std::string(ZRV_TEST_DATA_DIR) + "/" + rel; }

// Separable rows x_i + y_i >= 1 + (i mod 7) / 7 with a coupling entry every 100 rows, so that
// the final basis is mostly diagonal with short chains.
lpproblem *generated(localenv *env, int m) {
  int status = 0;
  lpproblem *p = prob_create_empty(env, &status, "generated");
  if (p == nullptr) return nullptr;
  const int n = 2 * m;
  std::vector<double> obj(n), lb(n, 0.0), ub(n, 1e20), rhs(m), val;
  std::vector<int64_t> beg(n);
  std::vector<int32_t> cnt(n), ind;
  std::vector<char> sense(m, 'G');
  for (int i = 0; i < m; ++i) rhs[i] = 1 + (i % 7) / 7.0;
  for (int j = 0; j < n; ++j) {
    const int i = j / 2;
    beg[j] = static_cast<int64_t>(ind.size());
    obj[j] = j % 2 == 0 ? 1 + (i % 5) / 10.0 : 1.3;
    ind.push_back(i);
    val.push_back(1.0);
    if (j % 2 == 0 && i % 100 == 99) {
      ind.push_back(i - 1);
      val.push_back(0.5);
    }
    cnt[j] = static_cast<int32_t>(ind.size() - beg[j]);
  }
  if (prob_copylp(env, p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(), ind.data(),
                  val.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr) != 0 ||
      prob_refresh(env, p) != 0) {
    prob_free(env, &p);
  }
  return p;
}

lpproblem *netlib(localenv *env, const std::string &name) {
  int status = 0;
  lpproblem *p = prob_create_empty(env, &status, name.c_str());
  if (p == nullptr) return nullptr;
  if (fileio_readcopyprob(env, p, data_path("netlib/" + name + ".mps.gz").c_str(), nullptr) != 0 ||
      prob_refresh(env, p) != 0)
    prob_free(env, &p);
  return p;
}

enum class query { measures, estimate, exact, ranging };

void run(benchmark::State &state, const std::string &name, int rows, query q) {
  int status = 0;
  localenv *env = env_open_top(&status);
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  env->gen->LPMethod = 2;
  env->gen->Threads = 1;
  lpproblem *p = rows > 0 ? generated(env, rows) : netlib(env, name);
  if (p == nullptr || dual_simplex_entry(env, p, nullptr) != 0 || p->solstat != 1) {
    state.SkipWithError("not solved to optimality");
    if (p != nullptr) prob_free(env, &p);
    env_close(&env);
    return;
  }
  const int m = p->lp->rows, n = p->lp->cols;
  std::vector<double> a(m > n ? m : n), b(m > n ? m : n), c(n), d(n);
  int solves = 0;
  double total = 0;
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    double v = 0;
    switch (q) {
      case query::measures:
        for (int kind : {1, 11, 15}) sol_get_dbl_quality(env, p, &v, kind, nullptr);
        break;
      case query::estimate: lpq_basis_condition_estimate(env, p, &v); break;
      case query::exact: lpq_basis_condition_exact(env, p, &v); break;
      case query::ranging:
        sa_rhs_ranges(env, p, 0, m - 1, a.data(), b.data());
        sa_obj_ranges(env, p, 0, n - 1, a.data(), b.data());
        sa_bound_ranges(env, p, 0, n - 1, a.data(), b.data(), c.data(), d.data());
        solves = m;
        for (int j = 0; j < n; ++j) solves += p->soln->cstat[j] != 1;
        break;
    }
    const auto w1 = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(w1 - w0).count();
    total += seconds;
    state.SetIterationTime(seconds);
    benchmark::DoNotOptimize(v);
  }
  state.counters["rows"] = m;
  if (q == query::ranging && solves > 0)
    state.counters["us_per_solve"] = 1e6 * total / (static_cast<double>(state.iterations()) * solves);
  prob_free(env, &p);
  env_close(&env);
}

const bool registered = [] {
  const struct {
    const char *label;
    query q;
  } queries[] = {{"measures", query::measures}, {"kappa_estimate", query::estimate}, {"kappa_exact", query::exact},
                 {"ranging", query::ranging}};
  for (const auto &qu : queries) {
    for (const std::string &name : netlib_names())
      benchmark::RegisterBenchmark((std::string(qu.label) + "/" + name).c_str(), run, name, 0, qu.q)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    for (int rows : {1000, 10000, 100000})
      benchmark::RegisterBenchmark((std::string(qu.label) + "/generated_" + std::to_string(rows)).c_str(), run,
                                   std::string("generated"), rows, qu.q)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
