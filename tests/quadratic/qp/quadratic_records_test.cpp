// A linear problem has no quadratic parts: counts are 0 and releasing absent records is harmless.
#include <gtest/gtest.h>

#include "quadratic/qcp/qcp.h"
#include "quadratic/qp/qp.h"
#include "support/smallprob.h"
#include "core/envlife/envlife.h"

TEST(QuadraticRecords, LinearProblemHasNone) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(qcp_count(env, lp), 0);
  qp_free_kkt_child(env, lp);
  qp_free_q_factors(env, lp);
  qp_mark_kkt_stale(lp);
  EXPECT_EQ(lp->kkt, nullptr);
  EXPECT_EQ(lp->qobj, nullptr);
  prob_free(env, &lp);
  env_close(&env);
}
