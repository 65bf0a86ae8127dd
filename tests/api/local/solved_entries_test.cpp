// Entry rules that need a solved problem: the basis-interface and pivoting entries after a dual
// simplex solve of a small LP, and the same entries before any solve.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

// min x0 + 2 x1 + x2  s.t.  r0: x0 + x1 >= 2,  r1: x1 + x2 >= 1,  r2: x0 - x2 <= 3;  0 <= x <= 10
class SolvedEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "solved");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 2, 1}, rhs[] = {2, 1, 3}, lb[] = {0, 0, 0}, ub[] = {10, 10, 10};
    const int beg[] = {0, 2, 4}, cnt[] = {2, 2, 2}, ind[] = {0, 2, 0, 1, 1, 2};
    const double val[] = {1, 1, 1, 1, 1, -1};
    ASSERT_EQ(ZRVcopylp(env, lp, 3, 3, 1, obj, rhs, "GGL", beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
  std::string warnings;
};

TEST_F(SolvedEntries, BeforeAnySolve) {
  double y[3];
  EXPECT_EQ(ZRVbinvrow(env, lp, 0, y), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ZRVgetmethod(env, lp), 0);
  int idx[] = {0};
  double down[1], up[1];
  int a[1], b[1], c[1], d[1], e[1], f[1];
  EXPECT_EQ(ZRVpratio(env, lp, idx, -1, down, up, a, b, c, d, e, f), ZRVERR_NO_FACTOR);
}

TEST_F(SolvedEntries, AfterADualSolve) {
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  ASSERT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_OPTIMAL);
  double objval = 0;
  ASSERT_EQ(ZRVgetobjval(env, lp, &objval), 0);
  EXPECT_NEAR(objval, 3, 1e-9);  // x0 = 2, x2 = 1
  EXPECT_EQ(ZRVgetmethod(env, lp), ZRV_METHOD_DUAL);

  errors.clear();
  double y[3];
  EXPECT_EQ(ZRVbinvrow(env, lp, 3, y), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(errors,
            "ZORVA Error  1206: ZRVbinvrow: 'end' value 3 is greater than 2.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  EXPECT_EQ(ZRVbinvrow(env, lp, 2, y), 0);

  errors.clear();
  EXPECT_EQ(ZRVgetpsbcnt(env, lp), 0);
  EXPECT_EQ(errors.rfind("ZORVA Error  1255: ", 0), 0u) << errors;
  double z[3];
  EXPECT_EQ(ZRVgetray(env, lp, z), ZRVERR_NOT_UNBOUNDED);

  int idx[] = {0};
  double down[1], up[1];
  int a[1], b[1], c[1], d[1], e[1], f[1];
  EXPECT_EQ(ZRVpratio(env, lp, idx, -1, down, up, a, b, c, d, e, f), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVpratio(env, lp, nullptr, 1, down, up, a, b, c, d, e, f), ZRVERR_NULL_POINTER);

  double weight[1];
  EXPECT_EQ(ZRVgetweight(env, lp, 0, nullptr, nullptr, nullptr, weight, 2), 0);
  EXPECT_EQ(warnings, "Warning:  No weights computed.\n");
  EXPECT_EQ(ZRVgetweight(env, lp, -1, nullptr, nullptr, nullptr, weight, 2), ZRVERR_BAD_ARGUMENT);
}

} // namespace
