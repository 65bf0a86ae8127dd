// Superbasic clean-up loops: the direction of a dual superbasic entry, the forced last attempt when
// every entry refuses, and primal superbasics pushed out after an optimal dual run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"
#include "support/capture.h"

namespace {

struct Cleanup : lpfix {
  // max 3x + 2y s.t. x + y <= 4, x + 3y <= 6, x <= 3 (optimum (3, 1), 11), solved by the dual
  // (method 2) or the primal (method 1) simplex.
  lpproblem *solved_small(int method = 2) {
    lpproblem *p = model({{{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, 3}}}, "LLL", {3, 2}, {}, {}, {4, 6, 3});
    if (p == nullptr) return nullptr;
    p->lp->objsen = -1;
    env->gen->Read_Scale = -1;
    env->gen->Preprocessing_Presolve = 0;
    EXPECT_EQ(method == 2 ? dual_simplex_entry(env, p, nullptr) : primal_optimize(env, p, nullptr), 0);
    EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
    return p;
  }
  // Largest violation of A x + s = b over the rows, from the statuses, list and basic values.
  double row_violation(lpproblem *p) {
    const lpdata *d = p->lp;
    const solnrec *s = p->soln;
    std::vector<double> x(static_cast<size_t>(d->curcols), 0.0);
    for (int32_t j = 0; j < d->colswithranges; ++j) {
      if (s->cstat[j] == 0) x[j] = d->lb[j];
      if (s->cstat[j] == 2) x[j] = d->ub[j];
    }
    for (int32_t k = 0; k < s->list1.length; ++k) x[s->list1.indices[k]] = s->list1.values[k];
    for (int32_t i = 0; i < d->rows; ++i) x[s->head[i]] = s->value[i];
    double worst = 0;
    for (int32_t i = 0; i < d->rows; ++i) {
      double r = d->rhs[i];
      for (int32_t j = 0; j < d->curcols; ++j) {
        columnview col;
        splx_matrix_column(p, j, &col);
        for (int32_t t = 0; t < col.length; ++t)
          if (col.row[t] == i) r -= col.value[t] * x[j];
      }
      worst = std::max(worst, std::fabs(r));
    }
    return worst;
  }
};

TEST_F(Cleanup, DualSuperbasicDirectionFollowsTheSignOfItsValue) {
  lpproblem *p = model({{{0, 1}}, {{1, 1}}}, "LL", {1, 1}, {0, 0}, {4, 4}, {1, 1});
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  solnrec *s = p->soln;
  // position 0 holds a variable 0.5 below its upper bound 4, position 1 a slack at 1.5
  s->head[0] = 0;
  s->blo[0] = 0, s->bup[0] = 4, s->value[0] = 3.5;
  s->blo[1] = 0, s->bup[1] = 1e20, s->value[1] = 1.5;
  struct row {
    int32_t pos;
    double v;
    char dir;
    int32_t lstat;
    double limit, slope;
  } rows[] = {{0, -2.0, 'I', 2, 2.0, 0.5}, {0, 3.0, 'D', 0, 3.0, 3.5}, {1, -1.0, 'I', 0, 1.0, 1e20 - 1.5}};
  for (const row &c : rows) {
    char dir = 0;
    int32_t lstat = -1;
    double limit = 0, slope = 0;
    splx_dual_cleanup_direction(p, c.pos, c.v, &dir, &lstat, &limit, &slope);
    EXPECT_EQ(dir, c.dir) << c.pos << " " << c.v;
    EXPECT_EQ(lstat, c.lstat) << c.pos << " " << c.v;
    EXPECT_DOUBLE_EQ(limit, c.limit);
    EXPECT_DOUBLE_EQ(slope, c.slope);
  }
}

// In a dual run, and in a primal run (where the loop makes a dual state of its own for the time).
TEST_F(Cleanup, EveryEntryRefusedGivesExactlyOneForcedAttempt) {
  for (const int method : {2, 1}) {
    SCOPED_TRACE(method);
    lpproblem *p = solved_small(method);
    ASSERT_NE(p, nullptr);
    solnrec *s = p->soln;
    // two structural basic positions carry dual superbasic values
    int listed = 0;
    for (int32_t r = 0; r < p->lp->rows; ++r)
      if (s->head[r] < p->lp->cols) {
        ASSERT_EQ(splx_indexlist_set(env, &s->list2, r, listed == 0 ? -0.5 : 0.25), 0);
        ++listed;
      }
    ASSERT_EQ(listed, 2);
    cleanupstats st;
    // a minimum step no step reaches: every attempt of both passes refuses
    EXPECT_EQ(splx_dual_cleanup_run(env, p, nullptr, 1e30, &st), 0);
    EXPECT_EQ(st.passes, 2);
    EXPECT_EQ(st.attempts[0], 2);
    EXPECT_EQ(st.attempts[1], 2);
    EXPECT_EQ(st.forced, 1);
    EXPECT_EQ(s->list2.length, 1);
    // with the minimum step off, the second pass releases what still refuses: nothing is forced
    ASSERT_EQ(splx_indexlist_set(env, &s->list2, s->list2.indices[0], 0.25), 0);
    EXPECT_EQ(splx_dual_cleanup_run(env, p, nullptr, -1e-10, &st), 0);
    EXPECT_EQ(s->list2.length, 0);
    EXPECT_LE(st.forced, 1);
    EXPECT_EQ(p->soln->method, method);
    if (method == 1) EXPECT_EQ(p->dual, nullptr);
  }
}

// After a dual run (the loop makes a primal state of its own) and after a primal run.
TEST_F(Cleanup, PrimalSuperbasicsLeaveAfterARun) {
  for (const int method : {2, 1}) {
    SCOPED_TRACE(method);
    lpproblem *p = solved_small(method);
    ASSERT_NE(p, nullptr);
    solnrec *s = p->soln;
    // both structural columns made nonbasic superbasic inside their bounds: x = 1.5, y = 0.5
    const lpdata *d = p->lp;
    for (int32_t r = 0; r < d->rows; ++r) {
      const int32_t j = s->head[r];
      if (j >= d->cols) continue;
      // swap in a nonbasic logical
      int32_t slack = -1;
      for (int32_t k = d->colswithranges; k < d->basecols && slack < 0; ++k)
        if (s->cstat[k] != 1) slack = k;
      ASSERT_GE(slack, 0);
      s->head[r] = slack;
      s->cstat[slack] = 1;
      s->cstat[j] = 3;
      ASSERT_EQ(splx_indexlist_set(env, &s->list1, j, j == 0 ? 1.5 : 0.5), 0);
    }
    double mk = 0.01;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 1e-8), 0);
    ASSERT_EQ(splx_rebuild_basic_values(env, p, tick_env_counter(env)), 0);
    const int64_t before = s->counters[SOLN_ITCOUNT];
    cleanupstats st;
    EXPECT_EQ(splx_primal_cleanup_run(env, p, nullptr, -1e-10, &st), 0);
    EXPECT_EQ(s->list1.length, 0);
    EXPECT_GT(s->counters[SOLN_ITCOUNT], before);
    EXPECT_LE(row_violation(p), 1e-9);
    for (int32_t j = 0; j < d->cols; ++j) EXPECT_NE(s->cstat[j], 3) << j;
    // a dual run keeps no primal state of the loop
    if (method == 2) EXPECT_EQ(p->primal, nullptr);
  }
}

// The dual driver cleans primal superbasics up at its optimum and ends at the same objective.
TEST_F(Cleanup, DualDriverCleansUpAtItsOptimum) {
  lpproblem *p = solved_small();
  ASSERT_NE(p, nullptr);
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  for (int32_t r = 0; r < d->rows; ++r) {
    const int32_t j = s->head[r];
    if (j != 1) continue;
    for (int32_t k = d->colswithranges; k < d->basecols; ++k)
      if (s->cstat[k] != 1) {
        s->head[r] = k;
        s->cstat[k] = 1;
        break;
      }
    s->cstat[1] = 3;
    ASSERT_EQ(splx_indexlist_set(env, &s->list1, 1, 0.25), 0);
  }
  ASSERT_EQ(s->list1.length, 1);
  s->present = 1;
  env->gen->Advance = 1;
  double mk = 0.01;
  int rerun = 1;
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(dual_simplex_driver(env, p, 0, 0, 0, nullptr, 1, &mk, 0, &rerun, 0), 0);
  EXPECT_NE(out.text().find("1 primal superbasics exist.\n"), std::string::npos);
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  EXPECT_EQ(s->list1.length, 0);
  double obj = 0;
  ASSERT_EQ(sol_get_objval(env, p, &obj), 0);
  EXPECT_NEAR(obj, 11.0, 1e-9);
}

}  // namespace
