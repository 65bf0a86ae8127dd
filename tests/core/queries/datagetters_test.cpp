#include <vector>

#include "qfixture.h"

namespace {

// Two rows, three columns: column 0 rows 0 and 1, column 1 row 1 twice, column 2 row 0.
struct QueriesData : QueriesFixture {
  lpproblem *p = nullptr;
  void SetUp() override {
    QueriesFixture::SetUp();
    std::vector<double> range = {0.0, 4.0};
    p = model(1, {1, 2, 3}, {10, 20}, "LR", {0, 2, 4}, {2, 2, 1}, {0, 1, 1, 1, 0}, {1, 2, 4, 5, 3}, {0, -5, -1e20},
              {1e20, 8, 4}, &range);
    ASSERT_NE(p, nullptr);
  }
  void TearDown() override {
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
};

TEST_F(QueriesData, GetColsWithRoomForThreeOfFive) {
  int64_t nz = -1, surplus = -1, beg[3] = {-1, -1, -1};
  int ind[3] = {-1, -1, -1};
  double val[3] = {0, 0, 0};
  EXPECT_EQ(lpq_get_cols(env, p, &nz, beg, ind, val, 3, &surplus, 0, 2), 1207);
  EXPECT_EQ(nz, 3);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(beg[1], 2);
  EXPECT_EQ(beg[2], 4);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(ind[2], 1);
  EXPECT_EQ(val[0], 1);
  EXPECT_EQ(val[1], 2);
  EXPECT_EQ(val[2], 4);
}

TEST_F(QueriesData, GetColsSizeQueryAndNullAreas) {
  int64_t surplus = 7, beg[2] = {9, 9};
  EXPECT_EQ(lpq_get_cols(env, p, nullptr, beg, nullptr, nullptr, 0, &surplus, 0, 1), 1207);
  EXPECT_EQ(surplus, -4);
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(lpq_get_cols(env, p, nullptr, beg, nullptr, nullptr, 0, &surplus, 1, 0), 0);
  EXPECT_EQ(surplus, 0);
  int64_t nz = 0;
  EXPECT_EQ(lpq_get_cols(env, p, &nz, nullptr, nullptr, nullptr, 4, &surplus, 0, 1), 1004);
}

TEST_F(QueriesData, GetRowsCountsRepeatsButOnceForASingleRow) {
  int64_t nz = -1, surplus = -1, beg[2] = {-1, -1};
  int ind[8];
  double val[8];
  EXPECT_EQ(lpq_get_rows(env, p, &nz, beg, ind, val, 8, &surplus, 0, 1), 0);
  EXPECT_EQ(nz, 5);
  EXPECT_EQ(surplus, 3);
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(beg[1], 2);
  const int want_ind[] = {0, 2, 0, 1, 1};
  const double want_val[] = {1, 3, 2, 4, 5};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(ind[k], want_ind[k]) << k;
    EXPECT_EQ(val[k], want_val[k]) << k;
  }
  EXPECT_EQ(lpq_get_rows(env, p, &nz, beg, ind, val, 8, &surplus, 1, 1), 0);
  EXPECT_EQ(nz, 2);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(val[0], 2);
  EXPECT_EQ(ind[1], 1);
  EXPECT_EQ(val[1], 4);
  // Too little room: nothing is written, the surplus tells how much is missing.
  ind[0] = -7;
  EXPECT_EQ(lpq_get_rows(env, p, &nz, beg, ind, val, 3, &surplus, 0, 1), 1207);
  EXPECT_EQ(nz, 3);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(ind[0], -7);
}

TEST_F(QueriesData, RangeGettersCheckRangesAndNullOutputs) {
  double out[3];
  EXPECT_EQ(lpq_get_obj(env, p, out, 0, 3), 1200);
  EXPECT_EQ(err, "ZORVA Error  1206: ZRVgetobj: 'end' value 3 is greater than 2.\n");
  err.clear();
  EXPECT_EQ(lpq_get_lb(env, p, out, -1, 0), 1200);
  EXPECT_EQ(err, "ZORVA Error  1205: ZRVgetlb: 'begin' value -1 is less than 0.\n");
  EXPECT_EQ(lpq_get_ub(env, p, nullptr, 0, 0), 1004);
  EXPECT_EQ(lpq_get_rhs(env, p, out, 1, 0), 0);  // empty range
  EXPECT_EQ(lpq_get_obj(env, nullptr, out, 0, 0), 1009);
  char sense[2];
  ASSERT_EQ(lpq_get_sense(env, p, sense, 0, 1), 0);
  EXPECT_EQ(sense[0], 'L');
  EXPECT_EQ(sense[1], 'R');
}

TEST_F(QueriesData, ScaledBoundsStayInfiniteAndValuesComeBackInCallerUnits) {
  scale(p, 2.0, 4.0);
  double lb[3], ub[3], obj[3], rhs[2], coef = 0;
  ASSERT_EQ(lpq_get_lb(env, p, lb, 0, 2), 0);
  ASSERT_EQ(lpq_get_ub(env, p, ub, 0, 2), 0);
  ASSERT_EQ(lpq_get_obj(env, p, obj, 0, 2), 0);
  ASSERT_EQ(lpq_get_rhs(env, p, rhs, 0, 1), 0);
  EXPECT_EQ(lb[1], -5);
  EXPECT_EQ(lb[2], -1e20);
  EXPECT_EQ(ub[0], 1e20);
  EXPECT_EQ(ub[1], 8);
  EXPECT_EQ(obj[2], 3);
  EXPECT_EQ(rhs[1], 20);
  ASSERT_EQ(lpq_get_coef(env, p, 1, 1, &coef), 0);
  EXPECT_EQ(coef, 4);
}

TEST_F(QueriesData, CoefficientTable) {
  struct row {
    int i, j, status;
    double value;
  };
  const row rows[] = {{-1, -1, 0, 0.0}, {-1, -2, 1200, 0}, {-1, 1, 0, 2}, {0, -1, 0, 10}, {1, -2, 0, 4},
                      {0, -2, 0, 0},    {1, 0, 0, 2},      {0, 1, 0, 0},  {1, 1, 0, 4},
                      {0, 2, 0, 3},     {2, 0, 1200, 0}};
  for (const row &r : rows) {
    double v = -99;
    EXPECT_EQ(lpq_get_coef(env, p, r.i, r.j, &v), r.status) << r.i << "," << r.j;
    if (r.status == 0) {
      EXPECT_EQ(v, r.value) << r.i << "," << r.j;
    }
  }
}

TEST_F(QueriesData, CountsAndRanges) {
  int st = -1;
  EXPECT_EQ(lpq_get_numcols(env, p), 3);
  EXPECT_EQ(lpq_get_numrows(env, p), 2);
  EXPECT_EQ(lpq_get_numnz(env, p, &st), 5);
  EXPECT_EQ(st, 0);
  int mark[2] = {0, 1};
  EXPECT_EQ(lpq_get_numrownz(env, p, mark), 3);
  double r[2] = {-1, -1};
  ASSERT_EQ(lpq_get_rngval(env, p, r, 0, 1), 0);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 4);
}

// Rows waiting in the cache count at once and are read after a refresh.
TEST_F(QueriesData, CachedRowsAreCountedAndReadable) {
  double rhs[1] = {7};
  char sense[1] = {'G'};
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, rhs, sense, nullptr, nullptr), 0);
  EXPECT_EQ(lpq_get_numrows(env, p), 3);
  double got[3];
  char gs[3];
  ASSERT_EQ(lpq_get_rhs(env, p, got, 2, 2), 0);
  EXPECT_EQ(got[0], 7);
  ASSERT_EQ(lpq_get_sense(env, p, gs, 0, 2), 0);
  EXPECT_EQ(gs[2], 'G');
  double rng[1] = {-1};
  ASSERT_EQ(lpq_get_rngval(env, p, rng, 2, 2), 0);
  EXPECT_EQ(rng[0], 0);
}

TEST_F(QueriesData, CachedColumnsAreCountedAndReadable) {
  double obj[1] = {9}, lb[1] = {-2}, ub[1] = {6};
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, obj, lb, ub, nullptr, nullptr), 0);
  EXPECT_EQ(lpq_get_numcols(env, p), 4);
  double got[1] = {0};
  ASSERT_EQ(lpq_get_obj(env, p, got, 3, 3), 0);
  EXPECT_EQ(got[0], 9);
  ASSERT_EQ(lpq_get_lb(env, p, got, 3, 3), 0);
  EXPECT_EQ(got[0], -2);
}

struct QueriesNames : QueriesFixture {};

TEST_F(QueriesNames, ColumnNamesWithTooLittleSpace) {
  char *cn[] = {const_cast<char *>("x1"), const_cast<char *>("x2"), const_cast<char *>("x3")};
  lpproblem *p = model(1, {1, 1, 1}, {1}, "L", {0, 0, 0}, {0, 0, 0}, {0}, {0.0}, {0, 0, 0}, {1, 1, 1}, nullptr, cn);
  ASSERT_NE(p, nullptr);
  char *name[3];
  char store[16];
  int64_t surplus = 5;
  ASSERT_EQ(lpq_get_colname(env, p, name, store, 9, &surplus, 0, 2), 0);
  EXPECT_EQ(surplus, 0);
  EXPECT_STREQ(name[2], "x3");
  std::fill(store, store + 16, '#');
  EXPECT_EQ(lpq_get_colname(env, p, name, store, 8, &surplus, 0, 2), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(name[2], store + 6);
  EXPECT_EQ(store[7], '3');
  EXPECT_EQ(store[8], '#');  // cut without its NUL, nothing beyond the space
  name[0] = store;
  EXPECT_EQ(lpq_get_colname(env, p, name, nullptr, 0, &surplus, 0, 2), 1207);
  EXPECT_EQ(surplus, -9);
  EXPECT_EQ(name[0], nullptr);
  EXPECT_EQ(lpq_get_rowname(env, p, name, store, 8, &surplus, 0, 0), 1219);
  int idx = -1;
  EXPECT_EQ(lpq_get_colindex(env, p, "x2", &idx), 0);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(lpq_get_colindex(env, p, "nope", &idx), 1210);
  prob_free(env, &p);
}

TEST_F(QueriesNames, ProblemAndObjectiveNames) {
  lpproblem *p = empty("");
  int64_t surplus = 0;
  char buf[4] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(lpq_get_probname(env, p, nullptr, 0, &surplus), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(lpq_get_probname(env, p, buf, 1, &surplus), 0);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(lpq_get_objname(env, p, nullptr, 0, &surplus), 1219);
  ASSERT_EQ(prob_copyobjname(env, p, "cost"), 0);
  EXPECT_EQ(lpq_get_objname(env, p, buf, 4, &surplus), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(std::string(buf, 4), "cost");
  prob_free(env, &p);
}

}  // namespace
