// The dual driver's primal pass: a stop flag set before the call, rejected and dropped marks
// cleared at its end, the return to the dual when the primal falls into phase 1, and a full
// solve from the dual state's slack basis.
#include <gtest/gtest.h>

#include <cmath>

#include "core/queries/queries.h"
#include "lp/primal/primalfixture.h"

namespace {

struct PrimalPassForDual : primalfix {};

TEST_F(PrimalPassForDual, StopFlagEndsAtOnceWithAbortedStatus) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  start(p, 1);
  int stop = 1;
  EXPECT_EQ(primal_pass_for_dual(env, p, nullptr, &stop), 0);
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
  EXPECT_EQ(p->solstat, ZRV_STOP_ABORTED);
  EXPECT_EQ(p->soln->status, ZRV_STOP_ABORTED);
  EXPECT_EQ(p->soln->dfeas, 0);
}

TEST_F(PrimalPassForDual, LeftoverMarksGoBackToZero) {
  lpproblem *p = netlib("sc50a");
  ASSERT_NE(p, nullptr);
  start(p, 1);
  // a rejected candidate and a dropped column left by earlier work
  int32_t rejected = -1, dropped = -1;
  for (int32_t j = 0; j < p->lp->colswithranges && (rejected < 0 || dropped < 0); ++j) {
    if (p->soln->cstat[j] == 1) continue;
    if (rejected < 0)
      rejected = j;
    else
      dropped = j;
  }
  ASSERT_GE(dropped, 0);
  p->splx->marks[rejected] = 33;
  p->primal->rejected = 1;
  p->splx->marks[dropped] = 32;
  int stop = 0;
  ASSERT_EQ(primal_pass_for_dual(env, p, nullptr, &stop), 0);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_EQ(p->splx->marks[rejected], 0);
  EXPECT_EQ(p->splx->marks[dropped], 0);
  EXPECT_EQ(p->primal->rejected, 0);
}

TEST_F(PrimalPassForDual, ReturnsInPhaseOneUnderTheDualRunFlag) {
  // x + y >= 5 from the slack basis is infeasible: phase 1
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "G", {1, 1}, {}, {}, {5});
  start(p, 1);
  ASSERT_EQ(p->primal->phase, 1);
  p->primal->dualrun = 1;
  int stop = 0;
  ASSERT_EQ(primal_pass_for_dual(env, p, nullptr, &stop), 0);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
  EXPECT_EQ(p->soln->status, 0);
  p->primal->dualrun = 0;
  ASSERT_EQ(primal_pass_for_dual(env, p, nullptr, &stop), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_NEAR(objective(p), 5.0, 1e-9);
}

TEST_F(PrimalPassForDual, IterationLimitSetsTheStatusWords) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  start(p, 1);
  p->splx->itlimit = 3;
  int stop = 0;
  ASSERT_EQ(primal_pass_for_dual(env, p, nullptr, &stop), 0);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 3);
  EXPECT_EQ(p->solstat, ZRV_STOP_IT_LIMIT);
  EXPECT_EQ(p->soln->pfeas, p->primal->phase == 1 ? 0 : 1);
  EXPECT_EQ(p->soln->dfeas, 0);
}

}  // namespace
