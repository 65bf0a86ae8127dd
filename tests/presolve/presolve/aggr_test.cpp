// The aggregator: growable storage moves, cancellation, the choice and refusal of substitutions
// on hand models, the records it pushes, and indicator entries re-pointed to the kept column.
#include <gtest/gtest.h>

#include <vector>

#include "presolve/presolve/aggr.h"
#include "presolve/presolve/presolve_fixture.h"

namespace {

// Every presolve step but the aggregator switched off.
constexpr int64_t ONLY_AGGREGATOR = 0x3ffff & ~0x4000;

struct aggrfix : presolvefix {
  // One pass straight on a fresh record.
  int pass(lpproblem *p, int ineq, int64_t fill = 10) {
    presolverec *pr = record(p);
    EXPECT_NE(pr, nullptr);
    aggrsettings s{};
    aggr_default_settings(env, pr, &s);
    s.fill = fill;
    timerrec t;
    clock_timer_init(&t);
    clock_timer_start(env, &t);
    return aggr_column_pass_with(env, p, &t, ineq, &s);
  }
};

TEST_F(aggrfix, GrowInPlaceTakesHalfThePredecessorsFreeSlots) {
  // Vector 0 holds 2 entries in 9 slots (7 free); vector 1 holds 2 in 2 and needs 5 (3 more).
  int32_t *ind = mem_env_calloc_array<int32_t>(env, 20);
  double *val = mem_env_calloc_array<double>(env, 20);
  int64_t start[] = {0, 9, 11};
  int32_t count[] = {2, 2, 3};
  int64_t cap[3];
  int32_t prev[3], next[3];
  ind[9] = 4;
  ind[10] = 7;
  val[10] = 2.5;
  const int32_t other[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  aggrstorage s{3, start, count, &ind, &val, cap, prev, next, -1, 20};
  aggr_storage_link(&s, other, nullptr, nullptr);
  EXPECT_EQ(cap[0], 9);
  EXPECT_EQ(cap[1], 2);
  EXPECT_EQ(cap[2], 9);
  ASSERT_EQ(aggr_storage_grow_in_place(&s, 1, 5, nullptr), 1);
  EXPECT_EQ(cap[0], 5);  // its 2 entries and 3 of its free slots
  EXPECT_EQ(cap[1], 6);  // 4 more
  EXPECT_EQ(start[1], 5);
  EXPECT_EQ(ind[5], 4);
  EXPECT_EQ(ind[6], 7);
  EXPECT_EQ(val[6], 2.5);
  // Needing more than the predecessor can give is refused.
  EXPECT_EQ(aggr_storage_grow_in_place(&s, 1, 20, nullptr), 0);
  mem_env_free(env, &ind);
  mem_env_free(env, &val);
}

TEST_F(aggrfix, MoveToEndLeavesAGapOfAtMostTwoSlots) {
  struct row {
    int64_t lastfree, gap;
  } rows[] = {{4, 1}, {8, 2}};  // the last vector's free space exceeds the need (3) by 1 and by 5
  for (const row &r : rows) {
    SCOPED_TRACE(r.lastfree);
    // Vector 0: 3 entries in 3 slots; vector 1 (last): 2 entries and r.lastfree free slots.
    const int64_t size = 5 + 2 + r.lastfree;
    int32_t *ind = mem_env_alloc_array<int32_t>(env, size);
    double *val = mem_env_alloc_array<double>(env, size);
    for (int64_t k = 0; k < size; ++k) ind[k] = 0, val[k] = k;
    int64_t start[] = {0, 5};
    int32_t count[] = {3, 2};
    int64_t cap[2];
    int32_t prev[2], next[2];
    int32_t other[1] = {1};
    aggrstorage s{2, start, count, &ind, &val, cap, prev, next, -1, size};
    aggr_storage_link(&s, other, nullptr, nullptr);
    ASSERT_EQ(aggr_storage_move_to_end(env, &s, 0, 3, nullptr), 0);
    EXPECT_EQ(start[0], 5 + 2 + r.gap);
    EXPECT_EQ(cap[1], 2 + r.gap);
    EXPECT_EQ(cap[0], size - start[0]);
    EXPECT_EQ(s.last, 0);
    EXPECT_EQ(val[start[0] + 2], 2.0);
    // Growing past the arrays doubles them.
    ASSERT_EQ(aggr_storage_move_to_end(env, &s, 0, size + 4, nullptr), 0);
    EXPECT_GT(s.size, size);
    EXPECT_GE(cap[0], size + 4);
    mem_env_free(env, &ind);
    mem_env_free(env, &val);
  }
}

TEST(AggrStorage, CancellationAndSortedSearch) {
  struct row {
    double oldv, newv;
    bool cancelled;
  } rows[] = {{1, 5e-11, true}, {1e-3, 5e-11, false}, {1e-3, 1e-14, true}, {1, -2e-10, false}};
  for (const row &r : rows) EXPECT_EQ(aggr_is_cancellation(r.oldv, r.newv), r.cancelled) << r.oldv << " " << r.newv;
  const int32_t ind[] = {1, 4, 6, 9};
  EXPECT_EQ(aggr_sorted_lower_bound(0, 3, 6, ind, nullptr), 2);
  EXPECT_EQ(aggr_sorted_lower_bound(0, 3, 5, ind, nullptr), 2);
  EXPECT_EQ(aggr_sorted_lower_bound(0, 3, 10, ind, nullptr), 4);
  EXPECT_EQ(aggr_sorted_lower_bound(1, 3, 0, ind, nullptr), 1);
}

TEST(AggrActivity, RoundsOutwardAndCountsInfiniteSides) {
  const int32_t ind[] = {0, 1, 2};
  const double val[] = {2, -1, 1};
  const double lb[] = {0, -1e20, -1e20}, ub[] = {3, 4, 1e20};
  int32_t p, q, imax, imin, f;
  double mx, mn;
  aggr_row_activity(ind, val, 3, &p, &q, &mx, &imax, &mn, &imin, &f, lb, ub, nullptr);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(q, 1);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(imax, 2);  // -x1 at lb -inf, x2 at +inf
  EXPECT_EQ(imin, 1);  // x2 at -inf
  EXPECT_GT(mx, 6.0);
  EXPECT_LT(mn, -4.0);
  EXPECT_NEAR(mn, -4.0, 1e-14);
}

// x + y = 1 on [0,1]^2, equal counts and magnitudes: x goes, y keeps its bounds, so only the
// substitution record is pushed.
TEST_F(aggrfix, DoubletonWithUnchangedBoundsPushesOnlyTheSubstitution) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}, {{1, 1}}}, "EL", {1, 2, 1}, {0, 0, 0}, {1, 1, 5}, {1, 4});
  ASSERT_EQ(pass(p, 0), 0);
  const presolverec *pr = p->presolve;
  EXPECT_EQ(pr->substitutions, 1);
  EXPECT_EQ(stack_kinds(pr), std::vector<int>{RED_AGGR_EQUALITY});
  const reductionrec *r = pr->stack;
  EXPECT_EQ(r->index, 0);
  EXPECT_EQ(r->count, 1);  // one other row of x
  ASSERT_EQ(r->ind[3], 5);
  EXPECT_EQ(r->ind[1], 0);
  EXPECT_EQ(r->val[1], 1.0);
  EXPECT_EQ(r->ind[2], 1);
  EXPECT_EQ(r->val[2], 1.0);
  EXPECT_EQ(r->val[3], 1.0);  // b
  EXPECT_EQ(r->ind[4], 1);    // y with its coefficient in the pivot row
  EXPECT_EQ(r->val[0], 1.0);  // the cost of x
  EXPECT_EQ(pr->rowcnt[0], -1);
  EXPECT_EQ(pr->colcnt[0], -1);
  EXPECT_EQ(pr->rowstat[0], RSTAT_SUBSTITUTED);
  EXPECT_EQ(pr->lb[1], 0);
  EXPECT_EQ(pr->ub[1], 1);
  // c2: x + 2y + z <= 4 with x = 1 - y: y + z <= 3; cost of y 2 - 1, constant 1.
  EXPECT_EQ(pr->rhs[1], 3);
  EXPECT_EQ(pr->obj[1], 1);
  EXPECT_EQ(pr->objconst, 1);
  ASSERT_EQ(pr->rowcnt[1], 2);
  EXPECT_EQ(pr->colind[pr->rowbeg[1]], 1);
  EXPECT_EQ(pr->rowval[pr->rowbeg[1]], 1);
  EXPECT_EQ(pr->colcnt[1], 1);
  EXPECT_EQ(pr->rowind[pr->colbeg[1]], 1);
}

// Refusals: an implied interval that misses the kept column's bounds, and a substitution that
// would add entries under fill limit 0 (accepted under the default 10).
TEST_F(aggrfix, RefusedSubstitutions) {
  // x - y = 5 with x in [0,1], y in [0,10]: y would need [-5,-4].
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, -1}, {1, 1}}}, "EL", {1, 1}, {0, 0}, {1, 10}, {5, 4});
  ASSERT_EQ(pass(p, 0), 0);
  EXPECT_EQ(p->presolve->substitutions, 0);
  // A free column with four entries in a row of four: estimate -3 + 3*3 - 4 = 2 entries more.
  auto fill_model = [&] {
    return model({{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 1}, {1, 2}}, {{0, 1}, {2, 3}}, {{0, 1}, {3, 2}}}, "ELLL",
                 {1, 1, 1, 1}, {-1e20, 0, 0, 0}, {1e20, 4, 4, 4}, {1, 8, 8, 8});
  };
  lpproblem *q = fill_model();
  ASSERT_EQ(pass(q, 0, 0), 0);
  EXPECT_EQ(q->presolve->substitutions, 0);
  lpproblem *r = fill_model();
  ASSERT_EQ(pass(r, 0, 10), 0);
  EXPECT_EQ(r->presolve->substitutions, 1);
  EXPECT_EQ(r->presolve->colcnt[0], -1);
  // With x = 1 - y - z - w every other row holds the three remaining columns.
  for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(r->presolve->rowcnt[i], 3) << i;
  // The rows grew by moving to the end of their storage; after the pass both storages lie in index
  // order again, as the next pass's set-up needs, with ends at start plus count.
  const presolverec *pr = r->presolve;
  for (int32_t i = 1; i < 4; ++i) {
    EXPECT_LE(pr->rowbeg[i - 1], pr->rowbeg[i]) << i;
    EXPECT_EQ(pr->rowend[i], pr->rowbeg[i] + pr->rowcnt[i]) << i;
  }
  for (int32_t j = 1; j < 4; ++j) EXPECT_LE(pr->colbeg[j - 1], pr->colbeg[j]) << j;
  aggrsettings s{};
  aggr_default_settings(env, r->presolve, &s);
  timerrec t;
  clock_timer_init(&t);
  clock_timer_start(env, &t);
  ASSERT_EQ(aggr_column_pass_with(env, r, &t, 0, &s), 0);
}

// An 'L' pivot row 2x + y <= 4 for a free singleton x: x stays as the row's scaled slack on
// [-1e20, 0]; with 'G' it would be [0, 1e20].
TEST_F(aggrfix, InequalityPivotRowLeavesTheScaledSlack) {
  for (char sense : {'L', 'G'}) {
    SCOPED_TRACE(sense);
    lpproblem *p = model({{{0, 2}}, {{0, 1}, {1, 1}}, {{1, 1}}}, std::string(1, sense) + "G", {-1, 1, 1},
                         {-1e20, 0, 0}, {1e20, 3, 5}, {4, 1});
    ASSERT_EQ(pass(p, 1), 0);
    const presolverec *pr = p->presolve;
    ASSERT_EQ(pr->substitutions, 1);
    EXPECT_EQ(stack_kinds(pr), std::vector<int>{RED_AGGR_INEQUALITY});
    EXPECT_EQ(pr->rowcnt[0], -1);
    EXPECT_EQ(pr->colcnt[0], 0);  // kept, no entries left
    EXPECT_EQ(pr->lb[0], sense == 'L' ? -1e20 : 0);
    EXPECT_EQ(pr->ub[0], sense == 'L' ? 0 : 1e20);
    // The slot list ends with (x, -a) at x's place in the row.
    const reductionrec *r = pr->stack;
    EXPECT_EQ(r->ind[2], 5);  // total entries, with b
    EXPECT_EQ(r->val[2], 4.0);
    EXPECT_EQ(r->ind[3], 0);
    EXPECT_EQ(r->val[3], -2.0);
    EXPECT_EQ(r->ind[4], 1);
  }
  // Without the inequality switch nothing happens.
  lpproblem *q = model({{{0, 2}}, {{0, 1}, {1, 1}}, {{1, 1}}}, "LG", {-1, 1, 1}, {-1e20, 0, 0}, {1e20, 3, 5}, {4, 1});
  ASSERT_EQ(pass(q, 0), 0);
  EXPECT_EQ(q->presolve->substitutions, 0);
}

// The driver: the doubleton whose kept column's bound tightens pushes the transfer record, the
// lines report the pass, and a masked aggregator still counts as tried.
TEST_F(aggrfix, DriverRunsThePassAndReportsIt) {
  ASSERT_EQ(param_set_long(env, PARAM_h1145, ONLY_AGGREGATOR), 0);
  // min -x - y, x - y = 0, x + 2y <= 6, x in [0,1], y in [0,1.5]: y's upper bound becomes 1.
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, -1}, {1, 2}}}, "EL", {-1, -1}, {0, 0}, {1, 1.5}, {0, 6});
  {
    chancapture cap(env, CHAN_RESULTS);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    const std::string out = cap.text();
    EXPECT_NE(out.find("Tried aggregator 1 time.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Aggregator did 1 substitutions.\n"), std::string::npos) << out;
  }
  ASSERT_NE(p->presolve, nullptr);
  EXPECT_EQ(stack_kinds(p->presolve), (std::vector<int>{RED_AGGR_PAIR_B, RED_AGGR_EQUALITY}));
  const reductionrec *t = newest_of(p->presolve, RED_AGGR_PAIR_B);
  EXPECT_EQ(t->index, 0);
  EXPECT_EQ(t->d2, 1.0);
  EXPECT_EQ(t->ind[0], 1);
  EXPECT_EQ(t->ind[1], 0);
  presolve_free(env, p);
  ASSERT_EQ(param_set_long(env, PARAM_h1145, ONLY_AGGREGATOR | 0x4000), 0);
  lpproblem *q = model({{{0, 1}, {1, 1}}, {{0, -1}, {1, 2}}}, "EL", {-1, -1}, {0, 0}, {1, 1.5}, {0, 6});
  chancapture cap(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_lp_driver(env, q, 2), 0);
  EXPECT_NE(cap.text().find("Tried aggregator 1 time.\n"), std::string::npos);
  EXPECT_EQ(q->presolve, nullptr);
}

// Indicator entries re-pointed through a two-column relation a*x_j + b*x_k = c.
TEST(AggrIndicators, EntriesMoveToTheKeptColumn) {
  struct entry {
    char sense;
    double bound;
    int32_t ind, con, state;
  };
  struct row {
    const char *what;
    char jtype;
    double a, b, c;
    entry in, out;
    int32_t kflags;
  } rows[] = {
      {"x_j + x_k = 1 flips the state", 'B', 1, 1, 1, {'L', 0, 0, 2, 1}, {'L', 0, 1, 2, -1}, 0x5000},
      {"x_j - x_k = 0 keeps it", 'B', 1, -1, 0, {'L', 0, 0, 2, 1}, {'L', 0, 1, 2, 1}, 0x3000},
      {"a bound on x_j moves to x_k", 'C', 2, 4, 6, {'L', 4, 3, 0, 1}, {'G', -0.5, 3, 1, 1}, 0x5000},
      {"state 4 keeps its value", 'B', 1, -1, 0, {'L', 0, 0, 2, 4}, {'L', 0, 1, 2, 4}, 0x3000},
      {"a continuous indicator column stays", 'C', 1, 1, 1, {'L', 0, 0, 2, 1}, {'L', 0, 0, 2, 1}, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    char sense = r.in.sense;
    double bound = r.in.bound;
    int32_t ind = r.in.ind, con = r.in.con, state = r.in.state;
    indicatortable t{1, &sense, &bound, &ind, &con, &state};
    int32_t flags[4] = {0, 0, 0, 0};
    char ctype[4] = {r.jtype, 'B', 'C', 'B'};
    EXPECT_EQ(aggr_substitute_in_indicators(&t, flags, ctype, 0, 1, nullptr, r.a, r.b, r.c), -r.a / r.b);
    EXPECT_EQ(sense, r.out.sense);
    EXPECT_DOUBLE_EQ(bound, r.out.bound);
    EXPECT_EQ(ind, r.out.ind);
    EXPECT_EQ(con, r.out.con);
    EXPECT_EQ(state, r.out.state);
    EXPECT_EQ(flags[1], r.kflags);
  }
}

}  // namespace
