#include "core/queries/qfixture.h"
#include "core/queries/queries.h"
#include "quadratic/qcp/qcp.h"

namespace {

// min t over a QCP whose single constraint carries t in its linear part.
struct QueriesEpigraph : QueriesFixture {
  lpproblem *p = nullptr;
  qconstr q{};
  qconstr *items[1] = {&q};
  qconstrlist list{1, items};
  int32_t lin[2] = {0, 1};
  double linval[2] = {2.0, -1.0};
  int32_t qr[1] = {0}, qc[1] = {0};
  double qv[1] = {1.0};

  void SetUp() override {
    QueriesFixture::SetUp();
    p = model(1, {0, 1}, {1}, "L", {0, 1}, {1, 0}, {0}, {1}, {0, -1e20}, {1, 1e20});
    ASSERT_NE(p, nullptr);
    q.sense = 'L';
    q.nlin = 2;
    q.linind = lin;
    q.linval = linval;
    q.nquad = 1;
    q.qrow = qr;
    q.qcol = qc;
    q.qval = qv;
    p->qcons = &list;
  }
  void TearDown() override {
    p->qcons = nullptr;
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
};

TEST_F(QueriesEpigraph, RecognisesAnObjectiveMovedIntoItsConstraint) {
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 1);
  linval[1] = 1.0;  // 'L' needs -a = sense * c
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 0);
  q.sense = 'G';
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 1);
  qc[0] = 1;  // t in a quadratic term
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 0);
  qc[0] = 0;
  p->lp->ub[1] = 5;  // t must be free
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 0);
  p->lp->ub[1] = 1e20;
  p->lp->obj[0] = 3;  // two objective coefficients
  EXPECT_EQ(lpq_prob_is_epigraph_qcp(p, nullptr), 0);
  p->lp->obj[0] = 0;
  EXPECT_EQ(lpq_prob_has_eq_qconstr(p, nullptr), 0);
  q.sense = 'E';
  EXPECT_EQ(lpq_prob_has_eq_qconstr(p, nullptr), 1);
  EXPECT_EQ(lpq_prob_has_qconstrs(p), 1);
}

}  // namespace
