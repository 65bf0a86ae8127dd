#include <cmath>
#include <vector>

#include "lp/splx/splx.h"
#include "mip/support/mipsup.h"
#include "qfixture.h"

namespace {

// Rows: 0 'L' rhs 4, 1 'G' rhs 1, 2 'R' rhs 2 range 3. Columns x0, x1 (x1 semi-continuous in MIP
// cases), both with bounds [2, 5].
struct QueriesSolution : QueriesFixture {
  lpproblem *p = nullptr;
  void SetUp() override {
    QueriesFixture::SetUp();
    std::vector<double> range = {0, 0, 3};
    p = model(1, {1, 1}, {4, 1, 2}, "LGR", {0, 3}, {3, 2}, {0, 1, 2, 0, 1}, {1, 1, 1, 1, 1}, {2, 2}, {5, 5},
              &range);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_refresh(env, p), 0);
  }
  void TearDown() override {
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
  // A barrier solution with the given column values and slacks (stored units, unscaled).
  void barrier(const std::vector<double> &x, const std::vector<double> &slack, int objsen = 1) {
    ASSERT_EQ(prob_solution_init(env, p, 4), 0);
    solnrec *s = p->soln;
    for (size_t j = 0; j < x.size(); ++j) s->x[j] = x[j];
    for (size_t i = 0; i < slack.size(); ++i) s->slack[i] = slack[i];
    s->present = 1;
    p->solstat = 1;
    p->lp->objsen = objsen;
  }
};

TEST_F(QueriesSolution, NoSolutionAnswers1217AndMethodZero) {
  double x[2];
  EXPECT_EQ(sol_get_x(env, p, x, 0, 1), 1217);
  int st = -1;
  EXPECT_EQ(sol_get_method(env, p, &st), 0);
  EXPECT_EQ(st, 1217);
  EXPECT_EQ(sol_get_x(env, p, x, 0, 2), 1200);
  EXPECT_EQ(err, "ZORVA Error  1206: ZRVgetx: 'end' value 2 is greater than 1.\n");
  EXPECT_EQ(sol_get_x(env, p, nullptr, 0, 1), 1004);
}

TEST_F(QueriesSolution, RowInfeasibilityOfGreaterAndRangedRows) {
  // Row slacks as returned: 'G' slack is rhs - ax, the ranged row gives ax - rhs.
  struct row {
    double x0, x1;
    double infeas[3];
  };
  // x0 feeds rows 0,1,2; x1 feeds rows 0,1.
  const row rows[] = {
      {0.5, 0.0, {0, -0.5, -1.5}},  // G: ax 0.5 < 1, slack 0.5 -> -0.5; R: ax - rhs = -1.5 below
      {1.5, 0.0, {0, 0, -0.5}},     // G: slack -0.5 -> 0
      {6.0, 0.0, {2.0, 0, 1.0}},    // L: 6 > 4; R: ax - rhs = 4 > 3 -> 1
      {3.0, 0.0, {0, 0, 0}},        // inside every row
  };
  for (const row &r : rows) {
    double x[2] = {r.x0, r.x1}, out[3];
    ASSERT_EQ(sol_get_rowinfeas(env, p, x, out, 0, 2), 0);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(out[i], r.infeas[i]) << r.x0 << " row " << i;
  }
}

TEST_F(QueriesSolution, ColumnInfeasibilityOfSemiContinuousColumns) {
  ASSERT_EQ(mipsup_create_ctype(env, p), 0);
  p->lp->ctype[1] = 'S';
  struct row {
    double v, sc, plain;
  };
  const row rows[] = {{0, 0, -2}, {1, -1, -1}, {6, 1, 1}, {3, 0, 0}};
  for (const row &r : rows) {
    double x[2] = {r.v, r.v}, out[2];
    ASSERT_EQ(sol_get_colinfeas(env, p, x, out, 0, 1), 0);
    EXPECT_EQ(out[0], r.plain) << r.v;
    EXPECT_EQ(out[1], r.sc) << r.v;
  }
}

TEST_F(QueriesSolution, SlacksAndActivitiesFromABarrierSolution) {
  // x = (3, 0): activities 3, 3, 3. Stored 'G' slack is the negated rhs - ax.
  barrier({3, 0, 1}, {1, 2, 0});
  // The range column (index 2) carries ax - rhs of the ranged row.
  double slack[3], ax[3];
  ASSERT_EQ(sol_get_slack(env, p, slack, 0, 2), 0);
  EXPECT_EQ(slack[0], 1);
  EXPECT_EQ(slack[1], -2);
  EXPECT_EQ(slack[2], 1);
  ASSERT_EQ(sol_get_ax(env, p, ax, 0, 2), 0);
  EXPECT_EQ(ax[0], 3);
  EXPECT_EQ(ax[1], 3);
  EXPECT_EQ(ax[2], 3);
  double pi[3];
  EXPECT_EQ(sol_get_pi(env, p, pi, 0, 2), 0);  // a barrier record holds duals
}

TEST_F(QueriesSolution, DualsFollowSenseFeasibilityAndUpperBoundStatus) {
  ASSERT_EQ(prob_solution_init(env, p, 1), 0);
  solnrec *s = p->soln;
  s->present = 1;
  s->pfeas = 1;
  s->dfeas = 1;
  p->solstat = 1;
  s->pi[0] = 2;
  s->dj[0] = 3;
  s->dj[1] = 4;
  s->cstat[0] = 0;
  s->cstat[1] = 2;  // at its upper bound
  p->lp->objsen = -1;
  double pi[1], dj[2];
  ASSERT_EQ(sol_get_pi(env, p, pi, 0, 0), 0);
  ASSERT_EQ(sol_get_dj(env, p, dj, 0, 1), 0);
  EXPECT_EQ(pi[0], -2);
  EXPECT_EQ(dj[0], -3);
  EXPECT_EQ(dj[1], 4);
  // A primal simplex run that ended infeasible keeps the stored signs.
  s->pfeas = 0;
  ASSERT_EQ(sol_get_pi(env, p, pi, 0, 0), 0);
  ASSERT_EQ(sol_get_dj(env, p, dj, 0, 1), 0);
  EXPECT_EQ(pi[0], 2);
  EXPECT_EQ(dj[0], 3);
  EXPECT_EQ(dj[1], -4);
}

TEST_F(QueriesSolution, BasisOnlyRecordStillAnswersX) {
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  solnrec *s = p->soln;
  s->present = 1;
  p->solstat = 1;
  s->cstat[0] = 1;  // basic
  s->cstat[1] = 2;  // at upper bound
  s->head[0] = 0;
  s->value[0] = 2.5;
  s->head[1] = p->lp->colswithranges;  // a logical
  s->head[2] = p->lp->colswithranges + 1;
  double x[2];
  ASSERT_EQ(sol_get_x(env, p, x, 0, 1), 0);
  EXPECT_EQ(x[0], 2.5);
  EXPECT_EQ(x[1], 5);
  s->cstat[1] = 3;  // superbasic, listed in the record's first index list
  ASSERT_EQ(splx_indexlist_set(env, &s->list1, 1, 4.25), 0);
  ASSERT_EQ(sol_get_x(env, p, x, 0, 1), 0);
  EXPECT_EQ(x[1], 4.25);
  double pi[1];
  EXPECT_EQ(sol_get_pi(env, p, pi, 0, 0), 0);
}

TEST_F(QueriesSolution, MipIncumbentGivesPrimalValuesOnly) {
  p->probtype = 1;
  p->mip = calloc_rec<mipdatarec>();
  double x[2], pi[3], obj = 0;
  EXPECT_EQ(sol_get_x(env, p, x, 0, 1), 1217);
  p->mip->search = calloc_rec<mipsearch>();
  p->mip->search->incumbent.present = 1;
  EXPECT_EQ(sol_get_x(env, p, x, 0, 1), 3023);
  p->mip->search->incumbent.hasx = 1;
  p->mip->search->incumbent.x = static_cast<double *>(mem_env_alloc(env, 2 * sizeof(double)));
  p->mip->search->incumbent.x[0] = 3;
  p->mip->search->incumbent.x[1] = 2;
  p->mip->search->incumbent.objval = 5;
  ASSERT_EQ(sol_get_x(env, p, x, 0, 1), 0);
  EXPECT_EQ(x[1], 2);
  EXPECT_EQ(sol_get_pi(env, p, pi, 0, 2), 1017);
  double slack[3];
  ASSERT_EQ(sol_get_solution(env, p, nullptr, &obj, x, nullptr, slack, nullptr), 0);
  EXPECT_EQ(obj, 5);
  EXPECT_EQ(slack[0], -1);  // 4 - 5
  EXPECT_EQ(sol_get_solution(env, p, nullptr, &obj, x, pi, nullptr, nullptr), 1017);
  mipsup_free_mipdata_parts(env, p, 0);
  p->probtype = 0;
}

}  // namespace
