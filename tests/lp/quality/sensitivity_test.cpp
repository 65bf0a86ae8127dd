// Sensitivity ranges on solved LPs: hand-computed intervals of a small LP, the checks before any
// output is written, and the agreement of the two objective workers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/queries/queries.h"
#include "lp/factor/factor.h"
#include "lp/quality/qualfixture.h"

namespace {

using Sensitivity = qualfix;

TEST_F(Sensitivity, ProductMixRangesByHand) {
  for (int scale : {-1, 0}) {
    env->gen->Read_Scale = scale;
    lpproblem *p = product_mix();
    solve(p);
    double lo[3], up[3];
    ASSERT_EQ(sa_rhs_ranges(env, p, 0, 2, lo, up), 0);
    const double rlo[3] = {2, 6, 12}, rup[3] = {1e20, 18, 24};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lo[i], rlo[i], 1e-9) << "row " << i << " scale " << scale;
      EXPECT_NEAR(up[i], rup[i], 1e-9 * rup[i]) << "row " << i << " scale " << scale;
    }
    ASSERT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), 0);
    EXPECT_NEAR(lo[0], 0, 1e-9);
    EXPECT_NEAR(up[0], 7.5, 1e-9);
    EXPECT_NEAR(lo[1], 2, 1e-9);
    EXPECT_EQ(up[1], 1e20);
    double w[4][2];
    ASSERT_EQ(sa_obj_ranges_rowwise(env, p, 0, 1, w[0], w[1]), 0);
    ASSERT_EQ(sa_obj_ranges_colwise(env, p, 0, 1, w[2], w[3]), 0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(w[0][j], w[2][j]);
      EXPECT_EQ(w[1][j], w[3][j]);
    }
  }
}

}  // namespace

namespace {

TEST_F(Sensitivity, ChecksComeBeforeAnyOutput) {
  lpproblem *p = product_mix();
  double lo[3] = {7, 7, 7}, up[3] = {7, 7, 7}, c[3] = {7, 7, 7}, d[3] = {7, 7, 7};
  EXPECT_EQ(sa_rhs_ranges(env, p, 0, 2, lo, up), ZRVERR_NO_SOLUTION);
  solve(p);
  // Ranges: begin after end, end at the count, begin below 0.
  for (auto [b, e] : {std::pair{1, 0}, {0, 3}, {-1, 1}}) {
    EXPECT_EQ(sa_rhs_ranges(env, p, b, e, lo, up), ZRVERR_INDEX_RANGE);
    EXPECT_EQ(sa_row_limit_ranges(env, p, b, e, lo, up, c, d), ZRVERR_INDEX_RANGE);
  }
  for (auto [b, e] : {std::pair{1, 0}, {0, 2}, {-1, 1}}) {
    EXPECT_EQ(sa_bound_ranges(env, p, b, e, lo, up, c, d), ZRVERR_INDEX_RANGE);
    EXPECT_EQ(sa_obj_ranges(env, p, b, e, lo, up), ZRVERR_INDEX_RANGE);
  }
  EXPECT_EQ(lo[0], 7);
  EXPECT_EQ(up[2], 7);
  // Bounds: one whole pair is enough, none is refused.
  EXPECT_EQ(sa_bound_ranges(env, p, 0, 1, lo, nullptr, c, nullptr), ZRVERR_NULL_POINTER);
  ASSERT_EQ(sa_bound_ranges(env, p, 0, 1, nullptr, nullptr, c, d), 0);
  EXPECT_EQ(lo[0], 7);
  // Both columns are basic inside their bounds: x1 = 2, x2 = 6.
  EXPECT_NEAR(c[0], 2, 1e-9);
  EXPECT_EQ(d[0], 1e20);
  ASSERT_EQ(sa_bound_ranges(env, p, 0, 1, lo, up, nullptr, nullptr), 0);
  EXPECT_EQ(lo[1], -1e20);
  EXPECT_NEAR(up[1], 6, 1e-9);

  // The status test by method: infeasible after the dual simplex is refused everywhere; after
  // the primal simplex the three primal-side engines accept it, the objective ranging does not.
  const int saved = p->solstat;
  p->solstat = 3;
  EXPECT_EQ(sa_rhs_ranges(env, p, 0, 2, lo, up), ZRVERR_NO_SENSITIVITY);
  EXPECT_EQ(sa_bound_ranges(env, p, 0, 1, lo, up, c, d), ZRVERR_NO_SENSITIVITY);
  EXPECT_EQ(sa_row_limit_ranges(env, p, 0, 2, lo, up, c, d), ZRVERR_NO_SENSITIVITY);
  EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), ZRVERR_NO_SENSITIVITY);
  p->soln->method = 1;
  EXPECT_EQ(sa_rhs_ranges(env, p, 0, 2, lo, up), 0);
  EXPECT_EQ(sa_bound_ranges(env, p, 0, 1, lo, up, c, d), 0);
  EXPECT_EQ(sa_row_limit_ranges(env, p, 0, 2, lo, up, c, d), 0);
  EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), ZRVERR_NO_SENSITIVITY);
  p->solstat = 2;
  EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), 0);
  // Without a factorization: the objective ranging tests the status first, the others the factor.
  p->solstat = 3;
  factor_free_any(env, p);
  EXPECT_EQ(sa_rhs_ranges(env, p, 0, 2, lo, up), ZRVERR_NO_FACTOR);
  EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), ZRVERR_NO_SENSITIVITY);
  p->solstat = saved;
  EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), ZRVERR_NO_FACTOR);
}

// Nonbasic columns: at a lower bound, fixed and free; the row limits of every sense.
TEST_F(Sensitivity, NonbasicColumnRulesAndRowLimits) {
  for (int sense : {1, -1}) {
    unscaled();
    // min/max x0 + 2 x1 + 0 x2 + 3 x3, x0 + x1 + x2 + x3 >= 1 ('G'), x0 - x1 <= 5 ('L'),
    // x0 + x2 = 1 ('E'); x1 fixed at 0, x2 free in [-inf, inf], x3 in [0, 1].
    // x4 is free, in no row and costs nothing: it stays nonbasic.
    lpproblem *p = model({{{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, -1}}, {{0, 1}, {2, 1}}, {{0, 1}}, {}}, "GLE",
                         {1, 2, 0, 3, 0}, {0, 0, -1e20, 0, -1e20}, {1e20, 0, 1e20, 1, 1e20}, {1, 5, 1});
    ASSERT_EQ(prob_chgobjsen(env, p, sense), 0);
    solve(p);
    double lo[5], up[5], dj[5];
    ASSERT_EQ(sa_obj_ranges(env, p, 0, 4, lo, up), 0);
    ASSERT_EQ(sol_get_dj(env, p, dj, 0, 4), 0);
    // x1 is fixed.
    EXPECT_EQ(lo[1], -1e20);
    EXPECT_EQ(up[1], 1e20);
    // A free nonbasic column may not move at all: (c, c), not the reduced-cost side.
    ASSERT_NE(p->soln->cstat[4], 1);
    EXPECT_EQ(lo[4], 0);
    EXPECT_EQ(up[4], 0);
    for (int j = 0; j < 4; ++j) {
      if (p->soln->cstat[j] != 0 || j == 1) continue;
      const double c = std::vector<double>{1, 2, 0, 3}[j];
      if (sense == 1) {
        EXPECT_NEAR(lo[j], c - dj[j], 1e-9) << j;
        EXPECT_EQ(up[j], 1e20) << j;
      } else {
        EXPECT_EQ(lo[j], -1e20) << j;
        EXPECT_NEAR(up[j], c - dj[j], 1e-9) << j;
      }
    }
    double a[3], b[3], e[3], f[3];
    ASSERT_EQ(sa_row_limit_ranges(env, p, 0, 2, a, b, e, f), 0);
    // An 'E' row's two limits meet at its right-hand side.
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(e[2], 1);
    // An 'L' row has no lower limit to move: (-inf, b) for that pair.
    EXPECT_EQ(a[1], -1e20);
  }
}

// The ranges do not depend on the factor's storage variant.
TEST_F(Sensitivity, SameRangesInEveryFactorVariant) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  solve(p);
  const int m = p->lp->rows, n = p->lp->cols;
  std::vector<double> lo(m), up(m), clo(n), cup(n);
  ASSERT_EQ(sa_rhs_ranges(env, p, 0, m - 1, lo.data(), up.data()), 0);
  ASSERT_EQ(sa_obj_ranges(env, p, 0, n - 1, clo.data(), cup.data()), 0);
  ASSERT_EQ(factor_switch_extended(env, p), 0);
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  std::vector<double> lo2(m), up2(m), clo2(n), cup2(n);
  ASSERT_EQ(sa_rhs_ranges(env, p, 0, m - 1, lo2.data(), up2.data()), 0);
  ASSERT_EQ(sa_obj_ranges(env, p, 0, n - 1, clo2.data(), cup2.data()), 0);
  for (int i = 0; i < m; ++i) {
    EXPECT_NEAR(lo[i], lo2[i], 1e-9 * (1 + std::fabs(lo[i]))) << i;
    EXPECT_NEAR(up[i], up2[i], 1e-9 * (1 + std::fabs(up[i]))) << i;
  }
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(clo[j], clo2[j], 1e-9 * (1 + std::fabs(clo[j]))) << j;
    EXPECT_NEAR(cup[j], cup2[j], 1e-9 * (1 + std::fabs(cup[j]))) << j;
  }
}

}  // namespace

namespace {

// The engine hands ranges with more than m/4 basic columns to the column-wise worker and the
// others to the row-wise one; both give the same intervals, and the choice falls exactly there.
TEST_F(Sensitivity, WorkerChoiceAtAQuarterOfTheRows) {
  unscaled();
  const int m = 40, n = 80;
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  std::vector<double> obj(n), ub(n, 10.0), rhs(m);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i)
      if (next() < 0.12 || i == j % m) cols[j].push_back({i, 1 + 9 * next()});
    obj[j] = -1 - 9 * next();
  }
  for (int i = 0; i < m; ++i) rhs[i] = 20 + 30 * next();
  lpproblem *p = model(cols, std::string(m, 'L'), obj, {}, ub, rhs);
  solve(p);
  std::vector<int> basic;
  for (int j = 0; j < n; ++j)
    if (p->soln->cstat[j] == 1) basic.push_back(j);
  ASSERT_GT(static_cast<int>(basic.size()), m / 4) << "the random LP needs more basic columns";
  // Columns 0..end hold exactly m/4, then m/4 + 1 basic columns.
  for (int count : {m / 4, m / 4 + 1}) {
    const int end = basic[count - 1];
    std::vector<double> lo(end + 1), up(end + 1), rl(end + 1), ru(end + 1), cl(end + 1), cu(end + 1);
    ASSERT_EQ(sa_obj_ranges(env, p, 0, end, lo.data(), up.data()), 0);
    ASSERT_EQ(sa_obj_ranges_rowwise(env, p, 0, end, rl.data(), ru.data()), 0);
    ASSERT_EQ(sa_obj_ranges_colwise(env, p, 0, end, cl.data(), cu.data()), 0);
    const std::vector<double> &wl = count > m / 4 ? cl : rl, &wu = count > m / 4 ? cu : ru;
    for (int j = 0; j <= end; ++j) {
      EXPECT_EQ(lo[j], wl[j]) << "column " << j << " with " << count << " basic";
      EXPECT_EQ(up[j], wu[j]) << "column " << j << " with " << count << " basic";
      EXPECT_NEAR(rl[j], cl[j], 1e-9 * (1 + std::fabs(rl[j]))) << "column " << j;
      EXPECT_NEAR(ru[j], cu[j], 1e-9 * (1 + std::fabs(ru[j]))) << "column " << j;
    }
  }
}

}  // namespace

namespace {

// An infeasible LP solved by the primal simplex: the three primal-side engines answer, the
// objective ranging refuses; the dual simplex's verdict is refused by all four.
TEST_F(Sensitivity, InfeasibleVerdictByMethod) {
  unscaled();
  env->gen->Preprocessing_Presolve = 0;
  for (int method : {1, 2}) {
    // x + y >= 5 and x + y <= 3.
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {}, {}, {5, 3});
    ASSERT_EQ(splx_optimize(env, p, method, nullptr), 0) << method;
    ASSERT_EQ(p->solstat, ZRV_STATUS_INFEASIBLE) << method;
    double lo[2], up[2], c[2], d[2];
    const int expect = method == 1 ? 0 : ZRVERR_NO_SENSITIVITY;
    EXPECT_EQ(sa_rhs_ranges(env, p, 0, 1, lo, up), expect) << method;
    EXPECT_EQ(sa_bound_ranges(env, p, 0, 1, lo, up, c, d), expect) << method;
    EXPECT_EQ(sa_row_limit_ranges(env, p, 0, 1, lo, up, c, d), expect) << method;
    EXPECT_EQ(sa_obj_ranges(env, p, 0, 1, lo, up), ZRVERR_NO_SENSITIVITY) << method;
  }
}

}  // namespace
