// The factorization reached through a problem: its own [A I] and its factor object's variant.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "lp/factor/factorrec.h"
#include "lp/lu/lu.h"
#include "lu_fixture.h"
#include "support/smallprob.h"

namespace {

TEST(LuEntry, FactorsTheProblemsColumnsInItsVariant) {
  int st = 0;
  localenv *env = env_open_top(&st);
  lpproblem *lp = zrv_small_problem(env);
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(prob_build_slack_list(env, lp), 0);
  for (int variant = 1; variant <= 4; ++variant) {
    int (*const create[])(localenv *, lpproblem *) = {factor_create_v1, factor_create_v2, factor_create_v3,
                                                      factor_create_v4};
    factor_free_any(env, lp);
    ASSERT_EQ(create[variant - 1](env, lp), 0);
    // y (rows 0 and 1) and the logical of r2 (>=, coefficient -1): B = [[1, 0], [1, -1]].
    const int32_t positions[2] = {1, 4};
    int32_t *block = nullptr, *rows = nullptr, *pos = nullptr;
    double cm = 3, rm = 3, cond = 0;
    EXPECT_EQ(lu_factor_core(env, lp, positions, 2, &block, &rows, 0.01, 1e-11, 1e60, &pos, 0, nullptr, &cond, &cm,
                             &rm),
              0)
        << variant;
    EXPECT_EQ(lp->factor->valid, 1);
    EXPECT_EQ(factor_variant(lp->factor), variant);
    EXPECT_EQ(factor_nnz_basis(lp->factor), 3);
    EXPECT_EQ(factor_lu_size(lp->factor), 3);
    // Two equal positions leave the basis singular.
    const int32_t twice[2] = {1, 1};
    EXPECT_EQ(lu_factor_core(env, lp, twice, 2, &block, &rows, 0.01, 1e-11, 1e60, &pos, 0, nullptr, &cond, &cm, &rm),
              ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(lp->factor->valid, 0);
  }
  prob_free(env, &lp);
  env_close(&env);
}

// An object made for another row count is replaced, never overrun.
TEST(LuEntry, AnObjectOfAnotherRowCountIsReplaced) {
  int st = 0;
  localenv *env = env_open_top(&st);
  lpproblem *small = lu_host_problem(env, 2);
  lpproblem *big = lu_host_problem(env, 50);
  ASSERT_EQ(factor_create_v2(env, small), 0);
  small->factor->valid = 1;
  std::swap(small->factor, big->factor);  // as if the problem had grown
  ASSERT_EQ(factor_create_v2(env, big), 0);
  EXPECT_EQ(big->factor->dim, 50);
  EXPECT_EQ(big->factor->valid, 0);
  testmat t;
  t.start(50);
  std::vector<int32_t> pos(50);
  for (int32_t i = 0; i < 50; ++i) pos[i] = t.logical(i);
  lucall c;
  EXPECT_EQ((lu_run<double, int32_t>(env, big, t, pos, &c)), 0);
  prob_free(env, &small);
  prob_free(env, &big);
  env_close(&env);
}

}  // namespace
