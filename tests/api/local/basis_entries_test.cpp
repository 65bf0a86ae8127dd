// Basis, start, norm and feasibility entry points through the public header: what each needs of
// the basis, the tests of the caller's arrays and the messages of their failures.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

// min x0 + 2 x1 + 3 x2  s.t.  r0: x0 + x1 <= 4,  r1: x1 - x2 >= 1;  x0 in [0, 5], x1 in [-inf, 3],
// x2 free.
class BasisEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "basis");
    ASSERT_NE(lp, nullptr);
    const double inf = ZRV_INFBOUND;
    const double obj[] = {1, 2, 3}, rhs[] = {4, 1}, lb[] = {0, -inf, -inf}, ub[] = {5, 3, inf};
    const int beg[] = {0, 1, 3}, cnt[] = {1, 2, 1}, ind[] = {0, 0, 1, 1};
    const double val[] = {1, 1, 1, -1};
    ASSERT_EQ(ZRVcopylp(env, lp, 3, 2, 1, obj, rhs, "LG", beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  // Columns at their lower bound, row logicals basic.
  void copy_slack_basis() {
    const int cstat[] = {ZRV_BASIS_AT_LOWER, ZRV_BASIS_AT_UPPER, ZRV_BASIS_FREE}, rstat[] = {ZRV_BASIS_BASIC, ZRV_BASIS_BASIC};
    ASSERT_EQ(ZRVcopybase(env, lp, cstat, rstat), 0);
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(BasisEntries, BasisIsNeededAndCanBeAsked) {
  int cstat[3], rstat[2];
  EXPECT_EQ(ZRVgetbase(env, lp, cstat, rstat), ZRVERR_NO_BASIS);
  EXPECT_EQ(ZRVEcangetbase(env, lp), 0);
  copy_slack_basis();
  EXPECT_EQ(ZRVEcangetbase(env, lp), 1);
  ASSERT_EQ(ZRVgetbase(env, lp, cstat, rstat), 0);
  EXPECT_EQ(cstat[1], ZRV_BASIS_AT_UPPER);
  EXPECT_EQ(rstat[1], ZRV_BASIS_BASIC);
  EXPECT_EQ(ZRVgetbase(env, lp, nullptr, rstat), 0) << "each array is optional";
  errors.clear();
  EXPECT_EQ(ZRVEcangetbase(env, nullptr), 0);
  EXPECT_EQ(errors.rfind("ZORVA Error  1009: ", 0), 0u) << "a failure is reported";
}

TEST_F(BasisEntries, EmptyPartialBasisPutsColumnsAtAFiniteBoundAndRowsInTheBasis) {
  ASSERT_EQ(ZRVcopypartialbase(env, lp, 0, nullptr, nullptr, 0, nullptr, nullptr), 0);
  int cstat[3], rstat[2];
  ASSERT_EQ(ZRVgetbase(env, lp, cstat, rstat), 0);
  EXPECT_EQ(cstat[0], ZRV_BASIS_AT_LOWER);
  EXPECT_EQ(cstat[1], ZRV_BASIS_AT_UPPER);
  EXPECT_EQ(cstat[2], ZRV_BASIS_FREE);
  EXPECT_EQ(rstat[0], ZRV_BASIS_BASIC);
  EXPECT_EQ(rstat[1], ZRV_BASIS_BASIC);
  EXPECT_EQ(ZRVcopypartialbase(env, lp, -1, nullptr, nullptr, 0, nullptr, nullptr), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVcopypartialbase(env, lp, 1, nullptr, nullptr, 0, nullptr, nullptr), ZRVERR_NULL_POINTER);
}

TEST_F(BasisEntries, DualNormCopiesTestLengthHeadAndValues) {
  const double norms[] = {1, 1, 1};
  struct row {
    const char *what;
    std::vector<int> head;
    int len;
    int expect;
  };
  const row rows[] = {
      {"one more than the rows", {0, -1, -2}, 3, ZRVERR_ARRAY_TOO_LONG},
      {"a head entry at the column count", {3, -1}, 2, ZRVERR_COL_INDEX_RANGE},
      {"a head entry below minus the rows", {0, -3}, 2, ZRVERR_ROW_INDEX_RANGE},
      {"negative length", {0, -1}, -1, ZRVERR_BAD_ARGUMENT},
      {"row logical and column", {-2, 2}, 2, 0},
  };
  EXPECT_EQ(ZRVcopydnorms(env, lp, norms, rows[4].head.data(), 2), ZRVERR_NO_BASIS);
  copy_slack_basis();
  EXPECT_EQ(ZRVcopydnorms(env, lp, nullptr, rows[4].head.data(), 2), ZRVERR_NULL_POINTER);
  for (const row &c : rows) {
    SCOPED_TRACE(c.what);
    errors.clear();
    EXPECT_EQ(ZRVcopydnorms(env, lp, norms, c.head.data(), c.len), c.expect);
    // Every failure leaves one report behind (the head test prints its own line first).
    if (c.expect != 0) {
      EXPECT_NE(errors.find("ZORVA Error  " + std::to_string(c.expect)), std::string::npos) << errors;
    }
  }
  double got[2];
  int head[2], len = 0;
  ASSERT_EQ(ZRVgetdnorms(env, lp, got, head, &len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(head[0], -2);
  EXPECT_EQ(head[1], 2);
}

TEST_F(BasisEntries, PrimalNormsTestedForNanOnlyUnderDataCheck) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cnorm[] = {1, nan, 1}, rnorm[] = {1, 1};
  copy_slack_basis();
  double c[3], r[2];
  int len = -1;
  EXPECT_EQ(ZRVgetpnorms(env, lp, c, r, &len), ZRVERR_NO_NORMS);
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 1), 0);
  EXPECT_EQ(ZRVcopypnorms(env, lp, cnorm, rnorm, 3), ZRVERR_NAN_ENTRY);
  EXPECT_EQ(ZRVcopypnorms(env, lp, cnorm, rnorm, 4), ZRVERR_NAN_ENTRY) << "values before the length";
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 0), 0);
  EXPECT_EQ(ZRVcopypnorms(env, lp, cnorm, rnorm, 4), ZRVERR_ARRAY_TOO_LONG);
  ASSERT_EQ(ZRVcopypnorms(env, lp, cnorm, rnorm, 3), 0);
  ASSERT_EQ(ZRVgetpnorms(env, lp, c, r, &len), 0);
  EXPECT_EQ(len, 3);
  EXPECT_TRUE(std::isnan(c[1]));
  // Killing the norms is silent and repeatable.
  errors.clear();
  EXPECT_EQ(ZRVkillpnorms(lp), 0);
  EXPECT_EQ(ZRVkillpnorms(lp), 0);
  EXPECT_EQ(ZRVgetpnorms(env, lp, c, r, &len), ZRVERR_NO_NORMS);
  EXPECT_EQ(ZRVkillpnorms(nullptr), ZRVERR_NO_ENVIRONMENT) << "no problem head to find the environment in";
  EXPECT_EQ(errors, "ZORVA Error  1264: No norms available.\n");
}

TEST_F(BasisEntries, BasedNormsNeedOneBasicVariablePerRow) {
  const double dnorm[] = {2, 3};
  const int cstat[] = {ZRV_BASIS_BASIC, ZRV_BASIS_AT_LOWER, ZRV_BASIS_AT_LOWER}, short_rstat[] = {ZRV_BASIS_AT_LOWER, ZRV_BASIS_AT_LOWER};
  const int rstat[] = {ZRV_BASIS_AT_LOWER, ZRV_BASIS_BASIC};
  EXPECT_EQ(ZRVcopybasednorms(env, lp, cstat, short_rstat, dnorm), ZRVERR_NO_BASIS);
  EXPECT_EQ(ZRVcopybasednorms(env, lp, cstat, rstat, nullptr), ZRVERR_NULL_POINTER);
  ASSERT_EQ(ZRVcopybasednorms(env, lp, cstat, rstat, dnorm), 0);
  int c[3], r[2];
  double n[2];
  ASSERT_EQ(ZRVgetbasednorms(env, lp, c, r, n), 0);
  EXPECT_EQ(n[0], 2);  // column 0, then the logical of row 1
  EXPECT_EQ(n[1], 3);
}

TEST_F(BasisEntries, InfeasibilitiesNameTheEntryInRangeMessages) {
  const double x[] = {6, 0, 0};
  double out[3];
  ASSERT_EQ(ZRVgetcolinfeas(env, lp, x, out, 0, 2), 0);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 0);
  ASSERT_EQ(ZRVgetrowinfeas(env, lp, x, out, 0, 1), 0);
  EXPECT_EQ(out[0], 2);   // 6 > 4
  EXPECT_EQ(out[1], -1);  // 0 < 1
  errors.clear();
  EXPECT_EQ(ZRVgetrowinfeas(env, lp, x, out, 0, 2), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(errors.rfind("ZORVA Error  1206: ZRVgetrowinfeas: 'end' value 2 is greater than 1.\n", 0), 0u) << errors;
  EXPECT_EQ(ZRVgetcolinfeas(env, lp, x, nullptr, 0, 2), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVgetcolinfeas(env, lp, nullptr, out, 0, 2), ZRVERR_NO_SOLUTION);
}

TEST_F(BasisEntries, ObjectiveOffset) {
  double offset = -1;
  ASSERT_EQ(ZRVchgobjoffset(env, lp, 2.5), 0);
  ASSERT_EQ(ZRVgetobjoffset(env, lp, &offset), 0);
  EXPECT_EQ(offset, 2.5);
  EXPECT_EQ(ZRVgetobjoffset(env, lp, nullptr), ZRVERR_NULL_POINTER);
}

} // namespace
