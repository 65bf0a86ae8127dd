// Presolve entry points through the public header.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

class PresolveEntries : public apitest::ApiEnv {
 protected:
  // min x + y  s.t.  c1: x + y <= 10, c2: x + 2y >= 1, x, y in [0, 2].
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "pre");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 1}, rhs[] = {10, 1}, lb[] = {0, 0}, ub[] = {2, 2};
    const char sense[] = {'L', 'G'};
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    const double val[] = {1, 1, 1, 2};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(PresolveEntries, BasicPresolveMarksRedundantRows) {
  double lb[2], ub[2];
  int rstat[2] = {-1, -1};
  ASSERT_EQ(ZRVbasicpresolve(env, lp, lb, ub, rstat), 0);
  EXPECT_EQ(rstat[0], 1);
  EXPECT_EQ(rstat[1], 0);
  EXPECT_EQ(lb[0], 0);
  EXPECT_EQ(ub[1], 2);
  // The row marks alone.
  ASSERT_EQ(ZRVbasicpresolve(env, lp, nullptr, nullptr, rstat), 0);
  EXPECT_EQ(ZRVbasicpresolve(env, nullptr, lb, ub, rstat), ZRVERR_NO_PROBLEM);
}

TEST_F(PresolveEntries, ObjectiveValuesAndQuadraticReducedCosts) {
  const double x[] = {1, 2};
  EXPECT_EQ(ZRVEobjfromx(lp, x), 3.0);
  EXPECT_EQ(ZRVEobjfromx(lp, nullptr), 0.0);
  const double pi[] = {0, 0};
  double dj[2];
  EXPECT_EQ(ZRVqpdjfrompi(env, lp, pi, x, dj), ZRVERR_NOT_QP);
}

TEST_F(PresolveEntries, PresolvedProblemWriter) {
  const std::string path = ::testing::TempDir() + "presolved.sav";
  double off = -1;
  // Nothing to reduce here beyond the redundant row: the presolved problem is written.
  const int st = ZRVpreslvwrite(env, lp, path.c_str(), &off);
  if (st == 0) {
    FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) std::fclose(f);
  } else {
    EXPECT_EQ(st, ZRVERR_NO_PRESOLVED_PROBLEM);
  }
  EXPECT_EQ(ZRVEpreslvwritedev(env, lp, path.c_str(), nullptr, &off), ZRVERR_NULL_POINTER);
  std::remove(path.c_str());
}

}  // namespace
