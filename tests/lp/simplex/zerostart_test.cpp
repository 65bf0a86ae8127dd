// Zero-objective start: the trigger (row count, objective, bound test) and the call that does
// nothing below 2000 rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/status.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"

namespace {

struct ZeroStart : lpfix {
  // m 'G' rows x_i >= b with one column each in [0, 1] (singletons), cost `cost`.
  lpproblem *singletons(int m, double b, double cost) {
    std::vector<std::vector<std::pair<int, double>>> cols(m);
    for (int i = 0; i < m; ++i) cols[i] = {{i, 1.0}};
    return model(cols, std::string(m, 'G'), std::vector<double>(m, cost), std::vector<double>(m, 0.0),
                 std::vector<double>(m, 1.0), std::vector<double>(m, b));
  }
};

TEST_F(ZeroStart, BoundTestMarksRowsOutOfReach) {
  struct row {
    double b;
    int marked;
  } rows[] = {{2.0, 1}, {1.0, 0}, {0.5, 0}};
  for (const row &c : rows) {
    lpproblem *p = singletons(5, c.b, 1.0);
    ASSERT_NE(p, nullptr);
    int marked = -1;
    ASSERT_EQ(splx_zero_objective_marks_row(env, p, &marked), 0);
    EXPECT_EQ(marked, c.marked) << c.b;
  }
  // two columns meeting an 'E' row are neither singletons nor one-signed: no row is tested
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, -1}}}, "EE", {1, 1}, {0, 0}, {1, 1}, {5, 5});
  ASSERT_NE(p, nullptr);
  int marked = -1;
  ASSERT_EQ(splx_zero_objective_marks_row(env, p, &marked), 0);
  EXPECT_EQ(marked, 0);
}

TEST_F(ZeroStart, NothingBelowTwoThousandRowsOrWithoutObjective) {
  struct row {
    int m;
    double cost;
  } rows[] = {{1999, 1.0}, {2000, 0.0}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.m);
    lpproblem *p = singletons(c.m, 2.0, c.cost);
    ASSERT_NE(p, nullptr);
    env->gen->h1043 = 1;
    int32_t pricing = -7, made = 0;
    int aborted = 0;
    int64_t its = -7;
    EXPECT_EQ(splx_zero_objective_start(env, p, &pricing, &aborted, &its, nullptr, &made), 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(pricing, -7);
    EXPECT_EQ(its, -7);
    EXPECT_EQ(env->gen->h1043, 1);
    EXPECT_EQ(p->lp->obj[0], c.cost);
    EXPECT_EQ(p->presolve, nullptr);
  }
  // at 2000 rows with an objective the bound test would fire
  lpproblem *p = singletons(2000, 2.0, 1.0);
  int marked = 0;
  ASSERT_EQ(splx_zero_objective_marks_row(env, p, &marked), 0);
  EXPECT_EQ(marked, 1);
}

}  // namespace
