// Condition numbers of the final basis: the exact infinity-norm product on bases set by hand, its
// failures, and the estimate against it.
#include <gtest/gtest.h>

#include "core/env/ticks.h"
#include "core/envlife/limits.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/qualfixture.h"

namespace {

struct BasisCondition : qualfix {
  void factor(lpproblem *p) {
    double mk = 0.01;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  }
};

int stop_after(ZRVCENVptr, void *handle) { return --*static_cast<int *>(handle) < 0; }

TEST_F(BasisCondition, AllLogicalBasisIsPerfectlyConditioned) {
  unscaled();
  lpproblem *p = model({{{0, 2}, {1, 3}}, {{1, -4}, {2, 5}}}, "LGE");
  slack_basis(p);
  factor(p);
  double k = 0;
  ASSERT_EQ(lpq_basis_condition_exact(env, p, &k), 0);
  EXPECT_EQ(k, 1);
  ASSERT_EQ(lpq_basis_condition_estimate(env, p, &k), 0);
  EXPECT_LE(k, 1 + 1e-12);
}

TEST_F(BasisCondition, EstimateBelowExactOnASolvedBasisAndFailures) {
  lpproblem *p = product_mix();
  solve(p);
  double est = 0, exact = 0, v = 0;
  ASSERT_EQ(lpq_basis_condition_estimate(env, p, &est), 0);
  ASSERT_EQ(lpq_basis_condition_exact(env, p, &exact), 0);
  EXPECT_GT(exact, 1);
  EXPECT_LE(est, exact * (1 + 1e-9));
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 51, nullptr), 0);
  EXPECT_EQ(v, exact);
  // A limit reached inside the exact form (here a terminate request after one solve).
  int left = 1;
  env->terminate_func = stop_after;
  env->terminate_handle = &left;
  EXPECT_EQ(lpq_basis_condition_exact(env, p, &v), ZRVERR_CONDITION_TIME_LIM);
  EXPECT_EQ(v, -1);
  env->terminate_func = nullptr;
  // A time limit run out inside it.
  ASSERT_NE(env->limits, nullptr);
  const limitframe frame = *env->limits;
  env->limits->deadline = clock_read(env) - 1;
  env->limits->next_check = 0;
  v = 0;
  EXPECT_EQ(lpq_basis_condition_exact(env, p, &v), ZRVERR_CONDITION_TIME_LIM);
  EXPECT_EQ(v, -1);
  *env->limits = frame;
  // Without a factorization neither form answers.
  factor_free_any(env, p);
  EXPECT_EQ(lpq_basis_condition_exact(env, p, &v), ZRVERR_NO_FACTOR);
  EXPECT_EQ(v, -1);
  v = 0;
  EXPECT_EQ(sol_get_dbl_quality(env, p, &v, 39, nullptr), ZRVERR_NO_FACTOR);
  EXPECT_EQ(v, -1);
}

TEST_F(BasisCondition, EstimatePastItsBoundIsCapped) {
  unscaled();
  lpproblem *p = model({{{0, 1e-20}}, {{1, 1e20}}}, "EE");
  slack_basis(p);
  for (int r = 0; r < 2; ++r) {
    p->soln->cstat[p->soln->head[r]] = 0;
    p->soln->head[r] = r;
    p->soln->cstat[r] = 1;
  }
  factor(p);
  double k = 0;
  ASSERT_EQ(lpq_basis_condition_estimate(env, p, &k), 0);
  EXPECT_EQ(k, 1e75);
}

}  // namespace
