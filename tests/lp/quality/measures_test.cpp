// Quality measures by kind: scaled twins on an unscaled LP, the combination and index rules at a
// caller's point, semi-continuous and ranged rows, integrality, dual sign rules, and the kinds and
// states that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/problem/additions.h"
#include "core/problem/probquery.h"
#include "core/problem/scaling.h"
#include "lp/quality/qualfixture.h"

namespace {

using Measures = qualfix;

TEST_F(Measures, ScaledKindsEqualTheirTwinsOnAnUnscaledLp) {
  unscaled();
  lpproblem *p = product_mix();
  solve(p);
  ASSERT_FALSE(lpq_prob_is_scaled(p));
  for (auto [scaled, plain] : {std::pair{2, 1}, {4, 3}, {12, 11}, {14, 13}, {24, 23}, {28, 27}, {32, 31}, {36, 35},
                               {6, 5}, {16, 15}, {26, 25}, {30, 29}}) {
    double a = -7, b = -7;
    ASSERT_EQ(sol_get_dbl_quality(env, p, &a, scaled, nullptr), 0) << scaled;
    ASSERT_EQ(sol_get_dbl_quality(env, p, &b, plain, nullptr), 0) << plain;
    EXPECT_EQ(a, b) << scaled << " against " << plain;
  }
  double v = -1;
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 23, nullptr), 0);
  EXPECT_DOUBLE_EQ(v, 6);  // x = (2, 6)
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 1, nullptr), 0);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 5, nullptr), 0);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 11, nullptr), 0);
  EXPECT_LE(v, 1e-12);
}

// Factors planted by hand (columns 2 and 0.5, rows 0.5, 2, 2; powers of two, so every conversion
// is exact): the scaled kinds follow x*C, slack/R, pi*R, d/C; the plain kinds do not move.
TEST_F(Measures, HandScaledFixtureFollowsTheConversions) {
  env->gen->Read_Scale = 0;
  env->gen->Preprocessing_Presolve = 0;
  // Product mix with its first row written as 100 x1 <= 400, wide enough to be scaled.
  lpproblem *p = model({{{0, 100}, {2, 3}}, {{1, 2}, {2, 2}}}, "LLL", {3, 5}, {}, {}, {400, 12, 18});
  ASSERT_EQ(prob_chgobjsen(env, p, -1), 0);
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  // Take the data back to caller units and keep the factor arrays for the planted values.
  lpdata *d = p->lp;
  prob_unscale_data(p, nullptr);
  prob_unscale_start(p, nullptr);
  d->rowscale_inuse = d->colscale_inuse = nullptr;
  const double R[3] = {0.5, 2, 2}, C[2] = {2, 0.5};
  for (int i = 0; i < 3; ++i) d->rowscale[i] = R[i];
  for (int j = 0; j < 2; ++j) d->colscale[j] = C[j];
  solve(p);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  ASSERT_EQ(d->rowscale_inuse[0], 0.5);
  ASSERT_EQ(d->colscale_inuse[1], 0.5);
  // x = (2, 6), slacks (200, 0, 0), duals (0, 1.5, 1), reduced costs 0.
  struct {
    int kind;
    double value;
  } cases[] = {{23, 6},  {24, 4},   {31, 8}, {32, 7},  {27, 200}, {28, 400}, {35, 200},
               {36, 400}, {25, 1.5}, {26, 3}, {33, 2.5}, {34, 5},  {1, 0},    {2, 0}};
  for (auto c : cases) {
    double v = -1;
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v, c.kind, nullptr), 0) << c.kind;
    EXPECT_NEAR(v, c.value, 1e-12 * (1 + c.value)) << "kind " << c.kind;
  }
  int k = -7;
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 23, nullptr), 0);
  EXPECT_EQ(k, 1);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 24, nullptr), 0);
  EXPECT_EQ(k, 0);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 26, nullptr), 0);
  EXPECT_EQ(k, 1);
  // At a caller's point: x1 = 4.1 breaks row 0 by 10 (scaled 20) and row 2 by 6.3 (scaled 3.15);
  // x = (-1, 1) breaks x1 >= 0 by 1, scaled 2.
  const double x[2] = {4.1, 6}, y[2] = {-1, 1};
  double v = -1;
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 1, x), 0);
  EXPECT_NEAR(v, 10, 1e-9);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 2, x), 0);
  EXPECT_NEAR(v, 20, 1e-9);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 4, x), 0);
  EXPECT_NEAR(v, 23.15, 1e-9);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 2, x), 0);
  EXPECT_EQ(k, -1);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 2, y), 0);
  EXPECT_NEAR(v, 2, 1e-12);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 2, y), 0);
  EXPECT_EQ(k, 0);
}

TEST_F(Measures, RefusedKindsAndStates) {
  lpproblem *p = product_mix();
  double v = 5;
  int k = 5;
  EXPECT_EQ(sol_get_dbl_quality(env, p, &v, 1, nullptr), ZRVERR_NO_SOLUTION);
  EXPECT_EQ(v, 5);
  solve(p);
  for (int kind : {0, 20, 22, 58, -1}) EXPECT_EQ(sol_get_dbl_quality(env, p, &v, kind, nullptr), ZRVERR_BAD_ARGUMENT);
  for (int kind : {3, 4, 7, 10, 13, 17, 20, 31, 39, 44, 50, 51, 58}) EXPECT_EQ(sol_get_int_quality(env, p, &k, kind, nullptr), ZRVERR_BAD_ARGUMENT) << kind;
  EXPECT_EQ(sol_get_dbl_quality(env, p, nullptr, 1, nullptr), ZRVERR_NULL_POINTER);
  // Integrality and the MIP condition statistics belong to mixed-integer problems.
  for (int kind : {9, 10, 52, 57}) EXPECT_EQ(sol_get_dbl_quality(env, p, &v, kind, nullptr), ZRVERR_NOT_MIP) << kind;
  EXPECT_EQ(sol_get_int_quality(env, p, &k, 9, nullptr), ZRVERR_NOT_MIP);
  // Only a barrier solution has complementarity and a duality gap.
  EXPECT_EQ(sol_get_dbl_quality(env, p, &v, 40, nullptr), ZRVERR_NO_BARRIER_SOLUTION);
  // No quadratic or indicator constraints: nothing violated.
  for (int kind : {43, 45, 47, 49}) {
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v, kind, nullptr), 0);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(sol_get_int_quality(env, p, &k, kind, nullptr), 0);
    EXPECT_EQ(k, -1);
  }
}

TEST_F(Measures, PrimalRulesAtAGivenPoint) {
  lpproblem *p = product_mix();
  solve(p);
  // Row 2 (3x1 + 2x2 <= 18) is violated by 6.3, row 0 by 0.1, no column: the row wins.
  const double x[2] = {4.1, 6};
  double v = 0;
  int k = 0;
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 1, x), 0);
  EXPECT_NEAR(v, 6.3, 1e-12);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 1, x), 0);
  EXPECT_EQ(k, -3);
  ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 3, x), 0);
  EXPECT_NEAR(v, 6.4, 1e-12);
  // A column infeasibility as large as the row's keeps the column.
  const double y[2] = {-1, 1};  // x1 >= 0 violated by 1; rows all satisfied
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 1, y), 0);
  EXPECT_EQ(k, 0);
  ASSERT_EQ(sol_get_int_quality(env, p, &k, 27, x), 0);
  EXPECT_EQ(k, 2);  // |slack| of row 2 is 6.3, row 1 holds 0
}

TEST_F(Measures, RangedRowsAndSemiContinuousColumns) {
  // Row 0: 0 <= x0 <= 4 as a ranged row (rhs 0, range 4); x0 free so the row alone limits it.
  lpproblem *p = model({{{0, 1}}}, "R", {1}, {-1e20}, {1e20}, {0}, {4});
  solve(p);
  struct {
    double x, infeas;
  } rows[] = {{-1, 1}, {5, 1}, {3, 0}};
  for (auto r : rows) {
    double v = -1;
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v, 1, &r.x), 0);
    EXPECT_NEAR(v, r.infeas, 1e-12) << "x " << r.x;
  }
  // Semi-continuous [2, 10], integer, semi-integer columns appended: a mixed-integer problem.
  lpproblem *q = model({{{0, 1}}}, "L", {1}, {}, {}, {100});
  const double obj[3] = {0, 0, 0}, lb[3] = {2, 0, 1}, ub[3] = {10, 10, 10};
  ASSERT_EQ(prob_newcols(env, q, 3, obj, lb, ub, "SIN", nullptr), 0);
  ASSERT_EQ(prob_refresh(env, q), 0);
  ASSERT_TRUE(lpq_prob_is_mip(q));
  struct {
    double xs, infeas;
  } semi[] = {{0.5, 0.5}, {-1, 1}, {0, 0}};
  for (auto s : semi) {
    const double x[4] = {0, s.xs, 3, 4};
    double v = -1;
    ASSERT_EQ(sol_get_dbl_quality(env, q, &v, 1, x), 0);
    EXPECT_NEAR(v, s.infeas, 1e-12) << "x " << s.xs;
  }
  // Integrality: 'I' at 2.7 and 'N' at 4.25 count, 'S' at 0.5 does not.
  const double x[4] = {0, 0.5, 2.7, 4.25};
  double v = 0;
  int k = 0;
  ASSERT_EQ(sol_get_dbl_quality(env, q, &v, 9, x), 0);
  EXPECT_NEAR(v, 0.3, 1e-12);
  ASSERT_EQ(sol_get_int_quality(env, q, &k, 9, x), 0);
  EXPECT_EQ(k, 2);
  ASSERT_EQ(sol_get_dbl_quality(env, q, &v, 10, x), 0);
  EXPECT_NEAR(v, 0.55, 1e-12);
  // Without an incumbent and without x a mixed-integer problem has nothing to measure.
  EXPECT_EQ(sol_get_dbl_quality(env, q, &v, 1, nullptr), ZRVERR_NO_SOLUTION);
  EXPECT_EQ(sol_get_dbl_quality(env, q, &v, 52, nullptr), ZRVERR_NO_KAPPA_STATS);
}

TEST_F(Measures, DualSignRulesFollowTheObjectiveSense) {
  // x <= 1 ('L'), x >= -5, solved; then the row dual is planted. Maximising flips the rule.
  for (int sense : {1, -1}) {
    unscaled();
    lpproblem *p = model({{{0, 1}}}, "L", {1}, {-5}, {1e20}, {1});
    ASSERT_EQ(prob_chgobjsen(env, p, sense), 0);
    solve(p);
    struct {
      double pi, infeas;
    } cases[] = {{0.5, 0.5}, {-0.5, 0}};
    for (auto c : cases) {
      // Internal duals are in minimisation form; the caller sees sense times them.
      p->soln->pi[0] = c.pi * sense;
      qualpair abspi, f;
      ASSERT_EQ(qual_row_duals(env, p, &abspi, &f), 0);
      EXPECT_NEAR(f.plain.max, sense == 1 ? c.infeas : 0.5 - c.infeas, 1e-12) << "pi " << c.pi << " sense " << sense;
    }
    // A primal simplex solution that is not primal feasible judges by rho = 1 whatever the sense.
    p->soln->method = 1;
    p->soln->pfeas = 0;
    p->soln->pi[0] = 0.5;  // the caller's dual is rho times it
    qualpair abspi, f;
    ASSERT_EQ(qual_row_duals(env, p, &abspi, &f), 0);
    EXPECT_NEAR(f.plain.max, 0.5, 1e-12) << "sense " << sense;
  }
}

}  // namespace
