// The presolve record's reduction stack and arena, column fixings, outcome mapping and the dual
// decision.
#include <vector>

#include "core/queries/queries.h"
#include "presolve_fixture.h"

namespace {

using recordfix = presolvefix;

TEST_F(recordfix, PushesTakeSlotsFromBlocks) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {1, 1}, {1});
  presolverec *pr = record(p);
  ASSERT_NE(pr, nullptr);
  reductionrec *r = nullptr;
  ASSERT_EQ(presolve_push_reduction(env, pr, 0, &r, RED_AT_LOWER, 1, 2, 3, 4, 0), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ind, nullptr);
  EXPECT_EQ(r->val, nullptr);
  EXPECT_EQ(pr->stack, r);
  EXPECT_EQ(r->d2, 4);
  // Slots fill a block only short of its last slot; a larger request gets a block of its own.
  const int64_t per = pr->arena.vals_per_block;
  ASSERT_EQ(presolve_push_reduction(env, pr, 1, &r, RED_AT_UPPER, 0, 0, 0, 0, 1), 0);
  double *first = r->val;
  ASSERT_EQ(presolve_push_reduction(env, pr, static_cast<int32_t>(per - 2), &r, RED_AT_UPPER, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(r->val, first + 1);
  ASSERT_EQ(presolve_push_reduction(env, pr, 1, &r, RED_AT_UPPER, 0, 0, 0, 0, 0), 0);
  EXPECT_NE(r->val, first + per - 1);
  ASSERT_EQ(presolve_push_reduction(env, pr, static_cast<int32_t>(3 * per), &r, RED_AT_UPPER, 0, 0, 0, 0, 0), 0);
  r->val[3 * per - 1] = 1;  // the whole block is there
  EXPECT_EQ(stack_kinds(pr).size(), 5u);
  // Many records: the stack keeps them all, newest first.
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(presolve_push_reduction(env, pr, 2, nullptr, RED_AT_LOWER, k, 0, 0, 0, 2), 0);
  EXPECT_EQ(pr->stack->index, 999);
  EXPECT_EQ(pr->stack->next->index, 998);
}

TEST_F(recordfix, StackRecordsTakeFullSlotsInMipMode) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {1, 1}, {1}, {}, "IC");
  presolverec *pr = record(p);
  ASSERT_NE(pr, nullptr);
  ASSERT_EQ(pr->mipmode, 1);
  // Compact list entries and full stack records share record blocks; every stack record keeps
  // its whole size (the sanitizer build sees any overlap).
  for (int k = 0; k < 200; ++k) {
    ASSERT_EQ(presolve_fix_column(env, pr, 0, 0.5), 0);
    ASSERT_EQ(presolve_push_fixed_value(env, pr, k, 1.5, 2.5), 0);
    pr->stack->next = nullptr;
  }
  EXPECT_EQ(pr->stack->kind, RED_FIXED_VALUE);
  EXPECT_EQ(pr->stack->d1, 1.5);
  EXPECT_EQ(pr->stack->d2, 1.5);
  EXPECT_EQ(pr->stack->d0, 2.5);
  EXPECT_EQ(pr->collist->count, -1);
  EXPECT_EQ(pr->collist->value, 0.5);
}

TEST_F(recordfix, FixingAColumnAgainstTheProblemBounds) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {2, 0}, {5, 1}, {1});
  presolverec *pr = record(p);
  ASSERT_EQ(presolve_fix_column(env, pr, 0, 2 + 1e-11), 0);
  EXPECT_EQ(pr->colstat[0], CSTAT_FIX_LOWER);
  EXPECT_EQ(pr->collist, nullptr);
  pr->origin = 1;
  ASSERT_EQ(presolve_fix_column(env, pr, 1, 0), 0);
  EXPECT_EQ(pr->colstat[1], CSTAT_FIXED);
  ASSERT_NE(pr->collist, nullptr);
  EXPECT_EQ(pr->collist->col, 1);
  pr->colstat[0] = CSTAT_DUP_MEMBER;
  ASSERT_EQ(presolve_fix_column(env, pr, 0, 3), 0);
  EXPECT_EQ(pr->colstat[0], CSTAT_DUP_MEMBER);
  EXPECT_EQ(pr->collist->col, 0);
  // A column record: status by the problem's bounds, a kept duplicate status, the live entries.
  pr->colstat[0] = 0;
  ASSERT_EQ(presolve_push_col_reduction(env, pr, 0, RED_AT_UPPER, 1, pr->rowcnt, 1, 2, 5, pr->colbeg, pr->colend,
                                        pr->rowind, pr->coef, 1),
            0);
  EXPECT_EQ(pr->colstat[0], CSTAT_RED_UPPER);
  EXPECT_EQ(pr->stack->count, 1);
  EXPECT_EQ(pr->stack->ind[0], 0);
}

TEST_F(recordfix, OutcomeMapping) {
  const int pairs[][2] = {{ZRV_STATUS_UNBOUNDED, ZRVERR_PRESOLVE_UNBOUNDED},
                          {ZRV_STATUS_INFEASIBLE, ZRVERR_PRESOLVE_INFEASIBLE},
                          {ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED, ZRVERR_PRESOLVE_INF_OR_UNBD},
                          {ZRV_STATUS_TIME_LIMIT, ZRVERR_PRESOLVE_TIME_LIM},
                          {ZRV_STATUS_USER_ABORT, ZRVERR_PRESOLVE_ABORTED},
                          {ZRV_STATUS_DETTIME_LIMIT, ZRVERR_PRESOLVE_DETTIME_LIM}};
  lpproblem *p = model({{{0, 1}}}, "L", {1}, {0}, {1}, {1});
  for (const auto &pr : pairs) {
    EXPECT_EQ(presolve_outcome_of_status(pr[0]), pr[1]);
    if (pr[1] == ZRVERR_PRESOLVE_INF_OR_UNBD) continue;
    EXPECT_EQ(presolve_status_to_solstat(env, p, pr[1]), 0);
    EXPECT_EQ(p->solstat, pr[0]);
  }
  EXPECT_EQ(presolve_stop_status(ZRV_STATUS_INFEASIBLE), ZRV_STATUS_INFEASIBLE);
  p->solstat = 0;
  EXPECT_EQ(presolve_status_to_solstat(env, p, ZRVERR_NO_MEMORY), ZRVERR_NO_MEMORY);
  EXPECT_EQ(p->solstat, 0);
  // 1101: infeasible unless some column improves the objective without bound.
  EXPECT_EQ(presolve_status_to_solstat(env, p, ZRVERR_PRESOLVE_INF_OR_UNBD), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_INFEASIBLE);
  lpproblem *free_col = model({{{0, 1}}}, "L", {1}, {-1e20}, {1}, {1});
  EXPECT_EQ(presolve_status_to_solstat(env, free_col, ZRVERR_PRESOLVE_INF_OR_UNBD), 0);
  EXPECT_EQ(free_col->solstat, ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED);
  lpproblem *maxim = model({{{0, 1}}}, "L", {1}, {0}, {1e20}, {1}, {}, "", -1);
  EXPECT_EQ(presolve_status_to_solstat(env, maxim, ZRVERR_PRESOLVE_INF_OR_UNBD), 0);
  EXPECT_EQ(maxim->solstat, ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED);
  // MIP statuses: 1117 without an incumbent is integer infeasible; 0 changes nothing.
  EXPECT_EQ(presolve_status_to_mipstat(p, ZRVERR_PRESOLVE_INFEASIBLE, nullptr), 0);
  EXPECT_EQ(p->solstat, 103);
  EXPECT_EQ(presolve_status_to_mipstat(p, 0, nullptr), 0);
  EXPECT_EQ(p->solstat, 103);
  EXPECT_EQ(presolve_status_to_mipstat(p, ZRVERR_NO_MEMORY, nullptr), ZRVERR_NO_MEMORY);
}

TEST_F(recordfix, DualDecisionOfTheSimplexMethods) {
  struct dualcase {
    int32_t rows, cols;
    int method;
    int word;
  } cases[] = {{20000, 5000, 2, 1}, {20000, 5001, 2, -1}, {4999, 100, 1, -1}, {20000, 5000, 4, -1}};
  for (const auto &c : cases) {
    presolverec pr{};
    std::vector<int32_t> rc(static_cast<size_t>(c.rows), 1), cc(static_cast<size_t>(c.cols), 1);
    pr.rows = c.rows;
    pr.cols = c.cols;
    pr.rowcnt = rc.data();
    pr.colcnt = cc.data();
    pr.method = c.method;
    chancapture out(env, CHAN_RESULTS);
    ASSERT_EQ(presolve_dual_decision(env, &pr), 0);
    EXPECT_EQ(pr.dualform, c.word);
    EXPECT_EQ(out.text(), c.word == 1 ? "DUAL formed by presolve\n" : "");
  }
}

}  // namespace
