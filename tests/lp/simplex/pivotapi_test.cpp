// Single pivots, ratio queries and basis checks on small models and on the smallest Netlib models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"
#include "support/capture.h"

namespace {

constexpr int kNone = SPLX_API_NONE;

struct PivotApi : lpfix {
  // min -2 x0 - x1  s.t.  x0 + x1 <= 4,  x0 - x1 <= 2,  x0 in [0, 3],  x1 in [0, inf):
  // optimum -7 at (3, 1).
  lpproblem *small() {
    return model({{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}}, "LL", {-2.0, -1.0}, {0.0, 0.0}, {3.0, 1e20},
                 {4.0, 2.0});
  }
  std::vector<int32_t> head(const lpproblem *p) {
    return std::vector<int32_t>(p->soln->head, p->soln->head + p->lp->rows);
  }
  std::vector<int32_t> stats(const lpproblem *p) {
    return std::vector<int32_t>(p->soln->cstat, p->soln->cstat + p->lp->curcols);
  }
  // Every row has one basic variable, and the head lists exactly the basic columns.
  void expect_valid_basis(const lpproblem *p, const std::string &what) {
    const lpdata *d = p->lp;
    int basic = 0;
    for (int32_t j = 0; j < d->curcols; ++j) basic += p->soln->cstat[j] == 1;
    EXPECT_EQ(basic, d->rows) << what;
    for (int32_t i = 0; i < d->rows; ++i) EXPECT_EQ(p->soln->cstat[p->soln->head[i]], 1) << what << " row " << i;
  }
};

TEST_F(PivotApi, ChecksOnAnOptimalAndOnASlackBasis) {
  lpproblem *p = small();
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  int idx = 0, flag = -1;
  ASSERT_EQ(splx_checkpfeas(env, p, &idx), 0);
  EXPECT_EQ(idx, kNone);
  ASSERT_EQ(splx_checkdfeas(env, p, &idx), 0);
  EXPECT_EQ(idx, kNone);
  ASSERT_EQ(splx_checksoln(env, p, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  EXPECT_EQ(p->soln->pfeas, 1);
  EXPECT_EQ(p->soln->dfeas, 1);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, -7.0, 1e-9);

  // A slack basis is primal feasible and dual infeasible: x0 (cost -2) is the most attractive.
  lpproblem *q = small();
  ASSERT_EQ(splx_setphase2(env, q), 0);
  EXPECT_EQ(q->solstat, ZRV_STATUS_USER_ABORT);
  ASSERT_EQ(splx_checkpfeas(env, q, &idx), 0);
  EXPECT_EQ(idx, kNone);
  ASSERT_EQ(splx_checkdfeas(env, q, &idx), 0);
  EXPECT_EQ(idx, 0);
  ASSERT_EQ(splx_checksoln(env, q, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(q->solstat, 0);
  EXPECT_EQ(q->soln->dfeas, 0);
}

TEST_F(PivotApi, PrimalCheckReportsTheLogicalOfAViolatedRowBeyondTheTolerance) {
  struct item {
    double rhs;
    int expected;
  } table[] = {{-2e-6, -2}, {-5e-7, kNone}, {-3.0, -2}};
  for (const item &c : table) {
    // the slack basis puts the second row's logical at its right-hand side
    lpproblem *p = model({{{0, 1.0}, {1, 1.0}}}, "LL", {1.0}, {0.0}, {1e20}, {1.0, c.rhs});
    int idx = 0;
    ASSERT_EQ(splx_checkpfeas(env, p, &idx), 0) << c.rhs;
    EXPECT_EQ(idx, c.expected) << c.rhs;
  }
}

TEST_F(PivotApi, DualCheckSkipsAColumnFixedWithinTheTolerance) {
  // x0 is fixed (bounds 1e-8 apart) and attractive; x1 attractive and free to move
  lpproblem *p = model({{{0, 1.0}}, {{0, 1.0}}}, "L", {-5.0, -1.0}, {0.0, 0.0}, {1e-8, 10.0}, {4.0});
  int idx = 0;
  ASSERT_EQ(splx_checkdfeas(env, p, &idx), 0);
  EXPECT_EQ(idx, 1);
}

TEST_F(PivotApi, RefusedPivotsLeaveTheBasisUnchanged) {
  lpproblem *p = small();
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  ASSERT_EQ(splx_setphase2(env, p), 0);
  const std::vector<int32_t> h = head(p), cs = stats(p);
  // at the optimum x0 sits at its upper bound; x1 and a logical are basic
  int basiccol = -1, nonbasic = -1;
  for (int j = 0; j < 2; ++j) (p->soln->cstat[j] == 1 ? basiccol : nonbasic) = j;
  ASSERT_GE(basiccol, 0);
  struct item {
    int a, b, s;
    const char *what;
  } table[] = {
      {1, 1, 2, "bound flip to an infinite upper bound"},
      {kNone, -3, 0, "leaving index -rows-1"},
      {kNone, kNone, 0, "neither variable"},
      {2, kNone, 0, "entering index beyond the columns"},
      {basiccol, kNone, 0, "basic entering variable"},
      {kNone, basiccol, 1, "leaving status basic"},
      {kNone, basiccol, 7, "leaving status outside 0..3"},
      {kNone, basiccol, -1, "negative leaving status"},
  };
  for (const item &c : table) {
    if (c.a == 1 && p->soln->cstat[1] == 1) continue;  // x1 basic: the flip row does not apply
    EXPECT_EQ(splx_api_pivot(env, p, c.a, c.b, c.s), ZRVERR_BAD_PIVOT) << c.what;
    EXPECT_EQ(head(p), h) << c.what;
    EXPECT_EQ(stats(p), cs) << c.what;
  }
}

TEST_F(PivotApi, AVanishingPivotElementIsRefused) {
  // x2 appears in row 0 only: it cannot replace the logical of row 1
  lpproblem *p = model({{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}, {{0, 1.0}}}, "LL", {-2.0, -1.0, -1.0},
                       {0.0, 0.0, 0.0}, {3.0, 1e20, 1e20}, {4.0, 2.0});
  ASSERT_EQ(splx_setphase2(env, p), 0);
  const std::vector<int32_t> h = head(p), cs = stats(p);
  EXPECT_EQ(splx_api_pivot(env, p, 2, -2, 0), ZRVERR_BAD_PIVOT);
  EXPECT_EQ(head(p), h);
  EXPECT_EQ(stats(p), cs);
  ASSERT_EQ(splx_api_pivot(env, p, 2, -1, 0), 0);
  EXPECT_EQ(p->soln->cstat[2], 1);
  expect_valid_basis(p, "x2 for the logical of row 0");
}

TEST_F(PivotApi, BoundFlipAndSinglePivotsThenTheDualFinishes) {
  lpproblem *p = small();
  ASSERT_EQ(splx_setphase2(env, p), 0);
  // x1 has no upper bound; x0 flips to its upper bound 3
  EXPECT_EQ(splx_api_pivot(env, p, 1, 1, 2), ZRVERR_BAD_PIVOT);
  ASSERT_EQ(splx_api_pivot(env, p, 0, 0, 2), 0);
  EXPECT_EQ(p->soln->cstat[0], 2);
  EXPECT_EQ(p->solstat, ZRV_STATUS_USER_ABORT);
  // the same status again pivots nothing
  ASSERT_EQ(splx_api_pivot(env, p, 0, 0, 2), 0);
  EXPECT_EQ(p->soln->cstat[0], 2);
  // x1 enters; the ratio test picks the leaving row
  ASSERT_EQ(splx_api_pivot(env, p, 1, kNone, 0), 0);
  EXPECT_EQ(p->soln->cstat[1], 1);
  expect_valid_basis(p, "after the pivot");
  int flag = 0;
  ASSERT_EQ(splx_checksoln(env, p, &flag), 0);
  EXPECT_EQ(flag, 1);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, -7.0, 1e-9);
  // a logical leaves and the leaving row's logical is chosen by the dual ratio test
  ASSERT_EQ(splx_api_pivot(env, p, kNone, 1, 0), 0);
  expect_valid_basis(p, "after the dual choice");
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
}

TEST_F(PivotApi, RatioQueriesKeepTheCallersListAndMarkWhatTheyCannotAnswer) {
  lpproblem *p = small();
  ASSERT_EQ(splx_setphase2(env, p), 0);
  // slack basis: both structurals at their lower bounds, both logicals basic
  {
    std::vector<int> list = {0, 9, -1, -7};
    const std::vector<int> given = list;
    double dr[4], ur[4];
    int dl[4], ul[4], dls[4], uls[4], s1[4], s2[4];
    ASSERT_EQ(splx_pratio(env, p, list.data(), 4, dr, ur, dl, ul, dls, uls, s1, s2), 0);
    EXPECT_EQ(list, given);
    // x0 at its lower bound: the down test has step limit 0 and x0 meets its own bound
    EXPECT_EQ(s1[0], 0);
    EXPECT_EQ(s2[0], 0);
    EXPECT_EQ(dr[0], 0.0);
    EXPECT_EQ(dl[0], 0);
    // up: x0 rises until row 1 (x0 - x1 <= 2) binds at 2 and its logical leaves
    EXPECT_NEAR(ur[0], 2.0, 1e-12);
    EXPECT_EQ(ul[0], -2);
    EXPECT_EQ(uls[0], 0);
    // out of range and basic entries: 1267 and none in both directions
    for (int k : {1, 2, 3}) {
      EXPECT_EQ(s1[k], ZRVERR_BAD_PIVOT) << k;
      EXPECT_EQ(s2[k], ZRVERR_BAD_PIVOT) << k;
      EXPECT_EQ(dl[k], kNone) << k;
      EXPECT_EQ(ul[k], kNone) << k;
    }
  }
}

TEST_F(PivotApi, DualRatioOnANonbasicEntryMarksOnlyThatEntry) {
  lpproblem *p = small();
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  // at the optimum x0 sits at its upper bound and x1 is basic
  ASSERT_EQ(p->soln->cstat[0], 2);
  ASSERT_EQ(p->soln->cstat[1], 1);
  std::vector<int> list = {1, 0};
  const std::vector<int> given = list;
  double dr[2], ur[2];
  int de[2], ue[2], ds[2], us[2];
  ASSERT_EQ(splx_dratio(env, p, list.data(), 2, dr, ur, de, ue, ds, us), 0);
  EXPECT_EQ(list, given);
  EXPECT_EQ(ds[1], ZRVERR_BAD_PIVOT);
  EXPECT_EQ(us[1], ZRVERR_BAD_PIVOT);
  EXPECT_EQ(de[1], kNone);
  EXPECT_EQ(ue[1], kNone);
  EXPECT_NE(ds[0], ZRVERR_BAD_PIVOT);
  EXPECT_NE(us[0], ZRVERR_BAD_PIVOT);
  EXPECT_GE(dr[0], 0.0);
  EXPECT_GE(ur[0], 0.0);
}

TEST_F(PivotApi, MdleaveListsAndErrors) {
  lpproblem *p = small();
  {
    chancapture warn(env, CHAN_WARNING);
    EXPECT_EQ(splx_mdleave(env, p, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(warn.text(), "Variable list empty.\n");
    // nothing was prepared
    EXPECT_EQ(p->soln, nullptr);
  }
  EXPECT_EQ(splx_mdleave(env, p, nullptr, -1, nullptr, nullptr), ZRVERR_BAD_ARGUMENT);
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  const int basic = p->soln->cstat[0] == 1 ? 0 : 1, nonbasic = 1 - basic;
  double dr[1], ur[1];
  const int ok[] = {basic};
  ASSERT_EQ(p->soln->cstat[basic], 1);
  EXPECT_EQ(splx_mdleave(env, p, ok, 1, dr, ur), 0);
  EXPECT_GE(dr[0], 0.0);
  EXPECT_GE(ur[0], 0.0);
  const int notbasic[] = {nonbasic};
  if (p->soln->cstat[nonbasic] != 1) EXPECT_EQ(splx_mdleave(env, p, notbasic, 1, dr, ur), ZRVERR_NOT_BASIC);
  chancapture err(env, CHAN_ERROR);
  const int outside[] = {7};
  EXPECT_EQ(splx_mdleave(env, p, outside, 1, dr, ur), -ZRVERR_COL_INDEX_RANGE);
  EXPECT_NE(err.text().find("Column index 7 out of range"), std::string::npos) << err.text();
}

TEST_F(PivotApi, SuperbasicValuesMoveTheBasicValues) {
  lpproblem *p = small();
  ASSERT_EQ(splx_setphase2(env, p), 0);
  const int cols[] = {0};
  const double at[] = {1.5};
  ASSERT_EQ(splx_set_superbasics(env, p, 1, cols, at), 0);
  EXPECT_EQ(p->soln->cstat[0], 3);
  EXPECT_EQ(p->solstat, 0);
  // the slack basis: row 0's logical is 4 - 1.5, row 1's 2 - 1.5
  for (int32_t i = 0; i < 2; ++i) {
    const int row = -splx_api_index(p, p->soln->head[i]) - 1;
    EXPECT_NEAR(p->soln->value[i], row == 0 ? 2.5 : 0.5, 1e-12) << i;
  }
}

TEST_F(PivotApi, MdleaveLeavesFixedColumnsAndRightHandSidesAsGiven) {
  // x1 is fixed at 2: a start built for the query takes it out of the rows for the run
  lpproblem *p = model({{{0, 1.0}}, {{0, 1.0}}}, "L", {-1.0, -1.0}, {0.0, 2.0}, {3.0, 2.0}, {4.0});
  const int col[] = {0};
  double dr[1], ur[1];
  EXPECT_EQ(splx_mdleave(env, p, col, 1, dr, ur), ZRVERR_NOT_BASIC);
  EXPECT_EQ(p->lp->rhs[0], 4.0);
  EXPECT_EQ(p->lp->lb[1], 2.0);
  EXPECT_EQ(p->lp->ub[1], 2.0);
  ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, -4.0, 1e-9);
}

// On the smallest Netlib models: pivots chosen by the primal ratio query for the most dual
// infeasible column keep a valid basis, and the dual simplex finishes from it at the reference.
TEST_F(PivotApi, NetlibChainOfChosenPivotsThenTheDualFinishes) {
  std::vector<std::string> names = netlib_models(160);
  ASSERT_GE(names.size(), 10u);
  names.resize(10);
  for (const std::string &name : names) {
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr) << name;
    ASSERT_EQ(splx_setphase2(env, p), 0) << name;
    int made = 0;
    for (int step = 0; step < 15; ++step) {
      int j = kNone;
      ASSERT_EQ(splx_checkdfeas(env, p, &j), 0) << name;
      if (j == kNone) break;
      double dr = 0, ur = 0;
      int dl = kNone, ul = kNone, dls = 0, uls = 0, s1 = 0, s2 = 0;
      ASSERT_EQ(splx_pratio(env, p, &j, 1, &dr, &ur, &dl, &ul, &dls, &uls, &s1, &s2), 0) << name;
      const int32_t internal = j >= 0 ? j : -1;
      const int status = internal >= 0 ? p->soln->cstat[internal] : 0;
      // a column at its upper bound moves down, any other up
      const bool down = status == 2;
      const int leave = down ? dl : ul, lstat = down ? dls : uls, st = down ? s2 : s1;
      if (st != 0 || leave == kNone) break;
      const int rc = splx_api_pivot(env, p, j, leave, lstat);
      ASSERT_TRUE(rc == 0 || rc == ZRVERR_BAD_PIVOT) << name << " " << rc;
      made += rc == 0;
      expect_valid_basis(p, name);
    }
    EXPECT_GT(made, 0) << name;
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0) << name;
    EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL) << name;
    double obj = 0;
    ASSERT_EQ(sol_get_objval(env, p, &obj), 0) << name;
    const double want = netlib_objective(name);
    EXPECT_LE(std::fabs(obj - want) / std::max(1.0, std::fabs(want)), 1e-7) << name << " " << obj;
  }
}

}  // namespace
