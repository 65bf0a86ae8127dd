// The primal simplex driver's decisions around its passes, with the passes replaced by small fakes
// where the decision is the point: the dual finish, the unscaled restart, dropped columns, limits,
// the pricing check and the settings put back; then small models solved by the primal simplex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"
#include "support/capture.h"

namespace {

// What the fake passes do, and what they saw.
struct fakeplan {
  int calls = 0;
  int scaledcalls = 0;
  int32_t dropcolumn = -1;     // marked as set aside before every optimal answer
  bool solveunscaled = false;  // a run on the unscaled problem is solved by the library's pass
  bool failunscaled = false;   // a run on the unscaled problem finds its basis singular
};
fakeplan plan;

void declare(lpproblem *p, int32_t status) {
  p->solstat = status;
  p->soln->status = status;
  p->soln->pfeas = p->soln->dfeas = 1;
}

// One iteration, then the current basis is declared optimal; a slack basis gets its duals (0).
int optimal_pass(localenv *env, lpproblem *p) {
  ++plan.calls;
  const bool scaled = lpq_prob_is_scaled(p);
  if (scaled) ++plan.scaledcalls;
  if (!scaled && plan.failunscaled) return ZRVERR_SINGULAR_BASIS;
  if (!scaled && plan.solveunscaled) return primal_pass_retry(env, p);
  ++p->soln->counters[SOLN_ITCOUNT];
  if (plan.dropcolumn >= 0 && p->soln->cstat[plan.dropcolumn] != 1) p->splx->marks[plan.dropcolumn] = 32;
  bool slack = true;
  for (int32_t i = 0; i < p->lp->rows; ++i) slack = slack && p->soln->head[i] >= p->lp->colswithranges;
  if (slack)
    for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->pi[i] = 0.0;
  declare(p, ZRV_STATUS_OPTIMAL);
  return 0;
}

struct PrimalDriver : lpfix {
  primalpassfn before = nullptr;
  void SetUp() override {
    lpfix::SetUp();
    plan = fakeplan{};
    before = primal_driver_pass_install(optimal_pass);
  }
  void TearDown() override {
    primal_driver_pass_install(before);
    lpfix::TearDown();
  }
  int run(lpproblem *p, int *rerunok = nullptr) {
    double word = env->gen->Simplex_Tolerances_Markowitz;
    int ok = 1;
    return primal_simplex_driver(env, p, 0, 0, 0, nullptr, env->gen->Simplex_PGradient, &word, 0,
                                 rerunok != nullptr ? rerunok : &ok, 0);
  }
  // max 3x + 2y s.t. x + y <= 4, x + 3y <= 6, x <= 3: optimum (3, 1) with value 11.
  lpproblem *small_max() {
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}}, "LL", {3, 2}, {0, 0}, {3, 1e20}, {4, 6});
    if (p != nullptr) {
      p->lp->objsen = -1;
      EXPECT_EQ(prob_refresh(env, p), 0);
    }
    return p;
  }
};

TEST(PrimalDualFinish, RuleComparesSmallReducedCostsWithDegenerateRows) {
  struct row {
    int64_t rows, tests, small, atbound, nonbasic;
    bool want;
  } rows[] = {
      {100, 0, 0, 20, 50, true},      // no small reduced cost: 0 < 10 x 50
      {100, 0, 5, 20, 50, false},     // 500 < 500: equality is not enough
      {100, 0, 4, 20, 50, true},      // 400 < 500
      {100, 0, 6, 20, 50, false},     // 600 >= 500
      {100, 1, 9, 20, 50, true},      // (100 / 2) x 9 = 450 < 500: a second test is kinder
      {100, 0, 0, 10, 50, false},     // at most 10 rows at a bound never choose it
      {100, -1, 0, 90, 50, false},    // switched off
  };
  for (const row &r : rows)
    EXPECT_EQ(primal_dual_finish_rule(r.rows, r.tests, r.small, r.atbound, r.nonbasic), r.want)
        << r.rows << " " << r.tests << " " << r.small << " " << r.atbound << " " << r.nonbasic;
}

TEST_F(PrimalDriver, UnknownPricingFailsBeforeAnyIteration) {
  lpproblem *p = small_max();
  ASSERT_NE(p, nullptr);
  for (int pricing : {-2, 5, 7}) {
    double word = 0.01;
    int ok = 1;
    EXPECT_EQ(primal_simplex_driver(env, p, 0, 0, 0, nullptr, pricing, &word, 0, &ok, 0), ZRVERR_BAD_PRICING_USE)
        << pricing;
    EXPECT_EQ(plan.calls, 0);
  }
  env->gen->Simplex_PGradient = 7;
  EXPECT_EQ(primal_optimize(env, p, nullptr), ZRVERR_BAD_PRICING_USE);
  EXPECT_EQ(plan.calls, 0);
}

TEST_F(PrimalDriver, SettingsAndRandomStateComeBack) {
  lpproblem *p = small_max();
  ASSERT_NE(p, nullptr);
  env->gen->Advance = 2;
  env->gen->h1017 = 0;
  env->gen->h1137 = 0;
  env->gen->h1120 = 0;
  env->gen->Simplex_Perturbation_Indicator = 1;
  ASSERT_EQ(run(p), 0);
  // the fake's slack basis is not dual feasible: the final reduced costs may show it
  EXPECT_TRUE(p->solstat == ZRV_STATUS_OPTIMAL || p->solstat == ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE) << p->solstat;
  EXPECT_EQ(env->gen->Advance, 2);
  EXPECT_EQ(env->gen->h1137, 0);
  EXPECT_EQ(env->gen->h1120, 0);
  EXPECT_EQ(env->gen->h1017, 0);
}

TEST_F(PrimalDriver, IterationLimitZeroStopsAfterTheStartAndKeepsTheBasis) {
  lpproblem *p = small_max();
  ASSERT_NE(p, nullptr);
  env->gen->Simplex_Limits_Iterations = 0;
  ASSERT_EQ(run(p), 0);
  EXPECT_EQ(plan.calls, 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_ITERATION_LIMIT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
  EXPECT_EQ(p->soln->dfeas, 0);
  EXPECT_TRUE(lpq_prob_has_factor(p));
  EXPECT_TRUE(lpq_prob_has_basis(p));
}

// The fake primal pass declares the slack basis of the small model optimal at once. Only the dual
// finish, taken at once under hidden 1096 = 1 after a perturbed run, reaches the true optimum;
// hidden 1096 = -1 never takes it.
TEST_F(PrimalDriver, DualFinishTakesOverAfterThePerturbationGoes) {
  struct row {
    int h1096;
    double objective;
  } rows[] = {{1, 11.0}, {-1, 0.0}};
  for (const row &r : rows) {
    lpproblem *p = small_max();
    ASSERT_NE(p, nullptr);
    env->gen->Simplex_Perturbation_Indicator = 1;
    env->gen->h1096 = r.h1096;
    env->gen->Simplex_Display = 1;
    chancapture results(env, CHAN_RESULTS);
    ASSERT_EQ(run(p), 0);
    // without the dual finish the fake's slack basis stands, and its reduced costs show it
    if (r.h1096 == 1)
      EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL) << r.h1096;
    else
      EXPECT_TRUE(p->solstat == ZRV_STATUS_OPTIMAL || p->solstat == ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE) << p->solstat;
    EXPECT_NEAR(p->soln->objval, r.objective, 1e-9) << r.h1096;
    EXPECT_NE(results.text().find("Perturbation started.\n"), std::string::npos);
    EXPECT_NE(results.text().find("Removing perturbation.\n"), std::string::npos);
    EXPECT_EQ(p->soln->method, 1);
    EXPECT_EQ(p->dual, nullptr);
    if (r.h1096 == 1) EXPECT_GT(p->soln->counters[SOLN_ITCOUNT], plan.calls);
  }
}

// An optimum with unscaled infeasibilities is solved once more without scaling (here: the fake's
// scaled "optimum" is the slack basis, whose reduced costs are infeasible); when that run fails on a
// singular basis the driver goes back to scaling and clears the caller's restart permission.
TEST_F(PrimalDriver, UnscaledRestartOnceThenBackToScaling) {
  struct row {
    bool failunscaled;
    int scaledcalls, rerunok, status;  // scaled calls: the first run asks twice (the second under
                                       // the tight tolerance that improves an optimum once)
  } rows[] = {{false, 2, 1, ZRV_STATUS_OPTIMAL}, {true, 3, 0, ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE}};
  for (const row &r : rows) {
    plan = fakeplan{};
    plan.solveunscaled = true;
    plan.failunscaled = r.failunscaled;
    // max x + y over badly scaled rows: the model is scaled, its slack basis is not optimal
    lpproblem *p = model({{{0, 1000}, {1, 0.001}}, {{0, 1}, {1, 1}}}, "LL", {1, 1}, {}, {}, {4000, 3});
    ASSERT_NE(p, nullptr);
    p->lp->objsen = -1;
    ASSERT_EQ(prob_refresh(env, p), 0);
    int rerunok = 1;
    ASSERT_EQ(run(p, &rerunok), 0);
    EXPECT_EQ(plan.scaledcalls, r.scaledcalls) << r.failunscaled;
    EXPECT_GT(plan.calls, plan.scaledcalls) << r.failunscaled;
    EXPECT_EQ(rerunok, r.rerunok) << r.failunscaled;
    EXPECT_EQ(p->solstat, r.status) << r.failunscaled;
    // back to scaling after the failed unscaled run
    EXPECT_EQ(lpq_prob_is_scaled(p) != 0, r.failunscaled);
  }
}

// A column set aside during the run with an attractive reduced cost is brought back once; set
// aside again, the run ends non-optimal with the count of violations.
TEST_F(PrimalDriver, DroppedColumnsAreReincludedOnce) {
  lpproblem *p = small_max();
  ASSERT_NE(p, nullptr);
  plan.dropcolumn = 0;
  env->gen->Simplex_Display = 1;
  chancapture warnings(env, CHAN_WARNING);
  ASSERT_EQ(run(p), 0);
  EXPECT_EQ(plan.calls, 2);
  EXPECT_EQ(p->solstat, ZRV_STATUS_NONOPTIMAL);
  EXPECT_EQ(p->soln->pfeas, 1);
  EXPECT_EQ(p->soln->dfeas, 1);
  EXPECT_EQ(warnings.text(),
            "Reduced cost of dropped variable 'x1' = -3\n"
            "Attempting to reinclude dropped variables.\n"
            "Reduced cost of dropped variable 'x1' = -3\n"
            "There are 1 violations to optimality.\n");
}


// The small models solved by the primal simplex itself.
struct PrimalSmall : lpfix {
  void SetUp() override {
    lpfix::SetUp();
    env->gen->LPMethod = 1;
  }
  lpproblem *maximize(lpproblem *p) {
    if (p != nullptr) {
      p->lp->objsen = -1;
      EXPECT_EQ(prob_refresh(env, p), 0);
    }
    return p;
  }
};

TEST_F(PrimalSmall, OptimalInfeasibleAndUnbounded) {
  // max 3x + 2y s.t. x + y <= 4, x + 3y <= 6, x <= 3
  lpproblem *opt = maximize(model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}}, "LL", {3, 2}, {0, 0}, {3, 1e20}, {4, 6}));
  ASSERT_EQ(primal_optimize(env, opt, nullptr), 0);
  EXPECT_EQ(opt->solstat, ZRV_STATUS_OPTIMAL);
  double x[2] = {0, 0}, obj = 0;
  int stat = 0;
  ASSERT_EQ(sol_get_solution(env, opt, &stat, &obj, x, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(obj, 11.0, 1e-9);
  EXPECT_NEAR(x[0], 3.0, 1e-9);
  EXPECT_NEAR(x[1], 1.0, 1e-9);
  // x + y >= 5 and x + y <= 3
  lpproblem *inf = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {}, {}, {5, 3});
  ASSERT_EQ(primal_optimize(env, inf, nullptr), 0);
  EXPECT_EQ(inf->solstat, ZRV_STATUS_INFEASIBLE);
  // max x s.t. x - y <= 1: a ray that raises the objective and keeps the row and the bounds
  lpproblem *unb = maximize(model({{{0, 1}}, {{0, -1}}}, "L", {1, 0}, {}, {}, {1}));
  ASSERT_EQ(primal_optimize(env, unb, nullptr), 0);
  EXPECT_EQ(unb->solstat, ZRV_STATUS_UNBOUNDED);
  double z[2] = {0, 0};
  ASSERT_EQ(dual_getray(env, unb, z), 0);
  EXPECT_GT(z[0], 0.0);
  EXPECT_LE(z[0] - z[1], 1e-12);
  EXPECT_GE(z[0], -1e-12);
  EXPECT_GE(z[1], -1e-12);
}

// Stopped after one iteration, the run keeps its basis as the advanced start; a second run from it
// ends at the optimum.
TEST_F(PrimalSmall, IterationLimitKeepsTheBasisAsTheStart) {
  lpproblem *p = maximize(model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}}, "LL", {3, 2}, {0, 0}, {3, 1e20}, {4, 6}));
  env->gen->Simplex_Limits_Iterations = 1;
  ASSERT_EQ(primal_optimize(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_ITERATION_LIMIT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
  ASSERT_TRUE(lpq_prob_has_basis(p));
  std::vector<int> cstat(2), rstat(2);
  ASSERT_EQ(lpq_get_base(env, p, cstat.data(), rstat.data()), 0);
  EXPECT_EQ(std::count(cstat.begin(), cstat.end(), 1) + std::count(rstat.begin(), rstat.end(), 1), 2);
  EXPECT_NE(cstat, std::vector<int>({0, 0}));  // one column entered or went to its upper bound
  env->gen->Simplex_Limits_Iterations = 9223372036800000000LL;
  env->gen->Advance = 1;
  ASSERT_EQ(primal_optimize(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  EXPECT_NEAR(p->soln->objval, 11.0, 1e-9);
}

int stop_primal(ZRVCENVptr, void *, int where, void *) { return where == ZRV_CALLBACK_PRIMAL ? 1 : 0; }

// An LP callback that answers non-zero stops the run after its iteration (13); the objective
// passing the upper limit of a maximization in phase 2 stops it with 12, primal feasible.
TEST_F(PrimalSmall, CallbackAndObjectiveLimitStops) {
  env->gen->lpcallback = {reinterpret_cast<void *>(stop_primal), nullptr};
  lpproblem *p = maximize(model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}}, "LL", {3, 2}, {0, 0}, {3, 1e20}, {4, 6}));
  ASSERT_EQ(primal_optimize(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_USER_ABORT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
  env->gen->lpcallback = {nullptr, nullptr};
  env->gen->Simplex_Limits_UpperObj = 5;
  lpproblem *q = maximize(model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}}, "LL", {3, 2}, {0, 0}, {3, 1e20}, {4, 6}));
  ASSERT_EQ(primal_optimize(env, q, nullptr), 0);
  EXPECT_EQ(q->solstat, ZRV_STATUS_OBJECTIVE_LIMIT);
  EXPECT_EQ(q->soln->pfeas, 1);
  EXPECT_EQ(q->soln->dfeas, 0);
  EXPECT_GT(q->soln->objval, 5.0);
  EXPECT_LT(q->soln->objval, 11.0);
}

// A fixed column is taken out of the run with its objective part in the offset; removing the
// perturbation must keep that part (min x + 5z, z fixed at 2, x + z >= 3: 11, not 1).
TEST_F(PrimalSmall, PerturbationRemovalKeepsTheFixedColumnsObjective) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "G", {1, 5}, {0, 2}, {1e20, 2}, {3});
  ASSERT_NE(p, nullptr);
  env->gen->Simplex_Perturbation_Indicator = 1;
  env->gen->Preprocessing_Presolve = 0;
  ASSERT_EQ(primal_optimize(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, 11.0, 1e-9);
}

// Hidden 1004 = 100: the current basis goes to the problem's recovery file at iterations 100, 200,
// and so on, each write announced.
TEST_F(PrimalSmall, RecoveryBasisEveryHundredIterations) {
  // The problem takes its name from the file it is read from: a copy in the temporary folder
  // keeps the recovery file there.
  const std::string dir = ::testing::TempDir();
  const std::string model = dir + "bandm.mps.gz", file = dir + "bandm.mps.xxx";
  {
    std::ifstream in(zrv_test_data_path("netlib/bandm.mps.gz"), std::ios::binary);
    std::ofstream out(model, std::ios::binary);
    out << in.rdbuf();
  }
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, "bandm");
  ASSERT_NE(p, nullptr);
  probs.push_back(p);
  ASSERT_EQ(fileio_readcopyprob(env, p, model.c_str(), nullptr), 0);
  std::remove(file.c_str());
  env->gen->h1004 = 100;
  env->gen->Simplex_Display = 1;
  env->gen->Preprocessing_Presolve = 0;
  chancapture results(env, CHAN_RESULTS);
  ASSERT_EQ(primal_optimize(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  const int64_t its = p->soln->counters[SOLN_ITCOUNT];
  ASSERT_GE(its, 200);
  const std::string line = "Basis written to file '" + file + "'.\n";
  int64_t written = 0;
  for (size_t at = results.text().find(line); at != std::string::npos; at = results.text().find(line, at + 1))
    ++written;
  EXPECT_EQ(written, its / 100);
  FILE *f = std::fopen(file.c_str(), "r");
  EXPECT_NE(f, nullptr);
  if (f != nullptr) std::fclose(f);
  std::remove(file.c_str());
  std::remove(model.c_str());
}

}  // namespace
