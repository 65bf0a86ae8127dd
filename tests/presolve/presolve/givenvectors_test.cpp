// Slacks and reduced costs of given vectors in the problem's own units.
#include <gtest/gtest.h>

#include "core/queries/queries.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"
#include "support/smallprob.h"
#include "core/envlife/envlife.h"

namespace {

TEST(GivenVectors, SlacksAndReducedCosts) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  double x[3] = {1, 2, 0.5}, slack[2] = {0, 0};
  ASSERT_EQ(presolve_slackfromx(env, lp, x, slack, 0), 0);
  EXPECT_EQ(slack[0], 4 - 3);    // r1: 4 - (x + y)
  EXPECT_EQ(slack[1], 1 - 1.5);  // r2: 1 - (y - z)
  double pi[2] = {0.5, 1}, dj[3] = {0, 0, 0};
  ASSERT_EQ(presolve_djfrompi(env, lp, pi, dj), 0);
  EXPECT_EQ(dj[0], 1 - 0.5);
  EXPECT_EQ(dj[1], 2 - (0.5 + 1));
  EXPECT_EQ(dj[2], 3 - (-1));
  // Without a presolve record there is nothing to crush into.
  double out[3];
  EXPECT_EQ(postsolve_crushx(env, lp, x, out), ZRVERR_NO_PRESOLVED_PROBLEM);
  prob_free(env, &lp);
  env_close(&env);
}

} // namespace
