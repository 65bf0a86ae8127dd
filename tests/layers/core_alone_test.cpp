// The runtime and model layers on their own: this program links their objects only (no file
// format, optimizer or entry point), and a problem still lives its whole life in an environment.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/modify.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"

namespace {

TEST(CoreAlone, EnvironmentAndProblemLiveWithoutTheUpperLayers) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(env, nullptr);
  // No solver module is linked: nobody owns a solver part.
  EXPECT_EQ(prob_part_ops(PART_SOLUTION), nullptr);
  EXPECT_EQ(prob_part_ops(PART_FACTOR), nullptr);

  lpproblem *p = prob_create_empty(env, &status, "alone");
  ASSERT_EQ(status, 0);
  ASSERT_NE(p, nullptr);
  const double obj[2] = {1, 2}, lb[2] = {0, 0}, ub[2] = {10, 10};
  ASSERT_EQ(prob_newcols(env, p, 2, obj, lb, ub, nullptr, nullptr), 0);
  const double rhs[1] = {4};
  const char sense[1] = {'L'};
  const int64_t beg[1] = {0};
  const int32_t ind[2] = {0, 1};
  const double val[2] = {1, 1};
  ASSERT_EQ(prob_addrows(env, p, 0, 1, 2, rhs, sense, beg, ind, val, nullptr, nullptr), 0);

  const int32_t col[1] = {1};
  const char letter[1] = {'U'};
  const double bound[1] = {3};
  ASSERT_EQ(prob_chgbds(env, p, 1, col, letter, bound), 0);
  const double newobj[1] = {-5};
  ASSERT_EQ(prob_chgobj(env, p, 1, col, newobj), 0);
  // Every change kind runs its steps; the steps of solver parts find no owner and do nothing.
  for (int kind = 1; kind <= 66; ++kind) lpq_invalidate_on_change(env, p, kind);

  EXPECT_EQ(lpq_get_numcols(env, p), 2);
  EXPECT_EQ(lpq_get_numrows(env, p), 1);
  double got[2] = {0, 0};
  ASSERT_EQ(lpq_get_ub(env, p, got, 0, 1), 0);
  EXPECT_EQ(got[0], 10);
  EXPECT_EQ(got[1], 3);
  ASSERT_EQ(lpq_get_obj(env, p, got, 0, 1), 0);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[1], -5);

  prob_free(env, &p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(env_close(&env), 0);
}

}  // namespace
