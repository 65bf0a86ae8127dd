// Dual state, basic solution and objective, pricing records with their norms, and the log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"
#include "support/densefactor.h"

namespace {

using DualState = lpfix;

TEST_F(DualState, SecondRunReusesTheStateWithPhaseAndTabuReset) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{1, 2}}}, "LG");
  slack_basis(p);
  dual_state_free(env, p);  // nothing to free
  ASSERT_EQ(dual_state_init(env, p), 0);
  dualstate *ds = p->dual;
  EXPECT_EQ(ds->phase, 0);
  EXPECT_EQ(ds->recompute, 2100000000);
  EXPECT_EQ(ds->refactormark, -1);
  EXPECT_EQ(ds->cost[1], 1.0);
  ds->phase = 2;
  ds->tabu[1] = 33;
  ds->tabucount = 1;
  ds->p1tol = 1e-9;
  ds->pert.perturbed = 1;
  EXPECT_TRUE(lpq_prob_simplex_modified(p));
  ASSERT_EQ(dual_state_init(env, p), 0);
  EXPECT_EQ(p->dual, ds);
  EXPECT_EQ(ds->phase, 0);
  EXPECT_EQ(ds->tabu[1], 0);
  EXPECT_EQ(ds->tabucount, 0);
  EXPECT_EQ(ds->p1tol, 1e-7);
  EXPECT_FALSE(lpq_prob_simplex_modified(p));
  dual_state_free(env, p);
  EXPECT_EQ(p->dual, nullptr);
}

// The partial-sort limit: m for a mostly boxed model with a few moderate costs, 0 from a warm start.
TEST_F(DualState, PartialSortLimit) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}, {{1, 1}}}, "LL", {1, 2, 0}, {0, 0, 0}, {1, 1, 1});
  slack_basis(p);
  ASSERT_EQ(dual_state_init(env, p), 0);
  EXPECT_EQ(p->dual->ratio->sortlimit, 2);
  // a stored basis with warm starts on
  int cst[3] = {0, 0, 0}, rst[2] = {1, 1};
  ASSERT_EQ(lpq_copy_basis(env, p, cst, rst), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  EXPECT_EQ(p->dual->ratio->sortlimit, 0);
  // a model with few boxed columns keeps 0 even cold
  lpproblem *q = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {1, 2, 3});
  slack_basis(q);
  ASSERT_EQ(dual_state_init(env, q), 0);
  EXPECT_EQ(q->dual->ratio->sortlimit, 0);
}

TEST_F(DualState, FewerColumnsThanRowsSizeTheSharedArrayByRows) {
  lpproblem *p = model({{{0, 1}, {1, 1}, {2, 1}, {3, 1}}}, "EEEE");
  slack_basis(p);
  ASSERT_EQ(dual_state_init(env, p), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->dual->iwork[i], 0);
}

// Phase decision on a slack basis: costs 1, -1 at lower bounds; the second is dual infeasible.
TEST_F(DualState, PhaseOneMarksAndTheObjectives) {
  densefactor f;
  lpproblem *p = model({{{0, 1}}, {{0, 2}}, {{0, 1}}}, "L", {1, -1, 0}, {0, 0, -1e20}, {4, 3, 1e20}, {6});
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  dualstate *ds = p->dual;
  ds->opttol = ds->ta = ds->td = 1e-6;
  ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
  EXPECT_EQ(ds->phase, 1);
  EXPECT_EQ(ds->p1value[1], 1.0);  // at lower bound, infeasible: +1
  EXPECT_EQ(ds->p1infeas[1], 1);
  EXPECT_EQ(ds->p1value[0], 0.0);
  EXPECT_EQ(ds->p1feas[0], 1);
  EXPECT_EQ(ds->p1value[2], -1.0);  // free column with key 0 >= -C: feasible, value -1
  EXPECT_EQ(p->soln->objval, 1.0);  // the sum of dual infeasibilities
  EXPECT_EQ(p->splx->rowarr[0], -(2.0 * 1 - 1.0 * 1));
  // the free column's key exactly -C is still feasible
  p->soln->dj[2] = -ds->td;
  dual_phase1_mark(p, 2, ds->td);
  EXPECT_EQ(ds->p1value[2], -1.0);
  // with the second column at its upper bound every key is feasible: phase 2, dual objective
  p->soln->cstat[1] = 2;
  primal_rowwise_free(env, p);
  ds->keysvalid = 0;
  ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
  EXPECT_EQ(ds->phase, 2);
  EXPECT_DOUBLE_EQ(p->soln->objval, -1.0 * 3);  // y = 0, the upper-bound term -k u with k = 1
}

TEST_F(DualState, ArtificialBasicVariableHasZeroCostAndBounds) {
  lpproblem *p = model({{{0, 1}}}, "E", {5});
  slack_basis(p);
  ASSERT_EQ(dual_state_init(env, p), 0);
  ASSERT_EQ(p->soln->head[0], p->lp->basecols);  // the appended logical
  dual_load_basic_costs_bounds(p, p->lp->lb, p->lp->ub, nullptr);
  EXPECT_EQ(p->soln->cost[0], 0.0);
  EXPECT_EQ(p->soln->blo[0], 0.0);
  EXPECT_EQ(p->soln->bup[0], 0.0);
}

TEST_F(DualState, ScaledPhaseOneSumIsUnscaledOnRequest) {
  lpproblem *p = model({{{0, 1}}, {{0, 2}}}, "L", {1, -1});
  slack_basis(p);
  ASSERT_EQ(dual_state_init(env, p), 0);
  p->soln->dj[0] = -2.0;
  p->soln->dj[1] = 0.5;
  p->soln->dj[2] = -1.0;
  p->soln->cstat[2] = 0;  // a nonbasic logical with a negative key
  std::vector<double> cs = {4.0, 1.0}, rs = {0.5};
  p->lp->colscale_inuse = cs.data();
  p->lp->rowscale_inuse = rs.data();
  EXPECT_EQ(dual_current_objective(p, 1, 1, nullptr), 3.0);
  EXPECT_EQ(dual_current_objective(p, 0, 1, nullptr), 2.0 * 4 + 1.0 / 0.5);
  p->lp->colscale_inuse = nullptr;
  p->lp->rowscale_inuse = nullptr;
}

TEST_F(DualState, RepairedBasisInTheReloadDecidesThePhaseAgain) {
  densefactor f;
  f.scripted = {ZRVERR_INTERNAL_FACTOR_REPAIRED};
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, -1});
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  p->dual->opttol = p->dual->ta = p->dual->td = 1e-6;
  EXPECT_EQ(splx_refactor_reload(env, p), 0);
  EXPECT_EQ(f.switches, 1);
  EXPECT_EQ(f.factors, 2);
  EXPECT_EQ(p->dual->phase, 1);
}

struct DualLog : lpfix {
  lpproblem *p = nullptr;
  void SetUp() override {
    lpfix::SetUp();
    p = model({{{0, 1}}, {{0, 1}}}, "L");
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_init(env, p), 0);
  }
};

TEST_F(DualLog, ShortLines) {
  chancapture out(env, CHAN_RESULTS);
  p->dual->phase = 2;
  p->soln->objval = 12.5;
  p->soln->counters[SOLN_ITCOUNT] = 1;
  dual_log_line(env, p);
  EXPECT_EQ(out.take(), "\nIteration log . . .\nIteration:     1   Dual objective     =            12.500000\n");
  p->soln->counters[SOLN_ITCOUNT] = 37;
  p->dual->phase = 1;
  p->soln->objval = 0.25;
  dual_log_line(env, p);
  EXPECT_EQ(out.take(), "Iteration:    37   Dual infeasibility =             0.250000\n");
  std::vector<double> cs = {1.0, 1.0}, rs = {1.0};
  p->lp->colscale_inuse = cs.data();
  p->lp->rowscale_inuse = rs.data();
  dual_log_line(env, p);
  EXPECT_EQ(out.take(), "Iteration:    37   Scaled dual infeas =             0.250000\n");
  p->lp->colscale_inuse = nullptr;
  p->lp->rowscale_inuse = nullptr;
  // a negative stored phase-1 value prints the recomputed sum
  p->soln->objval = -1.0;
  for (int32_t j = 0; j < p->lp->basecols; ++j) p->soln->dj[j] = 0.0;
  p->soln->dj[0] = -0.75;
  dual_log_line(env, p);
  EXPECT_EQ(out.take(), "Iteration:    37   Dual infeasibility =             0.750000\n");
}

TEST_F(DualLog, DetailedLines) {
  chancapture out(env, CHAN_RESULTS);
  p->dual->phase = 2;
  p->soln->counters[SOLN_ITCOUNT] = 5;
  p->soln->objval = 1e11;
  p->splx->entering = 0;
  p->splx->leaving = 2;
  p->splx->leavepos = 0;
  dual_log_detail(env, p);
  std::string want = "     5   ";
  char num[32];
  std::snprintf(num, sizeof num, "%20.6e", 1e11);
  want += num;
  want += std::string(21, ' ') + "x1" + std::string(15, ' ') + "c1" + " slack\n";
  EXPECT_EQ(out.take(), want);
  // a bound flip: one variable and its movement
  p->soln->objval = 99999999999.0;
  p->splx->leavepos = -1;
  p->soln->cstat[1] = 2;
  p->splx->entering = 1;
  dual_log_detail(env, p);
  std::snprintf(num, sizeof num, "%20.6f", 99999999999.0);
  EXPECT_EQ(out.take(), std::string("     5   ") + num + std::string(21, ' ') + "x2    goes to upper bound\n");
}

// Printing runs on the dummy counter: the same ticks at every display level.
TEST_F(DualLog, TicksDoNotDependOnTheDisplay) {
  std::vector<uint64_t> ticks;
  for (int display : {0, 1, 2}) {
    env->gen->Simplex_Display = display;
    chancapture out(env, CHAN_RESULTS);
    const uint64_t before = tick_count(tick_env_counter(env));
    p->soln->counters[SOLN_ITCOUNT] = 1;
    p->dual->phase = 1;
    p->soln->objval = -1.0;
    if (display == 1) dual_log_line(env, p);
    if (display == 2) dual_log_detail(env, p);
    ticks.push_back(tick_count(tick_env_counter(env)) - before);
  }
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_EQ(ticks[0], ticks[2]);
  env->gen->Simplex_Display = 1;
}

using DualNorms = lpfix;

TEST_F(DualNorms, SlackBasisNormsWithoutSolves) {
  densefactor f;
  lpproblem *p = model({{{0, 3}, {1, 1}}, {{0, 4}}}, "LL");
  slack_basis(p);
  ASSERT_EQ(dual_state_init(env, p), 0);
  p->dual->pricing = 2;
  ASSERT_EQ(dual_normrec_create(env, p), 0);
  dual_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(p->dual->normrec->norms[0], 1.0);
  EXPECT_EQ(p->dual->normrec->norms[1], 1.0);
  EXPECT_EQ(f.unit_btrans, 0);
  EXPECT_TRUE(lpq_prob_dual_norms_valid(p));
  // mode 3: 2 plus the squares of the slack row's entries in the copy
  p->dual->pricing = 3;
  ASSERT_EQ(dual_normrec_create(env, p), 0);
  p->dual->normrec->valid = 0;
  ASSERT_EQ(primal_rowwise_build(env, p), 0);
  dual_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(p->dual->normrec->norms[0], 2 + 9 + 16);
  EXPECT_EQ(p->dual->normrec->norms[1], 2 + 1);
  // mode 4 never computes
  p->dual->pricing = 4;
  ASSERT_EQ(dual_normrec_create(env, p), 0);
  p->dual->normrec->valid = 0;
  dual_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(p->dual->normrec->norms[0], 1.0);
  // the plain record replaces the norm record
  ASSERT_EQ(dual_plainrec_create(env, p), 0);
  EXPECT_EQ(p->dual->normrec, nullptr);
  EXPECT_EQ(p->dual->active, p->dual->plain->active);
}

// A basic column alone in its row with coefficient 2 gets 1/4 without a solve; the others come
// from a solve of their row of the basis inverse.
TEST_F(DualNorms, SingletonRowsAndExactNorms) {
  densefactor f;
  lpproblem *p = model({{{0, 2}, {1, 1}}, {{1, 3}, {2, 1}}}, "LLL");
  slack_basis(p);
  // basis: column 0 at position 0, column 1 at position 1, the slack of row 2
  p->soln->head[0] = 0;
  p->soln->head[1] = 1;
  p->soln->cstat[0] = p->soln->cstat[1] = 1;
  p->soln->cstat[2] = p->soln->cstat[3] = 0;
  ASSERT_EQ(f.factors, 0);
  int32_t m = 3;
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  p->dual->pricing = 2;
  ASSERT_EQ(dual_normrec_create(env, p), 0);
  chancapture out(env, CHAN_RESULTS);
  dual_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(out.take(), "Initializing dual steep norms . . .\n");
  const double *nrm = p->dual->normrec->norms;
  EXPECT_EQ(nrm[0], 0.25);
  EXPECT_EQ(f.unit_btrans, 2);
  // exact: squared norms of the rows of the inverse
  const std::vector<double> B = densefactor_basis(p);
  for (int32_t k = 0; k < m; ++k) {
    std::vector<double> e(m, 0.0);
    e[k] = 1.0;
    packedvec row{};
    ASSERT_EQ(splx_packedvec_alloc(env, &row, m), 0);
    splx_factor_ops()->btran_unit(env, p, &row, k, nullptr);
    EXPECT_NEAR(nrm[k], splx_packedvec_norm2sq(&row, nullptr), 1e-12 * nrm[k]);
    splx_packedvec_free(env, &row);
  }
}

TEST_F(DualNorms, StoredNormsBelowTheThresholdAreRecomputed) {
  densefactor f;
  lpproblem *p = model({{{0, 1}}, {{1, 1}}}, "LL");
  slack_basis(p);
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  ASSERT_EQ(prob_start_create(env, p), 0);
  startrec *s = p->start;
  s->rowdbl = static_cast<double *>(mem_env_alloc(env, 2 * sizeof(double)));
  s->rowint = static_cast<int32_t *>(mem_env_alloc(env, 2 * sizeof(int32_t)));
  s->rowdbl[0] = 5e-11;  // row 0's logical
  s->rowint[0] = -1;
  s->rowdbl[1] = 1e-10;  // kept
  s->rowint[1] = -2;
  s->word_a = 2;
  ASSERT_TRUE(lpq_prob_has_dnorms(p));
  ASSERT_EQ(dual_state_init(env, p), 0);
  p->dual->pricing = 0;
  ASSERT_EQ(dual_normrec_create(env, p), 0);
  chancapture out(env, CHAN_RESULTS);
  dual_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(out.take(), "Reinitializing dual norms . . .\nComputed 1 new norms.\n");
  EXPECT_EQ(p->dual->normrec->norms[0], 1.0);
  EXPECT_EQ(p->dual->normrec->norms[1], 1e-10);
}

// On bases of public models the steep norms (singleton shortcut and solves) are the squared
// norms of the rows of the basis inverse.
TEST_F(DualNorms, SteepNormsOnNetlibBases) {
  for (const char *name : {"afiro", "sc50a", "adlittle", "blend"}) {
    SCOPED_TRACE(name);
    densefactor f;
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    // take structural columns in where a trial factorization accepts them
    const int32_t m = p->lp->rows;
    double mk = 0.01;
    for (int32_t j = 0, k = 0; j < p->lp->colswithranges && k < m; ++j) {
      const int32_t old = p->soln->head[k];
      p->soln->head[k] = j;
      if (splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0) == 0) {
        p->soln->cstat[j] = 1;
        p->soln->cstat[old] = 0;
        ++k;
      } else {
        p->soln->head[k] = old;
      }
      if (k >= m / 2) break;
    }
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
    ASSERT_EQ(dual_state_init(env, p), 0);
    p->dual->pricing = 2;
    ASSERT_EQ(dual_normrec_create(env, p), 0);
    dual_norms_init(env, p, nullptr, 1);
    packedvec row{};
    ASSERT_EQ(splx_packedvec_alloc(env, &row, m), 0);
    for (int32_t k = 0; k < m; ++k) {
      splx_factor_ops()->btran_unit(env, p, &row, k, nullptr);
      const double want = splx_packedvec_norm2sq(&row, nullptr);
      ASSERT_NEAR(p->dual->normrec->norms[k], want, 1e-12 * want) << k;
    }
    splx_packedvec_free(env, &row);
    prob_free(env, &p);
    probs.pop_back();
  }
}

}  // namespace
