#include <vector>

#include "lp/splx/splx.h"
#include "qfixture.h"

namespace {

// Five 'L' rows, two columns: slack of row r is internal column colswithranges + r.
struct QueriesCounters : QueriesFixture {
  lpproblem *p = nullptr;
  void SetUp() override {
    QueriesFixture::SetUp();
    p = model(1, {1, 1}, {1, 1, 1, 1, 1}, "LLLLL", {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 1});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_refresh(env, p), 0);
  }
  void TearDown() override {
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
  void solved(int method, int status) {
    ASSERT_EQ(prob_solution_init(env, p, method), 0);
    p->soln->present = 1;
    p->solstat = status;
  }
};

TEST_F(QueriesCounters, DivergingVariableOfADualInfeasibleRun) {
  solved(2, 3);
  int i = 0, j = 0;
  EXPECT_EQ(sol_get_ijdiv(env, p, &i, &j), 1217);  // no diverging variable recorded
  EXPECT_EQ(i, -1);
  p->soln->lastleaving = p->lp->colswithranges + 4;
  ASSERT_EQ(sol_get_ijdiv(env, p, &i, &j), 0);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(j, -1);
  p->soln->lastleaving = 1;
  ASSERT_EQ(sol_get_ijdiv(env, p, &i, &j), 0);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(j, 1);
  p->solstat = 2;
  EXPECT_EQ(sol_get_ijdiv(env, p, &i, &j), 1265);
  p->soln->method = 1;
  p->solstat = 3;
  EXPECT_EQ(sol_get_ijdiv(env, p, &i, &j), 1254);
  p->solstat = 2;
  EXPECT_EQ(sol_get_ijdiv(env, p, nullptr, &j), 1004);
}

TEST_F(QueriesCounters, IterationCountsNeedTheirKindOfSolution) {
  solved(4, 1);
  p->soln->counters[SOLN_CTR_SIMPLEX] = 7;
  p->soln->counters[SOLN_CTR_BARRIER] = 12;
  p->soln->counters[SOLN_CTR_PHASE1] = 3;
  int st = -1;
  EXPECT_EQ(sol_get_itcnt(env, p, &st), 7);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(sol_get_baritcnt(env, p, &st), 12);
  EXPECT_EQ(sol_get_phase1cnt(env, p, &st), 0);
  EXPECT_EQ(st, 1217);
  EXPECT_EQ(sol_get_psbcnt(env, p, &st), 0);
  EXPECT_EQ(st, 1255);
  EXPECT_EQ(sol_get_itcnt(env, nullptr, &st), 0);
  EXPECT_EQ(st, 1009);
  EXPECT_EQ(sol_get_aux_itcnt(env, nullptr, &st), 0);
  EXPECT_EQ(st, 1009);
  EXPECT_EQ(err, "ZORVA Error  1009: No problem exists.\n");
}

TEST_F(QueriesCounters, MethodAndSolutionKind) {
  int method = 0, type = -1, pf = -1, df = -1, st = -1;
  ASSERT_EQ(sol_get_solninfo(env, p, &method, &type, &pf, &df), 0);
  EXPECT_EQ(method, -1);
  EXPECT_EQ(type, 0);
  solved(2, 1);
  p->soln->pfeas = 1;
  p->soln->dfeas = 1;
  ASSERT_EQ(sol_get_solninfo(env, p, &method, &type, &pf, &df), 0);
  EXPECT_EQ(method, 2);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(pf, 1);
  EXPECT_EQ(df, 1);
  EXPECT_EQ(sol_get_method(env, p, &st), 2);
  EXPECT_EQ(st, 0);
  prob_free_solution(env, p);
  solved(11, 1);
  ASSERT_EQ(sol_get_solninfo(env, p, &method, &type, nullptr, nullptr), 0);
  EXPECT_EQ(method, 11);
  EXPECT_EQ(type, 3);
}

TEST_F(QueriesCounters, QuadraticDualSlackSizeQuery) {
  solved(4, 1);
  solnrec *s = p->soln;
  static int32_t ind[3] = {0, 1, 4};
  static double val[3] = {1, 2, 3};
  packedvec pv{3, ind, val};
  s->packed = &pv;
  s->npacked = 1;
  int count = -1, surplus = 0;
  EXPECT_EQ(sol_get_qconstrdslack(env, p, 0, &count, nullptr, nullptr, 0, &surplus), 1207);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(surplus, -3);
  int oi[3];
  double ov[3];
  p->lp->objsen = -1;
  ASSERT_EQ(sol_get_qconstrdslack(env, p, 0, &count, oi, ov, 3, &surplus), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(oi[2], 4);
  EXPECT_EQ(ov[2], -3);
  EXPECT_EQ(sol_get_qconstrdslack(env, p, 1, &count, oi, ov, 3, &surplus), 1200);
  s->packed = nullptr;
  s->npacked = 0;
}

}  // namespace
