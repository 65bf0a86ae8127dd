// Perturbation, stall limits, shifting and tolerance adaptation across runs.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/random.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"

namespace {

using Perturb = lpfix;

std::vector<std::vector<std::pair<int, double>>> columns(int n) {
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  for (int j = 0; j < n; ++j) cols[j] = {{j % 2, 1.0 + j % 3}};
  return cols;
}

TEST_F(Perturb, StallLimitsBySize) {
  struct row {
    int n, code, limit;
  };
  for (const row &r : {row{999, 2, 50}, row{1000, 2, 100}, row{10, 1, 400}, row{10, 0, 50}}) {
    lpproblem *p = model(columns(r.n), "LL");
    slack_basis(p, r.code == 0 ? 2 : r.code);
    p->soln->method = r.code;
    stallctl sc{};
    splx_stall_control_init(&sc, env, p);
    EXPECT_EQ(sc.limit, r.limit) << r.n << " " << r.code;
    EXPECT_EQ(sc.interval, 501);
  }
  env->gen->Simplex_Limits_Perturbation = 7;
  lpproblem *p = model(columns(3), "LL");
  slack_basis(p);
  stallctl sc{};
  splx_stall_control_init(&sc, env, p);
  EXPECT_EQ(sc.limit, 7);
  env->gen->Simplex_Limits_Perturbation = 0;
}

struct DualPerturb : lpfix {
  lpproblem *p = nullptr;
  void SetUp() override {
    lpfix::SetUp();
    p = model(columns(6), "LL", {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, -1e20}, {1, 1, 1, 1, 1, 1e20});
    slack_basis(p);
    p->soln->cstat[1] = 2;
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_init(env, p), 0);
    for (int32_t j = 0; j < p->lp->basecols; ++j) p->soln->dj[j] = 0.0;
    p->dual->ta = p->dual->td = 5e-10;
  }
};

TEST_F(DualPerturb, FirstAndSecondPerturbation) {
  chancapture out(env, CHAN_RESULTS);
  perturbstate &ps = p->dual->pert;
  EXPECT_EQ(ps.magnitude, 1e-6);
  splx_dual_perturb(&ps, env, p);
  EXPECT_EQ(out.take(), "Perturbation started.\n");
  EXPECT_EQ(ps.perturbed, 1);
  EXPECT_EQ(ps.magnitude, 1e-6);
  EXPECT_GT(p->dual->cost[0], 1.0);  // at lower bound: raised
  EXPECT_LT(p->dual->cost[1], 2.0);  // at upper bound: lowered
  EXPECT_EQ(p->dual->cost[5], 6.0);  // free: kept
  EXPECT_EQ(p->dual->ta, 5e-10);     // 1e-6 is not below 1000 x 5e-10
  splx_dual_perturb(&ps, env, p);
  EXPECT_EQ(out.take(), "Reperturbation started.\n");
  EXPECT_EQ(ps.magnitude, 1e-7);
  EXPECT_EQ(p->dual->ta, 1e-7 / 1000);  // 1e-7 < 1000 x 5e-10
  EXPECT_EQ(p->dual->td, 1e-7 / 1000);
  // removal restores the costs and says so
  splx_dual_unperturb(&ps, env, p);
  EXPECT_EQ(out.take(), "Removing perturbation.\n");
  EXPECT_EQ(p->dual->cost[0], 1.0);
  EXPECT_EQ(ps.perturbed, 0);
  EXPECT_EQ(p->splx->objoffset, ps.savedoffset);
  // only shifts: the other message, and the working tolerance one coarse step down
  ps.shifts = 3;
  p->dual->ta = 1e-6;
  splx_dual_unperturb(&ps, env, p);
  EXPECT_EQ(out.take(), "Removing shift (3).\n");
  EXPECT_EQ(p->dual->ta, 1e-7);
  EXPECT_EQ(p->dual->td, 1e-7);
}

TEST_F(DualPerturb, SameSeedGivesTheSameCosts) {
  std::vector<std::vector<double>> runs;
  for (int k = 0; k < 2; ++k) {
    rand_reset(env);
    ASSERT_EQ(dual_state_init(env, p), 0);
    splx_dual_unperturb(&p->dual->pert, env, p);
    splx_perturb_state_init(&p->dual->pert, env);
    splx_dual_perturb(&p->dual->pert, env, p);
    runs.emplace_back(p->dual->cost, p->dual->cost + p->dual->n);
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0][0], 1.0);
}

TEST_F(DualPerturb, LoopShiftOfDualInfeasibleKeys) {
  const double td = p->dual->td = 1e-7;
  solnrec *s = p->soln;
  s->dj[0] = -0.5 * td;
  s->dj[2] = -2 * td;
  s->dj[3] = -20 * td;
  s->dj[4] = -2000.0;  // the shift would exceed 1000
  perturbstate &ps = p->dual->pert;
  splx_dual_shift_costs(&ps, p, nullptr);
  EXPECT_EQ(s->dj[0], -0.5 * td);
  EXPECT_DOUBLE_EQ(s->dj[2], 8 * td);
  EXPECT_EQ(s->dj[3], 0.0);
  EXPECT_EQ(s->dj[4], -2000.0);
  EXPECT_EQ(ps.shifts, 2);
  EXPECT_EQ(splx_dual_shift_column(&ps, p, 4), 0);
  // after a reset the loop form waits for a perturbation; the single form still shifts
  splx_shift_reset(&ps, 1);
  s->dj[2] = -2 * td;
  splx_dual_shift_costs(&ps, p, nullptr);
  EXPECT_EQ(s->dj[2], -2 * td);
  EXPECT_EQ(splx_dual_shift_column(&ps, p, 2), 1);
  EXPECT_DOUBLE_EQ(s->dj[2], 8 * td);
}

TEST_F(DualPerturb, SingleColumnPerturbationOnlyOnce) {
  perturbstate &ps = p->dual->pert;
  splx_dual_perturb_column(&ps, env, p, 0);
  const double once = p->dual->cost[0];
  EXPECT_NE(once, 1.0);
  EXPECT_GT(p->soln->dj[0], 0.0);
  splx_dual_perturb_column(&ps, env, p, 0);
  EXPECT_EQ(p->dual->cost[0], once);
}

TEST_F(Perturb, PrimalShiftRefusedBeyondAThousand) {
  lpproblem *p = model(columns(2), "LL", {}, {0, 0}, {1, 1});
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
  p->soln->head[0] = 0;  // column 0 basic, below its lower bound
  p->soln->blo[0] = 0.0;
  p->soln->bup[0] = 1.0;
  p->soln->value[0] = -5.0;
  perturbstate &ps = p->primal->pert;
  EXPECT_EQ(splx_primal_shift_row(&ps, p, 0), 1);
  EXPECT_EQ(p->soln->blo[0], -5.0);
  EXPECT_EQ(p->primal->lb[0], -5.0);
  p->soln->value[0] = 2000.0;
  EXPECT_EQ(splx_primal_shift_row(&ps, p, 0), 0);
  EXPECT_EQ(p->soln->bup[0], 1.0);
  EXPECT_EQ(ps.shifts, 2);  // counted before the size test
}

TEST_F(Perturb, ToleranceAdaptationAfterRuns) {
  struct row {
    int64_t a, b;
    double tol;
  };
  const row table[] = {{100, 150, 1e-6}, {100, 300, 1e-7}, {100, 5000, 1e-8}, {99, 5000, 1e-6},
                       {100, 100000, 1e-9}};
  for (const row &r : table) {
    lpproblem *p = model(columns(2), "LL");
    slack_basis(p);
    ASSERT_EQ(dual_state_init(env, p), 0);
    int64_t ref = 0;
    splx_sync_tolerances(&ref, env, p);
    EXPECT_EQ(ref, -1);
    splx_set_once(&ref, r.a);
    splx_set_once(&ref, 7);
    EXPECT_EQ(ref, r.a);
    p->soln->counters[SOLN_ITCOUNT] = r.b;
    splx_adapt_tolerance_after_run(ref, env, p);
    EXPECT_DOUBLE_EQ(p->lp->dualtol, r.tol) << r.a << " " << r.b;
  }
}

}  // namespace
