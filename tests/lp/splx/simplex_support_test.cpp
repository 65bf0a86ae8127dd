// What the simplex modules offer before the simplex itself: factor variants and the clear status of
// the solves that need a factorization.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/lusolve.h"
#include "lp/splx/splx.h"
#include "support/smallprob.h"

namespace {

TEST(FactorObject, VariantFromTheTwoFlags) {
  factorobj f{};
  EXPECT_EQ(factor_variant(&f), 1);
  f.pos32 = 1;
  EXPECT_EQ(factor_variant(&f), 2);
  f.extended = 1;
  f.pos32 = 0;
  EXPECT_EQ(factor_variant(&f), 3);
  f.pos32 = 1;
  EXPECT_EQ(factor_variant(&f), 4);
}

TEST(FactorObject, SolvesWithoutAFactorizationAnswerNoFactorWithoutTouchingTheOutput) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  double y[2] = {7, 7};
  EXPECT_EQ(factor_btran(env, lp, y), ZRVERR_NO_FACTOR);
  EXPECT_EQ(factor_ftran(env, lp, y), ZRVERR_NO_FACTOR);
  EXPECT_EQ(y[0], 7);
  factor_free_any(env, lp);  // no factor object: nothing to do
  prob_free(env, &lp);
  env_close(&env);
}

} // namespace
