// Stall control: a dual run without progress past its limit perturbs its costs, moving an objective
// limit within reach out of the way; progress re-marks the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"
#include "support/densefactor.h"

namespace {

using StallControl = lpfix;

TEST_F(StallControl, NoProgressPastTheLimitPerturbs) {
  densefactor f;
  lpproblem *p = model({{{0, 1}}, {{0, 2}}, {{1, 1}}}, "LL", {1, 2, 3}, {1, 1, 1}, {2, 2, 2}, {4, 4});
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  dualstate *ds = p->dual;
  ds->opttol = ds->ta = ds->td = 1e-6;
  ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
  ASSERT_EQ(ds->phase, 2);
  stallctl &sc = ds->stall;
  EXPECT_EQ(sc.limit, 50);
  splx_stall_mark(&sc, p);
  EXPECT_EQ(sc.reference, p->soln->objval + 1e-10);
  // within the limit: nothing
  p->soln->counters[SOLN_ITCOUNT] = 50;
  EXPECT_EQ(splx_stall_control_step(&sc, env, p), 0);
  EXPECT_EQ(ds->pert.perturbed, 0);
  // past it without progress: perturbation, and an objective limit within 1% moves out
  p->splx->objlimit = p->soln->objval + 0.001;
  const double limit = p->splx->objlimit, obj = p->soln->objval;
  chancapture out(env, CHAN_RESULTS);
  p->soln->counters[SOLN_ITCOUNT] = 51;
  EXPECT_EQ(splx_stall_control_step(&sc, env, p), 0);
  EXPECT_EQ(ds->pert.perturbed, 1);
  EXPECT_EQ(out.take(), "Perturbation started.\n");
  EXPECT_EQ(p->splx->objlimit, limit + 0.01 * std::fabs(obj));
  EXPECT_EQ(sc.mark, 51);
  // removal puts the costs and the limit back
  splx_remove_perturbation(&sc, env, p);
  EXPECT_EQ(out.take(), "Removing perturbation.\n");
  EXPECT_EQ(ds->cost[1], 2.0);
  EXPECT_EQ(p->splx->objlimit, env->gen->Simplex_Limits_UpperObj);
}

}  // namespace
