// Each reduction on a hand model: the record it leaves on the stack, the working copy after it,
// and its messages.
#include <cmath>

#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "presolve_fixture.h"

namespace {

using rowfix = presolvefix;

struct singletoncase {
  const char *what;
  char sense;
  double a, b;
  const char *ctype;
  int status;
  std::vector<int> kinds;  // oldest first
  double lb, ub;
  bool removed;
  const char *message;
};

// Reduce 1 keeps the dual part of the empty-column handler out of the way.
TEST_F(rowfix, SingletonRowsBecomeBounds) {
  const singletoncase cases[] = {
      {"2x <= 6", 'L', 2, 6, "", 0, {RED_SINGLETON_UPPER}, 0, 3, true, ""},
      {"-2x <= 6", 'L', -2, 6, "", 0, {}, 0, 10, true, ""},
      {"3x = 6", 'E', 3, 6, "", 0, {RED_SINGLETON_FIX, RED_FIXED}, 2, 2, true, ""},
      {"2x >= 3", 'G', 2, 3, "", 0, {RED_SINGLETON_LOWER}, 1.5, 10, true, ""},
      {"2x = 3, x integer", 'E', 2, 3, "I", ZRVERR_PRESOLVE_INFEASIBLE, {}, 0, 10, false,
       "Integer infeasible column 'x'.\n"},
      {"x = 11", 'E', 1, 11, "", ZRVERR_PRESOLVE_INFEASIBLE, {}, 0, 10, false, "Infeasible column 'x'.\n"},
      // The bound may not pass the column's own upper bound: x ends fixed at 10.
      {"x = 10.0000001", 'E', 1, 10.0000001, "", 0, {RED_SINGLETON_LOWER, RED_FIXED}, 10, 10, true, ""},
      {"1e-12 x <= 1", 'L', 1e-12, 1, "", 0, {}, 0, 10, false, ""},
  };
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // x in the singleton row c1 and in c2, so that it does not become empty.
    lpproblem *p = model({{{0, c.a}, {1, 1}}, {{1, 1}}}, std::string(1, c.sense) + "L", {1, 1}, {0, 0}, {10, 10},
                         {c.b, 100}, {}, *c.ctype ? std::string(c.ctype) + "C" : "");
    presolverec *pr = record(p);
    ASSERT_NE(pr, nullptr);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_singleton_rows(env, pr), c.status);
    EXPECT_EQ(out.text(), c.message);
    EXPECT_EQ(stack_kinds(pr), c.kinds);
    if (c.status != 0) continue;
    EXPECT_EQ(pr->rowcnt[0], c.removed ? -1 : 1);
    EXPECT_DOUBLE_EQ(pr->lb[0], c.lb);
    EXPECT_DOUBLE_EQ(pr->ub[0], c.ub);
    if (!c.kinds.empty()) {
      const reductionrec *r = newest_of(pr, c.kinds[0]);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->index, 0);
      ASSERT_EQ(r->count, 1);
      EXPECT_EQ(r->ind[0], 0);
      EXPECT_EQ(r->val[0], c.a);
      EXPECT_EQ(r->d0, c.b);
    }
  }
}

TEST_F(rowfix, FreeColumnSingletonCarriesItsCostIntoTheRow) {
  // min 3x + y, x free, y in [0, 1], x + 2y = 4 (row c1), y also in c2: y <= 5.
  lpproblem *p = model({{{0, 1}}, {{0, 2}, {1, 1}}}, "EL", {3, 1}, {-1e20, 0}, {1e20, 1}, {4, 5});
  presolverec *pr = record(p);
  ASSERT_NE(pr, nullptr);
  ASSERT_EQ(presolve_free_col_singletons(env, pr), 0);
  EXPECT_DOUBLE_EQ(pr->obj[1], -5);
  EXPECT_DOUBLE_EQ(pr->objconst, 12);
  EXPECT_EQ(pr->colcnt[0], -1);
  EXPECT_EQ(pr->rowcnt[0], -1);
  EXPECT_EQ(pr->colstat[0], CSTAT_SINGLETON);
  EXPECT_EQ(pr->rowstat[0], RSTAT_SUBSTITUTED);
  const reductionrec *r = newest_of(pr, RED_FREE_SINGLETON);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->index, 0);
  ASSERT_EQ(r->count, 4);
  EXPECT_EQ(std::vector<int>(r->ind, r->ind + 4), (std::vector<int>{0, -1, -1, 1}));
  EXPECT_EQ(std::vector<double>(r->val, r->val + 4), (std::vector<double>{1, 3, 4, 2}));
  EXPECT_EQ(r->d0, 3);
  EXPECT_EQ(r->d1, -1e20);
  EXPECT_EQ(r->d2, 1e20);
}

TEST_F(rowfix, FreeColumnSingletonTakesBoundsItsRowImplies) {
  // x in [0, 100] is implied free by x + 2y = 4 with y in [0, 1]; alone in its row a bounded
  // column is skipped; in an 'L' row under Reduce 1 never taken.
  lpproblem *p = model({{{0, 1}}, {{0, 2}, {1, 1}}}, "EL", {3, 1}, {0, 0}, {100, 1}, {4, 5});
  presolverec *pr = record(p);
  ASSERT_EQ(presolve_free_col_singletons(env, pr), 0);
  EXPECT_EQ(pr->colcnt[0], -1);
  EXPECT_NE(newest_of(pr, RED_FREE_SINGLETON), nullptr);

  lpproblem *alone = model({{{0, 1}}, {{1, 1}}}, "EL", {3, 1}, {0, 0}, {100, 1}, {4, 5});
  pr = record(alone);
  ASSERT_EQ(presolve_free_col_singletons(env, pr), 0);
  EXPECT_EQ(pr->colcnt[0], 1);

  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  lpproblem *le = model({{{0, 1}}, {{0, 2}, {1, 1}}}, "LL", {-3, 1}, {-1e20, 0}, {1e20, 1}, {4, 5});
  pr = record(le);
  ASSERT_EQ(presolve_free_col_singletons(env, pr), 0);
  EXPECT_EQ(pr->colcnt[0], 1);
}

struct forcingcase {
  const char *what;
  char sense;
  double cy, b;
  int status;
  std::vector<int> kinds;
  int rowcnt;
  const char *message;
};

TEST_F(rowfix, ForcingAndRedundantRows) {
  const forcingcase cases[] = {
      {"x + y <= 4 redundant", 'L', 1, 4, 0, {}, -1, ""},
      {"x + y >= 2 forcing at the maximum", 'G', 1, 2, 0, {RED_FORCING_MAX, RED_AT_UPPER, RED_AT_UPPER}, -1, ""},
      {"x - y <= -1 forcing at the minimum", 'L', -1, -1, 0, {RED_FORCING_MIN, RED_AT_LOWER, RED_AT_UPPER}, -1, ""},
      {"x + y <= -0.001 infeasible", 'L', 1, -0.001, ZRVERR_PRESOLVE_INFEASIBLE, {}, 2,
       "Row 'c1' infeasible, all entries at implied bounds.\n"},
      {"x + y <= -5e-5 stays", 'L', 1, -5e-5, 0, {}, 2, ""},
  };
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    lpproblem *p = model({{{0, 1}}, {{0, c.cy}}}, std::string(1, c.sense), {1, 1}, {0, 0}, {1, 1}, {c.b});
    presolverec *pr = record(p);
    ASSERT_NE(pr, nullptr);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_forcing_rows(env, pr), c.status);
    EXPECT_EQ(out.text(), c.message);
    EXPECT_EQ(stack_kinds(pr), c.kinds);
    EXPECT_EQ(pr->rowcnt[0], c.rowcnt);
  }
}

TEST_F(rowfix, ForcingRowWithATinyCoefficientIsLeftAlone) {
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  lpproblem *p = model({{{0, 1}}, {{0, 1e-7}}}, "G", {1, 1}, {0, 0}, {1, 1}, {1 + 1e-7});
  presolverec *pr = record(p);
  ASSERT_EQ(presolve_forcing_rows(env, pr), 0);
  EXPECT_EQ(pr->rowcnt[0], 2);
  EXPECT_EQ(pr->stack, nullptr);
}

struct emptycolcase {
  const char *what;
  int reduce;
  double lb, ub, c;
  int status;
  std::vector<int> kinds;
  double fixed;  // objective constant afterwards
};

TEST_F(rowfix, EmptyColumnsByReduceSetting) {
  const emptycolcase cases[] = {
      {"[2,5] cost 0 at lower", 3, 2, 5, 0, 0, {RED_AT_LOWER}, 0},
      {"[2,5] cost -3 at upper", 3, 2, 5, -3, 0, {RED_AT_UPPER}, -15},
      {"free cost 0 at zero", 3, -1e20, 1e20, 0, 0, {RED_AT_ZERO}, 0},
      {"[0,inf) cost -1 unbounded", 3, 0, 1e20, -1, ZRVERR_PRESOLVE_INF_OR_UNBD, {}, 0},
      {"Reduce 1 leaves an empty column", 1, 2, 5, 1, 0, {}, 0},
      {"Reduce 0 does nothing", 0, 2, 5, 1, 0, {}, 0},
      {"Reduce 1 fixes a fixed column", 1, 4, 4, 2, 0, {RED_FIXED}, 8},
      {"Reduce 2 skips crossed bounds", 2, 3, 1, 0, 0, {}, 0},
      {"Reduce 1 reports crossed bounds", 1, 3, 1, 0, ZRVERR_PRESOLVE_INFEASIBLE, {}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, c.reduce), 0);
    lpproblem *p = model({{}, {{0, 1}}}, "L", {c.c, 1}, {c.lb, 0}, {c.ub, 1}, {1});
    presolverec *pr = record(p);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(presolve_empty_column(env, pr, 0, 0, pr->lb[0], pr->ub[0], pr->obj[0]), c.status);
    EXPECT_EQ(stack_kinds(pr), c.kinds);
    EXPECT_DOUBLE_EQ(pr->objconst, c.fixed);
  }
}

TEST_F(rowfix, RemovingAFixedColumnMovesItIntoRightHandSidesAndActivities) {
  // x in [2, 5] with coefficient 3 in 'L' row c1 (rhs 10), cost 7.
  lpproblem *p = model({{{0, 3}}, {{0, 1}}}, "L", {7, 1}, {2, 0}, {5, 1}, {10});
  presolverec *pr = record(p);
  const double max0 = pr->maxact[0], min0 = pr->minact[0];
  ASSERT_EQ(presolve_remove_fixed_col(env, pr, 0, 0), 0);
  EXPECT_DOUBLE_EQ(pr->rhs[0], 4);
  EXPECT_EQ(pr->rowcnt[0], 1);
  EXPECT_EQ(pr->colcnt[0], -1);
  EXPECT_DOUBLE_EQ(pr->objconst, 14);
  EXPECT_NEAR(pr->maxact[0], max0 - 15, 1e-12);
  EXPECT_NEAR(pr->minact[0], min0 - 6, 1e-12);

  pr->ub[1] = 1e20;
  chancapture out(env, CHAN_RESULTS);
  EXPECT_EQ(presolve_remove_fixed_col(env, pr, 1, 1), ZRVERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(out.text(), "Column 'y' set to infinite upper bound.\n");
}

TEST_F(rowfix, TighteningKeepsActivitiesAndRoundsIntegers) {
  lpproblem *p = model({{{0, 3}}, {{0, 1}}}, "L", {1, 1}, {-1e20, 0}, {100, 10}, {10}, {}, "CI");
  presolverec *pr = record(p);
  EXPECT_EQ(pr->mininf[0], 1);
  int64_t counter = 0;
  // Lower bound of x from -infinity to 2: one infinite term less, just under 6 more.
  ASSERT_EQ(presolve_tighten_col_bounds(env, pr, 0, -1, 0, &counter, 2, 1e20), 0);
  EXPECT_EQ(pr->mininf[0], 0);
  EXPECT_GT(pr->minact[0], 5.999999);
  EXPECT_LT(pr->minact[0], 6);
  EXPECT_EQ(counter, 1);
  // A lower bound of -1e15 carries no information; a tiny move is dropped.
  ASSERT_EQ(presolve_tighten_col_bounds(env, pr, 0, -1, 0, &counter, -1e15, 1e20), 0);
  ASSERT_EQ(presolve_tighten_col_bounds(env, pr, 0, -1, 0, &counter, 2.001, 1e20), 0);
  EXPECT_EQ(pr->lb[0], 2);
  EXPECT_EQ(counter, 1);
  // The integer column y gets [3, 7] from [2.99999, 7.00001].
  ASSERT_EQ(presolve_tighten_col_bounds(env, pr, 1, -1, 0, &counter, 2.99999, 7.00001), 0);
  EXPECT_EQ(pr->lb[1], 3);
  EXPECT_EQ(pr->ub[1], 7);
  chancapture out(env, CHAN_RESULTS);
  EXPECT_EQ(presolve_tighten_col_bounds(env, pr, 1, -1, 1, &counter, 8, 9), ZRVERR_PRESOLVE_INFEASIBLE);
  EXPECT_EQ(out.text(), "Bound infeasibility column 'y'.\n");
}

struct emptyrowcase {
  const char *what;
  char sense;
  double b;
  bool entries;
  int status;
  const char *message;
};

TEST_F(rowfix, EmptyRowsAndInfiniteRightHandSides) {
  const emptyrowcase cases[] = {
      {"empty L -1e-7 dropped", 'L', -1e-7, false, 0, ""},
      {"empty L -1e-5 infeasible", 'L', -1e-5, false, ZRVERR_PRESOLVE_INFEASIBLE, "Infeasibility row 'c1':  0 <= -1e-05.\n"},
      {"empty G 2 infeasible", 'G', 2, false, ZRVERR_PRESOLVE_INFEASIBLE, "Infeasibility row 'c1':  0 >= 2.\n"},
      {"empty E 0.5 infeasible", 'E', 0.5, false, ZRVERR_PRESOLVE_INFEASIBLE, "Infeasibility row 'c1':  0  = 0.5.\n"},
      {"G with entries rhs 1e20", 'G', 1e20, true, ZRVERR_PRESOLVE_INF_OR_UNBD,
       "Infeasibility or unboundedness row 'c1':  ax >= 1e+20.\n"},
      {"L with entries rhs 1e20 dropped", 'L', 1e20, true, 0, ""},
  };
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    lpproblem *p = c.entries ? model({{{0, 1}, {1, 1}}}, std::string(1, c.sense) + "L", {1}, {0}, {1}, {c.b, 5})
                             : model({{{1, 1}}}, std::string(1, c.sense) + "L", {1}, {0}, {1}, {c.b, 5});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_empty_rows(env, pr), c.status);
    EXPECT_EQ(out.text(), c.message);
    if (c.status == 0) EXPECT_EQ(pr->rowcnt[0], -1);
  }
}

TEST_F(rowfix, ClosingStageMovesColumnSingletonsIntoRowDualBounds) {
  // 'G' row 2 x1 + 2 x2 + y >= 1, minimizing, x1 and x2 in [0, inf) with costs 3 and 4.
  lpproblem *p = model({{{0, 2}}, {{0, 2}}, {{0, 1}}}, "G", {3, 4, 0}, {0, 0, 0}, {1e20, 1e20, 1e20}, {1},
                       {"x1", "x2", "y"});
  presolverec *pr = record(p);
  ASSERT_EQ(presolve_row_dual_bounds(env, pr), 0);
  EXPECT_EQ(stack_kinds(pr), (std::vector<int>{RED_DUAL_BOUND, RED_AT_LOWER}));
  EXPECT_EQ(pr->stack->index, 1);
  EXPECT_EQ(pr->stack->next->index, 0);
  EXPECT_DOUBLE_EQ(pr->rowdup[0], 1.5);
  EXPECT_EQ(pr->rowdlo[0], 0);
  EXPECT_EQ(pr->colcnt[0], -1);
  EXPECT_EQ(pr->colcnt[1], -1);
  EXPECT_EQ(pr->rowcnt[0], 1);
}

}  // namespace

namespace {

using dupfix = presolvefix;

struct duprowcase {
  const char *what;
  char s1;
  std::vector<double> r1;
  double b1;
  char s2;
  std::vector<double> r2;
  double b2;
  int status;
  std::vector<int> rowcnt;
  std::string sense1;
  std::vector<int> kinds;
  const char *message;
};

TEST_F(dupfix, DuplicateRows) {
  const duprowcase cases[] = {
      {"L and G meet: one equality", 'L', {1, 1}, 4, 'G', {2, 2}, 8, 0, {2, -1}, "E", {RED_DUP_ROWS}, ""},
      {"L and G apart: split pair left", 'L', {1, 1}, 4, 'G', {2, 2}, 6, 0, {2, 2}, "L", {}, ""},
      {"inconsistent equalities", 'E', {1, 1}, 4, 'E', {-1, -1}, -5, ZRVERR_PRESOLVE_INFEASIBLE, {2, 2}, "E", {},
       "Constraints 'c1' and 'c2' are inconsistent.\n"},
      {"equalities within the tolerance", 'E', {1, 1}, 4, 'E', {-1, -1}, -4 - 1e-8, 0, {2, 2}, "E", {}, ""},
      {"looser L goes", 'L', {1, 1}, 5, 'L', {1, 1}, 4, 0, {-1, 2}, "L", {}, ""},
      {"looser L goes, other order", 'L', {1, 1}, 4, 'L', {1, 1}, 5, 0, {2, -1}, "L", {}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Columns in [0, 10] with large costs, so that the rows are neither forcing nor redundant.
    lpproblem *p = model({{{0, c.r1[0]}, {1, c.r2[0]}}, {{0, c.r1[1]}, {1, c.r2[1]}}}, std::string{c.s1, c.s2},
                         {1, 1}, {0, 0}, {10, 10}, {c.b1, c.b2});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_dup_rows(env, pr), c.status);
    EXPECT_EQ(out.text(), c.message);
    EXPECT_EQ(std::vector<int>(pr->rowcnt, pr->rowcnt + 2), c.rowcnt);
    EXPECT_EQ(std::string(1, pr->sense[0]), c.sense1);
    EXPECT_EQ(stack_kinds(pr), c.kinds);
  }
}

TEST_F(dupfix, DuplicateColumns) {
  {
    // Identical columns, costs 1 and 1, bounds [0, 2] and [1, 3]: one column in [1, 5].
    lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}}, "LG", {1, 1}, {0, 1}, {2, 3}, {10, 1});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dup_cols(env, pr), 0);
    EXPECT_EQ(stack_kinds(pr), (std::vector<int>{RED_DUP_COLS_BOUNDED}));
    EXPECT_EQ(pr->colcnt[1], -1);
    EXPECT_EQ(pr->lb[0], 1);
    EXPECT_EQ(pr->ub[0], 5);
    EXPECT_EQ(pr->rowcnt[0], 1);
    EXPECT_EQ(pr->colstat[0], CSTAT_DUP_MEMBER);
    const reductionrec *r = pr->stack;
    EXPECT_EQ(std::vector<int>(r->ind, r->ind + 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(std::vector<double>(r->val, r->val + 3), (std::vector<double>{2, 1, 1}));
  }
  {
    // Free columns v and 2v with costs 1 and 1 make the problem unbounded.
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}, "LG", {1, 1}, {-1e20, -1e20}, {1e20, 1e20}, {10, 1});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_dup_cols(env, pr), ZRVERR_PRESOLVE_INF_OR_UNBD);
    EXPECT_EQ(out.text(), "Duplicate columns x and y make problem unbounded.\n");
  }
  // Ratios 2e-10 apart are not parallel, 5e-11 apart are.
  const double gaps[] = {2e-10, 5e-11};
  for (double gap : gaps) {
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1 + gap}}}, "LG", {1, 1}, {0, 1}, {2, 3}, {10, 1});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dup_cols(env, pr), 0);
    EXPECT_EQ(pr->colcnt[1], gap > 1e-10 ? 2 : -1) << gap;
  }
}

TEST_F(dupfix, ManyIdenticalColumnsStayLinear) {
  // 2000 columns with one support and different costs: the long run is swept, not paired all
  // against all; every column is compared with its anchor only.
  const int n = 2000;
  std::vector<std::vector<std::pair<int, double>>> cols(n, {{0, 1}, {1, 1}});
  std::vector<double> obj(n), lb(n, 0), ub(n, 1);
  for (int j = 0; j < n; ++j) obj[j] = 1 + j;
  lpproblem *p = model(cols, "LG", obj, lb, ub, {1000, 1});
  presolverec *pr = record(p);
  const uint64_t before = tick_count(tick_env_counter(env));
  ASSERT_EQ(presolve_dup_cols(env, pr), 0);
  EXPECT_LT(tick_count(tick_env_counter(env)) - before, 200u * n);
}

// Seven columns of one support: the second key parts those with different coefficient patterns,
// so only the one parallel pair among them meets (and merges).
TEST_F(dupfix, LongRunsPartByTheSecondKey) {
  for (bool with_pair : {false, true}) {
    SCOPED_TRACE(with_pair);
    std::vector<std::vector<std::pair<int, double>>> cols;
    for (int k = 0; k < 7; ++k) cols.push_back({{0, 1}, {1, 2.0 + k}});
    if (with_pair) cols[6] = cols[5];
    lpproblem *p = model(cols, "LG", std::vector<double>(7, 1), std::vector<double>(7, 0), std::vector<double>(7, 2),
                         {100, 1});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dup_cols(env, pr), 0);
    EXPECT_EQ(stack_kinds(pr), with_pair ? std::vector<int>{RED_DUP_COLS_BOUNDED} : std::vector<int>{});
    if (with_pair) {
      EXPECT_EQ(pr->stack->index, 5);
      EXPECT_EQ(pr->colcnt[6], -1);
    }
  }
}

TEST_F(dupfix, DependentRows) {
  {
    lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}}, "EE", {1, 1}, {0, 0}, {10, 10}, {1, 2});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dependent_rows(env, p, 1), 0);
    EXPECT_EQ((pr->rowcnt[0] == -1) + (pr->rowcnt[1] == -1), 1);
    EXPECT_EQ(pr->rows_removed, 1);
  }
  {
    lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}}, "EE", {1, 1}, {0, 0}, {10, 10}, {1, 2.5});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    const int st = presolve_dependent_rows(env, p, 0);
    EXPECT_EQ(st, ZRVERR_PRESOLVE_INFEASIBLE);
    EXPECT_TRUE(out.text() == "Row 'c2' is dependent and infeasible.\n" ||
                out.text() == "Row 'c1' is dependent and infeasible.\n")
        << out.text();
    EXPECT_EQ(pr->rows_removed, 0);
  }
}

}  // namespace

namespace {

using dualfix = presolvefix;

TEST_F(dualfix, ImpliedRowBounds) {
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  {
    // x in [0, 3], y in [0, 4]: the maximum 7 is below 10, the row goes and its columns are empty.
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {3, 4}, {10});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_implied_row_bounds(env, pr), 0);
    EXPECT_EQ(pr->rowcnt[0], -1);
    EXPECT_EQ(pr->colcnt[0], 0);
    EXPECT_EQ(pr->stack, nullptr);
  }
  {
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "G", {1, 1}, {0, 0}, {3, 4}, {8});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_implied_row_bounds(env, pr), ZRVERR_PRESOLVE_INFEASIBLE);
    EXPECT_EQ(out.text(), "Implied bounds make row 'c1' infeasible.\n");
  }
  {
    // The bound of x comes from a second row: x + y <= 10 with x <= 2 from 2x - z <= 4, z in [0, 0].
    lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}}, {{1, -1}}}, "LL", {1, 1, 1}, {0, 0, 0}, {1e20, 4, 0}, {10, 4});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_implied_row_bounds(env, pr), 0);
    EXPECT_EQ(pr->rowcnt[0], -1);
    EXPECT_EQ(pr->rowcnt[1], 2);
  }
}

struct slackcase {
  const char *what;
  double coef, slb, sub;
  int kind;  // 0: nothing
  char sense;
  double rhs;
};

TEST_F(dualfix, SingletonSlacks) {
  const slackcase cases[] = {
      {"x + s = 4, s >= 0", 1, 0, 1e20, RED_SLACK_UPPER_FREE, 'L', 4},
      {"x - s = 4, s >= 0", -1, 0, 1e20, RED_SLACK_UPPER_FREE, 'G', 4},
      {"x + s = 4, s <= 2", 1, -1e20, 2, RED_SLACK_LOWER_FREE, 'G', 2},
      {"x + s = 4, s in [0, 10], x in [0, 3]", 1, 0, 10, RED_SLACK_UPPER_FREE, 'L', 4},
      {"x + s = 4, s in [2, 3], x in [0, 3]", 1, 2, 3, 0, 'E', 4},
      {"free slack left alone", 1, -1e20, 1e20, 0, 'E', 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // x costs 1 so that it is no slack itself; s costs nothing.
    lpproblem *p = model({{{0, 1}}, {{0, c.coef}}}, "E", {1, 0}, {0, c.slb}, {3, c.sub}, {4}, {"x", "s"});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_singleton_slacks(env, pr), 0);
    EXPECT_EQ(pr->sense[0], c.sense);
    EXPECT_DOUBLE_EQ(pr->rhs[0], c.rhs);
    if (c.kind == 0) {
      EXPECT_EQ(pr->stack, nullptr);
      continue;
    }
    ASSERT_NE(pr->stack, nullptr);
    EXPECT_EQ(pr->stack->kind, c.kind);
    EXPECT_EQ(pr->stack->ind[0], 1);
    EXPECT_EQ(pr->colcnt[1], -1);
  }
}

TEST_F(dualfix, DominatedColumns) {
  {
    // x in [0, 5] with cost -1 whose rows are 'G' rows with positive coefficients: fixed at 5.
    lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}}, {{1, 1}}}, "GG", {-1, 1, 1}, {0, 0, 0}, {5, 1, 1}, {1, 1});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dominated_columns(env, pr), 0);
    ASSERT_NE(pr->stack, nullptr);
    EXPECT_EQ(stack_kinds(pr)[0], RED_AT_UPPER);
    EXPECT_EQ(pr->colcnt[0], -1);
  }
  {
    // x >= 0 with cost 2, its only row x + y >= 1 (y in [0, 1]) locks it downward: the row becomes
    // an equality and x loses its lower bound; under Reduce 2 nothing happens.
    lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}}, "GL", {2, -1}, {0, 0}, {1e20, 1}, {1, 5});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dominated_columns(env, pr), 0);
    EXPECT_EQ(pr->sense[0], 'E');
    EXPECT_EQ(pr->lb[0], -1e20);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 2), 0);
    lpproblem *q = model({{{0, 1}}, {{0, 1}, {1, 1}}}, "GL", {2, -1}, {0, 0}, {1e20, 1}, {1, 5});
    pr = record(q);
    ASSERT_EQ(presolve_dominated_columns(env, pr), 0);
    EXPECT_EQ(pr->sense[0], 'G');
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 3), 0);
  }
  {
    // A cost-neutral column x >= 0 with only down-lock rows goes with its rows: one kind-2 record
    // holding, per row, (-1, a), (-1 - r, b / a) and the other columns.
    lpproblem *p = model({{{0, 2}, {1, 1}}, {{0, 1}}, {{1, 1}}}, "GG", {0, 1, 1}, {0, 0, 0}, {1e20, 1, 1}, {4, 1});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dominated_columns(env, pr), 0);
    ASSERT_NE(pr->stack, nullptr);
    const reductionrec *r = newest_of(pr, RED_DOMINATED_MAX);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<int>(r->ind, r->ind + r->count), (std::vector<int>{-1, -1, -1, 1, -1, -2, 2}));
    EXPECT_EQ(std::vector<double>(r->val, r->val + r->count), (std::vector<double>{0, 2, 2, -0.5, 1, 1, -1}));
    EXPECT_EQ(pr->rowcnt[0], -1);
    EXPECT_EQ(pr->rowcnt[1], -1);
  }
}

TEST_F(dualfix, DualBounds) {
  {
    // x >= 0 with cost 1 limits the dual of x + z >= 2 to [0, 1]; z in [0, 5] with cost -1 then
    // has a negative reduced cost and goes to its upper bound.
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "G", {1, -1}, {0, 0}, {1e20, 5}, {2}, {"x", "z"});
    presolverec *pr = record(p);
    ASSERT_EQ(presolve_dual_bounds(env, pr), 0);
    EXPECT_EQ(stack_kinds(pr), (std::vector<int>{RED_AT_UPPER}));
    EXPECT_EQ(pr->stack->index, 1);
  }
  {
    lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}}, "LL", {2, 1}, {-1e20, 0}, {1e20, 1}, {4, 5});
    presolverec *pr = record(p);
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(presolve_dual_bounds(env, pr), ZRVERR_PRESOLVE_INF_OR_UNBD);
    EXPECT_EQ(out.text(), "Primal unbounded due to dual bounds, variable 'x'.\n");
  }
}

}  // namespace

namespace {

using rangefix = presolvefix;

TEST_F(rangefix, ParallelInequalitiesBecomeAnEqualityWithARangeColumn) {
  // c1: x + y <= 4 and c2: 2x + 2y >= 6 (factor 0.5): c1 becomes x + y + Rg0 = 4, Rg0 in [0, 1].
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}}, "LG", {1, 1}, {0, 0}, {10, 10}, {4, 6});
  presolverec *pr = record(p);
  int32_t first[2], second[2];
  double factor[2];
  pr->splitfirst = first;
  pr->splitsecond = second;
  pr->splitfactor = factor;
  pr->nsplit = 0;
  ASSERT_EQ(presolve_dup_rows(env, pr), 0);
  ASSERT_EQ(pr->nsplit, 1);
  ASSERT_EQ(presolve_add_range_columns(env, pr, &pr->nsplit, first, second, factor), 0);
  pr->splitfirst = pr->splitsecond = nullptr;
  pr->splitfactor = nullptr;
  EXPECT_EQ(pr->sense[0], 'E');
  EXPECT_EQ(pr->rowcnt[0], 3);
  EXPECT_EQ(pr->rowcnt[1], -1);
  EXPECT_EQ(pr->rowstat[1], RSTAT_DUPLICATE);
  ASSERT_EQ(pr->cols, 3);
  EXPECT_EQ(pr->lb[2], 0);
  EXPECT_EQ(pr->ub[2], 1);
  EXPECT_STREQ(pr->colname[2], "Rg0");
  EXPECT_EQ(pr->cols_added, 1);
  EXPECT_EQ(stack_kinds(pr), (std::vector<int>{RED_DEFINING_ROW, RED_DUP_ROWS}));
  const reductionrec *d = newest_of(pr, RED_DEFINING_ROW);
  EXPECT_EQ(d->index, 2);
  EXPECT_EQ(d->d0, 4);
  EXPECT_EQ(std::vector<int>(d->ind, d->ind + d->count), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(std::vector<double>(d->val, d->val + d->count), (std::vector<double>{0, -1, -1}));
  // The presolved problem carries the range column with its name.
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_summary(env, p, pr), 0);
  EXPECT_NE(out.text().find("LP Presolve added 0 rows and 1 columns.\n"), std::string::npos) << out.text();
  lpproblem *red = presolve_reduced_problem(p);
  ASSERT_NE(red, nullptr);
  ASSERT_EQ(red->lp->cols, 3);
  EXPECT_STREQ(red->lp->colname[2], "Rg0");
  EXPECT_EQ(red->lp->sense[0], 'E');
}

TEST_F(rangefix, DriverFormsRangeColumnsUnderTheSplitSwitch) {
  ASSERT_EQ(param_set_int(env, PARAM_h1079, 1), 0);
  // A third row keeps the columns from being fixed by dual arguments.
  lpproblem *p = model({{{0, 1}, {1, 2}, {2, 1}}, {{0, 1}, {1, 2}, {2, -1}}}, "LGE", {1, 1}, {0, 0}, {10, 10},
                       {4, 6, 0.5});
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  ASSERT_NE(p->presolve, nullptr);
  EXPECT_EQ(p->presolve->cols_added, 1);
  EXPECT_NE(newest_of(p->presolve, RED_DEFINING_ROW), nullptr);
}

TEST_F(rangefix, ImpliedBoundsOfFreeColumns) {
  {
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {1e20, 5}, {10});
    presolverec *pr = record(p);
    double iup[2], ilo[2];
    ASSERT_EQ(presolve_implied_free_bounds(env, pr, iup, ilo), 0);
    EXPECT_EQ(iup[0], 10);
    EXPECT_EQ(pr->maxinf[0], 0);
  }
  {
    // z + x = 3 with x in [0, 1]: z gets [2, 3].
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "E", {1, 1}, {-1e20, 0}, {1e20, 1}, {3}, {"z", "x"});
    presolverec *pr = record(p);
    double iup[2], ilo[2];
    ASSERT_EQ(presolve_implied_free_bounds(env, pr, iup, ilo), 0);
    EXPECT_EQ(iup[0], 3);
    EXPECT_EQ(ilo[0], 2);
  }
  {
    lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {1e20, 5}, {2e10});
    presolverec *pr = record(p);
    double iup[2], ilo[2];
    ASSERT_EQ(presolve_implied_free_bounds(env, pr, iup, ilo), 0);
    EXPECT_EQ(iup[0], 1e20);
  }
}

}  // namespace

namespace {

using writerfix = presolvefix;

// The writer unscales the problems it writes and scales them again on every path.
TEST_F(writerfix, PresolvedWriterKeepsTheScaling) {
  lpproblem *p = model({{{0, 1e4}, {1, 1}}, {{0, 1}, {1, 1e-4}}, {{0, 2}}}, "LGL", {1, 1, 1}, {0, 0, 0}, {10, 10, 1},
                       {100, 0.001, 5});
  prob_scale(env, p, 0);
  if (!lpq_prob_is_scaled(p)) GTEST_SKIP() << "the model was not scaled";
  const lpdata *d = p->lp;
  const std::vector<double> before(d->matval, d->matval + d->matbeg[d->cols - 1] + d->matcnt[d->cols - 1]);
  const std::string path = ::testing::TempDir() + "writer.sav";
  double off = 0;
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  const int st = presolve_write_presolved(env, p, path.c_str(), nullptr, &off);
  EXPECT_TRUE(st == 0 || st == ZRVERR_NO_PRESOLVED_PROBLEM) << st;
  EXPECT_TRUE(lpq_prob_is_scaled(p));
  EXPECT_EQ(std::vector<double>(d->matval, d->matval + before.size()), before);
  // With a record under the same settings the existing presolved problem is written.
  ASSERT_EQ(presolve_lp_driver(env, p, -1), 0);
  const int st2 = presolve_write_presolved(env, p, path.c_str(), nullptr, &off);
  EXPECT_TRUE(st2 == 0 || st2 == ZRVERR_NO_PRESOLVED_PROBLEM) << st2;
  EXPECT_TRUE(lpq_prob_is_scaled(p));
  EXPECT_EQ(std::vector<double>(d->matval, d->matval + before.size()), before);
  std::remove(path.c_str());
}

TEST_F(writerfix, VectorsOfDifferentLengthAreNotParallel) {
  const int64_t beg[2] = {0, 2}, end[2] = {2, 5};
  const int32_t ind[5] = {0, 1, 0, 1, 2};
  const double val[5] = {1, 2, 2, 4, 6};
  const int32_t live[3] = {1, 1, 1};
  double r = 0;
  EXPECT_EQ(presolve_vectors_parallel(beg, end, ind, val, live, 0, 1, 0, &r, nullptr), 0);
  const int64_t end2[2] = {2, 4};
  EXPECT_EQ(presolve_vectors_parallel(beg, end2, ind, val, live, 0, 1, 0, &r, nullptr), 1);
  EXPECT_EQ(r, 0.5);
}

}  // namespace
