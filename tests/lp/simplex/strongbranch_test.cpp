// Strong branching through ZRVstrongbranch: on the smallest Netlib models every down and up
// objective equals the branch solved on its own (bound changed, ZRVdualopt); the problem comes
// back with the same basis, values, objective, dual norms and parameters; nonbasic candidates,
// infeasible branches, the refactorization interval of short branches and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"
#include "support/capture.h"
#include "support/failalloc.h"
#include "support/support.h"
#include "zorva.h"

namespace {

constexpr int kNoIterationLimit = 2100000000;

// The ten Netlib models with the fewest rows.
std::vector<std::string> smallest_models() {
  std::vector<zrv_netlib_entry> all = zrv_netlib_table();
  std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.rows < b.rows; });
  std::vector<std::string> out;
  for (size_t k = 0; k < all.size() && k < 10; ++k) out.push_back(all[k].name);
  return out;
}

// What the call must leave as it found it.
struct snapshot {
  std::vector<int> cstat, rstat;
  std::vector<double> x, dnorms;
  double obj = 0;
  int stat = 0;
  int refactor = -1, advance = -1, dgradient = -1;
  long long itlim = -1;
  // Basis, dual norms and parameters.
  bool same_start(const snapshot &o) const {
    return cstat == o.cstat && rstat == o.rstat && dnorms == o.dnorms && refactor == o.refactor &&
           advance == o.advance && dgradient == o.dgradient && itlim == o.itlim;
  }
  bool operator==(const snapshot &o) const { return same_start(o) && x == o.x && obj == o.obj && stat == o.stat; }
};

class StrongBranch : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env = ZRVopenZORVA(&status);
    ASSERT_NE(env, nullptr);
    ZRVsetintparam(env, ZRVPARAM_Threads, 1);
  }
  void TearDown() override {
    if (lp != nullptr) ZRVfreeprob(env, &lp);
    ZRVcloseZORVA(&env);
  }
  void read(const std::string &model) {
    if (lp != nullptr) ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, model.c_str());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZRVreadcopyprob(env, lp, zrv_test_data_path("netlib/" + model + ".mps.gz").c_str(), nullptr), 0);
  }
  snapshot take() {
    snapshot s;
    const int n = ZRVgetnumcols(env, lp), m = ZRVgetnumrows(env, lp);
    s.cstat.resize(n);
    s.rstat.resize(m);
    s.x.resize(n);
    s.dnorms.resize(m);
    ZRVgetbase(env, lp, s.cstat.data(), s.rstat.data());
    ZRVgetx(env, lp, s.x.data(), 0, n - 1);
    std::vector<int> head(m);
    int len = 0;
    if (ZRVgetdnorms(env, lp, s.dnorms.data(), head.data(), &len) != 0) s.dnorms.clear();
    ZRVgetobjval(env, lp, &s.obj);
    s.stat = ZRVgetstat(env, lp);
    ZRVgetintparam(env, ZRVPARAM_Simplex_Refactor, &s.refactor);
    ZRVgetintparam(env, ZRVPARAM_Advance, &s.advance);
    ZRVgetintparam(env, ZRVPARAM_Simplex_DGradient, &s.dgradient);
    ZRVINT64 it = 0;
    ZRVgetlongparam(env, ZRVPARAM_Simplex_Limits_Iterations, &it);
    s.itlim = it;
    return s;
  }
  // Structural columns that are basic in the optimal basis (at most limit of them).
  std::vector<int> basic_columns(size_t limit) {
    const int n = ZRVgetnumcols(env, lp);
    std::vector<int> cstat(n);
    ZRVgetbase(env, lp, cstat.data(), nullptr);
    std::vector<int> out;
    for (int j = 0; j < n && out.size() < limit; ++j)
      if (cstat[j] == ZRV_BASIS_BASIC) out.push_back(j);
    return out;
  }
  // The objective of one branch solved on its own: a copy with the bound changed, solved anew.
  double separate_branch(int j, char which, double bound) {
    int status = 0;
    ZRVLPptr copy = ZRVcloneprob(env, lp, &status);
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(ZRVchgbds(env, copy, 1, &j, &which, &bound), 0);
    EXPECT_EQ(ZRVdualopt(env, copy), 0);
    const int stat = ZRVgetstat(env, copy);
    double obj = 0;
    if (stat == ZRV_STATUS_INFEASIBLE)
      obj = ZRVgetobjsen(env, copy) * 1e75;
    else
      ZRVgetobjval(env, copy, &obj);
    EXPECT_TRUE(stat == ZRV_STATUS_OPTIMAL || stat == ZRV_STATUS_INFEASIBLE) << stat;
    ZRVfreeprob(env, &copy);
    return obj;
  }
  ZRVENVptr env = nullptr;
  ZRVLPptr lp = nullptr;
};

TEST_F(StrongBranch, BranchesEqualSeparatelySolvedOnesAndTheProblemComesBack) {
  for (const std::string &model : smallest_models()) {
    SCOPED_TRACE(model);
    read(model);
    ASSERT_EQ(ZRVdualopt(env, lp), 0);
    const std::vector<int> cand = basic_columns(20);
    ASSERT_FALSE(cand.empty());
    const int n = ZRVgetnumcols(env, lp);
    std::vector<double> x(n), lb(n), ub(n);
    ZRVgetx(env, lp, x.data(), 0, n - 1);
    ZRVgetlb(env, lp, lb.data(), 0, n - 1);
    ZRVgetub(env, lp, ub.data(), 0, n - 1);
    const snapshot before = take();
    std::vector<double> down(cand.size()), up(cand.size());
    ASSERT_EQ(ZRVstrongbranch(env, lp, cand.data(), static_cast<int>(cand.size()), down.data(), up.data(),
                              kNoIterationLimit),
              0);
    EXPECT_TRUE(take() == before);
    const double sense = ZRVgetobjsen(env, lp);
    bool stopped = false;  // a candidate with both branches infeasible ends the list
    for (size_t k = 0; k < cand.size(); ++k) {
      const int j = cand[k];
      const double fl = std::floor(x[j]);
      const double want_down = stopped ? before.obj : separate_branch(j, 'U', std::max(lb[j], fl));
      const double want_up = stopped ? before.obj : separate_branch(j, 'L', std::min(ub[j], fl + 1));
      stopped = stopped || (want_down == sense * 1e75 && want_up == sense * 1e75);
      EXPECT_NEAR(down[k], want_down, 1e-9 * std::max(1.0, std::fabs(want_down))) << "column " << j;
      EXPECT_NEAR(up[k], want_up, 1e-9 * std::max(1.0, std::fabs(want_up))) << "column " << j;
    }
  }
}

TEST_F(StrongBranch, NonbasicCandidatesAndEmptyListsSolveNothing) {
  read("afiro");
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  const int n = ZRVgetnumcols(env, lp);
  std::vector<int> cstat(n);
  ZRVgetbase(env, lp, cstat.data(), nullptr);
  const int nonbasic = static_cast<int>(std::find_if(cstat.begin(), cstat.end(), [](int s) { return s != ZRV_BASIS_BASIC; }) -
                                        cstat.begin());
  ASSERT_LT(nonbasic, n);
  const snapshot before = take();
  double down = 7, up = 7;
  ASSERT_EQ(ZRVstrongbranch(env, lp, &nonbasic, 1, &down, &up, 100), 0);
  const double sense = ZRVgetobjsen(env, lp);
  EXPECT_EQ(down, -(sense * 1e20));
  EXPECT_EQ(up, -(sense * 1e20));
  EXPECT_TRUE(take() == before);
  // An empty list leaves everything as it was.
  EXPECT_EQ(ZRVstrongbranch(env, lp, nullptr, 0, nullptr, nullptr, 100), 0);
  EXPECT_TRUE(take() == before);
}

TEST_F(StrongBranch, InfeasibleBranchGivesSenseTimes1e75) {
  // min x + 0.5 y  s.t.  x + y >= 1.5, x <= 3, y <= 0.25: x = 1.25 is basic; x <= 1 cannot meet the
  // row, x >= 2 costs 2.
  int status = 0;
  lp = ZRVcreateprob(env, &status, "tiny");
  ASSERT_NE(lp, nullptr);
  const double obj[2] = {1, 0.5}, lb[2] = {0, 0}, ub[2] = {3, 0.25};
  ASSERT_EQ(ZRVnewcols(env, lp, 2, obj, lb, ub, nullptr, nullptr), 0);
  const int beg[1] = {0}, ind[2] = {0, 1};
  const double val[2] = {1, 1}, rhs[1] = {1.5};
  const char sense[1] = {'G'};
  ASSERT_EQ(ZRVaddrows(env, lp, 0, 1, 2, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  std::vector<int> cand = basic_columns(2);
  ASSERT_EQ(cand, std::vector<int>{0});
  double down = 0, up = 0;
  ASSERT_EQ(ZRVstrongbranch(env, lp, cand.data(), 1, &down, &up, kNoIterationLimit), 0);
  EXPECT_EQ(down, 1e75);
  EXPECT_NEAR(up, 2.0, 1e-12);
}

TEST_F(StrongBranch, ShortBranchesRaiseTheRefactorizationIntervalForTheCall) {
  read("afiro");
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  struct seen {
    int refactor = -1;
  } s;
  auto callback = [](ZRVCENVptr e, void *, int, void *handle) -> int {
    ZRVgetintparam(e, ZRVPARAM_Simplex_Refactor, &static_cast<seen *>(handle)->refactor);
    return 0;
  };
  ASSERT_EQ(ZRVsetlpcallbackfunc(env, callback, &s), 0);
  const std::vector<int> cand = basic_columns(3);
  std::vector<double> down(cand.size()), up(cand.size());
  const struct {
    int itlim, refactor;
  } cases[] = {{150, 151}, {201, 0}};
  for (const auto &c : cases) {
    s.refactor = -1;
    ASSERT_EQ(ZRVstrongbranch(env, lp, cand.data(), static_cast<int>(cand.size()), down.data(), up.data(), c.itlim), 0);
    EXPECT_EQ(s.refactor, c.refactor) << c.itlim;
    int after = -1;
    ZRVgetintparam(env, ZRVPARAM_Simplex_Refactor, &after);
    EXPECT_EQ(after, 0);
  }
  ZRVsetlpcallbackfunc(env, nullptr, nullptr);
}

TEST_F(StrongBranch, Refusals) {
  read("afiro");
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  const snapshot before = take();
  const int bad = ZRVgetnumcols(env, lp);
  double down = 0, up = 0;
  EXPECT_EQ(ZRVstrongbranch(env, lp, &bad, 1, &down, &up, 100), ZRVERR_COL_INDEX_RANGE);
  EXPECT_TRUE(take() == before);
  EXPECT_EQ(ZRVstrongbranch(env, lp, &bad, -1, &down, &up, 100), ZRVERR_BAD_ARGUMENT);
  // An infeasible model has no optimal root.
  int status = 0;
  ZRVLPptr inf = ZRVcreateprob(env, &status, "infeasible");
  const double obj[1] = {1}, lb[1] = {0}, ub[1] = {1};
  ASSERT_EQ(ZRVnewcols(env, inf, 1, obj, lb, ub, nullptr, nullptr), 0);
  const int beg[1] = {0}, ind[1] = {0};
  const double val[1] = {1}, rhs[1] = {2};
  const char sense[1] = {'G'};
  ASSERT_EQ(ZRVaddrows(env, inf, 0, 1, 1, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
  const int zero = 0;
  EXPECT_EQ(ZRVstrongbranch(env, inf, &zero, 1, &down, &up, 100), ZRVERR_NOT_OPTIMAL);
  ZRVfreeprob(env, &inf);
}

TEST(StrongBranchCutoff, PowerOfTenAboveTheBaseCappedByTheObjectiveLimit) {
  const struct {
    double base, sense, upper, lower, want;
  } cases[] = {
      {0, 1, 1e75, -1e75, 1e5},           {12345, 1, 1e75, -1e75, 1e10},
      {0, -1, 1e75, -1e75, -1e5},         {-12345, -1, 1e75, -1e75, -1e10},
      {10, 1, 1e75, -1e75, 1e6},          {0, 1, 100, -1e75, 100 + 100 * 1e-10},
      {0, -1, 1e75, -100, -100 - 100 * 1e-10},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(splx_sb_cutoff(c.base, c.sense, c.upper, c.lower), c.want) << c.base << " " << c.sense;
}

TEST_F(StrongBranch, FailingAllocationsLeaveTheProblemAsItWas) {
  read("afiro");
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  const std::vector<int> cand = basic_columns(4);
  std::vector<double> down(cand.size()), up(cand.size());
  const snapshot before = take();
  long failures = 0;
  for (long k = 1; k < 100000; ++k) {
    int status;
    {
      failalloc_scope scope(k);
      status = ZRVstrongbranch(env, lp, cand.data(), static_cast<int>(cand.size()), down.data(), up.data(), 50);
    }
    if (!failalloc_fired()) break;
    ++failures;
    EXPECT_TRUE(status == ZRVERR_NO_MEMORY || status == 0) << k << " " << status;
    // A failure inside the first solve may leave the problem without its solution values; the
    // basis, norms and parameters are those from before, and a completed call changes nothing.
    const snapshot now = take();
    EXPECT_TRUE(status == 0 ? now == before : now.same_start(before)) << k << " " << status;
    if (!now.same_start(before)) break;
    if (now.stat == 0) ASSERT_EQ(ZRVdualopt(env, lp), 0);
  }
  EXPECT_TRUE(take() == before);
  EXPECT_GT(failures, 0);
}

// The worker's own messages: an empty list warns, a column out of range is reported once
// (negated for the API report) and the problem keeps its solution.
struct StrongBranchWorker : lpfix {};

TEST_F(StrongBranchWorker, EmptyListWarnsAndOutOfRangeIsReportedOnce) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  {
    chancapture warn(env, CHAN_WARNING);
    EXPECT_EQ(splx_strongbranch(env, p, nullptr, 0, nullptr, nullptr, 10), 0);
    EXPECT_EQ(warn.text(), "Warning:  Variable list empty.\n");
  }
  EXPECT_EQ(p->solstat, 0);  // nothing was solved
  const int32_t cand[2] = {0, 32};
  double down[2] = {0, 0}, up[2] = {0, 0};
  chancapture err(env, CHAN_ERROR);
  EXPECT_EQ(splx_strongbranch(env, p, cand, 2, down, up, 10), -ZRVERR_COL_INDEX_RANGE);
  EXPECT_EQ(err.text(), "ZORVA Error  1201: Column index 32 out of range.\n");
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  EXPECT_EQ(splx_strongbranch(env, p, cand, -1, down, up, 10), ZRVERR_BAD_ARGUMENT);
}

}  // namespace

namespace {

// A deterministic time limit that falls inside the branches stops the call with 1270; the problem
// keeps its basis, values, norms and parameters.
TEST_F(StrongBranch, DeterministicTimeLimitStopsTheBranchesAndRestores) {
  read("sc105");
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  const std::vector<int> cand = basic_columns(20);
  std::vector<double> down(cand.size()), up(cand.size());
  double before_ticks = 0, after_ticks = 0;
  ZRVgetdettime(env, &before_ticks);
  ASSERT_EQ(ZRVstrongbranch(env, lp, cand.data(), static_cast<int>(cand.size()), down.data(), up.data(),
                            kNoIterationLimit),
            0);
  ZRVgetdettime(env, &after_ticks);
  const snapshot before = take();
  int stops = 0;
  for (double share : {0.3, 0.6, 0.9}) {
    ASSERT_EQ(ZRVsetdblparam(env, ZRVPARAM_DetTimeLimit, share * (after_ticks - before_ticks)), 0);
    const int status = ZRVstrongbranch(env, lp, cand.data(), static_cast<int>(cand.size()), down.data(),
                                       up.data(), kNoIterationLimit);
    if (status == ZRVERR_STRONG_BRANCH_DETTIME_LIM) ++stops;
    EXPECT_TRUE(status == 0 || status == ZRVERR_STRONG_BRANCH_DETTIME_LIM) << share << " " << status;
    ASSERT_EQ(ZRVsetdblparam(env, ZRVPARAM_DetTimeLimit, 1e75), 0);
    EXPECT_TRUE(take().same_start(before)) << share;
  }
  EXPECT_GT(stops, 0);
}

}  // namespace
