#include <cmath>
#include <string>
#include <vector>

#include "presolve/presolve/presolve.h"
#include "core/queries/qfixture.h"

namespace {

// Rows: 'L' and 'G'; two columns.
struct QueriesStart : QueriesFixture {
  lpproblem *p = nullptr;
  void SetUp() override {
    QueriesFixture::SetUp();
    p = model(1, {1, 2}, {4, 1}, "LG", {0, 2}, {2, 1}, {0, 1, 0}, {1, 1, 1}, {0, 0}, {10, 10});
    ASSERT_NE(p, nullptr);
  }
  void TearDown() override {
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
};

TEST_F(QueriesStart, GreaterRowValueAndMaximisationDualsAreStoredNegated) {
  double x[2] = {1, 2}, rprim[2] = {3, 5}, rdual[2] = {7, 11}, cdual[2] = {13, 17};
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x, rprim, nullptr, nullptr), 0);
  EXPECT_EQ(p->start->slack[0], 3);
  EXPECT_EQ(p->start->slack[1], -5);
  EXPECT_EQ(p->start->x[1], 2);
  EXPECT_EQ(lpq_prob_has_basis(p), 0);
  p->lp->objsen = -1;
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, nullptr, nullptr, cdual, rdual), 0);
  EXPECT_EQ(p->start->pi[0], -7);
  EXPECT_EQ(p->start->pi[1], -11);
  EXPECT_EQ(p->start->dj[0], -13);
  EXPECT_EQ(p->start->x, nullptr);  // a new store replaces the whole start
}

TEST_F(QueriesStart, MissingRowValuesAreComputedFromTheColumns) {
  double x[2] = {1, 2};
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
  // Row 0: 4 - (1 + 2) = 1; row 1 'G': 1 - 1 = 0, stored negated.
  EXPECT_EQ(p->start->slack[0], 1);
  EXPECT_EQ(p->start->slack[1], -0.0);
  EXPECT_EQ(lpq_store_start(env, p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1004);
}

TEST_F(QueriesStart, DataCheckRefusesBadStatusesAndValues) {
  datacheck(1);
  int cs[2] = {1, 7}, rs[2] = {0, 1};
  EXPECT_EQ(lpq_copy_basis(env, p, cs, rs), -1253);
  EXPECT_EQ(lpq_prob_has_basis(p), 0);
  double x[2] = {1, NAN};
  EXPECT_EQ(lpq_copystart(env, p, nullptr, nullptr, x, nullptr, nullptr, nullptr), -1225);
  EXPECT_EQ(lpq_prob_has_primal_start(p), 0);
  EXPECT_NE(err.find("1253"), std::string::npos);
  EXPECT_NE(err.find("1225"), std::string::npos);
}

TEST_F(QueriesStart, BasisWithNormsNeedsOneBasicVariablePerRow) {
  double dn[2] = {1.5, 2.5};
  int cstat_ok[2] = {1, 0}, rstat_ok[2] = {0, 1};
  ASSERT_EQ(lpq_copy_basis_dnorms(env, p, cstat_ok, rstat_ok, dn), 0);
  EXPECT_EQ(p->start->rowint[0], 0);
  EXPECT_EQ(p->start->rowint[1], -2);
  int cs[2], rs[2];
  double back[2];
  ASSERT_EQ(lpq_get_basednorms(env, p, cs, rs, back), 0);
  EXPECT_EQ(back[0], 1.5);
  EXPECT_EQ(back[1], 2.5);

  int cstat_many[2] = {1, 1}, rstat_many[2] = {1, 0};
  EXPECT_EQ(lpq_copy_basis_dnorms(env, p, cstat_many, rstat_many, dn), 1262);
  EXPECT_EQ(lpq_prob_has_basis(p), 1);  // the statuses were stored first
  EXPECT_EQ(p->start->cstat[1], 1);
  int cstat_few[2] = {1, 0}, rstat_few[2] = {0, 0};
  EXPECT_EQ(lpq_copy_basis_dnorms(env, p, cstat_few, rstat_few, dn), 1262);
  EXPECT_EQ(p->start->rstat[1], 0);
}

TEST_F(QueriesStart, NormLengthsAreChecked) {
  double dn[3] = {1, 2, 3};
  int head[3] = {0, -1, 1};
  EXPECT_EQ(lpq_copy_dnorms(env, p, nullptr, nullptr, 3), 1208);
  EXPECT_EQ(lpq_copy_dnorms(env, p, nullptr, head, 2), 1004);
  ASSERT_EQ(lpq_copy_dnorms(env, p, dn, head, 2), 0);
  int len = -1;
  int gh[2];
  ASSERT_EQ(lpq_get_dnorms(env, p, nullptr, gh, &len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(gh[1], -1);
  int cs[2] = {1, 0}, rs[2] = {0, 1};
  ASSERT_EQ(lpq_copy_basis(env, p, cs, rs), 0);
  double back[2];
  ASSERT_EQ(lpq_copy_dnorms(env, p, dn, head, 1), 0);
  EXPECT_EQ(lpq_get_basednorms(env, p, nullptr, nullptr, back), 1264);
  double cn[3] = {4, 5, 6}, rn[2] = {7, 8};
  EXPECT_EQ(lpq_copy_pnorms(env, p, cn, rn, 3), 1208);
  ASSERT_EQ(lpq_copy_pnorms(env, p, cn, rn, 2), 0);
  double gc[2], gr[2];
  ASSERT_EQ(lpq_get_pnorms(env, p, gc, gr, &len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(gr[1], 8);
}

TEST_F(QueriesStart, NullNormOutputsOfAProblemWithoutStartAreHarmless) {
  int len = -1;
  EXPECT_EQ(lpq_get_dnorms(env, p, nullptr, nullptr, &len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(lpq_get_pnorms(env, p, nullptr, nullptr, &len), 0);
  EXPECT_EQ(len, 0);
  int cs[2];
  EXPECT_EQ(lpq_get_base(env, p, cs, nullptr), 1262);
}

TEST_F(QueriesStart, CopyStartRecordConvertsScalings) {
  lpproblem *q = model(1, {1, 2}, {4, 1}, "LG", {0, 2}, {2, 1}, {0, 1, 0}, {1, 1, 1}, {0, 0}, {10, 10});
  // Scale the source by factors 2 (rows) and 4 (columns).
  scale(p, 2.0, 4.0);
  double x[2] = {1, 2}, rprim[2] = {3, 5}, rdual[2] = {7, 11}, cdual[2] = {13, 17};
  int cs[2] = {1, 0}, rs[2] = {0, 1};
  ASSERT_EQ(lpq_copystart(env, p, cs, rs, x, rprim, cdual, rdual), 0);
  EXPECT_EQ(p->start->x[1], 8);        // x times the column factor
  EXPECT_EQ(p->start->slack[1], -2.5); // row value over the row factor, 'G' negated
  EXPECT_EQ(p->start->pi[0], 14);      // row dual times the row factor
  EXPECT_EQ(p->start->dj[0], 3.25);    // column dual over the column factor
  ASSERT_EQ(lpq_copy_start_record(env, p, q), 0);
  EXPECT_EQ(q->start->x[1], 2);
  EXPECT_EQ(q->start->slack[1], -5);
  EXPECT_EQ(q->start->pi[0], 7);
  EXPECT_EQ(q->start->dj[1], 17);
  EXPECT_EQ(q->start->cstat[0], 1);
  // A different size is refused and leaves the destination's start alone.
  lpproblem *r = model(1, {1}, {4, 1}, "LG", {0}, {1}, {0}, {1}, {0}, {10});
  ASSERT_EQ(lpq_copy_basis(env, r, cs, rs), 0);
  int32_t *before = r->start->cstat;
  EXPECT_EQ(lpq_copy_start_record(env, p, r), 9008);
  EXPECT_EQ(r->start->cstat, before);
  EXPECT_EQ(lpq_copy_start_record(env, r, nullptr), 1009);
  lpproblem *e = empty();
  EXPECT_EQ(lpq_copy_start_record(env, e, q), 9007);
  prob_free(env, &q);
  prob_free(env, &r);
  prob_free(env, &e);
}

TEST_F(QueriesStart, PresolveRecordStaysWithStatusesOnlyStarts) {
  p->presolve = calloc_rec<presolverec>();
  p->presolve->state = 1;
  int cs[2] = {1, 0}, rs[2] = {0, 1};
  ASSERT_EQ(lpq_copystart(env, p, cs, rs, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_NE(p->presolve, nullptr);
  EXPECT_EQ(p->presolve->state, 1);
  // Values cannot be carried into a presolved model yet: the record is given up.
  double x[2] = {1, 2};
  p->presolve->reduced = empty("reduced");
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p->presolve, nullptr);
}

}  // namespace
