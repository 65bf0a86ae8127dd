// Postsolve on the public Netlib models: presolve, the dual simplex on the presolved problem, the
// basis uncrush, and the clean-up dual simplex on the original problem from the uncrushed start.
// Per model: presolved and clean-up iterations, postsolve time and ticks; the totals print the
// clean-up share of the presolved solves' iterations. A second pass counts the models the restore
// of memory emphasis settles without a clean-up run. A third pass times presolve alone and the
// whole solve (presolve, presolved solve, postsolve) under default settings: the totals print the
// presolve share of the folder's solve time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_models.h"
#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"

namespace {

std::string data_path(const std::string &rel) { return std::string(ZRV_TEST_DATA_DIR) + "/" + rel; }

struct totals {
  long long presolved = 0, cleanup = 0;
  int models = 0, restored = 0, restoretried = 0, timed = 0;
  double presolvesec = 0, solvesec = 0;
  ~totals() {
    if (timed > 0)
      std::printf("\nPresolve over %d models: %.3f s of %.3f s solve time (%.2f%%)\n", timed, presolvesec, solvesec,
                  solvesec > 0 ? 100.0 * presolvesec / solvesec : 0.0);
    if (models == 0) return;
    std::printf("\nPostsolve over %d models: presolved solves %lld iterations, clean-up %lld iterations (%.2f%%)",
                models, presolved, cleanup, presolved > 0 ? 100.0 * static_cast<double>(cleanup) / presolved : 0.0);
    if (restoretried > 0) std::printf("; restore settled %d of %d models", restored, restoretried);
    std::printf("\n");
  }
};
totals sums;

localenv *open_env() {
  int status = 0;
  localenv *env = env_open_top(&status);
  if (env == nullptr) return nullptr;
  env->gen->LPMethod = 2;
  env->gen->Threads = 1;
  param_set_int(env, PARAM_h1043, 0);
  return env;
}

lpproblem *read_model(localenv *env, const std::string &name) {
  int status = 0;
  lpproblem *p = prob_create_empty(env, &status, name.c_str());
  if (p == nullptr || fileio_readcopyprob(env, p, data_path("netlib/" + name + ".mps.gz").c_str(), nullptr) != 0 ||
      prob_refresh(env, p) != 0) {
    prob_free(env, &p);
    return nullptr;
  }
  return p;
}

void cleanup_run(benchmark::State &state, const std::string &name, bool memory) {
  localenv *env = open_env();
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  if (memory) param_set_int(env, PARAM_Emphasis_Memory, 1);
  long long redits = 0, cleanits = 0;
  double seconds = 0, ticks = 0;
  bool restored = false, counted = false;
  for (auto _ : state) {
    lpproblem *p = read_model(env, name);
    if (p == nullptr) {
      state.SkipWithError("cannot read the model");
      break;
    }
    if (presolve_lp_driver(env, p, 2) != 0 || presolve_reduced_problem(p) == nullptr ||
        p->presolve->dualform == 1) {
      state.SkipWithError("nothing to postsolve");
      prob_free(env, &p);
      break;
    }
    lpproblem *red = presolve_reduced_problem(p);
    param_set_int(env, PARAM_Preprocessing_Presolve, 0);
    int st = prob_refresh(env, red);
    if (st == 0) st = dual_simplex_entry(env, red, nullptr);
    if (st != 0 || red->solstat != 1) {
      state.SkipWithError("presolved problem not solved");
      param_set_int(env, PARAM_Preprocessing_Presolve, 1);
      prob_free(env, &p);
      break;
    }
    redits = red->soln->counters[SOLN_ITCOUNT];
    const uint64_t t0 = tick_count(tick_env_counter(env));
    const auto w0 = std::chrono::steady_clock::now();
    restored = memory && postsolve_restore_solution(env, p, 2) == 0;
    if (!restored) st = postsolve_uncrush_basis(env, p, 0);
    const auto w1 = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(w1 - w0).count();
    ticks = static_cast<double>(tick_count(tick_env_counter(env)) - t0);
    cleanits = 0;
    if (!restored && st == 0) {
      presolve_free(env, p);
      param_set_int(env, PARAM_Advance, 1);
      st = dual_simplex_entry(env, p, nullptr);
      cleanits = p->soln != nullptr ? p->soln->counters[SOLN_ITCOUNT] : -1;
      if (st != 0 || p->solstat != 1) state.SkipWithError("clean-up not optimal");
    }
    param_set_int(env, PARAM_Preprocessing_Presolve, 1);
    counted = true;
    state.SetIterationTime(seconds);
    prob_free(env, &p);
  }
  state.counters["presolved_its"] = static_cast<double>(redits);
  state.counters["cleanup_its"] = static_cast<double>(cleanits);
  state.counters["postsolve_ticks"] = ticks;
  if (!counted) {
    env_close(&env);
    return;
  }
  if (memory) {
    sums.restoretried++;
    if (restored) sums.restored++;
  } else {
    sums.models++;
    sums.presolved += redits;
    sums.cleanup += cleanits > 0 ? cleanits : 0;
  }
  env_close(&env);
}

// Presolve alone, then the whole default solve of a fresh copy.
void share_run(benchmark::State &state, const std::string &name) {
  localenv *env = open_env();
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  double pre = 0, whole = 0;
  for (auto _ : state) {
    lpproblem *p = read_model(env, name), *q = read_model(env, name);
    if (p == nullptr || q == nullptr) {
      state.SkipWithError("cannot read the model");
      prob_free(env, &p);
      prob_free(env, &q);
      break;
    }
    const auto w0 = std::chrono::steady_clock::now();
    const int st = presolve_lp_driver(env, p, 2);
    const auto w1 = std::chrono::steady_clock::now();
    const int st2 = dual_simplex_entry(env, q, nullptr);
    const auto w2 = std::chrono::steady_clock::now();
    pre = std::chrono::duration<double>(w1 - w0).count();
    whole = std::chrono::duration<double>(w2 - w1).count();
    if (st != 0 || st2 != 0 || q->solstat != 1) state.SkipWithError("not solved");
    state.SetIterationTime(whole);
    prob_free(env, &p);
    prob_free(env, &q);
  }
  state.counters["presolve_ms"] = 1e3 * pre;
  state.counters["solve_ms"] = 1e3 * whole;
  sums.timed++;
  sums.presolvesec += pre;
  sums.solvesec += whole;
  env_close(&env);
}

}  // namespace

int main(int argc, char **argv) {
  for (const std::string &name : netlib_names()) {
    benchmark::RegisterBenchmark(("postsolve/" + name).c_str(), cleanup_run, name, false)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("restore/" + name).c_str(), cleanup_run, name, true)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const std::string &name : netlib_names())
    benchmark::RegisterBenchmark(("share/" + name).c_str(), share_run, name)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
