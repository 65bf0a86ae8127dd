// Presolve status, presolved problem and crush/uncrush entry points through the public header.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

class CrushEntries : public apitest::ApiEnv {
 protected:
  // min x + y + 2z  s.t.  c1: x + y + z >= 4, c2: x - y + 2z >= 1, c3: z + w <= 8,
  // x, y in [0, 10], z in [3, 3] (fixed), w in [0, 10].
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "crush");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 1, 2, 0}, rhs[] = {4, 1, 8}, lb[] = {0, 0, 3, 0}, ub[] = {10, 10, 3, 10};
    const char sense[] = {'G', 'G', 'L'};
    const int beg[] = {0, 2, 4, 7}, cnt[] = {2, 2, 3, 1}, ind[] = {0, 1, 0, 1, 0, 1, 2, 2};
    const double val[] = {1, 1, 1, -1, 1, 2, 1, 1};
    ASSERT_EQ(ZRVcopylp(env, lp, 4, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
    ASSERT_EQ(ZRVsetintparam(env, 1043, 0), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(CrushEntries, WithoutPresolveRecord) {
  int prestat = -1;
  EXPECT_EQ(ZRVgetprestat(env, lp, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVgetprestat(env, lp, &prestat, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prestat, 0);
  ZRVCLPptr red = reinterpret_cast<ZRVCLPptr>(&prestat);
  EXPECT_EQ(ZRVgetredlp(env, lp, &red), 0);
  EXPECT_EQ(red, nullptr);
  int plen = -1;
  double off = -1;
  int pind[4];
  double pval[4];
  const int ind[] = {0};
  const double val[] = {1};
  EXPECT_EQ(ZRVcrushform(env, lp, 1, ind, val, &plen, &off, pind, pval), ZRVERR_NO_PRESOLVED_PROBLEM);
  double x[4] = {0}, prex[4] = {0};
  EXPECT_EQ(ZRVuncrushx(env, lp, x, prex), ZRVERR_NO_PRESOLVED_PROBLEM);
  for (int j : {0, 3, 7, -2}) EXPECT_EQ(ZRVEgetorigcolind(env, lp, j), j);
  EXPECT_EQ(ZRVfreepresolve(env, lp), 0);
  EXPECT_EQ(ZRVgetprestat(env, nullptr, &prestat, nullptr, nullptr, nullptr, nullptr), ZRVERR_NO_PROBLEM);
}

TEST_F(CrushEntries, PresolvedProblemMapsAndForms) {
  ASSERT_EQ(ZRVpresolve(env, lp, 2), 0);
  int prestat = -1;
  std::vector<int> oc(4), orow(3);
  ASSERT_EQ(ZRVgetprestat(env, lp, &prestat, nullptr, nullptr, oc.data(), orow.data()), 0);
  ASSERT_EQ(prestat, 1);
  ZRVCLPptr red = nullptr;
  ASSERT_EQ(ZRVgetredlp(env, lp, &red), 0);
  ASSERT_NE(red, nullptr);
  EXPECT_LT(oc[2], 0);  // z is fixed
  const int pn = ZRVgetnumcols(env, red);
  for (int k = 0; k < pn; ++k) {
    const int j = ZRVEgetorigcolind(env, lp, k);
    ASSERT_GE(j, 0);
    EXPECT_EQ(oc[j], k);
  }
  for (int k : {-1, pn, pn + 5}) EXPECT_EQ(ZRVEgetorigcolind(env, lp, k), -1);

  // A form over x and the fixed z: 2z moves into the offset as 6.
  int plen = -1;
  double off = -1;
  std::vector<int> pind(4);
  std::vector<double> pval(4);
  const int ind[] = {0, 2};
  const double val[] = {1, 2};
  if (oc[0] >= 0) {
    ASSERT_EQ(ZRVcrushform(env, lp, 2, ind, val, &plen, &off, pind.data(), pval.data()), 0);
    EXPECT_EQ(plen, 1);
    EXPECT_EQ(off, 6);
    EXPECT_EQ(pind[0], oc[0]);
    EXPECT_EQ(pval[0], 1);
  }
  // Zero length: the warning, 0 and 0.
  std::string warnings;
  ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
  plen = off = -1;
  ASSERT_EQ(ZRVcrushform(env, lp, 0, ind, val, &plen, &off, pind.data(), pval.data()), 0);
  EXPECT_EQ(plen, 0);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(warnings, "Warning: form length is zero.\n");
  const int bad[] = {9};
  EXPECT_EQ(ZRVcrushform(env, lp, 1, bad, val, &plen, &off, pind.data(), pval.data()), ZRVERR_COL_INDEX_RANGE);

  // Freeing releases the record whatever its state.
  EXPECT_EQ(ZRVfreepresolve(env, lp), 0);
  ASSERT_EQ(ZRVgetprestat(env, lp, &prestat, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prestat, 0);
}

TEST_F(CrushEntries, UncrushOfAPresolvedPoint) {
  ASSERT_EQ(ZRVpresolve(env, lp, 2), 0);
  ZRVCLPptr red = nullptr;
  ASSERT_EQ(ZRVgetredlp(env, lp, &red), 0);
  ASSERT_NE(red, nullptr);
  const int pn = ZRVgetnumcols(env, red), pm = ZRVgetnumrows(env, red);
  // Crush a feasible point of the original and carry it back: the same point.
  const double x0[] = {0.5, 0.5, 3, 2};
  std::vector<double> px(static_cast<size_t>(pn) + 1), x(4);
  ASSERT_EQ(ZRVcrushx(env, lp, x0, px.data()), 0);
  ASSERT_EQ(ZRVuncrushx(env, lp, x.data(), px.data()), 0);
  EXPECT_EQ(x[2], 3);
  for (int j = 0; j < 4; ++j) {
    int k = -1;
    std::vector<int> oc(4);
    ASSERT_EQ(ZRVgetprestat(env, lp, nullptr, nullptr, nullptr, oc.data(), nullptr), 0);
    k = oc[j];
    if (k >= 0) EXPECT_EQ(x[j], x0[j]) << j;
  }
  std::vector<double> ppi(static_cast<size_t>(pm) + 1, 0.0), pi(3);
  EXPECT_EQ(ZRVuncrushpi(env, lp, pi.data(), nullptr), ZRVERR_NULL_POINTER);
  ASSERT_EQ(ZRVuncrushpi(env, lp, pi.data(), ppi.data()), 0);
  EXPECT_EQ(ZRVqpuncrushpi(env, lp, pi.data(), ppi.data(), x.data()), ZRVERR_NOT_QP);
}

TEST_F(CrushEntries, ChangesBesideThePresolvedProblem) {
  const int one[] = {0};
  const double v[] = {5};
  EXPECT_EQ(ZRVpreaddrows(env, lp, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVprechgobj(env, lp, 1, nullptr, v), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVtightenbds(env, lp, -1, one, "U", v), ZRVERR_BAD_ARGUMENT);
  ASSERT_EQ(ZRVprechgobj(env, lp, 1, one, v), 0);
  double c = 0;
  ASSERT_EQ(ZRVgetobj(env, lp, &c, 0, 0), 0);
  EXPECT_EQ(c, 5);
  ASSERT_EQ(ZRVtightenbds(env, lp, 1, one, "U", v), 0);
  double ub = 0;
  ASSERT_EQ(ZRVgetub(env, lp, &ub, 0, 0), 0);
  EXPECT_EQ(ub, 5);
  const double rhs[] = {1};
  const char sense[] = {'L'};
  const int beg[] = {0}, ind[] = {3};
  const double val[] = {1};
  ASSERT_EQ(ZRVpreaddrows(env, lp, 1, 1, rhs, sense, beg, ind, val, nullptr), 0);
  EXPECT_EQ(ZRVgetnumrows(env, lp), 4);
}

}  // namespace
