// New rows and columns, with and without matrix entries, directly and through the cache, and the
// undo of an addition that fails part way.
#include <limits>

#include "lp/splx/splx.h"
#include "probfixture.h"
#include "support/failalloc.h"

namespace {

using Add = ProblemFixture;
using Col = std::vector<std::pair<int, double>>;

lpproblem *small(Add &f) {
  return f.model(1, {1, 2}, {4, 5}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 2, 3}, {0, 0}, {10, 10});
}

TEST_F(Add, ColumnsWithEntriesGoBetweenStructuralAndRangeColumns) {
  std::vector<double> range{0, 3};
  lpproblem *p = model(1, {1, 2}, {4, 5}, "RR", {0, 2}, {2, 1}, {0, 1, 1}, {1, 2, 3}, {0, 0}, {10, 10}, &range);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(p->lp->colswithranges, 4);
  std::vector<int64_t> beg{0, 1};
  std::vector<int32_t> ind{1, 0, 1};
  std::vector<double> val{5, 6, -0.0};
  ASSERT_EQ(prob_addcols(env, p, 2, 3, nullptr, beg.data(), ind.data(), val.data(), nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->cols, 4);
  EXPECT_EQ(column(p, 2), (Col{{1, 5}}));
  EXPECT_EQ(column(p, 3), (Col{{0, 6}}));
  EXPECT_EQ(column(p, 4), (Col{{0, -1}}));
  EXPECT_EQ(column(p, 5), (Col{{1, -1}}));
  EXPECT_EQ(d->ub[5], 3);
  EXPECT_EQ(d->lb[2], 0);
  EXPECT_EQ(d->ub[2], 1e20);
  for (int j = 0; j < d->colswithranges; ++j) EXPECT_EQ(d->matend[j], d->matbeg[j] + d->matcnt[j]);
}

TEST_F(Add, RowsWithEntriesDirectAndThroughTheCache) {
  lpproblem *p = small(*this);
  std::vector<int64_t> beg{0, 2};
  std::vector<int32_t> ind{0, 1, 1};
  std::vector<double> val{7, 0, 8};
  const char *rn[] = {"r1", "r2"};
  ASSERT_EQ(prob_addrows(env, p, 0, 2, 3, nullptr, "LE", beg.data(), ind.data(), val.data(), nullptr,
                         const_cast<char **>(rn)),
            0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->rows, 4);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {1, 2}, {2, 7}}));
  EXPECT_EQ(column(p, 1), (Col{{1, 3}, {3, 8}}));
  // Rows that were unnamed get default names once names arrive.
  EXPECT_EQ(rownames(p), (std::vector<std::string>{"c1", "c2", "r1", "r2"}));
  EXPECT_EQ(p->lp->basecols, 2 + 3);  // slacks of the L, G and new L rows
  // A null among given names gets a default name, also when the columns had none before.
  const char *cn[] = {nullptr, "k"};
  ASSERT_EQ(prob_addcols(env, p, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, const_cast<char **>(cn)),
            0);
  ASSERT_EQ(prob_addcols(env, p, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  // Default numbers advance over the given names as well.
  EXPECT_EQ(colnames(p), (std::vector<std::string>{"x1", "x2", "x3", "k", "x5"}));
}

TEST_F(Add, CountsOfZeroAndBadIndices) {
  lpproblem *p = small(*this);
  EXPECT_EQ(prob_addcols(env, p, 0, 5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prob_addrows(env, p, 3, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lpq_get_numcols(env, p), 2);
  EXPECT_EQ(prob_addcols(env, p, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ZRVERR_BAD_ARGUMENT);
  // Out-of-range indices are refused with the data check off as well.
  std::vector<int64_t> beg{0};
  std::vector<int32_t> ind{2};
  std::vector<double> val{1};
  EXPECT_EQ(prob_addcols(env, p, 1, 1, nullptr, beg.data(), ind.data(), val.data(), nullptr, nullptr, nullptr), -1203);
  EXPECT_EQ(prob_addrows(env, p, 0, 1, 1, nullptr, nullptr, beg.data(), ind.data(), val.data(), nullptr, nullptr),
            -1201);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 0 out of range.\nZORVA Error  1201: Column index 0 out of range.\n");
  EXPECT_EQ(lpq_get_numcols(env, p), 2);
  EXPECT_EQ(lpq_get_numrows(env, p), 2);
  // A column index may name a column that the same call creates.
  EXPECT_EQ(prob_addrows(env, p, 1, 1, 1, nullptr, nullptr, beg.data(), ind.data(), val.data(), nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 2), (Col{{2, 1}}));
}

TEST_F(Add, NewRowsAndColumnsWithoutEntries) {
  lpproblem *p = small(*this);
  ASSERT_EQ(prob_newrows(env, p, 0, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_newrows(env, p, 3, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(std::string(p->lp->sense, 5), "LGEEE");
  EXPECT_EQ(p->lp->rhs[4], 0);
  double ub[3] = {1e30, 4, 5};
  ASSERT_EQ(prob_newcols(env, p, 3, nullptr, nullptr, ub, nullptr, nullptr), 0);
  ASSERT_EQ(prob_newcols(env, p, 2, nullptr, nullptr, nullptr, "BC", nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->ub[2], 1e20);
  EXPECT_EQ(d->lb[2], 0);
  EXPECT_EQ(d->ub[5], 1.0);
  EXPECT_EQ(d->ub[6], 1e20);
  EXPECT_EQ(p->probtype, 1);

  double rng[1] = {3};
  ASSERT_EQ(prob_newrows(env, p, 1, nullptr, "R", rng, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(d->colswithranges, d->cols + 1);
  EXPECT_EQ(column(p, d->cols), (Col{{5, -1}}));
  EXPECT_EQ(d->ub[d->cols], 3);

  datacheck(1);
  double nan[1] = {std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(prob_newrows(env, p, 1, nan, nullptr, nullptr, nullptr), -1225);
  EXPECT_EQ(prob_newrows(env, p, 1, nullptr, "R", nullptr, nullptr), -1003);
  EXPECT_EQ(prob_newcols(env, p, 1, nullptr, nullptr, nullptr, "Z", nullptr), -3021);
  EXPECT_EQ(lpq_get_numrows(env, p), 6);
}

TEST_F(Add, NewColumnsKeepTheStartUsable) {
  lpproblem *p = small(*this);
  ASSERT_EQ(prob_start_create(env, p), 0);
  startrec *s = p->start;
  s->cstat = static_cast<int32_t *>(mem_env_calloc(env, p->lp->colcap, 4));
  s->rstat = static_cast<int32_t *>(mem_env_calloc(env, p->lp->rowcap, 4));
  s->x = static_cast<double *>(mem_env_calloc(env, p->lp->colcap, 8));
  s->slack = static_cast<double *>(mem_env_calloc(env, p->lp->rowcap, 8));
  double lb[2] = {-1e18, -1e30}, ub[2] = {5, 1e30};
  ASSERT_EQ(prob_newcols(env, p, 2, nullptr, lb, ub, nullptr, nullptr), 0);
  ASSERT_EQ(prob_newrows(env, p, 1, nullptr, "G", nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  s = p->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cstat[2], 2);
  EXPECT_EQ(s->cstat[3], 3);
  EXPECT_EQ(s->rstat[2], 1);
}

// Every allocation of an addition is made to fail in turn. A failing call leaves the counts as
// they were; a call that succeeded keeps its rows and columns even when the refresh after it
// fails, and they arrive at the next refresh.
TEST_F(Add, FailedAdditionsAreUndone) {
  std::vector<int64_t> beg{0, 2, 3};
  std::vector<int32_t> rind{0, 1, 1, 0};
  std::vector<int32_t> cind{0, 1, 1, 2};
  std::vector<double> val{1, 2, 3, 4};
  const char *names[] = {"n1", "n2", "n3"};
  for (int which = 0; which < 2; ++which) {
    int failedcalls = 0;
    for (long k = 1; k < 400; ++k) {
      lpproblem *p = small(*this);
      // Fill the capacities so that the addition must grow or go through the cache.
      for (int r = 0; r < 12; ++r) ASSERT_EQ(prob_newrows(env, p, 1, nullptr, "L", nullptr, nullptr), 0);
      ASSERT_EQ(prob_refresh(env, p), 0);
      const int32_t rows = p->lp->rows, cols = p->lp->cols;
      int st, rst = 0;
      bool fired;
      {
        failalloc_scope scope(k);
        if (which == 0)
          st = prob_addcols(env, p, 3, 4, nullptr, beg.data(), rind.data(), val.data(), nullptr, nullptr,
                            const_cast<char **>(names));
        else
          st = prob_addrows(env, p, 1, 3, 4, nullptr, nullptr, beg.data(), cind.data(), val.data(), nullptr,
                            const_cast<char **>(names));
        if (st == 0) rst = prob_refresh(env, p);
        fired = failalloc_fired() != 0;
      }
      if (st != 0) {
        ++failedcalls;
        EXPECT_EQ(st, ZRVERR_NO_MEMORY);
        EXPECT_EQ(lpq_get_numrows(env, p), rows) << which << " " << k;
        EXPECT_EQ(lpq_get_numcols(env, p), cols) << which << " " << k;
      } else {
        EXPECT_TRUE(rst == 0 || rst == ZRVERR_NO_MEMORY);
        EXPECT_EQ(lpq_get_numrows(env, p), rows + (which == 1 ? 3 : 0)) << which << " " << k;
        EXPECT_EQ(lpq_get_numcols(env, p), cols + (which == 0 ? 3 : 1)) << which << " " << k;
      }
      ASSERT_EQ(prob_refresh(env, p), 0);
      prob_free(env, &p);
      if (!fired) break;
    }
    EXPECT_GT(failedcalls, 0);
  }
}

TEST_F(Add, FailedFlushKeepsWhatWasHeld) {
  lpproblem *p = small(*this);
  ASSERT_EQ(prob_cache_new_rows(env, p, 3, nullptr, "LLL", nullptr, nullptr), 0);
  std::vector<int32_t> rows{2, 4}, cols{0, 1};
  std::vector<double> vals{5, 6};
  ASSERT_EQ(prob_cache_new_nzs(env, p, 2, rows.data(), cols.data(), vals.data()), 0);
  int st = 0;
  long k = 1;
  for (; k < 200; ++k) {
    failalloc_scope scope(k);
    st = prob_refresh(env, p);
    if (!failalloc_fired()) break;
    EXPECT_EQ(st, ZRVERR_NO_MEMORY);
    EXPECT_EQ(lpq_get_numrows(env, p), 5);
  }
  EXPECT_GT(k, 1);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {1, 2}, {2, 5}}));
  EXPECT_EQ(column(p, 1), (Col{{1, 3}, {4, 6}}));
}

}  // namespace

namespace {

using AddLayout = ProblemFixture;

TEST_F(AddLayout, RowWiseEntriesSpreadTheFreeSpaceOverTheColumns) {
  std::vector<double> obj(10, 1), lb(10, 0), ub(10, 1), val(10, 1);
  std::vector<int64_t> beg(10);
  std::vector<int32_t> cnt(10, 1), ind(10, 0);
  for (int j = 0; j < 10; ++j) beg[j] = j;
  ASSERT_EQ(param_set_long(env, 1048, 0), 0);  // exact nonzero capacity: 10 entries
  lpproblem *p = model(1, obj, {1}, "L", beg, cnt, ind, val, lb, ub);
  lpdata *d = p->lp;
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(grow_to(p, {d->colcap, d->rowcap + 1, 10 + 2 + 101, 0, 0}),
            0);
  ASSERT_EQ(prob_append_rows(env, p, 1, nullptr, "L", nullptr, nullptr, 1), 0);
  std::vector<int64_t> rbeg{0};
  std::vector<int32_t> cols{0, 1};
  std::vector<double> vals{2, 3};
  ASSERT_EQ(prob_add_nz_rowwise(env, p, 1, 1, 2, rbeg.data(), cols.data(), vals.data(), 0), 0);
  EXPECT_EQ(d->matbeg[1] - d->matbeg[0], 2 + 10);
  EXPECT_EQ(d->matbeg[2] - d->matbeg[1], 2 + 10);
  EXPECT_EQ(d->matbeg[3] - d->matbeg[2], 1 + 10);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {1, 2}}));
  EXPECT_EQ(column(p, 1), (Col{{0, 1}, {1, 3}}));
  EXPECT_EQ(d->matend[1], d->matbeg[1] + 2);
}

TEST_F(AddLayout, NewRowsStartBasicWithNormTwo) {
  lpproblem *p = small(*this);
  ASSERT_EQ(prob_start_create(env, p), 0);
  startrec *s = p->start;
  for (int32_t **a : {&s->cstat, &s->rstat}) *a = static_cast<int32_t *>(mem_env_calloc(env, 16, 4));
  for (double **a : {&s->x, &s->slack, &s->cnorms, &s->rnorms, &s->dj, &s->pi})
    *a = static_cast<double *>(mem_env_calloc(env, 16, 8));
  s->x[0] = 2;
  ASSERT_EQ(prob_newrows(env, p, 3, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  s = p->start;
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(p->lp->sense[i], 'E');
    EXPECT_EQ(s->rstat[i], 1);
    EXPECT_EQ(s->slack[i], 0);
    EXPECT_EQ(s->rnorms[i], 2.0);
  }
  // A row with entries completes its start activity from the columns' start values.
  std::vector<int64_t> rbeg{0};
  std::vector<int32_t> cols{0};
  std::vector<double> vals{3};
  double rhs = 10;
  ASSERT_EQ(prob_addrows(env, p, 0, 1, 1, &rhs, "L", rbeg.data(), cols.data(), vals.data(), nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->start->slack[5], 10 - 3 * 2);
}

TEST_F(AddLayout, FixedChildHandsItsStartToTheParent) {
  lpproblem *p = small(*this);
  lpproblem *child = small(*this);
  ASSERT_EQ(prob_start_create(env, child), 0);
  child->start->cstat = static_cast<int32_t *>(mem_env_calloc(env, child->lp->colcap, 4));
  child->start->rstat = static_cast<int32_t *>(mem_env_calloc(env, child->lp->rowcap, 4));
  child->start->rstat[1] = 1;
  p->fixedchild = child;
  prob_free_fixed_child(env, p);
  EXPECT_EQ(p->fixedchild, nullptr);
  ASSERT_NE(p->start, nullptr);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 1);
}

}  // namespace

namespace {

using ShiftBasis = ProblemFixture;

TEST_F(ShiftBasis, NewColumnsOpenAGapInTheBasis) {
  lpproblem *p = model(1, {1, 2}, {4, 5}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 2, 3}, {0, 0}, {10, 10});
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  solnrec *s = p->soln;
  s->present = 1;
  // Columns 0, 1 and the two slacks 2, 3.
  int32_t stat[4] = {0, 1, 3, 1};
  for (int j = 0; j < 4; ++j) s->cstat[j] = stat[j];
  s->head[0] = 1;
  s->head[1] = 3;
  ASSERT_EQ(splx_indexlist_set(env, &s->list1, 2, 0.0), 0);
  double lb[2] = {-1e18, -1e30}, ub[2] = {5, 1e30};
  prob_shift_basis_new_cols(p, 2, 4, 2, lb, ub, nullptr);
  EXPECT_EQ(std::vector<int32_t>(s->cstat, s->cstat + 6), (std::vector<int32_t>{0, 1, 2, 3, 3, 1}));
  EXPECT_EQ(s->head[0], 1);
  EXPECT_EQ(s->head[1], 5);
  EXPECT_EQ(splx_indexlist_find(&s->list1, 4), 0);
  EXPECT_EQ(s->list1.indices[0], 4);
  // Without lower bounds every new column starts at its lower bound.
  prob_shift_basis_new_cols(p, 2, 6, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(s->cstat[2], 0);
}

}  // namespace
