// Run-to-run variability of an LP's solves: the table, the per-run limits and their restoring,
// failed runs, and the figure itself.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/params/params.h"
#include "zorva.h"

namespace {

// Records the time limit in force while a run iterates.
int note_time_limit(ZRVCENVptr env, void *, int, void *handle) {
  ZRVgetdblparam(env, ZRVPARAM_TimeLimit, static_cast<double *>(handle));
  return 0;
}

class RepeatRuns : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, results, &out, apitest::collect), 0);
    int status = -1;
    lp = ZRVcreateprob(env, &status, "mix");
    ASSERT_NE(lp, nullptr);
    const double obj[2] = {3, 5}, rhs[3] = {4, 12, 18}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20};
    const int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[4] = {0, 2, 1, 2};
    const double val[4] = {1, 3, 2, 2};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 3, -1, obj, rhs, "LLL", beg, cnt, ind, val, lb, ub, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  int count_lines(const std::string &s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
  }
  localenv *e() { return frame_env(env); }
  ZRVLPptr lp = nullptr;
  std::string out;
};

TEST_F(RepeatRuns, TenRunsByDefaultWithLimitsRestored) {
  ASSERT_EQ(ZRVsetdblparam(env, ZRVPARAM_TimeLimit, 100), 0);
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Simplex_Display, 2), 0);
  ASSERT_EQ(param_set_int(e(), PARAM_h1123, 1), 0);  // iteration counts: identical runs
  double v = -1, inside = -1;
  ASSERT_EQ(ZRVsetlpcallbackfunc(env, note_time_limit, &inside), 0);
  ASSERT_EQ(lpq_repeat_runs(e(), frame_lp(lp), &v), 0);
  ASSERT_EQ(ZRVsetlpcallbackfunc(env, nullptr, nullptr), 0);
  EXPECT_EQ(inside, 10);  // the limit shared out over the ten runs
  EXPECT_EQ(v, 0);
  EXPECT_EQ(out.rfind("\n run:    itcnt    solution status\n\n", 0), 0u) << out;
  EXPECT_EQ(count_lines(out), 3 + 10 + 1) << out;
  EXPECT_NE(out.find("  10: "), std::string::npos) << out;
  double t = 0;
  int d = 0;
  ASSERT_EQ(ZRVgetdblparam(env, ZRVPARAM_TimeLimit, &t), 0);
  EXPECT_EQ(t, 100);
  ASSERT_EQ(ZRVgetintparam(env, ZRVPARAM_Simplex_Display, &d), 0);
  EXPECT_EQ(d, 2);
  // The problem itself was never optimized.
  EXPECT_EQ(ZRVgetstat(env, lp), 0);
}

TEST_F(RepeatRuns, LimitedRunsAndNullOutput) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Simplex_Limits_Iterations, 0), 0);
  ASSERT_EQ(param_set_int(e(), PARAM_h1121, 3), 0);
  ASSERT_EQ(param_set_int(e(), PARAM_h1123, 1), 0);
  double v = 0;
  EXPECT_EQ(lpq_repeat_runs(e(), frame_lp(lp), &v), ZRVERR_INTERNAL_RUNS_FAILED);
  EXPECT_NE(out.find("   1:       -1 "), std::string::npos) << out;
  EXPECT_EQ(v, 1e75);  // no valid run
  EXPECT_NE(errors.find("9024"), std::string::npos) << errors;
  // A null output is refused after the parameters were saved, and they come back.
  ASSERT_EQ(ZRVsetdblparam(env, ZRVPARAM_TimeLimit, 50), 0);
  EXPECT_EQ(lpq_repeat_runs(e(), frame_lp(lp), nullptr), ZRVERR_NULL_POINTER);
  double t = 0;
  ASSERT_EQ(ZRVgetdblparam(env, ZRVPARAM_TimeLimit, &t), 0);
  EXPECT_EQ(t, 50);
}

TEST(Variability, OverTheValidRunsWithTheMeanOverAll) {
  const double same[3] = {4, 4, 4}, zeros[3] = {0, 0, 0}, none[2] = {-1, -1};
  EXPECT_EQ(lpq_variability(same, 3), 0);
  EXPECT_EQ(lpq_variability(zeros, 3), 0);
  EXPECT_EQ(lpq_variability(none, 2), 1e75);
  // Runs 2 and 4 of four valid: mean (2 + 4) / 4 = 1.5; sqrt(((1 - 4/3)^2 + (1 - 8/3)^2) / 2).
  const double some[4] = {2, -1, 4, -1};
  EXPECT_NEAR(lpq_variability(some, 4), std::sqrt((1.0 / 9 + 25.0 / 9) / 2), 1e-15);
}

}  // namespace
