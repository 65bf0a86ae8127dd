// The replay on hand-built stacks over a small model: no presolve run, no factorization, no
// simplex; each case pushes its records and reads the arrays the walk leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve_fixture.h"

namespace {

struct replayfix : presolvefix {
  lpproblem *p = nullptr;
  presolverec *pr = nullptr;
  std::vector<double> x, slack, pi, dj;
  std::vector<int32_t> cs, rs;
  // Three rows, four columns, all bounds [0, 10]; every item mapped to itself, an empty stack.
  void SetUp() override {
    presolvefix::SetUp();
    p = model({{{0, 1}, {1, 2}}, {{0, 1}, {2, 1}}, {{1, 1}, {2, 3}}, {{0, 2}}}, "LGE", {1, 2, 3, 4}, {0, 0, 0, 0},
              {10, 10, 10, 10}, {4, 1, 2});
    ASSERT_NE(p, nullptr);
    pr = record(p);
    ASSERT_NE(pr, nullptr);
    for (int32_t j = 0; j < pr->cols; ++j) pr->colstat[j] = j;
    for (int32_t i = 0; i < pr->rows; ++i) pr->rowstat[i] = i;
    x.assign(4, 0.5);
    dj.assign(4, 0.25);
    slack.assign(3, 0.125);
    pi.assign(3, -0.5);
    cs.assign(4, 1);
    rs.assign(3, 1);
  }
  reductionrec *push(int32_t kind, int32_t index, double d0, double d1, double d2, std::vector<int32_t> ind = {},
                     std::vector<double> val = {}) {
    reductionrec *r = nullptr;
    const int32_t n = static_cast<int32_t>(ind.size());
    EXPECT_EQ(presolve_push_reduction(env, pr, n, &r, kind, index, d0, d1, d2, n), 0);
    for (int32_t k = 0; k < n; ++k) {
      r->ind[k] = ind[k];
      r->val[k] = val[k];
    }
    return r;
  }
  int run(int valuedriven = 0, int fillfixed = 0, double *slk = nullptr) {
    return postsolve_uncrush_engine(env, p, rs.data(), cs.data(), x.data(), slk, pi.data(), dj.data(), valuedriven,
                                    fillfixed, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(replayfix, EmptyStackLeavesTheArrays) {
  const auto x0 = x, dj0 = dj, pi0 = pi, s0 = slack;
  const auto c0 = cs, r0 = rs;
  ASSERT_EQ(run(0, 0, slack.data()), 0);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(dj, dj0);
  EXPECT_EQ(pi, pi0);
  EXPECT_EQ(slack, s0);
  EXPECT_EQ(cs, c0);
  EXPECT_EQ(rs, r0);
  EXPECT_EQ(pr->inexact, 0);
}

TEST_F(replayfix, ColumnRules) {
  // Kind 1 without rows: the column sits at d2, its upper bound.
  push(RED_DOMINATED_MIN, 3, 0, 0, 7, {-2}, {0});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(x[3], 7);
  EXPECT_EQ(cs[3], 2);

  // Kind 3 with a reduced cost of exactly -tol stays at its lower bound.
  pr->stack = nullptr;
  const double tol = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 1e-6);
  dj[2] = 0;
  pi.assign(3, 0);
  push(RED_FIXED, 2, -tol, 1.5, 1.5, {1}, {1});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(x[2], 1.5);
  EXPECT_EQ(dj[2], -tol);
  EXPECT_EQ(cs[2], 0);
}

TEST_F(replayfix, ForcingRowWithRightSignsStaysBasic) {
  // Row 0 at its minimum: columns 0 (a > 0, dj >= 0) and 1 (a < 0, dj <= 0) are already optimal.
  dj = {0.5, -0.5, 0, 0};
  pi[0] = 42;
  push(RED_FORCING_MIN, 0, 0, 0, 0, {0, 1}, {1, -1});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(rs[0], 1);
  EXPECT_EQ(pi[0], 42);
  EXPECT_EQ(cs[0], 0);
  EXPECT_EQ(cs[1], 2);
  // A wrong-signed column becomes basic and prices the row.
  pr->stack = nullptr;
  dj = {-2, 0, 0, 0};
  push(RED_FORCING_MIN, 0, 0, 0, 0, {0}, {4});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(rs[0], 0);
  EXPECT_EQ(cs[0], 1);
  EXPECT_EQ(pi[0], -0.5);
  EXPECT_EQ(dj[0], 0);
}

TEST_F(replayfix, DoubletonSkipsDualsWhenTheKeptBoundMoved) {
  // Row 2: 1 x1 + 2 x3 = 4, x3 eliminated; the record implied lb 0.5 for x1 but the kept bound is
  // now tighter.
  pr->state = 1;
  pr->lb[1] = 1;
  cs[1] = 0;
  x[1] = 1;
  push(RED_AGGR_PAIR_A, 2, 0, 0.5, 10, {1, 3, -1}, {1, 2, 4});
  const auto pi0 = pi, dj0 = dj;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(x[3], 1.5);
  EXPECT_EQ(pi, pi0);
  EXPECT_EQ(dj, dj0);
  EXPECT_EQ(cs[1], 0);
  // With the implied bound still in force the kept column becomes basic and the row takes its dual.
  pr->stack = nullptr;
  pr->lb[1] = 0.5;
  push(RED_AGGR_PAIR_A, 2, 0, 0.5, 10, {1, 3, -1}, {1, 2, 4});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(cs[1], 1);
  EXPECT_EQ(dj[1], 0);
  EXPECT_EQ(pi[2], pi0[2] + 0.25);
  EXPECT_EQ(dj[3], -0.5);
}

TEST_F(replayfix, UnknownKindMarksTheReplayInexact) {
  push(RED_AT_UPPER, 0, 1, 0, 9);
  push(77, 1, 0, 0, 0);
  push(RED_AT_LOWER, 2, 1, 3, 9);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(pr->inexact, 1);
  EXPECT_EQ(x[0], 9);
  EXPECT_EQ(x[2], 3);
}

TEST_F(replayfix, FixedColumnOfAScaledProblemTakesItsUnscaledBound) {
  pr->colstat[3] = CSTAT_FIX_UPPER;
  lpdata *d = p->lp;
  std::vector<double> rsc(3, 2.0), csc(4, 4.0);
  d->ub[3] = 20;  // stored, scaled
  d->rowscale_inuse = rsc.data();
  d->colscale_inuse = csc.data();
  const int st = run(1, 1);
  d->rowscale_inuse = nullptr;
  d->colscale_inuse = nullptr;
  ASSERT_EQ(st, 0);
  EXPECT_EQ(x[3], 5);
}

// A column kept as its row's slack, replayed without a slack array (the primal uncrush): the
// value comes from the row's slack computed from the current values.
TEST_F(replayfix, DualBoundColumnWithoutSlackArray) {
  // Column 3 (bounds [0, inf)) was row 0's slack: x0 + x1 + 2 x3 <= 4 left as x0 + x1 <= 4.
  pr->colstat[3] = CSTAT_RED_LOWER;
  pr->colcnt[3] = -1;
  pr->ub[3] = 1e20;
  x = {1, 0.5, 0, 0};
  push(RED_DUAL_BOUND, 3, 4, 0, 1e20, {0}, {2});
  ASSERT_EQ(postsolve_uncrush_engine(env, p, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr, 1, 0, 1, 0,
                                     nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(x[3], 1.25);
}

// Crush and uncrush refusals and merged columns, on the same small model standing in as its own
// presolved problem.
TEST_F(replayfix, CrushRefusalsAndMergedForms) {
  lpproblem *q = model({{{0, 1}}, {{0, 1}}, {{1, 1}}}, "LGE", {1, 1, 1}, {0, 0, 0}, {10, 10, 10}, {4, 1, 2});
  ASSERT_NE(q, nullptr);
  pr->reduced = q;
  // Column 1 merged into column 0 (column 0 = 2 x column 1), columns 2 and 3 kept.
  pr->colstat[0] = 0;
  pr->colstat[1] = CSTAT_MERGED;
  pr->colstat[2] = 1;
  pr->colstat[3] = 2;
  push(RED_DUP_COLS_BOUNDED, 0, 0, 0, 0, {2, 0, 1}, {10, 0, 2});
  const int pind[] = {0, 2};
  const double pval[] = {3, 1};
  int len = -1, ind[4];
  double off = -1, val[4];
  ASSERT_EQ(postsolve_uncrushform(env, p, 2, pind, pval, &len, &off, ind, val), 0);
  ASSERT_EQ(len, 3);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(val[0], 3);
  EXPECT_EQ(ind[1], 1);
  EXPECT_EQ(val[1], 1.5);
  EXPECT_EQ(ind[2], 3);
  EXPECT_EQ(off, 0);
  // A form over the merged column cannot be carried into presolved terms.
  const int oind[] = {1};
  const double oval[] = {1};
  int plen = -1, pout[4];
  double poff = 0, pvout[4];
  EXPECT_EQ(postsolve_crushform(env, p, 1, oind, oval, &plen, &poff, pout, pvout), ZRVERR_CANNOT_CRUSH);
  // A map shorter than the problem's columns, and a dual formulation.
  const double x[4] = {1, 2, 3, 4};
  double px[4];
  const int32_t cols = pr->cols;
  pr->cols = 3;
  EXPECT_EQ(postsolve_crushx(env, p, x, px), ZRVERR_INTERNAL_MAP_SHORT);
  pr->cols = cols;
  pr->dualform = 1;
  EXPECT_EQ(postsolve_crushpi(env, p, x, px), ZRVERR_NOT_FOR_DUAL_FORM);
  EXPECT_EQ(postsolve_uncrushx(env, p, px, x), ZRVERR_NOT_FOR_DUAL_FORM);
  pr->dualform = -1;
  pr->reduced = nullptr;  // the fixture frees the model
}

}  // namespace
