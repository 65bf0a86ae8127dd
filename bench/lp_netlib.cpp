// The dual and the primal simplex on every public Netlib model (LPMethod 2 and 1, Threads 1), and
// the default optimizer through the public API alone (ZRVreadcopyprob, ZRVlpopt with every setting
// at its default), solve time only; in the same run the dual, the primal and the default solve
// (presolve and the method of its own choice) of Debian's coinor-clp when it is installed (a
// measuring stick only, never linked into the library). Each model prints its iterations, seconds
// and our ticks; the totals of each method, with the shifted geometric means of the default solves
// (shift 10 ms), print at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_models.h"
#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"
#include "support/support.h"
#include "zorva.h"

#ifdef ZRV_HAVE_CLP
#include <ClpSimplex.hpp>
#endif

namespace {

std::string data_path(const std::string &rel) { return std::string(ZRV_TEST_DATA_DIR) + "/" + rel; }

// Reference optimal objective of a Netlib model (NaN if missing).
double netlib_reference(const std::string &name) {
  static const std::map<std::string, double> refs = zrv_netlib_objectives();
  const auto it = refs.find(name);
  return it == refs.end() ? NAN : it->second;
}

constexpr double kShift = 0.010;  // seconds, for the shifted geometric means

struct totals {
  const char *method;
  double ours = 0, peer = 0, ticks = 0, ourlog = 0, peerlog = 0;
  long long ourits = 0, peerits = 0;
  int models = 0, peermodels = 0;
  explicit totals(const char *m) : method(m) {}
  ~totals() {
    if (models == 0) return;
    std::printf("\nTotal %s over %d models: ours %.3f s (%lld iterations, %.0f ticks)", method, models, ours, ourits,
                ticks);
    if (peermodels > 0)
      std::printf(", peer %s %.3f s (%lld iterations) on %d models, ratio %.2f", method, peer, peerits, peermodels,
                  peer > 0 ? ours / peer : 0.0);
    std::printf("\n");
    if (peermodels > 0)
      std::printf("Shifted geometric mean %s: ours %.2f ms, peer %.2f ms, ratio %.2f\n", method,
                  1e3 * (std::exp(ourlog / models) - kShift), 1e3 * (std::exp(peerlog / peermodels) - kShift),
                  (std::exp(ourlog / models) - kShift) / (std::exp(peerlog / peermodels) - kShift));
  }
};
totals dualsums("dual"), primalsums("primal"), defaultsums("default");

totals &sums_of(int method) { return method == 1 ? primalsums : method == 0 ? defaultsums : dualsums; }

void add_ours(int method, double seconds, double ticks, long long its) {
  totals &sums = sums_of(method);
  sums.ours += seconds;
  sums.ourlog += std::log(seconds + kShift);
  sums.ticks += ticks;
  sums.ourits += its;
  ++sums.models;
}

// The default optimizer through the public API only; the objective is checked against the
// reference value.
void ours_default(benchmark::State &state, const std::string &name) {
  int status = 0;
  ZRVENVptr env = ZRVopenZORVA(&status);
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  double seconds = 0, ticks = 0;
  long long its = 0;
  for (auto _ : state) {
    ZRVLPptr lp = ZRVcreateprob(env, &status, name.c_str());
    if (lp == nullptr || ZRVreadcopyprob(env, lp, data_path("netlib/" + name + ".mps.gz").c_str(), nullptr) != 0) {
      state.SkipWithError("cannot read the model");
      ZRVfreeprob(env, &lp);
      break;
    }
    double t0 = 0, t1 = 0;
    ZRVgetdettime(env, &t0);
    const auto w0 = std::chrono::steady_clock::now();
    const int st = ZRVlpopt(env, lp);
    const auto w1 = std::chrono::steady_clock::now();
    ZRVgetdettime(env, &t1);
    seconds = std::chrono::duration<double>(w1 - w0).count();
    ticks = t1 - t0;
    its = ZRVgetitcnt(env, lp);
    state.SetIterationTime(seconds);
    double obj = 0;
    const double ref = netlib_reference(name);
    if (st != 0 || ZRVgetstat(env, lp) != 1 || ZRVgetobjval(env, lp, &obj) != 0 ||
        !(std::fabs(obj - ref) <= 1e-7 * std::max(1.0, std::fabs(ref))))
      state.SkipWithError("not solved to the reference objective");
    ZRVfreeprob(env, &lp);
  }
  state.counters["iterations"] = static_cast<double>(its);
  state.counters["ticks"] = ticks;
  add_ours(0, seconds, ticks, its);
  ZRVcloseZORVA(&env);
}

void ours(benchmark::State &state, const std::string &name, int method) {
  int status = 0;
  localenv *env = env_open_top(&status);
  if (env == nullptr) {
    state.SkipWithError("no environment");
    return;
  }
  env->gen->LPMethod = method;
  env->gen->Threads = 1;
  double seconds = 0, ticks = 0;
  long long its = 0;
  for (auto _ : state) {
    lpproblem *p = prob_create_empty(env, &status, name.c_str());
    if (p == nullptr || fileio_readcopyprob(env, p, data_path("netlib/" + name + ".mps.gz").c_str(), nullptr) != 0) {
      state.SkipWithError("cannot read the model");
      prob_free(env, &p);
      break;
    }
    prob_refresh(env, p);
    const uint64_t t0 = tick_count(tick_env_counter(env));
    const auto w0 = std::chrono::steady_clock::now();
    const int st = splx_optimize(env, p, method, nullptr);
    const auto w1 = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(w1 - w0).count();
    ticks = static_cast<double>(tick_count(tick_env_counter(env)) - t0);
    its = p->soln != nullptr ? p->soln->counters[SOLN_ITCOUNT] : -1;
    state.SetIterationTime(seconds);
    if (st != 0 || p->solstat != 1) state.SkipWithError("not solved to optimality");
    prob_free(env, &p);
  }
  state.counters["iterations"] = static_cast<double>(its);
  state.counters["ticks"] = ticks;
  add_ours(method, seconds, ticks, its);
  env_close(&env);
}

#ifdef ZRV_HAVE_CLP
void peer(benchmark::State &state, const std::string &name, int method) {
  double seconds = 0;
  long long its = 0;
  for (auto _ : state) {
    ClpSimplex model;
    model.setLogLevel(0);
    if (model.readMps(data_path("netlib/" + name + ".mps.gz").c_str(), true, false) != 0) {
      state.SkipWithError("peer cannot read the model");
      break;
    }
    const auto w0 = std::chrono::steady_clock::now();
    if (method == 1)
      model.primal();
    else if (method == 0)
      model.initialSolve();  // what its stand-alone program's -solve does
    else
      model.dual();
    const auto w1 = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(w1 - w0).count();
    its = model.numberIterations();
    state.SetIterationTime(seconds);
    if (model.status() != 0) state.SkipWithError("peer: not optimal");
  }
  state.counters["iterations"] = static_cast<double>(its);
  totals &sums = sums_of(method);
  sums.peer += seconds;
  sums.peerlog += std::log(seconds + kShift);
  sums.peerits += its;
  ++sums.peermodels;
}
#endif

const bool registered = [] {
  const struct {
    int method;
    const char *label;
  } methods[] = {{2, "dual"}, {1, "primal"}, {0, "default"}};
  for (const auto &m : methods)
    for (const std::string &name : netlib_names()) {
      if (m.method == 0)
        benchmark::RegisterBenchmark((std::string(m.label) + "/" + name).c_str(), ours_default, name)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      else
        benchmark::RegisterBenchmark((std::string(m.label) + "/" + name).c_str(), ours, name, m.method)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
#ifdef ZRV_HAVE_CLP
      benchmark::RegisterBenchmark((std::string("peer_") + m.label + "/" + name).c_str(), peer, name, m.method)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
#endif
    }
  return true;
}();

}  // namespace
