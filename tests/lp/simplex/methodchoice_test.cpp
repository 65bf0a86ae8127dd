// The LP method choice, and the basis condition estimate it shares the small fixtures with.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/status.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"
#include "lp/lpfixture.h"
#include "lp/lusolve/lusolve.h"

namespace {

using MethodChoice = lpfix;

// An LP with n rows and n columns (one entry each).
lpproblem *square(lpfix *f, int n) {
  std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) cols[j] = {{j, 1.0}};
  return f->model(cols, std::string(static_cast<size_t>(n), 'L'));
}

TEST_F(MethodChoice, ConcurrentOnlyWhenAllowedWithThreadsAndSize) {
  lpproblem *small = square(this, 2999), *big = square(this, 3000), *node = square(this, 1000);
  struct row {
    lpproblem *p;
    bool nodelp;
    int lpmethod, threads, memory, allow, want;
  } rows[] = {
      {small, false, 0, 4, 0, 1, 2}, {big, false, 0, 4, 0, 1, 6}, {big, false, 0, 1, 0, 1, 2},
      {big, false, 0, 4, 1, 1, 2},   {big, false, 0, 4, 0, 0, 2}, {big, false, 6, 4, 0, 0, 2},
      {big, false, 6, 4, 0, 1, 6},   {node, true, 0, 4, 0, 1, 6}, {node, false, 0, 4, 0, 1, 2},
      {small, false, 5, 1, 0, 0, 5}, {small, false, 1, 1, 0, 0, 1},
  };
  for (const row &r : rows) {
    env->gen->LPMethod = r.lpmethod;
    env->gen->Threads = r.threads;
    env->gen->Emphasis_Memory = r.memory;
    if (r.nodelp) r.p->nodelp = r.p;  // only its presence counts
    int method = -1;
    EXPECT_EQ(lp_method_choose(env, r.p, r.allow, &method), 0);
    r.p->nodelp = nullptr;
    EXPECT_EQ(method, r.want) << r.p->lp->rows << " method " << r.lpmethod << " threads " << r.threads;
  }
  EXPECT_EQ(lp_method_choose(env, nullptr, 1, nullptr), ZRVERR_NO_PROBLEM);
}

TEST_F(MethodChoice, ConditionEstimateNeedsAFactor) {
  lpproblem *p = model({{{0, 2}}, {{1, 1}}}, "LL");
  double kappa = 0;
  EXPECT_EQ(lpq_basis_condition_estimate(env, p, &kappa), ZRVERR_NO_FACTOR);
  EXPECT_EQ(kappa, -1.0);
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 4, 0.01), 0);
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 0, nullptr, 1e-8), 0);
  ASSERT_EQ(lpq_basis_condition_estimate(env, p, &kappa), 0);
  EXPECT_EQ(kappa, 1.0);  // the identity
}

}  // namespace
