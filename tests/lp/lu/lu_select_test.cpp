// The selecting factorization through its drivers: a basis chosen from candidate lists while it
// is factored, completed with logical columns, checked by solves against the chosen columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "lp/factor/factorrec.h"
#include "lp/lpfixture.h"
#include "lp/lu/luentry.h"
#include "lp/lu/luselect.h"
#include "lp/lusolve/lusolve.h"
#include "lp/splx/splx.h"
#include "support/capture.h"

namespace {

// Column j of the problem's [A I] as (row, value) pairs.
std::vector<std::pair<int32_t, double>> column_of(const lpproblem *p, int32_t j) {
  columnview v{};
  splx_matrix_column(p, j, &v);
  std::vector<std::pair<int32_t, double>> out;
  for (int32_t e = 0; e < v.length; ++e) out.emplace_back(v.row[e], v.value[e]);
  return out;
}

// Normwise backward errors of one FTRAN and one BTRAN with the problem's factor against the
// columns of `head`: |B x - b| / (|B| |x| + |b|) and |y B - c| / (|B| |y| + |c|).
void solve_errors(localenv *env, lpproblem *p, const std::vector<int32_t> &head, uint32_t seed, double *ferr,
                  double *berr) {
  const int32_t m = p->lp->rows;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> b(m), x(m), c(m), y(m);
  for (int32_t i = 0; i < m; ++i) b[i] = x[i] = u(rng);
  for (int32_t k = 0; k < m; ++k) c[k] = y[k] = u(rng);
  ASSERT_EQ(factor_ftran(env, p, x.data()), 0);
  ASSERT_EQ(factor_btran(env, p, y.data()), 0);
  std::vector<double> r(m), rb(m, 0.0);
  for (int32_t i = 0; i < m; ++i) r[i] = -b[i];
  double bnorm = 0, xnorm = 0, ynorm = 0, cnorm = 0, bmax = 0, rmax = 0;
  std::vector<double> rowsum(m, 0.0);
  for (int32_t k = 0; k < m; ++k) {
    double dot = 0;
    for (auto [i, v] : column_of(p, head[k])) {
      r[i] += v * x[k];
      rowsum[i] += std::fabs(v);
      dot += y[i] * v;
    }
    rmax = std::max(rmax, std::fabs(dot - c[k]));
    xnorm = std::max(xnorm, std::fabs(x[k]));
    cnorm = std::max(cnorm, std::fabs(c[k]));
  }
  for (int32_t i = 0; i < m; ++i) {
    bmax = std::max(bmax, rowsum[i]);
    bnorm = std::max(bnorm, std::fabs(b[i]));
    ynorm = std::max(ynorm, std::fabs(y[i]));
  }
  double fmax = 0;
  for (int32_t i = 0; i < m; ++i) fmax = std::max(fmax, std::fabs(r[i]));
  *ferr = fmax / (bmax * xnorm + bnorm);
  *berr = rmax / (bmax * ynorm + cnorm);
}

struct LuSelect : lpfix {
  // The starting-basis call: score bound 1.5, tolerance 1e-4, weight threshold 0, no reserve,
  // allow_repair 0.
  int start_basis(lpproblem *p, std::vector<int32_t> *active, std::vector<int32_t> late = {},
                  const std::vector<double> *rw_in = nullptr, const std::vector<double> *vw_in = nullptr,
                  double *spread = nullptr, int32_t *pivots = nullptr) {
    const int32_t m = p->lp->rows;
    std::vector<double> rw = rw_in != nullptr ? *rw_in : std::vector<double>(m, 0.0);
    std::vector<double> vw;
    if (vw_in != nullptr) {
      vw = *vw_in;
    } else {
      vw.resize(p->lp->curcols);
      for (int32_t j = 0; j < p->lp->curcols; ++j)
        vw[j] = 1.0 / std::max<double>(1.0, static_cast<double>(column_of(p, j).size()));
    }
    int32_t count = static_cast<int32_t>(active->size());
    active->resize(std::max<size_t>(active->size(), static_cast<size_t>(m)));
    int32_t nlate = static_cast<int32_t>(late.size()), nres = 0;
    double u = 0.01;
    const int st = lu_select_basis_dispatch(env, p, &count, active->data(), &nlate, late.data(), 1.5, 1e-4, 0, &nres,
                                            nullptr, nullptr, pivots, rw.data(), vw.data(), &u, 0, spread, 0);
    if (st == 0) active->resize(static_cast<size_t>(count));
    return st;
  }

  void expect_valid_basis(lpproblem *p, const std::vector<int32_t> &head, const std::string &what, double tol) {
    const int32_t m = p->lp->rows;
    ASSERT_EQ(static_cast<int32_t>(head.size()), m) << what;
    std::set<int32_t> distinct(head.begin(), head.end());
    EXPECT_EQ(static_cast<int32_t>(distinct.size()), m) << what;
    for (int32_t j : head) {
      EXPECT_GE(j, 0) << what;
      EXPECT_LT(j, p->lp->curcols) << what;
    }
    double ferr = 0, berr = 0;
    solve_errors(env, p, head, 7, &ferr, &berr);
    EXPECT_LE(ferr, tol) << what;
    EXPECT_LE(berr, tol) << what;
  }
};

// Five rows: x0..x7 where x0..x4 hold a nonsingular lower-triangular set and x5..x7 repeat
// combinations of them.
TEST_F(LuSelect, EightCandidatesGiveFiveBasicColumns) {
  lpproblem *p = model({{{0, 2}, {1, 1}},
                        {{1, 3}, {2, 1}},
                        {{2, 4}, {3, 1}},
                        {{3, 5}, {4, 1}},
                        {{4, 6}},
                        {{0, 4}, {1, 2}},
                        {{1, 6}, {2, 2}},
                        {{0, 1}, {4, 1}}},
                       "EEEEE");
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  std::vector<int32_t> active = {0, 1, 2, 3, 4, 5, 6, 7};
  int32_t pivots = -1;
  ASSERT_EQ(start_basis(p, &active, {}, nullptr, nullptr, nullptr, &pivots), 0);
  expect_valid_basis(p, active, "m=5", 1e-12);
  EXPECT_EQ(pivots, 5);
  for (int32_t j : active) EXPECT_LT(j, p->lp->cols);  // no logical needed
  EXPECT_EQ(p->lp->curcols, p->lp->basecols);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(p->soln->head[k], active[k]);
  EXPECT_EQ(p->factor->valid, 1);
}

// Rows without a candidate get existing logicals ('L', 'G') or appended ones ('E'); an empty
// list gives a basis of logicals with each pivot its coefficient.
TEST_F(LuSelect, LeftOverRowsTakeLogicals) {
  struct caseinfo {
    std::vector<int32_t> active;
    int32_t appended;  // logicals appended for 'E' rows without a candidate
  } cases[] = {{{}, 2}, {{0, 1, 2}, 1}};
  for (const caseinfo &c : cases) {
    lpproblem *p = model({{{0, 1}}, {{1, 2}, {2, 1}}, {{3, 1}, {4, 2}}}, "LGEEL");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    std::vector<int32_t> active = c.active;
    ASSERT_EQ(start_basis(p, &active), 0) << c.active.size();
    expect_valid_basis(p, active, "logicals", 1e-12);
    EXPECT_EQ(p->lp->curcols - p->lp->basecols, c.appended);
    int32_t logicals = 0;
    for (int32_t j : active) logicals += j >= p->lp->colswithranges ? 1 : 0;
    EXPECT_EQ(logicals, 5 - static_cast<int32_t>(c.active.size()));
    if (c.active.empty()) {
      auto *f = factor_rec<double, int32_t>(p->factor);
      for (int32_t k = 0; k < 5; ++k) {
        const int32_t j = active[f->piv_col[k]];
        const double coef = column_of(p, j)[0].second;
        EXPECT_EQ(f->rpivot[k], 1.0 / coef);
      }
    }
  }
}

// A row mask restricts the factorization: rows left out of the mask need no logical, and missing
// pivots are an answer (marks), not a failure.
TEST_F(LuSelect, RowMaskMakesAPartialFactorization) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}, {{2, 1}}}, "EEEE");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  std::vector<int32_t> mask = {1, 1, 1, 0};
  std::vector<int32_t> marks(4, -1);
  std::vector<double> rw(4, 0.0), vw(p->lp->curcols + 4, 1.0);
  int32_t count = 3, nlate = 0, pivots = -1;
  std::vector<int32_t> active = {0, 1, 2, 0};
  luselectargs a;
  a.active_count = &count;
  a.active = active.data();
  a.late_count = &nlate;
  a.row_mask = mask.data();
  a.marks = marks.data();
  a.pivots_out = &pivots;
  a.row_weights = rw.data();
  a.var_weights = vw.data();
  double u = 0.01;
  EXPECT_EQ(lu_factor_select_repair(env, p, &a, 0, &u, 0), 0);
  EXPECT_EQ(pivots, 2);
  EXPECT_EQ(marks[0] + marks[1], 1);  // the two columns are dependent
  EXPECT_EQ(marks[2], 1);
  EXPECT_EQ(p->lp->curcols, p->lp->basecols);  // nothing appended
  EXPECT_EQ(count, 3);
}

// The spread argument receives the pivot spread and suppresses the threshold verdict; without it
// the verdict follows the table (both tests strict).
TEST_F(LuSelect, PivotSpreadAgainstTheThreshold) {
  struct caseinfo {
    double small;  // the small pivot
    double u;
    bool with_out;
    int expect;
  } cases[] = {
      {1e-9, 0.05, false, 0},                                  // spread exactly 1e9: no 9009
      {1e-10, 0.05, false, ZRVERR_INTERNAL_ILL_CONDITIONED},   // 1e10 at 0.05
      {1e-10, 0.2, false, 0},                                  // 1e10 needs a threshold below 0.2
      {1e-10, 0.05, true, 0},                                  // the argument takes the spread
  };
  for (const caseinfo &c : cases) {
    lpproblem *p = model({{{0, 1}}, {{1, c.small}}}, "EE");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    std::vector<int32_t> active = {0, 1};
    std::vector<double> rw(2, 0.0), vw(p->lp->curcols + 2, 1.0);
    int32_t count = 2, restart = 0;
    double spread = -1;
    luselectargs a;
    a.active_count = &count;
    a.active = active.data();
    a.capacity = 2;
    a.threshold = c.u;
    a.pivot_tol = 1e-12;
    a.row_weights = rw.data();
    a.var_weights = vw.data();
    a.col_mult = &p->lp->cfilemul;
    a.row_mult = &p->lp->rfilemul;
    a.restart = &restart;
    a.spread_out = c.with_out ? &spread : nullptr;
    EXPECT_EQ(lu_factor_select(env, p, &a), c.expect) << c.small << " " << c.u;
    if (c.with_out) EXPECT_DOUBLE_EQ(spread, 1.0 / c.small);
  }
}

// Every Netlib model with the starting-basis call over its structural columns and existing
// logicals: a valid factor of m distinct variables that the ordinary entry factors without repair.
TEST_F(LuSelect, NetlibStartingBases) {
  int models = 0;
  for (const std::string &name : netlib_models()) {
    lpproblem *p = netlib(name);
    if (p == nullptr) continue;
    ++models;
    ASSERT_EQ(prob_solution_init(env, p, 2), 0) << name;
    std::vector<int32_t> active;
    for (int32_t j = 0; j < p->lp->basecols; ++j) active.push_back(j);
    const int st = start_basis(p, &active);
    ASSERT_TRUE(st == 0 || st == ZRVERR_SINGULAR_BASIS) << name << " " << st;
    expect_valid_basis(p, active, name, 1e-12);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0) << name;
  }
  EXPECT_GT(models, 0);
}

}  // namespace
