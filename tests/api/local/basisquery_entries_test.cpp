// The advanced basis queries through the public header: the checks of the entries, the answers
// without a solution or a factorization, and the messages of their failures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

// min x0 + x1  s.t.  r0: x0 + x1 >= 2,  r1: x0 - x1 <= 1.
class BasisQueryEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "queries");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 1}, rhs[] = {2, 1}, lb[] = {0, 0}, ub[] = {ZRV_INFBOUND, ZRV_INFBOUND};
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    const double val[] = {1, 1, 1, -1};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 2, 1, obj, rhs, "GL", beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(BasisQueryEntries, ArgumentChecksComeFirst) {
  double x[2];
  int head[2];
  struct row {
    int got, want;
  } rows[] = {
      {ZRVbinvcol(env, lp, 2, x), ZRVERR_INDEX_RANGE},      {ZRVbinvcol(env, lp, 0, nullptr), ZRVERR_NULL_POINTER},
      {ZRVbinvrow(env, lp, -1, x), ZRVERR_INDEX_RANGE},     {ZRVbinvarow(env, lp, 5, x), ZRVERR_INDEX_RANGE},
      {ZRVftran(env, lp, nullptr), ZRVERR_NULL_POINTER},    {ZRVbtran(env, lp, nullptr), ZRVERR_NULL_POINTER},
      {ZRVgetray(env, lp, nullptr), ZRVERR_NULL_POINTER},   {ZRVbinvacol(env, lp, 0, nullptr), ZRVERR_NULL_POINTER},
      // nothing solved yet
      {ZRVgetbhead(env, lp, head, x), ZRVERR_NO_SOLUTION},  {ZRVbinvcol(env, lp, 0, x), ZRVERR_NO_FACTOR},
      {ZRVftran(env, lp, x), ZRVERR_NO_FACTOR},             {ZRVdualfarkas(env, lp, x, nullptr), ZRVERR_NOT_DUAL_UNBOUNDED},
      {ZRVcopypartialbase(env, lp, -1, nullptr, nullptr, 0, nullptr, nullptr), ZRVERR_BAD_ARGUMENT},
  };
  for (const row &r : rows) EXPECT_EQ(r.got, r.want);
  // the partial basis checks its indices whatever the data-check setting
  const int cstat[] = {0, 0}, rstat[] = {1, 1};
  ASSERT_EQ(ZRVcopybase(env, lp, cstat, rstat), 0);
  int cind[] = {7}, cst[] = {1};
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 0), 0);
  EXPECT_EQ(ZRVcopypartialbase(env, lp, 1, cind, cst, 0, nullptr, nullptr), ZRVERR_COL_INDEX_RANGE);
}

}  // namespace

namespace {

// An infeasibility the primal simplex proved has no dual ray behind it: the Farkas certificate is
// refused; the same problem solved by the dual simplex gives one.
TEST_F(BasisQueryEntries, FarkasCertificateOnlyAfterTheDualSimplex) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Preprocessing_Presolve, 0), 0);
  // r0: x0 + x1 >= 2 becomes x0 + x1 <= -1 with x >= 0.
  const int row = 0;
  const double rhs = -1;
  const char sense = 'L';
  ASSERT_EQ(ZRVchgsense(env, lp, 1, &row, &sense), 0);
  ASSERT_EQ(ZRVchgrhs(env, lp, 1, &row, &rhs), 0);
  double y[2], proof = 0;
  ASSERT_EQ(ZRVprimopt(env, lp), 0);
  ASSERT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_INFEASIBLE);
  errors.clear();
  EXPECT_EQ(ZRVdualfarkas(env, lp, y, &proof), ZRVERR_NOT_DUAL_UNBOUNDED);
  EXPECT_EQ(errors.rfind("ZORVA Error  1265: ", 0), 0u) << errors;
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  ASSERT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_INFEASIBLE);
  ASSERT_EQ(ZRVdualfarkas(env, lp, y, &proof), 0);
  EXPECT_GT(proof, 0);
}

}  // namespace
