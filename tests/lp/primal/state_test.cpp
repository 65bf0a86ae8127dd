// Primal state, pricing-record set-up, pricing keys and the primal basic solution.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/status.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/densefactor.h"

namespace {

using PrimalState = lpfix;

TEST(PrimalSizes, CandidateListAndRepairDepthByRows) {
  struct row {
    int32_t m, singlimit, cand, depth;
  };
  const row table[] = {{99, 10, 5, 1},      {100000, 10, 35, 4}, {100000, 3, 35, 2},
                       {50, 1, 5, 0},       {50, 10, 5, 1},      {500, 0, 15, 2}, {9, 0, 5, 0}};
  for (const row &r : table) {
    EXPECT_EQ(primal_candidate_size(r.m), r.cand) << r.m;
    EXPECT_EQ(primal_repair_depth(r.m, r.singlimit), r.depth) << r.m << " " << r.singlimit;
  }
}

TEST(PrimalSizes, PartialPricingSections) {
  struct row {
    int32_t c, m, n, limit, size, count;
  };
  const row table[] = {{10000, 1000, 11000, 0, 60, 166}, {10000, 100, 10100, 0, 20, 500},
                       {10000, 100, 5, 7, 5, 2000},      {50, 1000, 1050, 0, 5, 10},
                       {3, 10, 13, 0, 5, 1}};
  for (const row &r : table) {
    int32_t k = 0, e = 0;
    primal_partial_sections(r.c, r.m, r.n, r.limit, &k, &e);
    EXPECT_EQ(k, r.size) << r.c << "x" << r.m;
    EXPECT_EQ(e, r.count) << r.c << "x" << r.m;
  }
}

TEST_F(PrimalState, CreateResetAndLimitStatus) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}}, "LE");
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_state_create(env, p), 0);
  primalstate *ps = p->primal;
  EXPECT_EQ(ps->entering, 2100000000);
  EXPECT_EQ(ps->p1tol, 1e-7);
  EXPECT_EQ(ps->weights.count, p->lp->basecols);
  ps->phase = 2;
  ps->pert.perturbed = 1;
  ASSERT_EQ(primal_state_create(env, p), 0);
  EXPECT_EQ(p->primal, ps);  // reused
  EXPECT_EQ(ps->phase, 0);
  EXPECT_EQ(ps->pert.perturbed, 0);
  ps->phase = 1;
  EXPECT_EQ(primal_limit_status(p, ZRV_STOP_DETTIME_LIMIT), 0);
  EXPECT_EQ(p->solstat, ZRV_STOP_DETTIME_LIMIT);
  EXPECT_EQ(p->soln->pfeas, 0);
  EXPECT_EQ(p->soln->dfeas, 0);
  EXPECT_EQ(primal_limit_status(p, 7), 7);
  // a tolerance retry after an optimal run with loosened tolerances, once
  primal_state_settings(env, p, 0);
  ps->feastol = 1e-5;
  p->solstat = 1;
  int32_t retries = 0;
  EXPECT_EQ(primal_tolerance_retry(env, p, &retries, 0), 1);
  EXPECT_EQ(ps->feastol, 1e-6);
  EXPECT_EQ(p->solstat, 0);
  p->solstat = 1;
  ps->feastol = 1e-5;
  EXPECT_EQ(primal_tolerance_retry(env, p, &retries, 0), 0);
  primal_state_free(env, p);
  EXPECT_EQ(p->primal, nullptr);
  primal_state_free(env, p);
}

// A basic slack below zero makes phase 1 with cost -1 and bounds [-1e20, 0]; an artificial at 0 is
// feasible and gets cost +1 and [0, 1e20] once another position starts phase 1.
TEST_F(PrimalState, PhaseOneCostsAndBounds) {
  lpproblem *p = model({{{0, 1}}, {{1, 1}}}, "LE", {3, -1}, {0, -1e20}, {10, 1e20});
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
  p->soln->value[0] = -2e-6;  // the slack of row 0
  p->soln->value[1] = 0.0;    // the appended logical of the equality row
  const double obj = primal_phase_decide(p, 1, nullptr, 1e-6);
  EXPECT_EQ(p->primal->phase, 1);
  EXPECT_EQ(p->soln->cost[0], -1.0);
  EXPECT_EQ(p->soln->blo[0], -1e20);
  EXPECT_EQ(p->soln->bup[0], 0.0);
  EXPECT_EQ(p->soln->cost[1], 1.0);
  EXPECT_EQ(p->soln->blo[1], 0.0);
  EXPECT_EQ(p->soln->bup[1], 1e20);
  EXPECT_DOUBLE_EQ(obj, 2e-6);
  // feasible within 1e-6 after a small move: phase 2 with the costs times the sense
  p->soln->value[0] = -5e-7;
  primal_phase_decide(p, 1, nullptr, 1e-6);
  EXPECT_EQ(p->primal->phase, 2);
  EXPECT_EQ(p->soln->cost[1], 0.0);
  EXPECT_EQ(primal_pass_setup(env, p, 5), ZRVERR_BAD_PRICING_USE);
}

TEST_F(PrimalState, RepairedBasisSwitchesToExtendedPrecisionOnce) {
  struct row {
    int h1093, switches;
  };
  for (const row &r : {row{0, 1}, row{-1, 0}, row{1, 0}}) {
    SCOPED_TRACE(r.h1093);
    densefactor f;
    f.scripted = {ZRVERR_INTERNAL_FACTOR_REPAIRED};
    env->gen->h1093 = r.h1093;
    lpproblem *p = model({{{0, 1}}, {{1, 2}}}, "LL");
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
    EXPECT_EQ(primal_refactor_reload(env, p), 0);
    EXPECT_EQ(f.switches, r.switches);
    EXPECT_EQ(f.factors, 1 + r.switches);
    EXPECT_EQ(p->soln->value[0], 1.0);  // B = I: the right-hand side
    EXPECT_NE(p->primal->phase, 0);     // the phase was decided after the repair
  }
  env->gen->h1093 = 0;
}

TEST_F(PrimalState, KeysAndRejectedMarks) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 2}}}, "L", {3, 1, 2}, {0, 0, 0}, {5, 5, 5});
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 1), 0);  // devex keeps keys
  ASSERT_EQ(dual_state_init(env, p), 0);
  primalstate *ps = p->primal;
  ps->phase = 2;
  p->soln->cstat[0] = 2;
  p->splx->marks[1] = 33;
  p->splx->marks[2] = 2;
  ps->rejected = 1;
  primal_keys_refresh(p, nullptr);
  EXPECT_EQ(ps->devex->keys[0], -3.0);
  EXPECT_EQ(ps->devex->keys[1], 1e37);
  EXPECT_EQ(ps->devex->keys[3], 1e37);  // basic slack
  primal_dual_keys_refresh(p, nullptr);
  EXPECT_EQ(p->dual->keys[0], -3.0);
  EXPECT_EQ(p->dual->keysvalid, 1);
  primal_clear_rejected_marks(p, nullptr);
  EXPECT_EQ(p->splx->marks[1], 0);
  EXPECT_EQ(p->splx->marks[2], 2);  // fixed columns stay out
  EXPECT_EQ(ps->devex->keys[1], 1.0);
  EXPECT_EQ(ps->devex->keys[2], 1e37);
  EXPECT_EQ(ps->rejected, 0);
  ps->phase = 1;
  primal_keys_refresh(p, nullptr);
  EXPECT_EQ(ps->devex->keys[0], 0.0);
}

// Devex: an entering reference weight of 4 is too large against ||alpha|| = 1 (limit 3) but not
// against ||alpha|| = 2 (limit 3 x 2).
TEST_F(PrimalState, DevexResetThreshold) {
  for (double norm : {1.0, 2.0}) {
    SCOPED_TRACE(norm);
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L");
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, 1), 0);
    devexrec *dv = p->primal->devex;
    dv->refw[0] = 4.0;
    dv->refw[1] = 7.0;
    dv->rebuild = 0;
    sparsevec alpha{}, row{};
    ASSERT_EQ(splx_sparsevec_alloc(env, &alpha, 1), 0);
    ASSERT_EQ(splx_sparsevec_alloc(env, &row, 3), 0);
    splx_sparsevec_push(&alpha, 0, norm);
    splx_sparsevec_push(&row, 1, 1e-12);
    const sparsevec *rowp = &row;
    const packedvec *rho = nullptr;
    primal_devex_update(env, p, &alpha, 0, 2, 0, &rowp, &rho, nullptr);
    if (norm == 1.0) {
      EXPECT_EQ(dv->refw[0], 1.0);
      EXPECT_EQ(dv->refw[1], 1.0);
      EXPECT_EQ(dv->rebuild, 1);
    } else {
      EXPECT_EQ(dv->refw[0], 4.0);
      EXPECT_EQ(dv->refw[1], 7.0);
      EXPECT_EQ(dv->refw[2], 1.0);  // the leaving column: max(1, g) with g = 2 / 2
      EXPECT_EQ(dv->rebuild, 0);
    }
    splx_sparsevec_free(env, &alpha);
    splx_sparsevec_free(env, &row);
  }
}

// Without a pivot row from the caller the update solves row r of the basis inverse and forms the
// tableau row itself.
TEST_F(PrimalState, DevexUpdateFormsThePivotRowWhenNotGiven) {
  densefactor f;
  lpproblem *p = model({{{0, 1}}, {{0, 3}}}, "L");
  slack_basis(p, 1);
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 1), 0);
  devexrec *dv = p->primal->devex;
  sparsevec alpha{};
  ASSERT_EQ(splx_sparsevec_alloc(env, &alpha, 1), 0);
  splx_sparsevec_push(&alpha, 0, 2.0);  // g = 2 / |alpha_r| = 1
  const sparsevec *row = nullptr;
  const packedvec *rho = nullptr;
  primal_devex_update(env, p, &alpha, 0, 2, 0, &row, &rho, nullptr);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(rho, nullptr);
  EXPECT_EQ(f.unit_btrans, 1);
  EXPECT_EQ(row->value[1], -3.0);
  EXPECT_EQ(dv->refw[1], 3.0);
  EXPECT_EQ(dv->refw[0], 1.0);
  splx_sparsevec_free(env, &alpha);
}

TEST_F(PrimalState, PriceColumnSignAndClamp) {
  lpproblem *p = model({{{0, 2}}, {{0, 1e80}}}, "L", {3, 0});
  slack_basis(p, 1);
  p->soln->cstat[0] = 2;
  const double y[1] = {1.0};
  double out = 0;
  EXPECT_EQ(primal_price_column(p, 0, &out, y, nullptr), -(3 - 2));
  EXPECT_EQ(out, -1.0);
  const double big[1] = {-1e10};
  EXPECT_EQ(primal_price_column(p, 1, nullptr, big, nullptr), 1e75);
}

}  // namespace
