// A problem without a conflict result releases it as a no-op and stays whole.
#include <gtest/gtest.h>

#include "support/smallprob.h"
#include "tools/conflict/conflict.h"
#include "core/envlife/envlife.h"

TEST(ConflictRecords, ReleasingAbsentResultKeepsTheProblem) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  conflict_free_result(env, lp);
  EXPECT_EQ(lp->lp->rows, 2);
  prob_free(env, &lp);
  env_close(&env);
}
