// Start-up passes for large models: the size test, the candidate threshold, the iteration count of
// the exchanges, and a pass that leaves a refactored, consistent basis.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"

namespace {

struct Startup : lpfix {
  // 600 'G' rows x_i >= b_i, one column each (cost 1, lower bound 0): the first `infeasible` rows
  // have b = 1 (their slacks start at -1), the others b = -1.
  lpproblem *rows_model(int infeasible) {
    const int m = 600;
    std::vector<std::vector<std::pair<int, double>>> cols(m);
    for (int i = 0; i < m; ++i) cols[i] = {{i, 1.0}};
    std::vector<double> rhs(m, -1.0);
    for (int i = 0; i < infeasible; ++i) rhs[i] = 1.0;
    return model(cols, std::string(m, 'G'), std::vector<double>(m, 1.0), {}, {}, rhs);
  }
  void prepare(lpproblem *p) {
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    ASSERT_EQ(dual_state_prepare(env, p, 1), 0);
    ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
    ASSERT_EQ(p->dual->phase, 2);
    // the basic values the launcher brings up to date before a pass
    ASSERT_EQ(splx_rebuild_basic_values(env, p, tick_env_counter(env)), 0);
    p->dual->recompute = 0;
  }
};

TEST_F(Startup, SizeTest) {
  struct row {
    int64_t m, n, nz;
    bool runs;
  } rows[] = {{100000, 50000, 250000, true},  // 100000 / (4 + 1)
              {1000, 999, 2000, false},       // 1000 / (2 + 1)
              {600, 600, 600, true},          // 600 / (0 + 1)
              {499, 10, 0, false},
              {0, 0, 0, false}};
  for (const row &c : rows) EXPECT_EQ(splx_startup_size_ok(c.m, c.n, c.nz), c.runs) << c.m << " " << c.nz;
}

TEST_F(Startup, PassRunsFromTwoHundredCandidates) {
  struct row {
    int infeasible;
    int64_t exchanges, iterations;
  } rows[] = {{199, 0, 0}, {200, 200, 25}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.infeasible);
    lpproblem *p = rows_model(c.infeasible);
    ASSERT_NE(p, nullptr);
    prepare(p);
    const int64_t before = p->soln->counters[SOLN_ITCOUNT];
    const int64_t refactors = p->splx->refactors;
    int repeat = -1;
    startupstats st;
    ASSERT_EQ(dual_startup_pass_run(env, p, nullptr, &repeat, &st), 0);
    EXPECT_EQ(st.candidates, c.infeasible);
    EXPECT_EQ(st.exchanges, c.exchanges);
    EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT] - before, c.iterations);
    EXPECT_EQ(repeat, 0);
    if (c.exchanges == 0) {
      EXPECT_EQ(p->splx->refactors, refactors);
      continue;
    }
    // one refactorization; the basic values are those of the new basis: every row now feasible
    EXPECT_EQ(p->splx->refactors, refactors + 1);
    EXPECT_TRUE(primal_basic_feasible(p, tick_env_counter(env), 1e-9));
    for (int i = 0; i < c.infeasible; ++i) EXPECT_EQ(p->soln->cstat[i], 1) << i;
  }
}

// Exchanges 0, 8 and 16 count: an iteration limit three ahead stops the pass after 17 exchanges.
TEST_F(Startup, SeventeenExchangesAddThreeIterations) {
  lpproblem *p = rows_model(300);
  ASSERT_NE(p, nullptr);
  prepare(p);
  const int64_t before = p->soln->counters[SOLN_ITCOUNT];
  p->splx->itlimit = before + 3;
  int repeat = -1;
  startupstats st;
  ASSERT_EQ(dual_startup_pass_run(env, p, nullptr, &repeat, &st), 0);
  EXPECT_EQ(st.exchanges, 17);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT] - before, 3);
  EXPECT_EQ(repeat, 0);
}

// The dual driver runs the passes with hidden parameter 1054 at 3 and still ends at the optimum.
TEST_F(Startup, DriverRunsThePassesBeforeItsLoop) {
  lpproblem *p = rows_model(400);
  ASSERT_NE(p, nullptr);
  env->gen->h1054 = 3;
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, 400.0, 1e-9);
  EXPECT_LE(p->soln->counters[SOLN_ITCOUNT], 60);
}

}  // namespace

namespace {

struct PrimalStartup : lpfix {};

// 600 'L' rows x_i <= 1 with cost -1: from the slack basis every column is attractive; one pass
// brings each into the basis at its bound and the objective to -600.
TEST_F(PrimalStartup, OnePassExchangesEveryAttractiveColumn) {
  const int m = 600;
  std::vector<std::vector<std::pair<int, double>>> cols(m);
  for (int i = 0; i < m; ++i) cols[i] = {{i, 1.0}};
  lpproblem *p = model(cols, std::string(m, 'L'), std::vector<double>(m, -1.0), {}, {}, std::vector<double>(m, 1.0));
  ASSERT_NE(p, nullptr);
  slack_basis(p, 1);
  const lpdata *d = p->lp;
  ASSERT_EQ(prob_simplex_work_init(env, p, d->basecols + d->rows, 0.01), 0);
  ASSERT_EQ(factor_create(env, p), 0);
  ASSERT_EQ(primal_state_create(env, p), 0);
  primal_state_settings(env, p, 0);
  primalstate *ps = p->primal;
  for (int32_t j = 0; j < d->colswithranges; ++j) ps->lb[j] = d->lb[j], ps->ub[j] = d->ub[j];
  for (int32_t i = 0; i < d->rows; ++i) ps->rhs[i] = d->rhs[i];
  ASSERT_EQ(primal_refactor_reload(env, p), 0);
  tickcounter *tc = tick_env_counter(env);
  primal_phase_decide(p, 1, tc, ps->feastol);
  ASSERT_EQ(ps->phase, 2);
  splx_ratio_setup_primal(env, ps->ratio, p);
  const int64_t before = p->soln->counters[SOLN_ITCOUNT];
  int repeat = -1;
  startupstats st;
  ASSERT_EQ(primal_startup_pass_run(env, p, nullptr, &repeat, &st), 0);
  EXPECT_EQ(st.candidates, m);
  EXPECT_EQ(st.exchanges, m);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT] - before, m / 8);
  EXPECT_EQ(repeat, 0);
  EXPECT_NEAR(p->soln->objval, -600.0, 1e-9);
  for (int i = 0; i < m; ++i) EXPECT_EQ(p->soln->cstat[i], 1) << i;
  EXPECT_TRUE(primal_basic_feasible(p, tc, 1e-9));
}

}  // namespace
