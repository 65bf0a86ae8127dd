// Where a run's starting basis comes from: the last solution, a stored basis (cut down, completed
// or given logicals), or the slack basis with default bound statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/env/status.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"

namespace {

struct StartBasis : lpfix {
  // The records a run has when it builds its starting basis.
  void run_records(lpproblem *p) {
    ASSERT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  }
  void start(lpproblem *p, int advance) { dual_starting_basis(env, p, p->soln->cstat, p->soln->head, advance); }
  // The pivoting entries' runs build no crash basis: the slack basis follows directly.
  void slack_start(lpproblem *p) {
    p->soln->method = 8;
    start(p, 0);
  }
  std::vector<int32_t> head(const lpproblem *p) { return {p->soln->head, p->soln->head + p->lp->rows}; }
};

TEST_F(StartBasis, DefaultBoundStatusesByTable) {
  struct row {
    double l, u;
    int32_t status;
  } rows[] = {{-5, 5, 2},   {-5, 10, 0},   {0, 10, 0},   {-10, 0, 2}, {-1e20, 1e20, 3},
              {-1e20, 4, 2}, {3, 1e20, 0}, {-7, 7, 2},   {2, 9, 0}};
  const int n = sizeof rows / sizeof rows[0];
  std::vector<std::vector<std::pair<int, double>>> cols(n, {{0, 1.0}});
  std::vector<double> lb, ub;
  for (const row &r : rows) {
    lb.push_back(r.l);
    ub.push_back(r.u);
  }
  lpproblem *p = model(cols, "L", std::vector<double>(n, 1.0), lb, ub);
  run_records(p);
  slack_start(p);
  for (int j = 0; j < n; ++j) EXPECT_EQ(p->soln->cstat[j], rows[j].status) << rows[j].l << " " << rows[j].u;
}

TEST_F(StartBasis, SlackBasisAppendsOneLogicalPerEqualityOrRangedRow) {
  // rows L, E, G, R: two slacks, two appended logicals (after the range column)
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{1, 1}, {2, 1}, {3, 1}}}, "LEGR", {}, {}, {}, {}, {0, 0, 0, 2});
  run_records(p);
  const lpdata *d = p->lp;
  ASSERT_EQ(d->colswithranges, 3);
  slack_start(p);
  EXPECT_EQ(d->curcols, d->basecols + 2);
  EXPECT_EQ(head(p), (std::vector<int32_t>{3, d->basecols, 4, d->basecols + 1}));
  for (int32_t j : head(p)) EXPECT_EQ(p->soln->cstat[j], 1);
  // only 'L' and 'G' rows: nothing appended
  lpproblem *q = model({{{0, 1}, {1, 1}}}, "LG");
  run_records(q);
  slack_start(q);
  EXPECT_EQ(q->lp->curcols, q->lp->basecols);
  EXPECT_EQ(head(q), (std::vector<int32_t>{1, 2}));
}

TEST_F(StartBasis, LastSolutionServesUnchangedOnlyWithAdvance) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}}}, "LL");
  run_records(p);
  // a present dual simplex solution with column 0 basic in row 1
  slack_basis(p);
  solnrec *s = p->soln;
  s->head[1] = 0;
  s->cstat[0] = 1;
  s->cstat[3] = 0;
  s->present = 1;
  ASSERT_TRUE(sol_has_simplex_solution(p));
  ASSERT_EQ(splx_indexlist_set(env, &s->list1, 1, 0.5), 0);
  start(p, 1);
  EXPECT_EQ(head(p), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(s->present, 0);
  EXPECT_EQ(s->list1.length, 1);  // lists kept
  s->present = 1;
  s->method = 8;
  start(p, 0);
  EXPECT_EQ(head(p), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(s->list1.length, 0);
}

TEST_F(StartBasis, StoredBasisIsCutCompletedOrGivenLogicals) {
  // three rows; columns 0..3 structural
  lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{2, 1}}, {{0, 1}, {1, 1}, {2, 1}}}, "LLL");
  run_records(p);
  {
    // four basic columns and one basic row: the first three columns stay, in column order
    int cst[4] = {1, 1, 1, 1}, rst[3] = {1, 0, 0};
    ASSERT_EQ(lpq_copy_basis(env, p, cst, rst), 0);
    start(p, 1);
    EXPECT_EQ(head(p), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(lpq_prob_has_factor(p));
  }
  {
    // too few: column 3 and row 2's slack basic; the crash fill adds the unit column of the row
    // column 3 left without its pivot
    int cst[4] = {0, 0, 0, 1}, rst[3] = {0, 0, 1};
    ASSERT_EQ(lpq_copy_basis(env, p, cst, rst), 0);
    start(p, 1);
    std::vector<int32_t> h = head(p);
    std::sort(h.begin(), h.end());
    ASSERT_EQ(h.size(), 3u);
    EXPECT_TRUE(h[0] == 0 || h[0] == 1) << h[0];
    EXPECT_EQ(h[1], 3);
    EXPECT_EQ(h[2], 6);
    EXPECT_TRUE(lpq_prob_has_factor(p));
    for (int32_t j : h) EXPECT_EQ(p->soln->cstat[j], 1);
  }
}

TEST_F(StartBasis, StoredBasicEqualityRowsGetAppendedLogicals) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{1, 1}}}, "EE");
  run_records(p);
  int cst[2] = {0, 0}, rst[2] = {1, 1};
  ASSERT_EQ(lpq_copy_basis(env, p, cst, rst), 0);
  start(p, 1);
  const int32_t nb = p->lp->basecols;
  EXPECT_EQ(head(p), (std::vector<int32_t>{nb, nb + 1}));
  EXPECT_EQ(p->lp->curcols, nb + 2);
}

}  // namespace
