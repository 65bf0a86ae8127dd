// The dual and the primal simplex end to end on the public Netlib models: optimal at the published
// objective, primal and dual feasible as recomputed here from the model read from its file, from
// the default start, a slack basis given by the caller, and a basis file written half way; an
// optimal basis read back takes no iteration; two runs give the same iterations, objective bits
// and ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/queries/queries.h"
#include "io/bas/bas.h"
#include "io/readfront/readfront.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"
#include "core/envlife/limits.h"
#include "core/problem/additions.h"
#include "support/capture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The models of the run: all of them, or the smallest ten under the sanitizers.
std::vector<std::string> models() {
  std::vector<std::string> all = netlib_models();
  if (!kSanitized) return all;
  const std::vector<std::string> small = {"afiro", "sc50a", "sc50b", "adlittle", "blend",
                                          "kb2",   "sc105", "recipe", "share2b", "scagr7"};
  std::vector<std::string> out;
  for (const std::string &m : small)
    if (std::find(all.begin(), all.end(), m) != all.end()) out.push_back(m);
  return out;
}

struct result {
  int status = -1;
  double obj = 0;
  int64_t iterations = -1;
  double primal = 1e300, dual = 1e300;
  double ticks = 0;
};

struct NetlibDual : lpfix {
  int method = 2;  // the simplex method of the runs: 2 dual, 1 primal
  void SetUp() override {
    lpfix::SetUp();
    env->gen->LPMethod = method;
    env->gen->Threads = 1;
  }
  // Largest primal and dual infeasibility of x, pi, dj on the model as read from its file (the
  // solved problem may be scaled or carry appended logicals).
  void measure(lpproblem *solved, const lpproblem *orig, result *r) {
    const lpdata *d = orig->lp;
    const int n = d->cols, m = d->rows;
    std::vector<double> x(n), pi(m), slack(m), dj(n);
    int stat = 0;
    double obj = 0;
    ASSERT_EQ(sol_get_solution(env, solved, &stat, &obj, x.data(), pi.data(), slack.data(), dj.data()), 0);
    r->status = stat;
    r->obj = obj;
    const double sense = d->objsen;
    std::vector<double> ax(m, 0.0), atpi(n, 0.0);
    for (int j = 0; j < n; ++j)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
        ax[d->matind[k]] += d->matval[k] * x[j];
        atpi[j] += d->matval[k] * pi[d->matind[k]];
      }
    double pinf = 0, dinf = 0;
    auto bounded = [](double v, double lo, double up) { return std::max({0.0, lo - v, v - up}); };
    // a value within the feasibility tolerance of a bound counts as at that bound
    for (int j = 0; j < n; ++j) {
      pinf = std::max(pinf, bounded(x[j], d->lb[j], d->ub[j]));
      const double red = sense * dj[j];
      dinf = std::max(dinf, std::fabs(dj[j] - (d->obj[j] - atpi[j])));
      if (x[j] > d->lb[j] + 1e-6 * (1 + std::fabs(d->lb[j]))) dinf = std::max(dinf, red);
      if (x[j] < d->ub[j] - 1e-6 * (1 + std::fabs(d->ub[j]))) dinf = std::max(dinf, -red);
    }
    for (int i = 0; i < m; ++i) {
      double lo = -1e300, up = 1e300;
      const double b = d->rhs[i];
      switch (d->sense[i]) {
        case 'L': up = b; break;
        case 'G': lo = b; break;
        case 'E': lo = up = b; break;
        default: {
          const double rg = d->range != nullptr ? d->range[i] : 0.0;
          lo = rg >= 0 ? b : b + rg;
          up = rg >= 0 ? b + rg : b;
        }
      }
      pinf = std::max(pinf, bounded(ax[i], lo, up));
      const double y = sense * pi[i];
      if (ax[i] > lo + 1e-6 * (1 + std::fabs(lo))) dinf = std::max(dinf, y);
      if (ax[i] < up - 1e-6 * (1 + std::fabs(up))) dinf = std::max(dinf, -y);
    }
    r->primal = pinf;
    r->dual = dinf;
  }
  result solve(lpproblem *p, const lpproblem *orig) {
    result r;
    const double t0 = static_cast<double>(tick_count(tick_env_counter(env)));
    const int st = splx_optimize(env, p, method, nullptr);
    r.ticks = static_cast<double>(tick_count(tick_env_counter(env))) - t0;
    EXPECT_EQ(st, 0);
    if (st != 0 || p->soln == nullptr) return r;
    r.iterations = p->soln->counters[SOLN_ITCOUNT];
    if (p->solstat == ZRV_STATUS_OPTIMAL) measure(p, orig, &r);
    else r.status = p->solstat;
    return r;
  }
  void expect_optimal(const result &r, double want, const std::string &what) {
    EXPECT_EQ(r.status, ZRV_STATUS_OPTIMAL) << what;
    EXPECT_LE(std::fabs(r.obj - want) / std::max(1.0, std::fabs(want)), 1e-7) << what << " " << r.obj;
    EXPECT_LE(r.primal, 1e-6) << what;
    EXPECT_LE(r.dual, 1e-6) << what;
  }
};

// The runs of the method tests: the simplex method, and presolve on (default) or off.
struct methodcase {
  int method;
  int presolve;
  const char *label;
};

void PrintTo(const methodcase &c, std::ostream *os) { *os << c.label; }

struct NetlibMethod : NetlibDual, ::testing::WithParamInterface<methodcase> {
  void SetUp() override {
    NetlibDual::SetUp();
    method = GetParam().method;
    env->gen->LPMethod = method;
    env->gen->Preprocessing_Presolve = GetParam().presolve;
  }
};

INSTANTIATE_TEST_SUITE_P(Methods, NetlibMethod,
                         ::testing::Values(methodcase{2, 1, "dual"}, methodcase{1, 1, "primal"},
                                           methodcase{1, 0, "primal_without_presolve"}),
                         [](const ::testing::TestParamInfo<methodcase> &info) { return info.param.label; });

TEST_P(NetlibMethod, EveryModelFromEveryStart) {
  const std::map<std::string, double> ref = netlib_objectives();
  ASSERT_FALSE(ref.empty());
  const std::string dir = ::testing::TempDir();
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    const double want = ref.at(name);
    lpproblem *orig = netlib(name);
    ASSERT_NE(orig, nullptr);
    // default start; both runs see the same problems in the environment (presolve adds one)
    lpproblem *p = netlib(name);
    lpproblem *again = netlib(name);
    const result first = solve(p, orig);
    expect_optimal(first, want, "default start");
    // determinism: the same run again gives the same iterations, objective bits and ticks
    const result second = solve(again, orig);
    EXPECT_EQ(second.iterations, first.iterations);
    EXPECT_EQ(second.obj, first.obj);
    EXPECT_EQ(second.ticks, first.ticks);
    // the optimal basis written and read back takes no iteration
    // each method's runs have files of their own: the instances may run at the same time
    const std::string optbas = dir + "/" + name + "_" + GetParam().label + "_opt.bas";
    ASSERT_EQ(bas_write(env, p, optbas.c_str()), 0);
    lpproblem *warm = netlib(name);
    ASSERT_EQ(fileio_readcopybase(env, warm, optbas.c_str()), 0);
    env->gen->Advance = 1;
    const result fromopt = solve(warm, orig);
    expect_optimal(fromopt, want, "optimal basis");
    EXPECT_EQ(fromopt.iterations, 0);
    // a slack basis given by the caller
    lpproblem *slack = netlib(name);
    const lpdata *d = slack->lp;
    std::vector<int> cst(static_cast<size_t>(d->cols)), rst(static_cast<size_t>(d->rows), 1);
    for (int j = 0; j < d->cols; ++j) cst[j] = d->lb[j] > -1e20 ? 0 : d->ub[j] < 1e20 ? 2 : 3;
    ASSERT_EQ(lpq_copy_basis(env, slack, cst.data(), rst.data()), 0);
    expect_optimal(solve(slack, orig), want, "slack basis");
    // stopped at half its iterations, the basis written, a fresh copy restarted from the file
    if (first.iterations >= 2) {
      lpproblem *half = netlib(name);
      env->gen->Advance = 0;
      env->gen->Simplex_Limits_Iterations = first.iterations / 2;
      const result stopped = solve(half, orig);
      env->gen->Simplex_Limits_Iterations = 9223372036800000000LL;
      EXPECT_EQ(stopped.status, ZRV_STATUS_ITERATION_LIMIT);
      const std::string halfbas = dir + "/" + name + "_" + GetParam().label + "_half.bas";
      ASSERT_EQ(bas_write(env, half, halfbas.c_str()), 0);
      lpproblem *resumed = netlib(name);
      ASSERT_EQ(fileio_readcopybase(env, resumed, halfbas.c_str()), 0);
      env->gen->Advance = 1;
      expect_optimal(solve(resumed, orig), want, "half-way basis file");
    }
    env->gen->Advance = 1;
    for (lpproblem *&q : probs) prob_free(env, &q);
    probs.clear();
  }
}

// From the default start: without presolve, and with the primal phase after the perturbation
// switched off (hidden parameter 1096 at -1), every model still ends at its objective.
TEST_F(NetlibDual, EveryModelWithoutPresolveAndWithoutThePrimalPhase) {
  const std::map<std::string, double> ref = netlib_objectives();
  struct setting {
    int presolve, primalphase;
  } settings[] = {{0, 0}, {1, -1}};
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    lpproblem *orig = netlib(name);
    ASSERT_NE(orig, nullptr);
    for (const setting &s : settings) {
      env->gen->Preprocessing_Presolve = s.presolve;
      env->gen->h1096 = s.primalphase;
      lpproblem *p = netlib(name);
      expect_optimal(solve(p, orig), ref.at(name),
                     "presolve " + std::to_string(s.presolve) + " hidden 1096 " + std::to_string(s.primalphase));
    }
    env->gen->Preprocessing_Presolve = 1;
    env->gen->h1096 = 0;
    for (lpproblem *&q : probs) prob_free(env, &q);
    probs.clear();
  }
}

// The proof value of a Farkas certificate, recomputed from the model as read from its file.
double recomputed_proof(const lpproblem *orig, const std::vector<double> &y) {
  const lpdata *d = orig->lp;
  double proof = 0;
  for (int i = 0; i < d->rows; ++i) proof += y[i] * d->rhs[i];
  for (int j = 0; j < d->cols; ++j) {
    double s = 0;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) s += y[d->matind[k]] * d->matval[k];
    if (std::fabs(s) <= 1e-13) continue;
    const double bound = s > 0 ? d->ub[j] : d->lb[j];
    if (std::fabs(bound) < 1e20) proof -= bound * s;
  }
  return proof;
}

// Each model with the row c x <= z* - 1 (>= z* + 1 when maximizing) added is infeasible, and the
// certificate proves it.
TEST_F(NetlibDual, CutOffModelsAreInfeasibleWithACertificate) {
  const std::map<std::string, double> ref = netlib_objectives();
  for (const std::string &name : models()) {
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    const lpdata *d = p->lp;
    const double z = ref.at(name) - d->objoffset;  // the linear part of the optimum
    std::vector<int32_t> ind;
    std::vector<double> val;
    for (int32_t j = 0; j < d->cols; ++j)
      if (d->obj[j] != 0) {
        ind.push_back(j);
        val.push_back(d->obj[j]);
      }
    const int64_t beg[1] = {0};
    const char sense = d->objsen > 0 ? 'L' : 'G';
    const double rhs = d->objsen > 0 ? z - 1 : z + 1;
    ASSERT_EQ(prob_addrows(env, p, 0, 1, static_cast<int64_t>(ind.size()), &rhs, &sense, beg, ind.data(), val.data(),
                           nullptr, nullptr),
              0);
    ASSERT_EQ(prob_refresh(env, p), 0);
    // the same model unscaled for the recomputation
    lpproblem *orig = netlib(name);
    ASSERT_EQ(prob_addrows(env, orig, 0, 1, static_cast<int64_t>(ind.size()), &rhs, &sense, beg, ind.data(),
                           val.data(), nullptr, nullptr),
              0);
    ASSERT_EQ(prob_refresh(env, orig), 0);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    EXPECT_EQ(p->solstat, ZRV_STATUS_INFEASIBLE);
    std::vector<double> y(static_cast<size_t>(p->lp->rows));
    double proof = 0;
    const int fs = dual_farkas(env, p, y.data(), &proof);
    EXPECT_EQ(fs, 0);
    if (fs == 0) {
      const double again = recomputed_proof(orig, y);
      EXPECT_GT(again, 0.0);
      EXPECT_NEAR(again, proof, 1e-6 * (1 + std::fabs(proof)));
    }
    for (lpproblem *&q : probs) prob_free(env, &q);
    probs.clear();
  }
}

TEST_F(NetlibDual, SmallInfeasibleAndUnboundedModels) {
  // x + y >= 5 and x + y <= 3
  lpproblem *inf = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {}, {}, {5, 3});
  ASSERT_EQ(dual_simplex_entry(env, inf, nullptr), 0);
  EXPECT_EQ(inf->solstat, ZRV_STATUS_INFEASIBLE);
  std::vector<double> y(2);
  double proof = 0;
  ASSERT_EQ(dual_farkas(env, inf, y.data(), &proof), 0);
  EXPECT_GT(recomputed_proof(inf, y), 0.0);
  double z2[2];
  EXPECT_EQ(dual_getray(env, inf, z2), ZRVERR_NOT_UNBOUNDED);
  // max x subject to x - y <= 1
  lpproblem *unb = model({{{0, 1}}, {{0, -1}}}, "L", {1, 0}, {}, {}, {1});
  unb->lp->objsen = -1;
  ASSERT_EQ(dual_simplex_entry(env, unb, nullptr), 0);
  EXPECT_EQ(unb->solstat, ZRV_STATUS_UNBOUNDED);
  double z[2];
  ASSERT_EQ(dual_getray(env, unb, z), 0);
  // the ray improves the objective and keeps the row sense and the bounds
  EXPECT_GT(z[0] * 1.0 + z[1] * 0.0, 0.0);
  EXPECT_LE(z[0] - z[1], 1e-12);
  EXPECT_GE(z[0], -1e-12);
  EXPECT_GE(z[1], -1e-12);
  EXPECT_EQ(dual_farkas(env, unb, y.data(), &proof), ZRVERR_NOT_DUAL_UNBOUNDED);
}

// Presolve calls the same callback (place 7) and would stop there; this one stops the dual only.
int stop_at_once(ZRVCENVptr, void *, int where, void *) { return where == ZRV_CALLBACK_DUAL ? 1 : 0; }

TEST_F(NetlibDual, CallbackAndObjectiveLimitStops) {
  const std::map<std::string, double> ref = netlib_objectives();
  // an LP callback that answers non-zero stops the run at the next turn
  env->gen->lpcallback = {reinterpret_cast<void *>(stop_at_once), nullptr};
  lpproblem *p = netlib("sc50a");
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_USER_ABORT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
  env->gen->lpcallback = {nullptr, nullptr};
  // the dual objective passing the upper limit in phase 2 (minimizing)
  env->gen->Simplex_Limits_UpperObj = ref.at("sc50a") - 1;
  lpproblem *q = netlib("sc50a");
  ASSERT_EQ(dual_simplex_entry(env, q, nullptr), 0);
  EXPECT_EQ(q->solstat, ZRV_STATUS_OBJECTIVE_LIMIT);
  EXPECT_EQ(q->soln->dfeas, 1);
  EXPECT_EQ(q->soln->pfeas, 0);
}

// Degenerate models with the perturbation started at once, or after 10 stalled iterations; the
// ten smallest models under every pricing choice of the method.
TEST_P(NetlibMethod, PerturbationAndPricingChoices) {
  if (GetParam().presolve == 0) GTEST_SKIP() << "the method's runs with presolve show it";
  const std::map<std::string, double> ref = netlib_objectives();
  const std::vector<std::string> all = netlib_models();
  struct setting {
    int indicator, limit;
  } settings[] = {{1, 0}, {0, 10}};
  std::vector<std::string> degenerate = {"degen2", "degen3", "pilot4", "pilot87", "greenbea"};
  if (kSanitized) degenerate = {"degen2", "pilot4"};
  env->gen->Simplex_Display = 1;
  for (const setting &s : settings) {
    env->gen->Simplex_Perturbation_Indicator = s.indicator;
    env->gen->Simplex_Limits_Perturbation = s.limit;
    int perturbed = 0;
    for (const std::string &name : degenerate) {
      if (std::find(all.begin(), all.end(), name) == all.end()) continue;
      SCOPED_TRACE(name + " indicator " + std::to_string(s.indicator));
      chancapture results(env, CHAN_RESULTS);
      lpproblem *orig = netlib(name), *p = netlib(name);
      expect_optimal(solve(p, orig), ref.at(name), "perturbed");
      const bool started = results.text().find("Perturbation started.\n") != std::string::npos;
      // perturbed from the start it is always removed; after stalls only where the run stalled
      if (s.indicator == 1) EXPECT_TRUE(started);
      if (started) EXPECT_NE(results.text().find("Removing perturbation.\n"), std::string::npos);
      perturbed += started ? 1 : 0;
    }
    EXPECT_GT(perturbed, 0);
  }
  env->gen->Simplex_Display = 0;
  env->gen->Simplex_Perturbation_Indicator = 0;
  env->gen->Simplex_Limits_Perturbation = 0;
  const std::vector<std::string> small = {"afiro", "sc50a", "sc50b", "adlittle", "blend",
                                          "kb2",   "sc105", "recipe", "share2b", "scagr7"};
  const int first = method == 1 ? -1 : 0, last = method == 1 ? 4 : 5;
  for (int dg = first; dg <= last; ++dg) {
    if (method == 1)
      env->gen->Simplex_PGradient = dg;
    else
      env->gen->Simplex_DGradient = dg;
    for (const std::string &name : small) {
      SCOPED_TRACE(name + " pricing " + std::to_string(dg));
      lpproblem *orig = netlib(name), *p = netlib(name);
      expect_optimal(solve(p, orig), ref.at(name), "pricing");
    }
  }
}

// Display level and thread count change neither iterations, objective bits nor ticks; a tick limit
// stops two runs at the same iteration.
TEST_P(NetlibMethod, DeterministicAcrossDisplayThreadsAndTickLimits) {
  // sc50a, sc50b and sc105 spend more than half their ticks around the iterations (presolve, the
  // finish), so a limit at half the ticks would not stop them inside the loop
  const std::string name = kSanitized ? "scagr7" : "ship04s";
  lpproblem *orig = netlib(name);
  ASSERT_NE(orig, nullptr);
  result base;
  bool first = true;
  struct setting {
    int display, threads;
  } settings[] = {{0, 1}, {1, 1}, {2, 1}, {0, 16}, {1, 16}};
  // The problems exist before the runs, so that every run sees the same environment.
  std::vector<lpproblem *> runs;
  for (size_t k = 0; k < sizeof settings / sizeof settings[0]; ++k) runs.push_back(netlib(name));
  size_t run = 0;
  for (const setting &s : settings) {
    env->gen->Simplex_Display = s.display;
    env->gen->Threads = s.threads;
    chancapture quiet(env, CHAN_RESULTS);
    lpproblem *p = runs[run++];
    const result r = solve(p, orig);
    if (first) {
      base = r;
      first = false;
      continue;
    }
    EXPECT_EQ(r.iterations, base.iterations) << s.display << " " << s.threads;
    EXPECT_EQ(r.obj, base.obj) << s.display << " " << s.threads;
    EXPECT_EQ(r.ticks, base.ticks) << s.display << " " << s.threads;
  }
  env->gen->Simplex_Display = 0;
  env->gen->Threads = 1;
  // a limit at half the simplex run's ticks, counted from the start of each run (without presolve,
  // whose work around a small model's iterations could take the half)
  env->gen->Preprocessing_Presolve = 0;
  lpproblem *whole = netlib(name);
  base = solve(whole, orig);
  int64_t stopped[2];
  for (int k = 0; k < 2; ++k) {
    lpproblem *p = netlib(name);
    env->gen->DetTimeLimit = tick_count_to_ticks(static_cast<uint64_t>(base.ticks / 2));
    ASSERT_EQ(env_limits_push(env), 0);
    const int st = splx_optimize(env, p, method, nullptr);
    env_limits_pop(env);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(p->solstat, ZRV_STATUS_DETTIME_LIMIT);
    stopped[k] = p->soln->counters[SOLN_ITCOUNT];
  }
  EXPECT_EQ(stopped[0], stopped[1]);
  EXPECT_GT(stopped[0], 0);
  EXPECT_LT(stopped[0], base.iterations);
}

// At every optimum, scaled and unscaled: entry (p, i) of inv(B) four ways to 1e-9 relative.
TEST_F(NetlibDual, BasisQueriesAtTheOptima) {
  for (int scale : {0, -1}) {
    env->gen->Read_Scale = scale;
    for (const std::string &name : models()) {
      SCOPED_TRACE(name + " scale " + std::to_string(scale));
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
      ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
      const int32_t m = p->lp->rows;
      std::vector<double> col(m), row(m), x(m), y(m);
      const int32_t step = std::max(1, m / 4);
      for (int32_t i = 0; i < m; i += step) {
        ASSERT_EQ(dual_binvcol(env, p, i, col.data()), 0);
        std::fill(x.begin(), x.end(), 0.0);
        x[i] = 1;
        ASSERT_EQ(dual_ftran(env, p, x.data()), 0);
        for (int32_t q = 0; q < m; q += step) {
          ASSERT_EQ(dual_binvrow(env, p, q, row.data()), 0);
          std::fill(y.begin(), y.end(), 0.0);
          y[q] = 1;
          ASSERT_EQ(dual_btran(env, p, y.data()), 0);
          const double scale_of = std::max(1.0, std::fabs(col[q]));
          EXPECT_LE(std::fabs(x[q] - col[q]) / scale_of, 1e-9) << i << " " << q;
          EXPECT_LE(std::fabs(row[i] - col[q]) / scale_of, 1e-9) << i << " " << q;
          EXPECT_LE(std::fabs(y[i] - col[q]) / scale_of, 1e-9) << i << " " << q;
        }
      }
      for (lpproblem *&q : probs) prob_free(env, &q);
      probs.clear();
    }
  }
  env->gen->Read_Scale = 0;
}

}  // namespace
