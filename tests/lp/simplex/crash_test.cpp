// Crash fill rules and the two crash procedures on small models.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "lp/simplex/crash.h"
#include "lp/simplex/simplex.h"

namespace {

struct Crash : lpfix {
  void run_records(lpproblem *p, int method) {
    ASSERT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    ASSERT_EQ(prob_solution_init(env, p, method), 0);
  }
  // Fills from the given candidates over hand-made row records; returns the columns taken.
  std::vector<int32_t> fill(lpproblem *p, std::vector<crashrowrec> rows, std::vector<int32_t> cand) {
    run_records(p, 2);
    for (int32_t j = 0; j < p->lp->curcols; ++j) p->soln->cstat[j] = 0;
    std::vector<int32_t> head(static_cast<size_t>(p->lp->rows), -1);
    int32_t k = 0;
    splx_crash_fill(p, p->soln->cstat, head.data(), &k, cand.data(), static_cast<int32_t>(cand.size()), rows.data(),
                    nullptr, tick_env_counter(env));
    head.resize(static_cast<size_t>(k));
    return head;
  }
};

// A first-pass pivot must exceed 0.99 and ignores covered rows; a second-pass column is stopped by
// an entry above a covered row's threshold.
TEST_F(Crash, FillPassesAndThresholds) {
  struct row {
    double first, second, threshold;
    bool taken;
  } rows[] = {
      {0.995, 0.5, 0.4, true},   // first pass in row 0
      {0.99, 0.5, 0.4, false},   // not above 0.99: the second pass meets 0.5 > 0.4 in row 1
      {0.99, 0.3, 0.4, true},    // second pass: row 1 does not stop it
      {0.5, 0.03, 0.02, false},  // a pivot of 2.0 left threshold 0.02 in row 1
      {0.5, 0.015, 0.02, true},
  };
  for (const row &r : rows) {
    lpproblem *p = model({{{0, r.first}, {1, r.second}}}, "LL");
    const std::vector<int32_t> taken = fill(p, {{0, 0, 0}, {r.threshold, 1, 1}}, {0});
    EXPECT_EQ(taken.size(), r.taken ? 1u : 0u) << r.first << " " << r.second;
  }
  // the threshold comes from the pivot: a column pivoting 2.0 in row 1 first
  lpproblem *p = model({{{1, 2.0}}, {{0, 0.5}, {1, 0.03}}, {{0, 0.5}, {1, 0.015}}}, "LL");
  EXPECT_EQ(fill(p, {{0, 0, 0}, {0, 0, 0}}, {0, 1}), (std::vector<int32_t>{0}));
  EXPECT_EQ(fill(p, {{0, 0, 0}, {0, 0, 0}}, {0, 2}), (std::vector<int32_t>{0, 2}));
}

TEST_F(Crash, PrimalCrashOfInequalityRowsIsTheSlackBasis) {
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 3}, {1, 1}}}, "LG");
  run_records(p, 1);
  ASSERT_EQ(splx_primal_crash(env, p, p->soln->cstat, p->soln->head), 0);
  EXPECT_EQ(p->soln->head[0], 2);
  EXPECT_EQ(p->soln->head[1], 3);
  EXPECT_TRUE(lpq_prob_has_factor(p));
}

TEST_F(Crash, PrimalCrashFillsEqualityRows) {
  // two equality rows: the columns cover them, no logical is appended
  lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 4}}}, "EE", {1, 1}, {0, 0}, {10, 10});
  run_records(p, 1);
  ASSERT_EQ(splx_primal_crash(env, p, p->soln->cstat, p->soln->head), 0);
  EXPECT_EQ(p->lp->curcols, p->lp->basecols);
  EXPECT_EQ(p->soln->cstat[0], 1);
  EXPECT_EQ(p->soln->cstat[1], 1);
}

TEST_F(Crash, DualCrashAdmitsOnlyZeroReducedCosts) {
  // column 0 costs nothing, column 1 costs 5: row 1 gets an appended logical (entries of 2: no
  // set-partitioning rows)
  lpproblem *p = model({{{0, 2}}, {{1, 2}}}, "EE", {0, 5});
  run_records(p, 2);
  ASSERT_EQ(splx_dual_crash(env, p, p->soln->cstat, p->soln->head), 0);
  EXPECT_EQ(p->soln->head[0], 0);
  EXPECT_EQ(p->soln->head[1], p->lp->basecols);
  EXPECT_EQ(p->soln->cstat[1], 0);
  EXPECT_EQ(p->soln->dj[1], 5.0);
}

// Equality rows of unit entries: each gets one basic column whose reduced cost becomes the row's
// dual; the shorter row goes first and a row sharing one of its columns is passed over; boxed
// columns flip towards the right-hand side, cheapest first.
TEST_F(Crash, DualCrashTreatsSetPartitioningRows) {
  {
    // row 0: columns 0, 1, 2; row 1: columns 2, 3; all in [0, 1]
    lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}, {1, 1}}, {{1, 1}}}, "EE", {3, 2, 4, 1}, {}, {1, 1, 1, 1});
    run_records(p, 2);
    ASSERT_EQ(splx_dual_crash(env, p, p->soln->cstat, p->soln->head), 0);
    const int32_t *cs = p->soln->cstat;
    const double *dj = p->soln->dj;
    EXPECT_EQ(p->soln->head[0], 3);  // row 1 first: its cheapest column, whose cost is the dual
    EXPECT_EQ(cs[3], 1);
    EXPECT_EQ(dj[3], 0.0);
    EXPECT_EQ(dj[2], 3.0);
    // row 0 shares column 2: passed over, its columns keep their costs and stay out of the fill
    EXPECT_EQ(cs[0], 0);
    EXPECT_EQ(cs[1], 0);
    EXPECT_EQ(cs[2], 0);
    EXPECT_EQ(dj[0], 3.0);
    EXPECT_EQ(dj[1], 2.0);
    EXPECT_EQ(p->soln->head[1], p->lp->basecols);
  }
  {
    // x0 + x1 + x2 = 2 in [0, 1]: column 0 flips to its upper bound, column 1 reaches the
    // right-hand side and is basic; every column is dual feasible against the dual 2
    lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "E", {1, 2, 3}, {}, {1, 1, 1}, {2});
    run_records(p, 2);
    ASSERT_EQ(splx_dual_crash(env, p, p->soln->cstat, p->soln->head), 0);
    const int32_t *cs = p->soln->cstat;
    EXPECT_EQ(cs[0], 2);
    EXPECT_EQ(cs[1], 1);
    EXPECT_EQ(cs[2], 0);
    EXPECT_EQ(p->soln->dj[0], -1.0);
    EXPECT_EQ(p->soln->dj[2], 1.0);
  }
  {
    // dual infeasible at the start: column 0 at its lower bound has no upper bound and costs -2,
    // column 1 sits at its upper bound; the dual moves to -2 and column 0 is basic
    lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "E", {-2, -1, 3}, {}, {1e20, 1, 1});
    run_records(p, 2);
    ASSERT_EQ(splx_dual_crash(env, p, p->soln->cstat, p->soln->head), 0);
    EXPECT_EQ(p->soln->head[0], 0);
    EXPECT_EQ(p->soln->cstat[1], 2);
    EXPECT_EQ(p->soln->dj[2], 5.0);
  }
}

}  // namespace
