// The simplex entry and the dual driver around the iterations: refused problem types, settings
// put back, the pricing check, limits before the first iteration.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"
#include "lp/lpfixture.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

struct DualDriver : lpfix {
  // Values that differ from the defaults, so that a change would show.
  void odd_settings() {
    env->gen->Advance = 2;
    env->gen->Simplex_Perturbation_Indicator = 1;
    env->gen->h1043 = 1;
    env->gen->h1137 = 1;
    env->gen->h1017 = 2;
  }
  void expect_odd_settings() {
    EXPECT_EQ(env->gen->Advance, 2);
    EXPECT_EQ(env->gen->Simplex_Perturbation_Indicator, 1);
    EXPECT_EQ(env->gen->h1043, 1);
    EXPECT_EQ(env->gen->h1137, 1);
    EXPECT_EQ(env->gen->h1017, 2);
  }
};

TEST_F(DualDriver, RefusedProblemTypesLeaveTheSettings) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  struct row {
    int type, status;
  } rows[] = {{PROBTYPE_MILP, ZRVERR_NOT_FOR_MIP}, {PROBTYPE_QP, ZRVERR_NOT_FOR_QP}, {PROBTYPE_QCP, ZRVERR_NOT_FOR_QCP}};
  for (const row &r : rows) {
    odd_settings();
    p->probtype = r.type;
    EXPECT_EQ(dual_simplex_entry(env, p, nullptr), r.status) << r.type;
    p->probtype = PROBTYPE_LP;
    expect_odd_settings();
    EXPECT_EQ(p->solstat, 0);
  }
}

TEST_F(DualDriver, UnknownPricingFailsBeforeAnyIteration) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  env->gen->Simplex_DGradient = 7;
  odd_settings();
  EXPECT_EQ(dual_simplex_entry(env, p, nullptr), ZRVERR_BAD_PRICING_USE);
  expect_odd_settings();
  ASSERT_NE(p->soln, nullptr);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
  EXPECT_EQ(p->solstat, 0);
}

TEST_F(DualDriver, IterationLimitZeroStopsAfterTheStart) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  env->gen->Simplex_Limits_Iterations = 0;
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_ITERATION_LIMIT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
  EXPECT_EQ(p->soln->pfeas, 0);
  EXPECT_EQ(p->soln->dfeas, p->dual->phase == 1 ? 0 : 1);
  // the run leaves a factorization and a saved start behind
  EXPECT_TRUE(lpq_prob_has_factor(p));
  EXPECT_TRUE(lpq_prob_has_basis(p));
}

// Every allocation of a run fails in turn: each run answers 1001, nothing crashes, and a run that
// ran out of memory after its starting basis leaves that start saved in the problem.
TEST_F(DualDriver, OutOfMemoryAfterTheStartLeavesASavedStart) {
  env->gen->Simplex_Limits_Iterations = 0;
  long failing = 0, saved = 0;
  for (long k = 1; k < 5000; ++k) {
    lpproblem *p = netlib("afiro");
    ASSERT_NE(p, nullptr);
    int status;
    {
      failalloc_scope scope(k);
      status = dual_simplex_entry(env, p, nullptr);
    }
    if (!failalloc_fired()) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++failing;
    EXPECT_TRUE(status == 0 || std::abs(status) == ZRVERR_NO_MEMORY) << k << " " << status;
    if (lpq_prob_has_basis(p)) ++saved;
    prob_free(env, &probs.back());
    probs.pop_back();
  }
  EXPECT_GT(failing, 10);
  EXPECT_GT(saved, 0);
}

}  // namespace

namespace {

// Bounds alone, no rows: the empty basis factors, each column goes to its cheaper bound, and a
// column whose cost runs toward an infinite bound makes the problem unbounded. With and without
// presolve.
TEST_F(DualDriver, ProblemWithoutRows) {
  for (int presolve : {1, 0}) {
    env->gen->Preprocessing_Presolve = presolve;
    lpproblem *p = model({{}, {}}, "", {1, -1}, {1, 0}, {3, 2});
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0) << presolve;
    EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL) << presolve;
    double x[2] = {0, 0}, obj = 0;
    ASSERT_EQ(sol_get_x(env, p, x, 0, 1), 0);
    ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(x[1], 2);
    EXPECT_EQ(obj, -1);
    lpproblem *q = model({{}, {}}, "", {1, -1}, {1, 0}, {3, 1e20});
    ASSERT_EQ(dual_simplex_entry(env, q, nullptr), 0) << presolve;
    EXPECT_TRUE(q->solstat == ZRV_STATUS_UNBOUNDED || q->solstat == ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED)
        << q->solstat << " presolve " << presolve;
  }
}

}  // namespace

namespace {

// x0 + x1 = 1 and x0 + x1 = 2 from the basis {x0, x1}: the factorization repairs the singular
// basis and fixes the second row's dual, whose logical then carries the violation 1. At the end of
// the pass the fixed row is freed once ("Attempting to free fixed rows."), and the run goes on to
// the infeasibility verdict with its certificate.
TEST_F(DualDriver, ViolatedFixedRowIsFreedOnce) {
  env->gen->Preprocessing_Presolve = 0;
  env->gen->Simplex_Display = 1;
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "EE", {1, 1}, {}, {}, {1, 2});
  const int cstat[2] = {1, 1}, rstat[2] = {0, 0};
  ASSERT_EQ(lpq_copy_basis(env, p, cstat, rstat), 0);
  env->gen->Advance = 1;
  chancapture warn(env, CHAN_WARNING);
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  EXPECT_EQ(warn.text(),
            "Repairing basis singularity.\n"
            "Dual 'c1' fixed because of singularity.\n"
            "Reduced cost of fixed row 'c1' -1\n"
            "Attempting to free fixed rows.\n");
  EXPECT_EQ(p->solstat, ZRV_STATUS_INFEASIBLE);
  double y[2], proof = 0;
  ASSERT_EQ(dual_farkas(env, p, y, &proof), 0);
  // both columns are (1, 1) with x >= 0: y'b > 0 and y'a <= 0 prove it
  EXPECT_GT(y[0] * 1 + y[1] * 2, 0.0);
  EXPECT_LE(y[0] + y[1], 1e-12);
}

}  // namespace
