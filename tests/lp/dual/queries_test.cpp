// Basis queries: rows and columns of inv(B) and inv(B)A in user terms, on scaled and unscaled
// copies of the same basis; positions, weights, the partial basis and its argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "lp/lu/luentry.h"
#include "support/capture.h"

namespace {

double rel(double a, double b) { return std::fabs(a - b) / std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

struct BasisQueries : lpfix {
  // A basis of the structural columns a trial factorization pivots, and the logicals of the rows
  // left without a pivot.
  void trial_basis(lpproblem *p) {
    records(p);
    slack_basis(p);
    const lpdata *d = p->lp;
    const int32_t n = d->cols, m = d->rows;
    std::vector<int32_t> cols(static_cast<size_t>(n)), posmark(static_cast<size_t>(n)), rowmark(static_cast<size_t>(m));
    for (int32_t j = 0; j < n; ++j) cols[j] = j;
    const int st = lu_factor_driver(env, p, n, cols.data(), posmark.data(), rowmark.data(), 0.01, 1e-8, nullptr);
    ASSERT_TRUE(st == 0 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) << st;
    solnrec *s = p->soln;
    for (int32_t j = 0; j < p->lp->curcols; ++j) s->cstat[j] = j < d->colswithranges ? 0 : s->cstat[j];
    std::vector<int32_t> head;
    for (int32_t j = 0; j < n; ++j)
      if (posmark[j]) head.push_back(j);
    for (int32_t i = 0; i < m; ++i)
      if (!rowmark[i]) head.push_back(splx_find_or_add_row_logical(p, i, tick_env_counter(env)));
    ASSERT_EQ(static_cast<int32_t>(head.size()), m);
    for (int32_t j = d->colswithranges; j < p->lp->curcols; ++j) s->cstat[j] = 0;
    for (int32_t i = 0; i < m; ++i) {
      s->head[i] = head[i];
      s->cstat[head[i]] = 1;
    }
    factor(p);
  }
  void records(lpproblem *p) {
    ASSERT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  }
  void factor(lpproblem *p) {
    double mk = 0.01;
    const int st = splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 1e-8);
    ASSERT_TRUE(st == 0 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) << st;
    p->soln->present = 1;
    p->solstat = 1;
  }
  // The same basis (head and statuses) on another copy of the model.
  void copy_basis(lpproblem *from, lpproblem *to) {
    records(to);
    slack_basis(to);
    const int32_t nc = from->lp->curcols;
    while (to->lp->curcols < nc) aggr_append_slack_column(to, from->lp->slackrow[to->lp->curcols - to->lp->colswithranges]);
    for (int32_t j = 0; j < nc; ++j) to->soln->cstat[j] = from->soln->cstat[j];
    for (int32_t i = 0; i < from->lp->rows; ++i) to->soln->head[i] = from->soln->head[i];
    factor(to);
  }
};

// Entry (p, i) of inv(B) four ways, scaled and unscaled alike; inv(B) a_j against the model.
TEST_F(BasisQueries, InverseEntriesAgreeScaledAndUnscaled) {
  for (const char *name : {"afiro", "sc50a", "adlittle", "blend", "boeing2", "share2b", "bore3d"}) {
    SCOPED_TRACE(name);
    lpproblem *u = netlib(name);
    lpproblem *s = netlib(name);
    ASSERT_NE(u, nullptr);
    prob_scale(env, u, -1);
    prob_scale(env, s, 0);
    ASSERT_FALSE(lpq_prob_is_scaled(u));
    ASSERT_TRUE(lpq_prob_is_scaled(s));
    trial_basis(u);
    copy_basis(u, s);
    const int32_t m = u->lp->rows;
    std::vector<double> a(m), b(m), f(m);
    for (int32_t i = 0; i < m; i += std::max(1, m / 7)) {
      std::vector<double> col[2];
      for (int k = 0; k < 2; ++k) {
        lpproblem *p = k == 0 ? u : s;
        col[k].assign(m, 0.0);
        ASSERT_EQ(dual_binvcol(env, p, i, col[k].data()), 0);
        std::vector<double> x(m, 0.0);
        x[i] = 1;
        ASSERT_EQ(dual_ftran(env, p, x.data()), 0);
        for (int32_t q = 0; q < m; ++q) ASSERT_LE(rel(x[q], col[k][q]), 1e-9) << q;
        for (int32_t q = 0; q < m; q += std::max(1, m / 5)) {
          ASSERT_EQ(dual_binvrow(env, p, q, b.data()), 0);
          std::vector<double> y(m, 0.0);
          y[q] = 1;
          ASSERT_EQ(dual_btran(env, p, y.data()), 0);
          EXPECT_LE(rel(b[i], col[k][q]), 1e-9) << i << " " << q;
          EXPECT_LE(rel(y[i], col[k][q]), 1e-9) << i << " " << q;
        }
      }
      // two factorizations of the same basis
      for (int32_t q = 0; q < m; ++q) ASSERT_LE(rel(col[0][q], col[1][q]), 1e-8) << "scaled " << q;
    }
    // B x = a_j in the model's own units, for inv(B) a_j of a few structural columns and a logical
    const lpdata *d = u->lp;
    for (int32_t j : {0, d->cols / 2, d->cols - 1, -1}) {
      for (lpproblem *p : {u, s}) {
        ASSERT_EQ(dual_binvacol(env, p, j, a.data(), "ZRVbinvacol"), 0);
        std::fill(f.begin(), f.end(), 0.0);
        for (int32_t q = 0; q < m; ++q) {
          columnview col;
          splx_matrix_column(u, u->soln->head[q], &col);
          for (int32_t t = 0; t < col.length; ++t) f[col.row[t]] += col.value[t] * a[q];
        }
        std::vector<double> want(m, 0.0);
        if (j >= 0) {
          columnview col;
          splx_matrix_column(u, j, &col);
          for (int32_t t = 0; t < col.length; ++t) want[col.row[t]] = col.value[t];
        } else {
          want[0] = 1.0;
        }
        for (int32_t r = 0; r < m; ++r) EXPECT_LE(rel(f[r], want[r]), 1e-9) << j << " row " << r;
      }
    }
    // inv(B)A row: 1 at the position's own structural column, 0 at every other basic one
    std::vector<double> z(d->cols);
    for (lpproblem *p : {u, s}) {
      for (int32_t q = 0; q < m; ++q) {
        if (p->soln->head[q] >= d->cols) continue;
        ASSERT_EQ(dual_binvarow(env, p, q, z.data()), 0);
        for (int32_t r = 0; r < m; ++r) {
          const int32_t k = p->soln->head[r];
          if (k < d->cols) EXPECT_EQ(z[k], k == p->soln->head[q] ? 1.0 : 0.0);
        }
        break;
      }
    }
  }
}

TEST_F(BasisQueries, HeadInApiFormAndRangeMessages) {
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{1, 1}, {2, 1}}}, "LRE", {1, 1}, {}, {}, {4, 5, 6}, {0, 3, 0});
  prob_scale(env, p, -1);
  records(p);
  slack_basis(p);
  solnrec *s = p->soln;
  // row 1's range column basic in row 1, column 1 basic in row 2
  const int32_t rangecol = p->lp->cols;
  s->cstat[s->head[1]] = 0;
  s->head[1] = rangecol;
  s->cstat[rangecol] = 1;
  s->cstat[s->head[2]] = 0;
  s->head[2] = 1;
  s->cstat[1] = 1;
  factor(p);
  int head[3];
  double x[3];
  ASSERT_EQ(dual_getbhead(env, p, head, x), 0);
  EXPECT_EQ(head[0], -1);
  EXPECT_EQ(head[1], -2);
  EXPECT_EQ(head[2], 1);
  double col[3], e0[3];
  ASSERT_EQ(dual_binvacol(env, p, -1, col, "ZRVbinvacol"), 0);
  ASSERT_EQ(dual_binvcol(env, p, 0, e0), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(col[k], e0[k]);
  chancapture err(env, CHAN_ERROR);
  EXPECT_EQ(dual_binvacol(env, p, -4, col, "ZRVbinvacol"), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(err.take(), "ZORVA Error  1206: ZRVbinvacol: 'end' value 3 is greater than 2.\n");
  EXPECT_EQ(dual_binvacol(env, p, 2, col, "ZRVbinvacol"), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(err.take(), "ZORVA Error  1206: ZRVbinvacol: 'end' value 2 is greater than 1.\n");
  // positions by logical row or by column
  struct row {
    int i, j, status, pos;
  } rows[] = {{0, 0, ZRVERR_INDEX_RANGE, -1}, {-1, 2, ZRVERR_INDEX_RANGE, -1}, {3, -1, ZRVERR_INDEX_RANGE, -1},
              {1, -1, 0, 1},                {-1, 1, 0, 2},                  {-1, 0, ZRVERR_NOT_BASIC, -1},
              {2, -1, ZRVERR_NOT_BASIC, -1}, {-1, -1, ZRVERR_NOT_BASIC, -1}};
  for (const row &r : rows) {
    int pos = 7;
    EXPECT_EQ(dual_getijrow(env, p, r.i, r.j, &pos), r.status) << r.i << " " << r.j;
    EXPECT_EQ(pos, r.pos) << r.i << " " << r.j;
  }
  // without a factorization
  factor_discard_any(env, p);
  EXPECT_EQ(dual_binvcol(env, p, 0, e0), ZRVERR_NO_FACTOR);
  EXPECT_EQ(dual_ftran(env, p, e0), ZRVERR_NO_FACTOR);
}

TEST_F(BasisQueries, WeightsOfGivenRows) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 1}}, {{1, 3}}}, "LL", {1, 1, 1}, {}, {}, {4, 5});
  prob_scale(env, p, -1);
  records(p);
  slack_basis(p);
  solnrec *s = p->soln;
  s->cstat[s->head[0]] = 0;
  s->head[0] = 0;
  s->cstat[0] = 1;
  factor(p);
  double w[2] = {-1, -1};
  // a row over nonbasic columns only: indicator 2 gives 1; an empty row with indicator 3 gives 2
  const int64_t beg[3] = {0, 2, 2};
  const int ind[2] = {1, 2};
  const double val[2] = {1.0, 1.0};
  ASSERT_EQ(dual_getweight(env, p, 1, beg, ind, val, w, 2), 0);
  EXPECT_EQ(w[0], 1.0);
  const int64_t empty[2] = {0, 0};
  ASSERT_EQ(dual_getweight(env, p, 1, empty, ind, val, w, 3), 0);
  EXPECT_EQ(w[0], 2.0);
  // a basic entry: indicator 2 adds the squares of inv(B)' e
  const int one[1] = {0};
  const int64_t b1[2] = {0, 1};
  const double v1[1] = {1.0};
  double y[2];
  ASSERT_EQ(dual_binvrow(env, p, 0, y), 0);
  ASSERT_EQ(dual_getweight(env, p, 1, b1, one, v1, w, 2), 0);
  EXPECT_NEAR(w[0], 1 + y[0] * y[0] + y[1] * y[1], 1e-12);
  // argument faults
  const int bad[1] = {-1};
  EXPECT_EQ(dual_getweight(env, p, 1, b1, bad, v1, w, 2), ZRVERR_INDEX_RANGE);
  const int64_t backwards[3] = {0, 1, 0};
  EXPECT_EQ(dual_getweight(env, p, 2, backwards, one, v1, w, 3), ZRVERR_INDEX_RANGE);
  EXPECT_EQ(dual_getweight(env, p, 1, b1, one, v1, w, 4), ZRVERR_BAD_PRICING_USE);
  chancapture warn(env, CHAN_WARNING);
  EXPECT_EQ(dual_getweight(env, p, 0, nullptr, nullptr, nullptr, nullptr, 2), 0);
  EXPECT_EQ(warn.text(), "Warning:  No weights computed.\n");
}

TEST_F(BasisQueries, PartialBaseChecksAndDefaults) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{1, 1}}}, "LL", {1, 1, 1}, {0, -1e18, -1e18}, {1, 5, 1e18});
  const int c0[1] = {0}, c9[1] = {9}, r5[1] = {5}, st1[1] = {1}, st4[1] = {4}, twice[2] = {1, 1}, st00[2] = {0, 0};
  struct row {
    int datacheck, ccnt;
    const int *cind, *cstat;
    int rcnt;
    const int *rind, *rstat;
    int status;
  } rows[] = {
      {0, -1, c0, st1, 0, nullptr, nullptr, ZRVERR_BAD_ARGUMENT},
      {0, 1, nullptr, st1, 0, nullptr, nullptr, ZRVERR_NULL_POINTER},
      {0, 0, nullptr, nullptr, 1, r5, nullptr, ZRVERR_NULL_POINTER},
      {0, 1, c9, st1, 0, nullptr, nullptr, ZRVERR_COL_INDEX_RANGE},
      {0, 0, nullptr, nullptr, 1, r5, st1, ZRVERR_ROW_INDEX_RANGE},
      {0, 1, c0, st4, 0, nullptr, nullptr, ZRVERR_BAD_BASIS_STATUS},
      {1, 2, twice, st00, 0, nullptr, nullptr, ZRVERR_DUPLICATE_ENTRY},
      {0, 2, twice, st00, 0, nullptr, nullptr, 0},
  };
  for (const row &r : rows) {
    env->gen->Read_DataCheck = r.datacheck;
    const int st = dual_copypartialbase(env, p, r.ccnt, r.cind, r.cstat, r.rcnt, r.rind, r.rstat);
    EXPECT_EQ(std::abs(st), r.status) << r.ccnt << " " << r.rcnt;
  }
  // nothing given: rows basic, columns at a bound by the 1e17 rule
  ASSERT_EQ(dual_copypartialbase(env, p, 0, nullptr, nullptr, 0, nullptr, nullptr), 0);
  int cst[3], rst[2];
  ASSERT_EQ(lpq_get_base(env, p, cst, rst), 0);
  EXPECT_EQ(std::vector<int>(cst, cst + 3), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(std::vector<int>(rst, rst + 2), (std::vector<int>{1, 1}));
  double off = 1;
  ASSERT_EQ(dual_getobjoffset(env, p, &off), 0);
  EXPECT_EQ(off, 0.0);
}

}  // namespace
