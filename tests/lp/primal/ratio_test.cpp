// Primal ratio tests on hand-made basic values and entering columns: the Harris choice with its
// step limit and ties, the leaving status, the long phase-1 step over breakpoints and the bound
// shift that removes a negative step.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/status.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"

namespace {

struct PrimalRatio : lpfix {
  lpproblem *p = nullptr;
  sparsevec col{};
  // m 'L' rows over one free structural column; a slack basis with basic values x in [0, inf).
  void make(int32_t m, const std::vector<double> &x) {
    std::vector<std::pair<int, double>> c;
    for (int32_t i = 0; i < m; ++i) c.push_back({i, 1.0});
    p = model({c}, std::string(static_cast<size_t>(m), 'L'), {1.0}, {-1e20}, {1e20});
    slack_basis(p);
    ASSERT_EQ(primal_state_create(env, p), 0);
    splx_ratio_setup_primal(env, p->primal->ratio, p);
    p->primal->feastol = 1e-6;
    solnrec *s = p->soln;
    for (int32_t i = 0; i < m; ++i) {
      s->value[i] = x[static_cast<size_t>(i)];
      s->blo[i] = 0.0;
      s->bup[i] = 1e20;
      s->cost[i] = 0.0;
    }
    splx_sparsevec_free(env, &col);
    ASSERT_EQ(splx_sparsevec_alloc(env, &col, m), 0);
  }
  void TearDown() override {
    splx_sparsevec_free(env, &col);
    lpfix::TearDown();
  }
  void column(const std::vector<std::pair<int, double>> &entries) {
    for (int32_t i = 0; i < col.dim; ++i) col.value[i] = 0.0;
    col.count = 0;
    for (auto [i, a] : entries) splx_sparsevec_push(&col, i, a);
  }
  ratiowork *r() { return p->primal->ratio; }
};

TEST_F(PrimalRatio, PhaseTwoChoices) {
  struct tcase {
    const char *what;
    std::vector<double> x;
    std::vector<std::pair<int, double>> entries;
    char dir;
    double limit;
    int status;
    int32_t chosen;
    double step;
    int32_t leave;
  };
  const std::vector<tcase> cases = {
      {"alpha 2 at 4 above the lower bound", {4.0, 9.0}, {{0, 2.0}}, 'I', 1e75, 0, 0, 2.0, 0},
      {"decreasing entering mirrors the direction", {4.0, 9.0}, {{1, -3.0}, {0, -2.0}}, 'D', 1e75, 0, 0, 2.0, 0},
      {"step limit below the Harris bound", {5.0, 9.0}, {{0, 1.0}}, 'I', 3.0, 0, -1, 3.0, 2},
      {"step limit while decreasing", {5.0, 9.0}, {{0, -1.0}}, 'D', 3.0, 0, -1, 3.0, 0},
      {"equal weights keep the first", {1.0, 1.0}, {{1, 1.0}, {0, 1.0}}, 'I', 1e75, 0, 1, 1.0, 0},
      {"the bound moving away is no candidate", {1.0, 1.0}, {{0, -1.0}}, 'I', 1e75, 2, -1, 1e75, 2},
  };
  for (const tcase &t : cases) {
    SCOPED_TRACE(t.what);
    make(2, t.x);
    column(t.entries);
    EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, t.dir, &col, 1, -1.0, t.limit), t.status);
    EXPECT_EQ(r()->chosen, t.chosen);
    EXPECT_DOUBLE_EQ(r()->step, t.step);
    EXPECT_EQ(r()->leavestatus, t.leave);
  }
}

TEST_F(PrimalRatio, LeavingStatusWithoutAPosition) {
  make(1, {1.0});
  column({});
  // A free structural entering column: it stays free; a logical goes to its bound by direction.
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 0, -1.0, 1e75), 2);
  EXPECT_EQ(r()->leavestatus, 3);
  EXPECT_DOUBLE_EQ(r()->objchange, 1e75);
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 1, -1.0, 2.0), 0);
  EXPECT_EQ(r()->leavestatus, 2);
  EXPECT_DOUBLE_EQ(r()->objchange, -2.0);
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'D', &col, 1, -1.0, 2.0), 0);
  EXPECT_EQ(r()->leavestatus, 0);
  // An entry below the no-pivot threshold does not make a leaving position.
  column({{0, 1e-10}});
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 1, -1.0, 1e75), 2);
  EXPECT_EQ(r()->chosen, -1);
}

TEST_F(PrimalRatio, TinyChosenPivotIsRejected) {
  make(2, {1e-9, 5000.0});
  column({{0, 1e-7}, {1, 100.0}});
  // Position 0 blocks at ratio 0.01 with a pivot 1e-9 the size of the largest entry.
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 0, -1.0, 1e75), ZRVERR_INTERNAL_PIVOT_REJECTED);
}

TEST_F(PrimalRatio, NegativeStepShiftsTheBound) {
  make(1, {-2e-5});
  column({{0, 1.0}});
  p->primal->pert.shiftok = 1;
  p->primal->pert.removal = 10;
  p->primal->ratiofeas = 1e-6;
  r()->feastol = 1e-6;
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 0, -1.0, 1e75), 0);
  EXPECT_EQ(r()->chosen, 0);
  // The basic logical's value moves onto its bound, with the row's right-hand side.
  EXPECT_DOUBLE_EQ(r()->step, 0.0);
  EXPECT_DOUBLE_EQ(p->soln->value[0], 0.0);
  EXPECT_EQ(p->primal->pert.shifts, 1);
  // Without shifting the negative step is refused.
  make(1, {-2e-5});
  column({{0, 1.0}});
  p->primal->pert.shiftok = 0;
  r()->feastol = 1e-6;
  EXPECT_EQ(splx_primal_ratio_phase2(env, r(), p, 'I', &col, 0, -1.0, 1e75), ZRVERR_INTERNAL_PIVOT_REJECTED);
}

TEST_F(PrimalRatio, PhaseOneLongStep) {
  for (int flipping : {1, 0}) {
    SCOPED_TRACE(flipping);
    make(2, {-2.0, 5.0});
    solnrec *s = p->soln;
    // Position 0 is infeasible below its lower bound 0: phase-1 cost -1, working bounds (-inf, 0].
    s->cost[0] = -1.0;
    s->blo[0] = -1e20;
    s->bup[0] = 0.0;
    column({{0, -1.0}, {1, 1.0}});
    r()->flipping = flipping;
    EXPECT_EQ(splx_primal_ratio_phase1(env, r(), p, 'I', &col, -1.5, 1e75), 0);
    std::vector<int32_t> passed(4);
    const int32_t n = splx_primal_ratio_flip_list(r(), passed.data(), nullptr);
    if (flipping == 1) {
      // The first breakpoint at 2 only raises the slope to -0.5; position 1 blocks at 5.
      EXPECT_EQ(r()->chosen, 1);
      EXPECT_DOUBLE_EQ(r()->step, 5.0);
      EXPECT_NEAR(r()->objchange, -1.5 * 2 - 0.5 * 3, 1e-5);
      ASSERT_EQ(n, 2);
      EXPECT_EQ(passed[0], 0);
      EXPECT_EQ(passed[1], 1);
    } else {
      EXPECT_EQ(r()->chosen, 0);
      EXPECT_DOUBLE_EQ(r()->step, 2.0);
      ASSERT_EQ(n, 1);
    }
    EXPECT_EQ(r()->leavestatus, 0);
  }
  // Every breakpoint passed and no limit: the auxiliary problem is unbounded along the column.
  make(1, {-2.0});
  p->soln->cost[0] = -1.0;
  p->soln->blo[0] = -1e20;
  p->soln->bup[0] = 0.0;
  column({{0, -1.0}});
  EXPECT_EQ(splx_primal_ratio_phase1(env, r(), p, 'I', &col, -3.0, 1e75), 2);
  EXPECT_EQ(r()->chosen, -1);
}

}  // namespace
