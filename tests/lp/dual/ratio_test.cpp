// Dual ratio tests and the pivot step on hand-made pivot rows: empty rows, a boxed breakpoint that
// flips before an unboxed one enters, tiny pivots, the front block, the checks switch, and the
// degenerate forms of the step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/env/status.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualfixture.h"
#include "support/densefactor.h"

namespace {

struct DualRatio : lpfix {
  lpproblem *p = nullptr;
  // n columns in one 'L' row; bounds per column (upper 1e20 for unboxed).
  void make(int32_t n, const std::vector<double> &ub) {
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(n), {{0, 1.0}});
    p = model(cols, "L", std::vector<double>(static_cast<size_t>(n), 1.0), {}, ub);
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_prepare(env, p, 2), 0);
    p->dual->phase = 2;
    p->dual->td = 1e-9;
    p->dual->ratio->feastol = 1e-9;
    p->dual->ratio->sortlimit = 0;
  }
  // The pivot row: (column, signed entry) pairs; keys of the listed columns.
  sparsevec &row(const std::vector<std::pair<int, double>> &entries, const std::vector<double> &keys) {
    sparsevec &v = p->dual->trow;
    splx_sparsevec_clear(&v, nullptr);
    v.count = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
      splx_sparsevec_push(&v, entries[k].first, entries[k].second);
      p->soln->dj[entries[k].first] = keys[k];
    }
    return v;
  }
  int phase2(sparsevec &v, double limit, double slope) {
    packedvec none{0, nullptr, nullptr};
    return splx_dual_ratio_phase2(env, p->dual->ratio, p, 'I', &none, &v, limit, slope, nullptr);
  }
};

TEST_F(DualRatio, EmptyRowIsUnboundedOnlyWithoutALimit) {
  make(2, {});
  sparsevec &v = row({}, {});
  ratiowork *r = p->dual->ratio;
  EXPECT_EQ(phase2(v, 1e75, 3.0), 2);
  EXPECT_EQ(r->chosen, -1);
  EXPECT_EQ(phase2(v, 4.0, 3.0), 0);
  EXPECT_EQ(r->chosen, -1);
  EXPECT_EQ(r->step, 4.0);
  EXPECT_EQ(r->objchange, 12.0);
  p->dual->phase = 1;
  packedvec none{0, nullptr, nullptr};
  EXPECT_EQ(splx_dual_ratio_phase1(env, r, p, 'I', &none, &v, 1e75, 3.0, nullptr), 2);
  EXPECT_EQ(splx_dual_ratio_phase1(env, r, p, 'I', &none, &v, 4.0, 3.0, nullptr), 0);
  EXPECT_EQ(r->objchange, 12.0);
}

// Column 0 boxed [0, 1] with ratio 0.1 decreases the slope 2 by 1; column 1 unboxed with ratio 0.5
// enters. Both the batch test and the breakpoint selection agree.
TEST_F(DualRatio, BoxedBreakpointFlipsAndTheUnboxedOneEnters) {
  for (int64_t sortlimit : {int64_t{0}, int64_t{1000}}) {
    SCOPED_TRACE(sortlimit);
    make(2, {1.0, 1e20});
    ratiowork *r = p->dual->ratio;
    r->sortlimit = sortlimit;
    sparsevec &v = row({{0, 1.0}, {1, 1.0}}, {0.1, 0.5});
    ASSERT_EQ(phase2(v, 1e75, 2.0), 0);
    EXPECT_EQ(r->chosen, 1);
    EXPECT_DOUBLE_EQ(r->step, 0.5);
    int32_t flips[2];
    ASSERT_EQ(splx_ratio_flip_list(r, flips, nullptr), 1);
    EXPECT_EQ(flips[0], 0);
    EXPECT_NEAR(r->objchange, 0.5 * (2.0 - 1.0) + 0.1, 1e-12);
  }
}

TEST_F(DualRatio, BreakpointSelectionEdgeCases) {
  make(2, {1.0, 1e20});
  ratiowork *r = p->dual->ratio;
  r->sortlimit = 1000;
  // one boxed breakpoint that cannot turn the slope, a finite limit beyond it: flip, step = limit
  sparsevec &v = row({{0, 1.0}}, {0.1});
  ASSERT_EQ(phase2(v, 0.7, 2.0), 0);
  EXPECT_EQ(r->chosen, -1);
  EXPECT_EQ(r->step, 0.7);
  int32_t flips[2];
  EXPECT_EQ(splx_ratio_flip_list(r, flips, nullptr), 1);
  EXPECT_NEAR(r->objchange, 0.7 * 2.0 + 0.1 - 0.7 * 1.0, 1e-12);
  // no limit: nothing can turn the slope
  EXPECT_EQ(phase2(v, 1e75, 2.0), 2);
  // an entering key of -2000 is never shifted
  p->dual->pert.shiftok = 1;
  p->dual->pert.removal = SPLX_NO_LIMIT;
  sparsevec &w = row({{1, 1.0}}, {-2000});
  const double cost = p->dual->cost[1];
  phase2(w, 1e75, 2.0);
  EXPECT_EQ(p->dual->cost[1], cost);
  EXPECT_EQ(p->dual->pert.shifts, 0);
}

TEST_F(DualRatio, LoneTinyPivotIsRefused) {
  make(1, {});
  sparsevec &v = row({{0, 5e-9}}, {0.0});
  EXPECT_EQ(phase2(v, 1e75, 1.0), ZRVERR_INTERNAL_PIVOT_REJECTED);
  p->dual->phase = 1;
  p->dual->p1feas[0] = 1;
  packedvec none{0, nullptr, nullptr};
  EXPECT_EQ(splx_dual_ratio_phase1(env, p->dual->ratio, p, 'I', &none, &v, 1e75, 1.0, nullptr),
            ZRVERR_INTERNAL_PIVOT_REJECTED);
}

// Candidates that all fail the pivot check against the row's largest entry (here one of the wrong
// sign) cannot be pivoted on: the row proves the dual unbounded instead of being refused, which
// would end in a forced pivot on a singular basis. Alone, the same candidate is a fine pivot.
TEST_F(DualRatio, CandidatesNegligibleAgainstTheRowMeanNoPivot) {
  for (int64_t sortlimit : {int64_t{0}, int64_t{1000}}) {
    SCOPED_TRACE(sortlimit);
    make(2, {});
    ratiowork *r = p->dual->ratio;
    r->sortlimit = sortlimit;
    sparsevec &v = row({{0, 2e-8}, {1, -3.0}}, {0.5, 0.5});
    EXPECT_EQ(phase2(v, 1e75, 1.0), 2);
    sparsevec &w = row({{0, 2e-8}}, {0.5});
    EXPECT_EQ(phase2(w, 1e75, 1.0), 0);
    EXPECT_EQ(r->chosen, 0);
  }
}

// Dual phase 1: the choice has a key just below zero (within the tolerance) and so a negative step.
// Refused while shifting is off; with shifting its cost moves, the key turns non-negative and the
// batch is redone, so the same column enters with a step of at least zero.
TEST_F(DualRatio, PhaseOneShiftsTheCostOfANegativeChoice) {
  make(2, {});
  p->dual->phase = 1;
  p->dual->p1feas[0] = p->dual->p1feas[1] = 1;
  ratiowork *r = p->dual->ratio;
  packedvec none{0, nullptr, nullptr};
  sparsevec &v = row({{0, 0.01}, {1, 1.0}}, {-5e-10, 0.5});
  // the slope 0.005 is spent at the first breakpoint: column 0 is the choice
  p->dual->pert.shiftok = 0;
  EXPECT_EQ(splx_dual_ratio_phase1(env, r, p, 'I', &none, &v, 1e75, 0.005, nullptr), ZRVERR_INTERNAL_PIVOT_REJECTED);
  EXPECT_EQ(r->chosen, 0);
  EXPECT_EQ(p->dual->pert.shifts, 0);
  p->dual->pert.shiftok = 1;
  p->dual->pert.removal = SPLX_NO_LIMIT;
  const double cost = p->dual->cost[0];
  ASSERT_EQ(splx_dual_ratio_phase1(env, r, p, 'I', &none, &v, 1e75, 0.005, nullptr), 0);
  EXPECT_EQ(r->chosen, 0);
  EXPECT_GE(r->step, 0.0);
  EXPECT_GE(p->soln->dj[0], 0.0);
  EXPECT_NE(p->dual->cost[0], cost);
  EXPECT_EQ(p->dual->pert.shifts, 1);
}

// A negative key gives a negative step: refused, unless the checks switch is on.
TEST_F(DualRatio, ChecksSwitchAcceptsANegativeStep) {
  make(1, {});
  sparsevec &v = row({{0, 1.0}}, {-0.01});
  EXPECT_EQ(phase2(v, 1e75, 1.0), ZRVERR_INTERNAL_PIVOT_REJECTED);
  p->dual->ratio->nochecks = 1;
  EXPECT_EQ(phase2(v, 1e75, 1.0), 0);
  EXPECT_EQ(p->dual->ratio->chosen, 0);
}

// The same candidates in a row of 100 and of 200 entries (the extra entries have the wrong sign):
// the front block of the long row changes nothing.
TEST_F(DualRatio, FrontBlockNeverChangesTheChoice) {
  make(200, std::vector<double>(200, 1.0));
  std::vector<std::pair<int, double>> entries;
  std::vector<double> keys;
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 10000.0;
  };
  for (int j = 0; j < 100; ++j) {
    entries.push_back({j, 0.05 + next()});
    keys.push_back(next() * 0.1);
  }
  std::vector<double> results[2];
  for (int len : {100, 200}) {
    auto e = entries;
    auto k = keys;
    for (int j = 100; j < len; ++j) {
      e.push_back({j, -1.0});
      k.push_back(0.0);
    }
    sparsevec &v = row(e, k);
    const int st = phase2(v, 1e75, 3.0);
    ratiowork *r = p->dual->ratio;
    std::vector<int32_t> flips(200);
    const int32_t nf = splx_ratio_flip_list(r, flips.data(), nullptr);
    results[len / 100 - 1] = {double(st), double(r->chosen), r->step, r->objchange, double(nf)};
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_GE(results[0][1], 0);
}

struct DualPivot : dualfix {};

// min x + y with x + 2y >= 2, 3x + y >= 3 from the slack basis.
lpproblem *small(DualPivot &f) {
  lpproblem *p = f.model({{{0, 1}, {1, 3}}, {{0, 2}, {1, 1}}}, "GG", {1, 1}, {0, 0}, {4, 1e20}, {2, 3});
  f.start(p, 2);
  return p;
}

TEST_F(DualPivot, BoundFlipLeavesHeadAndFactorAlone) {
  densefactor f;
  lpproblem *p = small(*this);
  const std::vector<int32_t> head(p->soln->head, p->soln->head + 2);
  const int factors = f.factors;
  ASSERT_EQ(splx_pivot(env, p, -1, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p->soln->cstat[0], 2);
  EXPECT_EQ(std::vector<int32_t>(p->soln->head, p->soln->head + 2), head);
  EXPECT_EQ(f.factors, factors);
  EXPECT_EQ(f.update_calls, 0);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
}

TEST_F(DualPivot, RefusesPositionsAndColumnsThatBreakTheBasis) {
  densefactor f;
  lpproblem *p = small(*this);
  const int32_t basic = p->soln->head[0];
  EXPECT_EQ(splx_pivot(env, p, -1, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(splx_pivot(env, p, 2, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(splx_pivot(env, p, 0, 0, basic, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(splx_pivot(env, p, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(dual_pivot_row(env, p, -1, 0, 'I', nullptr, 0.0), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 0);
}

TEST_F(DualPivot, ZeroPivotProceedsAsTiny) {
  densefactor f;
  lpproblem *p = small(*this);
  simplexwork *w = p->splx;
  // a solved column with an exact zero at the leaving position
  ASSERT_EQ(splx_ftran_entering(env, p->dual, &w->svec, p, 0, nullptr, nullptr, nullptr), 0);
  w->svec.value[0] = 0.0;
  ASSERT_EQ(splx_pivot(env, p, 0, 0, 0, nullptr, nullptr, &w->svec, nullptr, nullptr), 0);
  EXPECT_EQ(p->soln->head[0], 0);
  EXPECT_EQ(f.update_calls, 1);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::isfinite(p->soln->value[i]));
}

}  // namespace
