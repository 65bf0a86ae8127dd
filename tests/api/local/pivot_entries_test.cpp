// Pivoting and basis-check entry points with recording simplex operations: the order of their
// checks, the refused kinds of problem and the illegal-pivot status they hand back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/optimize/optimize.h"
#include "core/env/status.h"
#include "zorva.h"

namespace {

int answer = 0;
int calls = 0;
int check(localenv *, lpproblem *, int *out) {
  ++calls;
  *out = 2100000000;
  return answer;
}
int pratio(localenv *, lpproblem *, int *, int, double *, double *, int *, int *, int *, int *, int *, int *) {
  ++calls;
  return answer;
}
int dratio(localenv *, lpproblem *, int *, int, double *, double *, int *, int *, int *, int *) {
  ++calls;
  return answer;
}
int mdleave(localenv *, lpproblem *, const int *, int, double *, double *) {
  ++calls;
  return answer;
}

int pivot(localenv *, lpproblem *, int, int, int) {
  ++calls;
  return answer;
}
int phase2(localenv *, lpproblem *) {
  ++calls;
  return answer;
}

// min x0 + x1  s.t.  x0 + x1 >= 1
class PivotEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    fakes = *opt_engines_default();
    fakes.checkpfeas = fakes.checkdfeas = fakes.checksoln = check;
    fakes.pratio = pratio;
    fakes.dratio = dratio;
    fakes.mdleave = mdleave;
    fakes.pivot = pivot;
    fakes.setphase2 = phase2;
    opt_engines_install(&fakes);
    answer = calls = 0;
    int status = 0;
    lp = ZRVcreateprob(env, &status, "p");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 1}, rhs[] = {1}, lb[] = {0, 0}, ub[] = {10, 10}, val[] = {1, 1};
    const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 1, 1, obj, rhs, "G", beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    opt_engines_install(nullptr);
    ApiEnv::TearDown();
  }
  optengines fakes{};
  ZRVLPptr lp = nullptr;
};

TEST_F(PivotEntries, BasisChecksNeedTheirOutputAndALinearContinuousProblem) {
  int out = 0;
  EXPECT_EQ(ZRVcheckpfeas(env, lp, &out), 0);
  EXPECT_EQ(out, 2100000000);
  EXPECT_EQ(ZRVchecksoln(env, lp, nullptr), ZRVERR_NULL_POINTER);
  EXPECT_EQ(calls, 1);
  const double zero[] = {0}, ten[] = {10};
  ASSERT_EQ(ZRVnewcols(env, lp, 1, zero, zero, ten, "I", nullptr), 0);
  errors.clear();
  EXPECT_EQ(ZRVcheckdfeas(env, lp, &out), ZRVERR_NOT_FOR_MIP);
  EXPECT_EQ(errors.rfind("ZORVA Error  1017: ", 0), 0u) << errors;
  EXPECT_EQ(calls, 1);
}

TEST_F(PivotEntries, RefusedPivotBecomesIllegalPivot) {
  answer = ZRVERR_INTERNAL_PIVOT_REJECTED;
  int out = 0;
  const int list[] = {0};
  double down[1], up[1];
  EXPECT_EQ(ZRVcheckpfeas(env, lp, &out), ZRVERR_BAD_PIVOT);
  EXPECT_EQ(ZRVmdleave(env, lp, list, 1, down, up), ZRVERR_BAD_PIVOT);
  answer = ZRVERR_NO_MEMORY;
  EXPECT_EQ(ZRVmdleave(env, lp, list, 1, down, up), ZRVERR_NO_MEMORY);
  EXPECT_EQ(ZRVmdleave(env, lp, list, -1, down, up), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(calls, 3);
}

// The pivot hands its operation's status back as it comes; the move to phase II maps a refused
// pivot to 1267. Without a problem both answer 1009.
TEST_F(PivotEntries, PivotAndPhaseTwoReachTheirOperations) {
  answer = ZRVERR_INTERNAL_PIVOT_REJECTED;
  EXPECT_EQ(ZRVsetphase2(env, lp), ZRVERR_BAD_PIVOT);
  answer = ZRVERR_BAD_PIVOT;
  EXPECT_EQ(ZRVpivot(env, lp, 0, 2100000000, 0), ZRVERR_BAD_PIVOT);
  answer = 0;
  EXPECT_EQ(ZRVpivot(env, lp, 0, -1, 0), 0);
  EXPECT_EQ(ZRVsetphase2(env, lp), 0);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(ZRVpivot(env, nullptr, 0, -1, 0), ZRVERR_NO_PROBLEM);
  EXPECT_EQ(ZRVsetphase2(env, nullptr), ZRVERR_NO_PROBLEM);
  EXPECT_EQ(calls, 4);
}

// The library's own operations behind the entries: a start basis of status 13, a bound flip to an
// infinite upper bound refused with the basis kept, then the checks on that basis.
TEST_F(PivotEntries, LibraryOperationsBehindTheEntries) {
  opt_engines_install(nullptr);
  const int first[] = {0};
  const double infinite[] = {1e20};
  ASSERT_EQ(ZRVchgbds(env, lp, 1, first, "U", infinite), 0);
  ASSERT_EQ(ZRVsetphase2(env, lp), 0);
  EXPECT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_USER_ABORT);
  int before[2] = {-9, -9}, after[2] = {-9, -9};
  ASSERT_EQ(ZRVgetbase(env, lp, before, nullptr), 0);
  EXPECT_EQ(ZRVpivot(env, lp, 0, 0, 2), ZRVERR_BAD_PIVOT);
  EXPECT_EQ(ZRVpivot(env, lp, 2100000000, -2, 0), ZRVERR_BAD_PIVOT);
  ASSERT_EQ(ZRVgetbase(env, lp, after, nullptr), 0);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  // the slack basis of a '>=' row with rhs 1 is infeasible: its logical is reported
  int infeas = 0;
  ASSERT_EQ(ZRVcheckpfeas(env, lp, &infeas), 0);
  EXPECT_EQ(infeas, -1);
  int optimal = -1;
  ASSERT_EQ(ZRVchecksoln(env, lp, &optimal), 0);
  EXPECT_EQ(optimal, 0);
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  ASSERT_EQ(ZRVchecksoln(env, lp, &optimal), 0);
  EXPECT_EQ(optimal, 1);
  EXPECT_EQ(ZRVgetstat(env, lp), ZRV_STATUS_OPTIMAL);
  ASSERT_EQ(ZRVcheckpfeas(env, lp, &infeas), 0);
  EXPECT_EQ(infeas, 2100000000);
  // the dual query answers the basic column and marks the nonbasic one in both directions
  int cstat[2] = {-1, -1};
  ASSERT_EQ(ZRVgetbase(env, lp, cstat, nullptr), 0);
  const int basic = cstat[0] == ZRV_BASIS_BASIC ? 0 : 1;
  ASSERT_EQ(cstat[basic], ZRV_BASIS_BASIC);
  int list[] = {1 - basic, basic};
  double dr[2], ur[2];
  int de[2], ue[2], ds[2], us[2];
  ASSERT_EQ(ZRVdratio(env, lp, list, 2, dr, ur, de, ue, ds, us), 0);
  EXPECT_EQ(list[0], 1 - basic);
  EXPECT_EQ(ds[0], ZRVERR_BAD_PIVOT);
  EXPECT_EQ(us[0], ZRVERR_BAD_PIVOT);
  EXPECT_EQ(de[0], 2100000000);
  EXPECT_EQ(ue[0], 2100000000);
  EXPECT_NE(ds[1], ZRVERR_BAD_PIVOT);
  EXPECT_NE(us[1], ZRVERR_BAD_PIVOT);
  // an empty list only says so
  std::string warnings;
  ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
  EXPECT_EQ(ZRVmdleave(env, lp, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(warnings, "Variable list empty.\n");
  ASSERT_EQ(ZRVdelfuncdest(env, warning, &warnings, apitest::collect), 0);
}

TEST_F(PivotEntries, RatioTestsAskForTheFactorBeforeTheirArguments) {
  int idx[] = {0};
  double down[1], up[1];
  int a[1], b[1], c[1], d[1], e[1], f[1];
  EXPECT_EQ(ZRVpratio(env, lp, nullptr, -1, down, up, a, b, c, d, e, f), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ZRVdratio(env, lp, idx, -1, down, up, a, b, c, d), ZRVERR_NO_FACTOR);
  EXPECT_EQ(calls, 0);
}

} // namespace
