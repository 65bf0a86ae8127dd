// Tolerance ladder, residual-based tolerances, pricing-weight modes, and the recovery file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "support/smallprob.h"

namespace {

double tighten(double x) {
  splx_tol_tighten(&x);
  return x;
}
double coarse(double x) {
  splx_tol_tighten_coarse(&x);
  return x;
}
double loosen(double x) {
  splx_tol_loosen(&x);
  return x;
}

TEST(Ladder, StepsOfTheFixedLadders) {
  struct step {
    double (*op)(double);
    double in, out;
  };
  const step table[] = {
      {tighten, 1e-5, 1e-5 / 10},         {tighten, 1e-6, 1e-6 / 3.17},       {tighten, 1.5e-10, 0.9 * 1.5e-10 + 1e-11},
      {tighten, 1e-10, 1e-10 / 1.01},  {tighten, 2e-8, 2e-8 / 1.33},       {tighten, 1e-9, 0.9 * 1e-9 + 1e-11},
      {coarse, 1e-6, 1e-7},            {coarse, 1e-7, 1e-7 / 4.64},        {coarse, 1e-9, 0.5 * 1e-9 + 5e-12},
      {coarse, 1e-11, 1e-11 / 1.01},   {loosen, 6e-5, 1e-4},               {loosen, 1e-4, 1.1 * 1e-4},
      {loosen, 1e-7, 2e-7},
  };
  for (const step &s : table) EXPECT_EQ(s.op(s.in), s.out) << s.in;
  EXPECT_NEAR(tighten(1e-6), 3.1546e-07, 1e-11);
  EXPECT_NEAR(tighten(1.5e-10), 1.45e-10, 1e-22);
}

TEST(Ladder, MarkowitzRaise) {
  const double cases[][2] = {{0.01, 0.1}, {0.3, 0.4}, {0.95, 0.99999}, {0.99999, 0.99999}};
  for (const auto &c : cases) {
    double x = c[0];
    EXPECT_EQ(splx_markowitz_raise(&x), c[0]);
    EXPECT_DOUBLE_EQ(x, c[1]);
  }
}

struct Residual : ::testing::Test {
  localenv *env = nullptr;
  lpproblem *p = nullptr;
  void SetUp() override {
    int status = 0;
    env = env_open_top(&status);
    p = zrv_small_problem(env);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_refresh(env, p), 0);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    // slack basis: logical of r1 (+1) and of r2 (-1)
    p->soln->head[0] = p->lp->colswithranges;
    p->soln->head[1] = p->lp->colswithranges + 1;
    p->soln->cost[0] = p->soln->cost[1] = 0.0;
  }
  void TearDown() override {
    p->primal = nullptr;
    p->dual = nullptr;
    prob_free(env, &p);
    env_close(&env);
  }
};

TEST_F(Residual, DualResidualRaisesWithinItsCap) {
  p->soln->pi[0] = -2.5e-6;  // residual 2.5e-6, twice is 5e-6
  p->soln->pi[1] = 0.0;
  tickcounter tc{};
  double t = 1e-7;
  EXPECT_EQ(splx_tol_from_dual_residual(p, &t, &tc), 1e-6);
  EXPECT_EQ(tc.count.load(), 3u * 2 + 4 * 2);
  t = 1e-3;  // already above: unchanged outside phase 1
  EXPECT_EQ(splx_tol_from_dual_residual(p, &t, &tc), 1e-3);
  // phase 1 on the primal side: the first call may lower it, to no less than 1e-10
  primalstate ps{};
  ps.phase = 1;
  p->primal = &ps;
  p->soln->pi[0] = 0.0;
  t = 1e-3;
  EXPECT_EQ(splx_tol_from_dual_residual(p, &t, &tc), 1e-10);
  EXPECT_EQ(ps.residflag, 1);
}

TEST_F(Residual, PrimalResidualAgainstTheBasicSystem) {
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  p->splx->rowarr[0] = 4.0;
  p->splx->rowarr[1] = 1.0;
  p->soln->value[0] = 4.0;
  p->soln->value[1] = -1.0 + 3e-6;  // 1 - (-1)(x) leaves -3e-6... residual 3e-6
  tickcounter tc{};
  double t = 1e-6;
  EXPECT_NEAR(splx_tol_from_residual(p, &t, &tc), 6e-6, 1e-15);
  dualstate ds{};
  ds.phase = 1;
  p->dual = &ds;
  t = 1e-5;
  EXPECT_NEAR(splx_tol_from_residual(p, &t, &tc), 6e-6, 1e-15);  // the first phase-1 call lowers
  EXPECT_EQ(ds.residflag, 1);
}

TEST(Weights, InitialModeByModelSize) {
  std::vector<double> area(splx_weights_size(4) / sizeof(double) + 2);
  pricingweights w{};
  struct row {
    int32_t m, ncols, exact, mode;
  };
  const row table[] = {{3000, 10000, 0, 0}, {3000, 9999, 0, 3}, {3000, 10000, 1, 4}};
  for (const row &r : table) {
    splx_weights_init(&w, area.data(), 4, r.m, r.ncols, r.exact, nullptr);
    EXPECT_EQ(w.mode, r.mode) << r.m << "x" << r.ncols;
    EXPECT_EQ(w.weight[3], 1.0);
    EXPECT_EQ(w.scale, -1.0);
  }
}

TEST(Weights, ModeMoves) {
  std::vector<double> area(splx_weights_size(3) / sizeof(double) + 2);
  pricingweights w{};
  splx_weights_init(&w, area.data(), 3, 1, 1, 0, nullptr);
  w.mode = 1;
  EXPECT_EQ(splx_weights_set_mode(&w, 9, nullptr), 4);
  EXPECT_EQ(w.mode, 1);
  EXPECT_EQ(splx_weights_mode_after_factor(&w), 1);
  EXPECT_EQ(w.mode, 6);
  w.weight[0] = 0.5;
  EXPECT_EQ(splx_weights_set_mode(&w, 3, nullptr), 3);
  EXPECT_EQ(w.weight[0], 1.0);
  EXPECT_EQ(splx_weights_set_mode(&w, 2, nullptr), 0);  // computed at the next refresh
  w.mode = 2;
  EXPECT_EQ(splx_weights_set_mode(&w, 5, nullptr), 2);
  EXPECT_EQ(w.mode, 7);
  w.mode = 4;
  EXPECT_EQ(splx_weights_mode_after_factor(&w), 4);
  EXPECT_EQ(w.mode, 4);
}

TEST(Weights, SaveAndRestoreAroundTrialSolves) {
  int status = 0;
  localenv *env = env_open_top(&status);
  std::vector<double> area(splx_weights_size(3) / sizeof(double) + 2);
  pricingweights w{};
  splx_weights_init(&w, area.data(), 3, 1, 1, 0, nullptr);
  w.mode = 6;
  w.weight[0] = 0.25;
  w.weight[2] = 4.0;
  weightsave save{};
  ASSERT_EQ(splx_weights_save(env, &w, &save), 0);
  EXPECT_EQ(w.mode, 4);
  EXPECT_EQ(w.weight[0], 1.0);
  splx_weights_restore(env, &w, &save);
  EXPECT_EQ(w.mode, 6);
  EXPECT_EQ(w.weight[0], 0.25);
  EXPECT_EQ(w.weight[2], 4.0);
  EXPECT_EQ(save.mode, 3);
  EXPECT_EQ(save.weight, nullptr);
  env_close(&env);
}

// One column in ten rows: the kept nonzeros minus the logicals make the scale negative; it stops
// at 0 so that every weight stays positive and finite.
TEST(Weights, PrimalWeightsStayPositiveOnSparseModels) {
  int status = 0;
  localenv *env = env_open_top(&status);
  lpproblem *p = prob_create_empty(env, &status, "thin");
  ASSERT_NE(p, nullptr);
  double obj[1] = {1}, lb[1] = {0}, ub[1] = {1e20}, val[1] = {2.0};
  std::vector<double> rhs(10, 1.0);
  std::vector<char> sense(10, 'L');
  int64_t beg[1] = {0};
  int32_t cnt[1] = {1}, ind[1] = {0};
  ASSERT_EQ(prob_copylp(env, p, 1, 10, 1, obj, rhs.data(), sense.data(), beg, cnt, ind, val, lb, ub, nullptr,
                        nullptr, nullptr),
            0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  p->splx->keptnz = 1;
  p->splx->nfixed = 0;
  const int32_t N = p->lp->basecols;
  ASSERT_EQ(N, 11);
  std::vector<char> area(splx_weights_size(N));
  pricingweights w{};
  splx_weights_init(&w, area.data(), N, 10, 1, 0, nullptr);
  w.mode = 0;
  splx_weights_check_primal(&w, p, nullptr);
  EXPECT_EQ(w.mode, 2);
  EXPECT_EQ(w.scale, 0.0);
  EXPECT_EQ(w.weight[0], 1.0);
  for (int32_t j = 0; j < N; ++j) EXPECT_GT(w.weight[j], 0.0) << j;
  prob_free(env, &p);
  env_close(&env);
}

TEST(RecoveryName, BaseNames) {
  const char *cases[][2] = {{"a.b.c", "a.b"},
                            {"model.lp.gz", "model.lp"},
                            {"model.lp", "model"},
                            {"runs.old/model", "runs.old/model"},
                            {"model", "model"},
                            {".a", ""},
                            {"dir\\m.x", "dir\\m"},
                            {"M.BZ2", "M"},
                            {"", ""}};
  for (const auto &c : cases) {
    char buf[64];
    splx_name_without_extension(buf, c[0]);
    EXPECT_EQ(std::string(buf), c[1]) << c[0];
  }
}

}  // namespace
