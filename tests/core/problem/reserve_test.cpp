#include <string>
#include <vector>

#include "core/params/params.h"
#include "core/queries/qfixture.h"

namespace {

struct QueriesReserve : QueriesFixture {
  void SetUp() override {
    QueriesFixture::SetUp();
    // Automatic growth for all three kinds.
    ASSERT_EQ(param_set_int(env, 1046, -1), 0);
    ASSERT_EQ(param_set_int(env, 1047, -1), 0);
    ASSERT_EQ(param_set_long(env, 1048, -1), 0);
  }
  lpproblem *columns(int n) {
    std::vector<double> obj(size_t(n), 0.0), lb(size_t(n), 0.0), ub(size_t(n), 1.0);
    std::vector<int64_t> beg(size_t(n), 0);
    std::vector<int32_t> cnt(size_t(n), 0);
    return model(1, obj, {}, "", beg, cnt, {}, {}, lb, ub);
  }
};

TEST_F(QueriesReserve, ColumnCapacityGrowth) {
  struct row {
    int cols, param, add;
    int64_t want;
  };
  const row rows[] = {{1000, -1, 1, 1201}, {10, -1, 1, 111}, {1000, 0, 1, 1001}, {10, 5, 3, 18}};
  for (const row &r : rows) {
    ASSERT_EQ(param_set_int(env, 1047, r.param), 0);
    lpproblem *p = columns(r.cols);
    ASSERT_NE(p, nullptr);
    // Full capacity: the arrays are at least this long, so a smaller recorded capacity is safe.
    p->lp->colcap = p->lp->colswithranges;
    ASSERT_EQ(lpq_reserve_for_additions(env, p, r.add, 0, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(p->lp->colcap, r.want) << r.cols << " / " << r.param;
    prob_free(env, &p);
  }
}

TEST_F(QueriesReserve, CapacityForAWholeCopyWithoutProportionalGrowth) {
  lpproblem *p = empty();
  ASSERT_EQ(lpq_reserve_capacity(env, p, 1, 1, 10000, 0, 0, 0), 0);
  EXPECT_EQ(p->lp->nzcap, 10500);
  EXPECT_EQ(lpq_reserve_capacity(env, p, 1, -5, 1, 0, 0, 0), 1810);
  prob_free(env, &p);
}

TEST_F(QueriesReserve, ExistingColumnsAreNamedBeforeNamedOnesArrive) {
  lpproblem *p = columns(3);
  char *names[] = {const_cast<char *>("alpha"), const_cast<char *>("beta")};
  ASSERT_EQ(lpq_reserve_for_additions(env, p, 2, 0, 0, 0, names, nullptr, nullptr), 0);
  const lpdata *d = p->lp;
  ASSERT_NE(d->colname, nullptr);
  EXPECT_STREQ(d->colname[0], "x1");
  EXPECT_STREQ(d->colname[2], "x3");
  EXPECT_GE(d->colnamesize, int64_t(9 + 11));
  prob_free(env, &p);

  lpproblem *q = empty();
  char *rows[] = {const_cast<char *>("r")};
  ASSERT_EQ(lpq_reserve_for_additions(env, q, 0, 1, 0, 0, nullptr, rows, nullptr), 0);
  EXPECT_GE(q->lp->rownamesize, 17 * int64_t(q->lp->rowcap));
  prob_free(env, &q);
}

TEST_F(QueriesReserve, GapsAreClosedBeforeGrowing) {
  lpproblem *p = model(1, {0, 0}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {2, 3}, {0, 0}, {1, 1});
  lpdata *d = p->lp;
  int64_t cap = d->nzcap;
  ASSERT_GT(cap, 10);
  int64_t far = cap - 3;
  d->matind[far] = d->matind[1];
  d->matval[far] = d->matval[1];
  d->matbeg[1] = far;
  if (d->matend != nullptr) d->matend[1] = far + 1;
  ASSERT_EQ(lpq_reserve_for_additions(env, p, 0, 0, 0, 5, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(d->nzcap, cap);
  EXPECT_EQ(d->matbeg[1], 1);
  EXPECT_EQ(d->matval[1], 3);
  prob_free(env, &p);
}

}  // namespace
