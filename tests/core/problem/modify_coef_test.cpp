// Objective sense and offset, coefficient conventions, coefficient lists and clearing the
// objective.
#include <cmath>

#include "core/problem/modify.h"
#include "lp/factor/factor.h"
#include "mip/model/mipmodel.h"
#include "quadratic/qp/qp.h"
#include "probfixture.h"

namespace {

using Col = std::vector<std::pair<int, double>>;

struct ModifyCoef : ProblemFixture {
  // Columns: 0 holds rows 0 and 1, 1 holds row 1; rows 'L' and 'G'.
  lpproblem *small() { return model(1, {1, 2}, {3, 5}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 1, 2}, {0, 0}, {4, 4}); }
};

TEST_F(ModifyCoef, OffsetChangesOnlyWhenItDiffers) {
  lpproblem *p = small();
  p->solstat = 1;
  ASSERT_EQ(prob_chgcoef(env, p, -1, -1, 0), 0);  // the offset is 0 already
  EXPECT_EQ(p->solstat, 1);
  ASSERT_EQ(prob_chgcoef(env, p, -1, -1, 5), 0);
  EXPECT_EQ(p->lp->objoffset, 5);
  EXPECT_EQ(p->solstat, 0);
  p->solstat = 1;
  ASSERT_EQ(prob_chgobjoffset(env, p, 5), 0);
  EXPECT_EQ(p->solstat, 1);
  ASSERT_EQ(prob_chgobjoffset(env, p, NAN), 0);  // NaN always differs
  EXPECT_EQ(p->solstat, 0);
  datacheck(1);
  EXPECT_EQ(prob_chgobjoffset(env, p, INFINITY), -1233);
  EXPECT_EQ(err, "ZORVA Error  1233: Numeric entry is \"inf\".\n");
}

TEST_F(ModifyCoef, Conventions) {
  lpproblem *p = small();
  EXPECT_EQ(prob_chgcoef(env, p, -1, -2, 1), 1211);
  ASSERT_EQ(prob_chgcoef(env, p, -1, 1, 7), 0);
  EXPECT_EQ(p->lp->obj[1], 7);
  ASSERT_EQ(prob_chgcoef(env, p, 1, -1, 9), 0);
  EXPECT_EQ(p->lp->rhs[1], 9);
  ASSERT_EQ(p->lp->range, nullptr);
  ASSERT_EQ(prob_chgcoef(env, p, 0, -2, 3), 0);
  ASSERT_NE(p->lp->range, nullptr);
  EXPECT_EQ(p->lp->range[0], 3);
  struct {
    int i, j;
  } bad[] = {{-2, 0}, {2, 0}, {0, -3}, {0, 2}};
  for (auto b : bad) EXPECT_EQ(prob_chgcoef(env, p, b.i, b.j, 1), 1200) << b.i << " " << b.j;
}

TEST_F(ModifyCoef, MatrixEntriesChangeAppearAndVanish) {
  lpproblem *p = small();
  ASSERT_EQ(prob_chgcoef(env, p, 1, 0, 4), 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {1, 4}}));
  ASSERT_EQ(prob_chgcoef(env, p, 0, 0, 0), 0);  // removed, the later entry moves down
  EXPECT_EQ(column(p, 0), (Col{{1, 4}}));
  EXPECT_EQ(p->lp->matend[0], p->lp->matbeg[0] + 1);
  p->solstat = 1;
  ASSERT_EQ(prob_chgcoef(env, p, 0, 1, 0), 0);  // absent and zero: nothing stored, kind passed
  EXPECT_EQ(column(p, 1), (Col{{1, 2}}));
  EXPECT_EQ(p->solstat, 0);
  ASSERT_EQ(prob_chgcoef(env, p, 0, 1, 6), 0);  // absent and nonzero: through the cache
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 1), (Col{{1, 2}, {0, 6}}));
}

TEST_F(ModifyCoef, ScaledCoefficientThatUnderflowsIsRemoved) {
  lpproblem *p = model(1, {1, 1}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {64, 64}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  ASSERT_GE(p->lp->rowscale_inuse[0] * p->lp->colscale_inuse[0], 4);
  ASSERT_EQ(prob_chgcoef(env, p, 0, 0, 4.9e-324), 0);
  EXPECT_EQ(column(p, 0).size(), 0u);
  EXPECT_TRUE(lpq_prob_is_scaled(p));  // column 1 still holds an entry
  double v = -1;
  ASSERT_EQ(prob_chgcoef(env, p, 0, 1, 3), 0);
  ASSERT_EQ(lpq_get_coef(env, p, 0, 1, &v), 0);
  EXPECT_EQ(v, 3);
  // The last entry gone, the scaling goes with it.
  ASSERT_EQ(prob_chgcoef(env, p, 0, 1, 0), 0);
  EXPECT_FALSE(lpq_prob_is_scaled(p));
}

TEST_F(ModifyCoef, StartValuesFollowACoefficientChange) {
  lpproblem *p = small();
  const double x[2] = {2, 1}, slack[2] = {0, 0}, dj[2] = {0, 0}, pi[2] = {1, 0.5};
  const int cs[2] = {0, 0}, rs[2] = {1, 1};
  ASSERT_EQ(lpq_copystart(env, p, cs, rs, x, slack, dj, pi), 0);
  const double s0 = p->start->slack[0], d0 = p->start->dj[0];
  ASSERT_EQ(prob_chgcoef(env, p, 0, 0, 3), 0);  // up by 2 in an 'L' row, x = 2, pi = 1
  EXPECT_EQ(p->start->slack[0], s0 - 4);
  EXPECT_EQ(p->start->dj[0], d0 - 2 * p->start->pi[0]);
}

TEST_F(ModifyCoef, ObjectiveSenseAndItsChecks) {
  lpproblem *p = small();
  p->solstat = 1;
  ASSERT_EQ(prob_chgobjsen(env, p, 1), 0);
  EXPECT_EQ(p->solstat, 1);
  ASSERT_EQ(prob_chgobjsen(env, p, -7), 0);
  EXPECT_EQ(p->lp->objsen, -1);
  EXPECT_EQ(p->solstat, 0);
  datacheck(1);
  EXPECT_EQ(prob_chgobjsen(env, p, 2), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(err, "");
}

TEST_F(ModifyCoef, ShortListsTakeTheConventionsLongListsOnlyMatrixEntries) {
  lpproblem *p = small();
  int r1[1] = {-1}, c1[1] = {0};
  double v1[1] = {8};
  ASSERT_EQ(prob_chgcoeflist(env, p, 1, r1, c1, v1), 0);
  EXPECT_EQ(p->lp->obj[0], 8);
  int r2[2] = {0, 0}, c2[2] = {1, 1};
  double v2[2] = {1, 2};
  EXPECT_EQ(prob_chgcoeflist(env, p, 2, r2, c2, v2), 1222);
  int r3[3] = {0, -1, 1}, c3[3] = {0, 0, 1};
  double v3[3] = {1, 1, 1};
  EXPECT_EQ(prob_chgcoeflist(env, p, 3, r3, c3, v3), -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index -1 out of range.\n");
  int c3b[3] = {0, 5, 1}, r3b[3] = {0, 1, 1};
  err.clear();
  EXPECT_EQ(prob_chgcoeflist(env, p, 3, r3b, c3b, v3), -1201);
  EXPECT_EQ(err, "ZORVA Error  1201: Column index 5 out of range.\n");
  int r4[3] = {1, 0, 1}, c4[3] = {1, 1, 1};
  EXPECT_EQ(prob_chgcoeflist(env, p, 3, r4, c4, v3), 1222);
  EXPECT_EQ(column(p, 1), (Col{{1, 2}}));
}

TEST_F(ModifyCoef, LongListUpdatesRemovesAndAddsEntries) {
  lpproblem *p = small();
  int rows[4] = {1, 0, 0, 1}, cols[4] = {1, 0, 1, 0};
  double vals[4] = {7, 0, 3, 5};
  ASSERT_EQ(prob_chgcoeflist(env, p, 4, rows, cols, vals), 0);
  EXPECT_EQ(column(p, 0), (Col{{1, 5}}));
  EXPECT_EQ(column(p, 1), (Col{{1, 7}}));
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 1), (Col{{1, 7}, {0, 3}}));
}

TEST_F(ModifyCoef, AllNewEntriesGoToTheCacheWithoutAChangeKind) {
  lpproblem *p = model(1, {1, 1, 1}, {1, 1}, "LL", {0, 0, 0}, {0, 0, 0}, {0}, {1}, {0, 0, 0}, {1, 1, 1});
  p->solstat = 1;
  int rows[3] = {0, 1, 0}, cols[3] = {0, 1, 2};
  double vals[3] = {1, 2, 3};
  ASSERT_EQ(prob_chgcoeflist(env, p, 3, rows, cols, vals), 0);
  EXPECT_EQ(p->solstat, 1);
  EXPECT_EQ(p->lp->cache->nnz, 3);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 2), (Col{{0, 3}}));
}

TEST_F(ModifyCoef, ZeroForAPendingColumnOverridesAHeldNonzero) {
  lpproblem *p = small();
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  int r[1] = {0}, c[1] = {2};
  double v[1] = {4};
  ASSERT_EQ(prob_cache_new_nzs(env, p, 1, r, c, v), 0);
  // One update of a stored entry makes this the in-place road; the zero for the pending column
  // must reach the cache so that the held 4 does not survive.
  int rows[3] = {0, 1, 0}, cols[3] = {0, 1, 2};
  double vals[3] = {2, 3, 0};
  ASSERT_EQ(prob_chgcoeflist(env, p, 3, rows, cols, vals), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  double got = -1;
  ASSERT_EQ(lpq_get_coef(env, p, 0, 2, &got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 2}, {1, 1}}));
}

TEST_F(ModifyCoef, ClearingTheObjective) {
  lpproblem *p = small();
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, std::vector<double>{4}.data(), nullptr, nullptr, nullptr, nullptr), 0);
  p->lp->objoffset = 3;
  p->qobj = static_cast<qmatrix *>(mem_env_calloc(env, 1, sizeof(qmatrix)));
  p->probtype = PROBTYPE_QP;
  ASSERT_EQ(prob_clear_objective(env, p), 0);
  EXPECT_EQ(p->lp->obj[0], 0);
  EXPECT_EQ(p->lp->obj[1], 0);
  EXPECT_EQ(p->lp->cache->obj[0], 0);
  EXPECT_EQ(p->lp->objoffset, 0);
  EXPECT_EQ(p->probtype, PROBTYPE_LP);
  EXPECT_EQ(p->qobj, nullptr);
}

}  // namespace
