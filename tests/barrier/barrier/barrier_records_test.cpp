// A problem without barrier data releases it as a no-op and stays whole.
#include <gtest/gtest.h>

#include "barrier/barrier/barrier.h"
#include "support/smallprob.h"
#include "core/envlife/envlife.h"

TEST(BarrierRecords, ReleasingAbsentDataKeepsTheProblem) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  bar_free_probdata(env, lp);
  bar_free_probdata(env, lp);
  EXPECT_EQ(lp->barrier, nullptr);
  EXPECT_EQ(lp->lp->cols, 3);
  prob_free(env, &lp);
  env_close(&env);
}
