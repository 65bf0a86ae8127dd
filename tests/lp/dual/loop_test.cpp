// Dual iterations end to end: small models and Netlib models from a slack basis, with each pricing
// mode, against the known optimum; the stop poll inside the repeat of refused pivots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"
#include "support/densefactor.h"
#include "core/threads/callbacks.h"

namespace {

struct DualLoop : dualfix {
  // Prepares a dual run from the slack basis and iterates until a status is set; the number of
  // iterations, or -1 when the limit ran out or an iteration failed.
  int64_t solve(lpproblem *p, int32_t pricing, int64_t limit = 20000) {
    start(p, pricing);
    if (p->dual == nullptr) return -1;
    for (int64_t k = 0; k < limit; ++k) {
      const int st = dual_iterate(env, p);
      EXPECT_EQ(st, 0);
      if (st != 0) return -1;
      if (p->soln->status != 0) return p->soln->counters[SOLN_ITCOUNT];
    }
    return -1;
  }
  // Objective of the original model from the primal values: c x over the structural columns.
  double primal_objective(lpproblem *p) {
    const lpdata *d = p->lp;
    const solnrec *s = p->soln;
    std::vector<double> x(static_cast<size_t>(d->basecols + d->rows), 0.0);
    for (int32_t j = 0; j < d->colswithranges; ++j) {
      if (s->cstat[j] == 0) x[j] = d->lb[j];
      if (s->cstat[j] == 2) x[j] = d->ub[j];
    }
    for (int32_t i = 0; i < d->rows; ++i)
      if (s->head[i] < d->colswithranges) x[s->head[i]] = s->value[i];
    double z = 0.0;
    for (int32_t j = 0; j < d->cols; ++j) z += d->obj[j] * x[j];
    return z;
  }
};

// min x + y with x + 2y >= 2, 3x + y >= 3: the slack basis is dual feasible and primal infeasible.
TEST_F(DualLoop, SmallModelFromTheSlackBasisInEveryMode) {
  for (int32_t mode = 0; mode <= 6; ++mode) {
    SCOPED_TRACE(mode);
    densefactor f;
    lpproblem *p = model({{{0, 1}, {1, 3}}, {{0, 2}, {1, 1}}}, "GG", {1, 1}, {}, {}, {2, 3});
    ASSERT_GT(solve(p, mode), 0);
    EXPECT_EQ(p->soln->status, 1);
    EXPECT_NEAR(p->soln->objval, 1.4, 1e-9);
    EXPECT_NEAR(primal_objective(p), 1.4, 1e-9);
  }
}

TEST_F(DualLoop, BoxedColumnsFlipInsteadOfEntering) {
  // min -x1 - x2 + 3 x3 (x1, x2 in [0, 1]): both boxed columns start at their upper bound
  densefactor f;
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {-1, -1, 3}, {0, 0, 0}, {1, 1, 1e20}, {1.5});
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(dual_state_prepare(env, p, 2), 0);
  p->splx->fliprequest = 1;
  ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
  for (int k = 0; k < 50 && p->soln->status == 0; ++k) ASSERT_EQ(dual_iterate(env, p), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_NEAR(primal_objective(p), -1.5, 1e-12);
}

TEST_F(DualLoop, InfeasibleAndUnboundedVerdicts) {
  {
    densefactor f;
    // x + y >= 5 and x + y <= 3
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {}, {}, {5, 3});
    ASSERT_GT(solve(p, 2), 0);
    EXPECT_EQ(p->soln->status, 3);
  }
  {
    densefactor f;
    // max x s.t. x - y <= 1 written as min -x: dual infeasible
    lpproblem *p = model({{{0, 1}}, {{0, -1}}}, "L", {-1, 0}, {}, {}, {1});
    ASSERT_GT(solve(p, 2), 0);
    EXPECT_EQ(p->soln->status, 2);
  }
}

int stop_at_third(void *, void *, int where, void *handle) {
  int *calls = static_cast<int *>(handle);
  EXPECT_EQ(where, 2);
  return ++*calls >= 3 ? 1 : 0;
}

// The loop the primal driver runs: the iteration limit gives 10, a callback answer 13; both leave
// the values recomputed for the basis reached.
TEST_F(DualLoop, LoopStopsAtTheLimitAndOnTheCallback) {
  for (bool callback : {false, true}) {
    SCOPED_TRACE(callback);
    densefactor f;
    lpproblem *p = netlib("afiro");
    ASSERT_NE(p, nullptr);
    start(p, 2);
    int calls = 0, aborted = 0;
    if (callback)
      ASSERT_EQ(env_callback_set(env, CB_LP, reinterpret_cast<void *>(stop_at_third), &calls), 0);
    else
      p->splx->itlimit = 4;
    env->gen->Simplex_Display = 0;
    ASSERT_EQ(dual_loop(env, p, 0, nullptr, &aborted), 0);
    EXPECT_EQ(p->soln->status, callback ? 13 : 10);
    EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], callback ? 2 : 4);
    EXPECT_EQ(aborted, callback ? 1 : 0);
    env_callback_set(env, CB_LP, nullptr, nullptr);
  }
}

TEST_F(DualLoop, LoopSolvesToTheEnd) {
  densefactor f;
  lpproblem *p = netlib("sc50a");
  ASSERT_NE(p, nullptr);
  start(p, 5);
  env->gen->Simplex_Display = 0;
  int aborted = 0;
  ASSERT_EQ(dual_loop(env, p, 0, nullptr, &aborted), 0);
  EXPECT_EQ(p->soln->status, 1);
  const double z = netlib_objective("sc50a");
  EXPECT_NEAR(p->soln->objval, z, 1e-7 * (1 + std::fabs(z)));
  EXPECT_EQ(dual_state_prepare(env, p, 7), ZRVERR_BAD_PRICING_USE);
}

struct NetlibCase {
  const char *name;
  int32_t pricing;
  bool dense = true;  // the dense test factor, else the library's LU
};

class DualNetlib : public DualLoop, public ::testing::WithParamInterface<NetlibCase> {};

TEST_P(DualNetlib, SlackBasisReachesTheOptimum) {
  const NetlibCase c = GetParam();
  std::unique_ptr<densefactor> f;
  if (c.dense) f = std::make_unique<densefactor>();
  lpproblem *p = netlib(c.name);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(solve(p, c.pricing), 0);
  ASSERT_EQ(p->soln->status, 1);
  const double z = netlib_objective(c.name);
  EXPECT_NEAR(p->soln->objval, z, 1e-7 * (1 + std::fabs(z)));
  EXPECT_NEAR(primal_objective(p), z, 1e-7 * (1 + std::fabs(z)));
}

INSTANTIATE_TEST_SUITE_P(Small, DualNetlib,
                         ::testing::Values(NetlibCase{"afiro", 2}, NetlibCase{"afiro", 1}, NetlibCase{"sc50a", 5},
                                           NetlibCase{"sc50b", 6}, NetlibCase{"adlittle", 2},
                                           NetlibCase{"blend", 0}, NetlibCase{"kb2", 2},
                                           NetlibCase{"share2b", 1}, NetlibCase{"sc105", 2},
                                           NetlibCase{"recipe", 2}, NetlibCase{"afiro", 2, false},
                                           NetlibCase{"adlittle", 5, false}, NetlibCase{"share2b", 2, false}));

}  // namespace
