// The row and column cache and the refresh that applies it.
#include "probfixture.h"

namespace {

using Cache = ProblemFixture;
using Col = std::vector<std::pair<int, double>>;

TEST_F(Cache, HeldColumnsCountAtOnceAndGetDefaultsByType) {
  lpproblem *p = model(1, {1}, {4}, "L", {0}, {1}, {0}, {2}, {0}, {9});
  ASSERT_EQ(prob_cache_new_cols(env, p, 3, nullptr, nullptr, nullptr, "BIC", nullptr), 0);
  rowcolcache *c = p->lp->cache;
  EXPECT_EQ(c->ub[0], 1.0);
  EXPECT_EQ(c->ub[1], 1e20);
  EXPECT_EQ(c->ub[2], 1e20);
  EXPECT_EQ(lpq_get_numcols(env, p), 4);
  EXPECT_EQ(p->lp->cols, 1);
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(c->ctype[3], 'C');
  EXPECT_EQ(prob_cache_count_bin(c, nullptr), 1);
  EXPECT_EQ(prob_cache_count_int(c, nullptr), 1);
  EXPECT_EQ(prob_cache_count_semicont(c, nullptr), 0);
  prob_cache_set_bound(c, 2, 'B', 5);
  prob_cache_set_obj(c, 4, 7);

  ASSERT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->cols, 5);
  EXPECT_EQ(d->cache->empty, 1);
  ASSERT_NE(d->ctype, nullptr);
  EXPECT_EQ(std::string(d->ctype, 5), "CBICC");
  EXPECT_EQ(d->nnoncont, 2);
  EXPECT_EQ(p->probtype, 1);
  EXPECT_EQ(d->lb[2], 5);
  EXPECT_EQ(d->obj[4], 7);
  EXPECT_EQ(d->ub[1], 1.0);
}

TEST_F(Cache, NamesGivenLaterNumberTheEarlierHeldColumns) {
  const char *cn[] = {"x1", "y"};
  lpproblem *p = model(1, {1, 1}, {4}, "L", {0, 1}, {1, 1}, {0, 0}, {2, 3}, {0, 0}, {9, 9}, nullptr,
                       const_cast<char **>(cn));
  ASSERT_EQ(prob_cache_new_cols(env, p, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  const char *given[] = {nullptr, "z"};
  ASSERT_EQ(prob_cache_new_cols(env, p, 2, nullptr, nullptr, nullptr, nullptr, const_cast<char **>(given)), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(colnames(p), (std::vector<std::string>{"x1", "y", "x2", "x3", "x4", "z"}));
  // Appended texts advance a known default number as well, so the next default is x6.
  ASSERT_EQ(prob_newcols(env, p, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(colnames(p).back(), "x6");
}

TEST_F(Cache, HeldDefaultNamesFollowTheDefaultsOfAnUnnamedProblem) {
  lpproblem *p = model(1, {1}, {1, 2}, "LL", {0}, {2}, {0, 1}, {1, 1}, {0}, {1});
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, nullptr, nullptr, nullptr), 0);
  const char *rn[] = {"r"};
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, nullptr, nullptr, const_cast<char **>(rn)), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(rownames(p), (std::vector<std::string>{"c1", "c2", "c3", "r"}));
}

TEST_F(Cache, RowVectorsStayRowWiseOnlyFromRowZero) {
  lpproblem *p = model(1, {1, 1}, {}, "", {0, 0}, {0, 0}, {}, {}, {0, 0}, {1, 1});
  std::vector<int64_t> beg{0, 1, 2};
  std::vector<int32_t> ind{0, 1, 0};
  std::vector<double> val{1, 2, 3};
  ASSERT_EQ(prob_cache_new_rows(env, p, 3, nullptr, "LLL", nullptr, nullptr), 0);
  ASSERT_EQ(prob_cache_new_row_vectors(env, p, 0, 3, 3, beg.data(), ind.data(), val.data()), 0);
  ASSERT_EQ(prob_cache_new_rows(env, p, 2, nullptr, "GG", nullptr, nullptr), 0);
  std::vector<int64_t> beg2{0, 1};
  ASSERT_EQ(prob_cache_new_row_vectors(env, p, 3, 2, 2, beg2.data(), ind.data(), val.data()), 0);
  EXPECT_EQ(p->lp->cache->nzmode, CACHE_NZ_ROWWISE);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {2, 3}, {3, 1}}));
  EXPECT_EQ(column(p, 1), (Col{{1, 2}, {4, 2}}));

  // The same batches on a problem that has rows already: converted to triplets at the second.
  ASSERT_EQ(prob_cache_new_rows(env, p, 3, nullptr, "LLL", nullptr, nullptr), 0);
  ASSERT_EQ(prob_cache_new_row_vectors(env, p, 5, 3, 3, beg.data(), ind.data(), val.data()), 0);
  EXPECT_EQ(p->lp->cache->nzmode, CACHE_NZ_ROWWISE);
  ASSERT_EQ(prob_cache_new_rows(env, p, 2, nullptr, "LL", nullptr, nullptr), 0);
  ASSERT_EQ(prob_cache_new_row_vectors(env, p, 8, 2, 2, beg2.data(), ind.data(), val.data()), 0);
  EXPECT_EQ(p->lp->cache->nzmode, CACHE_NZ_TRIPLETS);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 1}, {2, 3}, {3, 1}, {5, 1}, {7, 3}, {8, 1}}));
  EXPECT_EQ(column(p, 1), (Col{{1, 2}, {4, 2}, {6, 2}, {9, 2}}));
}

TEST_F(Cache, TripletsKeepTheLastValueOfARepeatedEntry) {
  lpproblem *p = model(1, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0}, "EEEE", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0}, {0},
                       {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
  std::vector<int32_t> rows{3, 3, 0}, cols{5, 5, 1};
  std::vector<double> vals{1, 2, 0};
  ASSERT_EQ(prob_cache_new_nzs(env, p, 3, rows.data(), cols.data(), vals.data()), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 5), (Col{{3, 2}}));
  EXPECT_EQ(column(p, 1), Col{});
}

TEST_F(Cache, TripletsMoveTheRangeColumnsUp) {
  std::vector<double> range{0, 4};
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LR", {0, 1}, {1, 1}, {0, 0}, {2, 3}, {0, 0}, {1, 1}, &range);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(p->lp->colswithranges, 3);
  std::vector<int32_t> rows{1, 1}, cols{0, 1};
  std::vector<double> vals{5, 6};
  ASSERT_EQ(prob_cache_new_nzs(env, p, 2, rows.data(), cols.data(), vals.data()), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 2}, {1, 5}}));
  EXPECT_EQ(column(p, 1), (Col{{0, 3}, {1, 6}}));
  EXPECT_EQ(column(p, 2), (Col{{1, -1}}));
  EXPECT_EQ(p->lp->ub[2], 4);
}

TEST_F(Cache, HeldIndicesAreCheckedOnEveryCall) {
  lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  std::vector<int32_t> rows{0, 1}, cols{0, 0};
  std::vector<double> vals{1, 2};
  EXPECT_EQ(prob_cache_new_nzs(env, p, 2, rows.data(), cols.data(), vals.data()), -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 1 out of range.\n");
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prob_cache_new_nzs(env, p, 2, rows.data(), cols.data(), vals.data()), 0);
  std::vector<int32_t> q{0};
  EXPECT_EQ(prob_cache_new_qentries(env, p, 1, q.data(), q.data(), vals.data()), ZRVERR_UNSUPPORTED_OPERATION);
}

TEST_F(Cache, EleventhHeldRowMakesTheCacheLarge) {
  lpproblem *p = empty();
  rowcolcache *c = p->lp->cache;
  ASSERT_EQ(prob_cache_new_rows(env, p, 10, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prob_cache_is_large(c), 0);
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prob_cache_is_large(c), 1);
  EXPECT_EQ(lpq_get_numrows(env, p), 11);
  // Nothing pending: the refresh changes nothing.
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->rows, 11);
  EXPECT_EQ(p->lp->sense[10], 'E');
}

TEST_F(Cache, HeldTypeChangesResetSemiContinuousLowerBounds) {
  lpproblem *p = empty();
  double lb[2] = {3, 4};
  ASSERT_EQ(prob_cache_new_cols(env, p, 2, nullptr, lb, nullptr, "SC", nullptr), 0);
  rowcolcache *c = p->lp->cache;
  ASSERT_EQ(prob_cache_set_ctype(env, c, 0, 'I'), 0);
  ASSERT_EQ(prob_cache_set_ctype(env, c, 1, 'B'), 0);
  EXPECT_EQ(c->lb[0], 0.0);
  EXPECT_EQ(c->lb[1], 4.0);
  int32_t idx[1] = {1};
  const char *t[1] = {"named"};
  ASSERT_EQ(prob_cache_chg_colnames(env, p, c, 0, nullptr, 1, idx, const_cast<char **>(t)), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(colnames(p), (std::vector<std::string>{"x1", "named"}));
}

}  // namespace

#include "presolve/presolve/presolve.h"

namespace {

using Presolved = ProblemFixture;

TEST_F(Presolved, RefreshReachesThePresolvedModelAndRestoresTheState) {
  lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  lpproblem *reduced = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  p->presolve = static_cast<presolverec *>(mem_env_calloc(env, 1, sizeof(presolverec)));
  p->presolve->state = 1;
  p->presolve->reduced = reduced;
  ASSERT_EQ(prob_cache_new_rows(env, reduced, 2, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->rows, 2);
  EXPECT_EQ(reduced->lp->rows, 3);
  EXPECT_EQ(p->presolve->state, 1);

  // An added row cannot be repeated on the presolved model: warning, and the record goes.
  double rhs[1] = {2};
  ASSERT_EQ(prob_addrows(env, p, 0, 1, 0, rhs, "L", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(warn, "Warning: Adding rows to the presolved model fails.\n");
  EXPECT_EQ(p->presolve, nullptr);
}

}  // namespace
