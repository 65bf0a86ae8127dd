// The condition-number check after an optimization with modelling assistance on: one warning for
// an ill-conditioned final basis of a continuous problem, none otherwise, and no effect on
// deterministic time.
#include <string>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/datacheck/datacheck.h"
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "lp/simplex/simplex.h"
#include "zorva.h"

namespace {

class DataCheckKappa : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
    ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 2), 0);
    ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_Scale, -1), 0);
    int status = -1;
    lp = ZRVcreateprob(env, &status, "kappa");
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  // x0 = 1, a x1 = a: the final basis diag(1, a) has condition number a (a >= 1).
  void solve_diagonal(double a) {
    const double obj[2] = {1, 1}, rhs[2] = {1, a}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20};
    const int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 1};
    const double val[2] = {1, a};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 2, 1, obj, rhs, "EE", beg, cnt, ind, val, lb, ub, nullptr), 0);
    localenv *e = frame_env(env);
    e->gen->LPMethod = 2;
    ASSERT_EQ(dual_simplex_entry(e, frame_lp(lp), nullptr), 0);
    warnings.clear();  // the optimizer's own warnings
  }
  ZRVLPptr lp = nullptr;
  std::string warnings;
};

TEST_F(DataCheckKappa, UnstableBasisDrawsOneWarning) {
  solve_diagonal(5e10);
  double before = 0, after = 0;
  ASSERT_EQ(ZRVgetdettime(env, &before), 0);
  ASSERT_EQ(api_datacheck_after(frame_env(env), frame_lp(lp)), 0);
  ASSERT_EQ(ZRVgetdettime(env, &after), 0);
  EXPECT_EQ(before, after);
  EXPECT_NE(warnings.find("1034"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("100.00% (1) unstable condition number(s) >= 1e+10"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;
}

TEST_F(DataCheckKappa, WellEnoughConditionedOrUnfactoredBasisIsQuiet) {
  solve_diagonal(5e6);
  ASSERT_EQ(api_datacheck_after(frame_env(env), frame_lp(lp)), 0);
  EXPECT_EQ(warnings, "");
  solve_diagonal(5e10);
  factor_free_any(frame_env(env), frame_lp(lp));
  ASSERT_EQ(api_datacheck_after(frame_env(env), frame_lp(lp)), 0);
  EXPECT_EQ(warnings, "");
}

}  // namespace

namespace {

// The real dual simplex, then the status the test asks for: a failing optimizer skips the
// after-hook, so its ill-conditioned basis draws no warning.
int dual_then_status = 0;
int dual_then(localenv *env, lpproblem *lp, void *ctl) {
  const int st = opt_engines_default()->dual(env, lp, ctl);
  return st != 0 ? st : dual_then_status;
}

TEST_F(DataCheckKappa, FailingOptimizerSkipsTheAfterHook) {
  const double obj[2] = {1, 1}, rhs[2] = {1, 5e10}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20};
  const int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 1};
  const double val[2] = {1, 5e10};
  ASSERT_EQ(ZRVcopylp(env, lp, 2, 2, 1, obj, rhs, "EE", beg, cnt, ind, val, lb, ub, nullptr), 0);
  optengines fakes = *opt_engines_default();
  fakes.dual = dual_then;
  opt_engines_install(&fakes);
  struct run {
    int engine, expected;
    bool warned;
  } runs[] = {{ZRVERR_NO_MEMORY, ZRVERR_NO_MEMORY, false}, {0, 0, true}};
  for (const run &r : runs) {
    dual_then_status = r.engine;
    warnings.clear();
    EXPECT_EQ(ZRVdualopt(env, lp), r.expected);
    EXPECT_EQ(warnings.find("1034") != std::string::npos, r.warned) << r.engine << ": " << warnings;
  }
  opt_engines_install(nullptr);
}

}  // namespace
