// What the simplex modules offer before the simplex itself: factor variants, index lists, and the
// clear status of the solves that need a factorization.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "lp/factor/factor.h"
#include "lp/splx/splx.h"
#include "support/smallprob.h"

namespace {

TEST(FactorObject, VariantFromTheTwoFlags) {
  factorobj f{};
  EXPECT_EQ(factor_variant(&f), 1);
  f.pos32 = 1;
  EXPECT_EQ(factor_variant(&f), 2);
  f.ext80 = 1;
  f.pos32 = 0;
  EXPECT_EQ(factor_variant(&f), 3);
  f.pos32 = 1;
  EXPECT_EQ(factor_variant(&f), 4);
}

TEST(FactorObject, SolvesAnswerUnsupportedWithoutTouchingTheOutput) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  double y[2] = {7, 7};
  EXPECT_EQ(factor_btran(env, lp, y), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(y[0], 7);
  factor_free_any(env, lp);  // no factor object: nothing to do
  prob_free(env, &lp);
  env_close(&env);
}

TEST(IndexList, FindRemoveAndRename) {
  int status = 0;
  localenv *env = env_open_top(&status);
  indexlist l{};
  ASSERT_EQ(indexlist_init(env, &l, 10), 0);
  for (int32_t i : {4, 7, 2}) {
    l.position[i] = l.length;
    l.indices[l.length++] = i;
  }
  EXPECT_EQ(splx_indexlist_find(&l, 7), 1);
  EXPECT_EQ(splx_indexlist_find(&l, 5), -1);
  splx_indexlist_remove(&l, 4);
  EXPECT_EQ(l.length, 2);
  EXPECT_EQ(splx_indexlist_find(&l, 4), -1);
  EXPECT_GE(splx_indexlist_find(&l, 2), 0);
  EXPECT_GE(splx_indexlist_find(&l, 7), 0);
  indexlist_free(env, &l);
  env_close(&env);
}

} // namespace
