// The selecting factorization through its drivers: a basis chosen from candidate lists while it
// is factored, completed with logical columns, checked by solves against the chosen columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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
#include "support/failalloc.h"
#include "core/env/ticks.h"
#include "lp/lu/lu_fixture.h"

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
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(p->soln->head[k], active[k]);
  }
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
    if (c.with_out) {
      EXPECT_DOUBLE_EQ(spread, 1.0 / c.small);
    }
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

// ---- drivers ------------------------------------------------------------------------------------

// The restart loop: at most five restarts, the sixth call without a flag.
TEST_F(LuSelect, SixRestartRequestsEndWithACallWithoutTheFlag) {
  struct ctx {
    int calls = 0;
    int asks = 0;  // how many calls ask for a restart
    std::vector<bool> flagged;
  };
  for (int asks : {0, 2, 6, 9}) {
    ctx c;
    c.asks = asks;
    const int st = lu_select_restart_loop(
        env, nullptr,
        [](void *p, int *flag) {
          ctx *x = static_cast<ctx *>(p);
          x->flagged.push_back(flag != nullptr);
          if (flag != nullptr && x->calls < x->asks) *flag = 1;
          ++x->calls;
          return 0;
        },
        &c, true);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(c.calls, std::min(asks, 5) + 1) << asks;
    EXPECT_EQ(c.flagged.back(), asks < 6) << asks;
  }
}

// Threshold raises after an ill-conditioned result: the message and the weight rebuild only once
// the run has iterated; at 0.99999 a growth failure switches the growth limit off.
TEST_F(LuSelect, ThresholdRaises) {
  struct caseinfo {
    const char *what;
    double small;       // second pivot
    double big;         // an entry that an update meets
    double u0, u1;      // threshold before and after
    int64_t iterations;
    const char *text;
  } cases[] = {
      {"spread 3e9 at 0.01, no iterations", 3e-10, 0, 0.01, 0.1, 0, ""},
      {"spread 3e9 at 0.01, iterated", 3e-10, 0, 0.01, 0.1, 5, "Markowitz threshold set to 0.1\n"},
      {"growth at 0.99999", 1, 1e61, 0.99999, 0.99999, 5, ""},
  };
  for (const caseinfo &c : cases) {
    // Rows 0, 1: x0 = (1, big), x1 = (1 or 0, small); row 0 is a singleton row when big is set.
    lpproblem *p = c.big != 0 ? model({{{0, 1}, {1, 1}}, {{1, c.big}}}, "EE") : model({{{0, 1}}, {{1, c.small}}}, "EE");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    p->soln->counters[4] = c.iterations;
    chancapture warn(env, CHAN_WARNING);
    std::vector<int32_t> active = {0, 1};
    std::vector<double> rw(2, 0.0), vw(p->lp->curcols, 1.0);
    int32_t count = 2, late = 0, nres = 0;
    double u = c.u0;
    EXPECT_EQ(lu_select_basis_dispatch(env, p, &count, active.data(), &late, nullptr, 1.5, 1e-12, 0, &nres, nullptr,
                                       nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0),
              0)
        << c.what;
    EXPECT_DOUBLE_EQ(u, c.u1) << c.what;
    EXPECT_EQ(warn.text(), c.text) << c.what;
  }
}

// Memory shortage: one compression per call with its message and both multipliers at 1.1; a
// shortage that the compression does not cure is returned.
TEST_F(LuSelect, CompressionOnceThenTheShortageIsReturned) {
  struct caseinfo {
    const char *what;
    double mult;
    unsigned long long cap;
    int expect;
  } cases[] = {
      {"cured", 2.1e8, 1ull << 30, 0},
      {"not cured", 3.0, 200, ZRVERR_NO_MEMORY},  // the call's own work arrays stay short
  };
  for (const caseinfo &c : cases) {
    std::vector<std::vector<std::pair<int, double>>> cols;
    for (int i = 0; i < 10; ++i) cols.push_back({{i, 1.0}, {(i + 1) % 10, 0.5}});
    lpproblem *p = model(cols, "LLLLLLLLLL");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    p->lp->rfilemul = c.mult;
    p->lp->cfilemul = c.mult;
    chancapture warn(env, CHAN_WARNING);
    std::vector<int32_t> active(10);
    for (int32_t j = 0; j < 10; ++j) active[j] = j;
    const std::vector<int32_t> given = active;
    std::vector<double> rw(10, 0.0), vw(p->lp->curcols, 1.0);
    int32_t count = 10, late = 0, nres = 0;
    double u = 0.01;
    int st;
    {
      failalloc_cap(c.cap);
      st = lu_select_basis_dispatch(env, p, &count, active.data(), &late, nullptr, 1.5, 1e-6, 0, &nres, nullptr,
                                    nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0);
      failalloc_disarm();
    }
    EXPECT_EQ(st, c.expect) << c.what;
    EXPECT_EQ(warn.text(), "Compressing row and column files.\n") << c.what;
    EXPECT_EQ(p->lp->rfilemul, 1.1) << c.what;
    EXPECT_EQ(p->lp->cfilemul, 1.1) << c.what;
    EXPECT_EQ(factor_visit(p->factor, [](auto *f) { return f->compress_files; }), 1) << c.what;
    if (st != 0) {
      EXPECT_EQ(count, 10) << c.what;
      EXPECT_EQ(active, given) << c.what;
      EXPECT_EQ(p->lp->curcols, p->lp->basecols) << c.what;
    }
  }
}

// After a first shortage the compressed attempt runs on the lists as the first attempt left them:
// the candidates are not prepared again. The preparation's work (a trimming crash over a long
// list) shows in the deterministic ticks: the call with the shortage costs the call without it
// plus the failed attempt only.
TEST_F(LuSelect, CompressedAttemptSkipsThePreparation) {
  const testmat t = lu_random_basis(200, 3, 31);
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int32_t j = 0; j < t.n; ++j) {
    std::vector<std::pair<int, double>> col;
    for (auto [r, v] : t.column(j)) col.emplace_back(r, v);
    cols.push_back(col);
  }
  for (int32_t j = 0; j < t.n; ++j) {
    // A second, longer copy of every column: the list is 2m long and the preparation trims it.
    std::vector<std::pair<int, double>> col = cols[static_cast<size_t>(j)];
    col.emplace_back((j + 7) % t.m, 0.5);
    std::sort(col.begin(), col.end());
    col.erase(std::unique(col.begin(), col.end(), [](auto &x, auto &y) { return x.first == y.first; }), col.end());
    cols.push_back(col);
  }
  const int32_t m = t.m, n = static_cast<int32_t>(cols.size());
  auto call = [&](double mult, unsigned long long cap, uint64_t *ticks, std::string *warning) {
    lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'E'));
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(prob_solution_init(env, p, 2), 0);
    EXPECT_EQ(factor_create(env, p), 0);
    p->lp->rfilemul = mult;
    p->lp->cfilemul = mult;
    chancapture warn(env, CHAN_WARNING);
    std::vector<int32_t> active(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) active[static_cast<size_t>(j)] = j;
    std::vector<double> rw(m, 0.0), vw(p->lp->curcols);
    for (int32_t j = 0; j < p->lp->curcols; ++j) vw[j] = 1.0 / std::max<size_t>(1, column_of(p, j).size());
    int32_t count = n, late = 0, nres = 0;
    double u = 0.01;
    const uint64_t t0 = tick_count(tick_env_counter(env));
    if (cap != 0) failalloc_cap(cap);
    const int st = lu_select_basis_dispatch(env, p, &count, active.data(), &late, nullptr, 1.5, 1e-4, 0, &nres,
                                            nullptr, nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0);
    failalloc_disarm();
    *ticks = tick_count(tick_env_counter(env)) - t0;
    *warning = warn.text();
    EXPECT_EQ(st, 0);
    active.resize(static_cast<size_t>(count));
    return active;
  };
  uint64_t t_short = 0, t_plain = 0;
  std::string w_short, w_plain;
  // A row file of multiplier 1e5 fits 32-bit positions but not the memory; after the compression
  // the multipliers are 1.1.
  const std::vector<int32_t> b_short = call(1e5, 1ull << 26, &t_short, &w_short);
  const std::vector<int32_t> b_plain = call(1.1, 0, &t_plain, &w_plain);
  EXPECT_EQ(w_short, "Compressing row and column files.\n");
  EXPECT_EQ(w_plain, "");
  EXPECT_EQ(b_short, b_plain);
  // The preparation alone, on the same list.
  lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'E'));
  ASSERT_NE(p, nullptr);
  std::vector<int32_t> act(static_cast<size_t>(n)), res(static_cast<size_t>(n) + 1);
  for (int32_t j = 0; j < n; ++j) act[static_cast<size_t>(j)] = j;
  std::vector<double> rw(m, 0.0), vw(p->lp->curcols);
  for (int32_t j = 0; j < p->lp->curcols; ++j) vw[j] = 1.0 / std::max<size_t>(1, column_of(p, j).size());
  int32_t na = n, nr = 0;
  const uint64_t t0 = tick_count(tick_env_counter(env));
  ASSERT_EQ(lu_repair_candidates(env, p, &na, act.data(), &nr, res.data(), 0, 1e-4, rw.data(), vw.data(), nullptr, 0), 0);
  const uint64_t t_prepare = tick_count(tick_env_counter(env)) - t0;
  ASSERT_LT(na, n);  // the preparation did trim the list
  ASSERT_GT(t_short, t_plain);
  EXPECT_LT(t_short - t_plain, t_prepare) << "the compressed attempt prepared the lists again";
}

// Columns drawn from the reserve join the running files: through every elimination step and every
// insertion the files keep their shape (the largest entry first in each unpivoted row, free slots
// -1, no segment reaching into L, L columns unchanged), also while small multipliers make them
// grow, and the factor laid out from them solves with the chosen columns. A short list draws
// early unless large draws are asked for.
TEST_F(LuSelect, DrawnColumnsJoinTheRunningFiles) {
  const testmat t = lu_random_basis(300, 4, 23);
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int32_t j = 0; j < t.n; ++j) {
    std::vector<std::pair<int, double>> col;
    for (auto [r, v] : t.column(j)) col.emplace_back(r, v);
    cols.push_back(col);
  }
  for (int32_t j = 0; j + 1 < 100; j += 2) {
    // In the span of two active columns: judged and dropped.
    std::map<int, double> sum;
    for (auto [r, v] : t.column(j)) sum[r] += v;
    for (auto [r, v] : t.column(j + 1)) sum[r] -= 3 * v;
    cols.emplace_back(sum.begin(), sum.end());
  }
  const int32_t m = t.m, n = static_cast<int32_t>(cols.size());
  std::vector<int32_t> first;
  for (const double mult : {3.0, 1.1}) {
    for (int large_draw = 0; large_draw <= 1; ++large_draw) {
      const std::string what = "multipliers " + std::to_string(mult) + ", large draws " + std::to_string(large_draw);
      lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'E'));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(prob_solution_init(env, p, 2), 0);
      ASSERT_EQ(factor_create_v2(env, p), 0);
      p->lp->rfilemul = mult;
      p->lp->cfilemul = mult;
      std::vector<int32_t> active(static_cast<size_t>(n) + m), reserve;
      for (int32_t j = 0; j < 100; ++j) active[static_cast<size_t>(j)] = j;
      for (int32_t j = n - 1; j >= 100; --j) reserve.push_back(j);
      std::vector<double> rw(m, 0.0), vw(p->lp->curcols + m, 1.0);
      int32_t count = 100, nres = static_cast<int32_t>(reserve.size());
      // The files through every step, and the pivot count at the first insertion.
      struct watcher {
        filewatch files;
        int32_t count0 = -1;
        int32_t first_draw = -1;
        static void check(void *ctx, const void *work, int32_t steps) {
          watcher *x = static_cast<watcher *>(ctx);
          filewatch::check(&x->files, work, steps);
          const int32_t count = static_cast<const luwork<double, int32_t> *>(work)->count;
          if (x->count0 < 0) {
            x->count0 = count;
          } else if (x->first_draw < 0 && count > x->count0) {
            x->first_draw = steps;
          }
        }
      } watch;
      luselectargs a = lu_select_call(p, &count, active, &nres, reserve, rw, vw);
      a.large_draw = large_draw;
      a.observe = watcher::check;
      a.observe_ctx = &watch;
      ASSERT_EQ(lu_factor_select(env, p, &a), 0) << what;
      EXPECT_EQ(watch.files.faults, 0) << watch.files.first << " (" << what << ")";
      // Without large draws the short list (100 of a capacity of 450) draws early, once more
      // than 80 of its columns have pivots; with them, once the search runs dry.
      EXPECT_EQ(watch.first_draw, large_draw ? 100 : 81) << what;
      active.resize(static_cast<size_t>(count));
      int32_t drawn = 0, dependent = 0;
      for (int32_t j : active) {
        drawn += j >= 100 && j < t.n ? 1 : 0;
        dependent += j >= t.n && j < n ? 1 : 0;
      }
      EXPECT_GT(drawn, 150) << what;
      if (large_draw) {
        // Drawn only once the active list gave all it could: the combinations of its pivoted
        // columns lie in their span. (An early draw comes while active columns are still open,
        // so a combination may enter before its parts.)
        EXPECT_EQ(dependent, 0) << what;
      }
      // The drawn columns met L columns whose pivots were chosen without them (the judge lets
      // their transformed entries grow up to 1e12): a wrong insertion shows as an error of order
      // one, growth as a few orders above round-off.
      expect_valid_basis(p, active, what, 1e-10);
      // The laid-out L and U rebuild the chosen columns to round-off of |L| |DU|: the insertion
      // itself is exact.
      testmat chosen;
      chosen.start(m);
      for (int32_t j : active) {
        std::vector<std::pair<int32_t, double>> col;
        for (auto [r, v] : column_of(p, j)) col.emplace_back(r, v);
        chosen.add(col);
      }
      lu_check_factors(factor_rec<double, int32_t>(p->factor), chosen, lu_first_positions(m), 1e-14, what);
      if (mult < 2) {
        EXPECT_GT(watch.files.grows, 0) << what;
      }
      if (large_draw == 0) {
        // Growing files change nothing.
        if (first.empty()) {
          first = active;
        } else {
          EXPECT_EQ(active, first) << what;
        }
      }
    }
  }
}

// A count beyond 32-bit positions makes the dispatcher move the factor to 64-bit positions.
TEST_F(LuSelect, PositionOverflowMovesToWidePositions) {
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int i = 0; i < 10; ++i) cols.push_back({{i, 1.0}});
  lpproblem *p = model(cols, "LLLLLLLLLL");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  ASSERT_EQ(factor_create_v2(env, p), 0);
  p->lp->rfilemul = 2.2e8;  // 10 entries: beyond 2^31 - 1 slots
  std::vector<int32_t> active(10);
  for (int32_t j = 0; j < 10; ++j) active[j] = j;
  std::vector<double> rw(10, 0.0), vw(p->lp->curcols, 1.0);
  int32_t count = 10, late = 0, nres = 0;
  double u = 0.01;
  int st;
  {
    failalloc_cap(1ull << 30);
    st = lu_select_basis_dispatch(env, p, &count, active.data(), &late, nullptr, 1.5, 1e-6, 0, &nres, nullptr, nullptr,
                                  nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0);
    failalloc_disarm();
  }
  EXPECT_EQ(st, 0);
  EXPECT_EQ(factor_variant(p->factor), 1);
  EXPECT_EQ(p->lp->rfilemul, 1.1);  // the wide attempt ran short once and compressed
  EXPECT_EQ(p->factor->valid, 1);
}

// Other failures: with a QP simplex state at once 9002; otherwise the prepared lists again, at most
// ten attempts without the repair counter, and with it until the counter's limit.
TEST_F(LuSelect, OtherFailuresAreBounded) {
  struct caseinfo {
    const char *what;
    bool qp;
    int allow;
    int expect;
    int32_t singcount;
  } cases[] = {
      {"QP state", true, 0, ZRVERR_INTERNAL_FACTOR_REPAIRED, 1},
      {"no repair", false, 0, ZRVERR_INDEX_RANGE, 0},
      {"repair to the limit", false, 1, ZRVERR_INDEX_RANGE, 4},
  };
  for (const caseinfo &c : cases) {
    lpproblem *p = model({{{0, 1}}, {{1, 1}}}, "EE");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 3;
    p->splx->singcount = 0;
    int dummy = 0;
    if (c.qp) p->qpwork = reinterpret_cast<qpworkstate *>(&dummy);
    std::vector<int32_t> active = {0, 1};
    std::vector<int32_t> late = {99};  // not a variable: every attempt fails
    std::vector<double> rw(2, 0.0), vw(p->lp->curcols, 1.0);
    int32_t count = 2, nlate = 1, nres = 0;
    double u = 0.01;
    const int st = lu_select_basis_dispatch(env, p, &count, active.data(), &nlate, late.data(), 1.5, 1e-6, 0, &nres,
                                            nullptr, nullptr, nullptr, rw.data(), vw.data(), &u, c.allow, nullptr, 0);
    p->qpwork = nullptr;
    EXPECT_EQ(st, c.expect) << c.what;
    EXPECT_EQ(p->splx->singcount, c.singcount) << c.what;
  }
}

// Bad lists get a status, never an access out of bounds.
TEST_F(LuSelect, BadListsAreRefused) {
  lpproblem *p = model({{{0, 1}}, {{1, 1}}}, "EE");
  ASSERT_NE(p, nullptr);
  std::vector<double> rw(2, 0.0), vw(p->lp->curcols, 1.0);
  struct caseinfo {
    const char *what;
    std::vector<int32_t> active;
    int32_t count;
    bool null_active;
    int expect;
  } cases[] = {
      {"no active array", {}, 0, true, ZRVERR_NULL_POINTER},
      {"negative count", {0, 1}, -1, false, ZRVERR_BAD_ARGUMENT},
      {"variable out of range", {0, 7}, 2, false, ZRVERR_INDEX_RANGE},
  };
  for (const caseinfo &c : cases) {
    std::vector<int32_t> active = c.active;
    int32_t count = c.count, late = 0, nres = 0;
    double u = 0.01;
    EXPECT_EQ(lu_select_basis_dispatch(env, p, &count, c.null_active ? nullptr : active.data(), &late, nullptr, 1.5,
                                       1e-6, 0, &nres, nullptr, nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr,
                                       0),
              c.expect)
        << c.what;
    EXPECT_EQ(p->lp->curcols, p->lp->basecols) << c.what;
  }
}

// ---- the weighted trial driver and dependent rows -----------------------------------------------

TEST_F(LuSelect, TrialDriverReportsMarks) {
  // Rows 0..2; x0 = (1, 1, 0), x1 = (2, 2, 0): dependent; row 2 has no candidate.
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}, "EEE");
  ASSERT_NE(p, nullptr);
  std::vector<int32_t> cols = {0, 1}, marks(3, -1);
  std::vector<double> rw(3, 0.0), vw(p->lp->curcols + 3, 1.0);
  std::vector<int32_t> mask = {1, 1, 1};
  EXPECT_EQ(lu_select_driver(env, p, 2, cols.data(), rw.data(), vw.data(), 0.01, 1e-9, marks.data(), mask.data()), 0);
  EXPECT_EQ(marks[0] + marks[1], 1);
  EXPECT_EQ(marks[2], 0);
  std::fill(marks.begin(), marks.end(), -1);
  EXPECT_EQ(lu_select_driver(env, p, 2, cols.data(), rw.data(), vw.data(), 0.01, 1e-9, marks.data(), nullptr),
            ZRVERR_INTERNAL_FACTOR_REPAIRED);
  EXPECT_EQ(marks[0] + marks[1], 1);  // the attempt's own marks, never left unset
  EXPECT_EQ(marks[2], 0);
}

// Both dependent-row analyses agree on the count on every Netlib model; a model without equality
// rows has none.
TEST_F(LuSelect, DependentRowsAgreeWithTheOrdinaryTrial) {
  lpproblem *q = model({{{0, 1}, {1, 1}}}, "LG");
  ASSERT_NE(q, nullptr);
  std::vector<int32_t> flags(2, -1);
  std::vector<double> res(2, 0.0);
  int32_t nd = -1;
  EXPECT_EQ(lu_dependent_rows_select(env, q, &nd, flags.data(), res.data(), 1e-9), 0);
  EXPECT_EQ(nd, 0);
  int models = 0;
  for (const std::string &name : netlib_models()) {
    lpproblem *p = netlib(name);
    if (p == nullptr) continue;
    ++models;
    const int32_t m = p->lp->rows;
    std::vector<int32_t> f1(m), f2(m);
    std::vector<double> r1(m), r2(m);
    int32_t n1 = -1, n2 = -1;
    ASSERT_EQ(lu_dependent_rows(env, p, &n1, f1.data(), r1.data(), 1e-9), 0) << name;
    ASSERT_EQ(lu_dependent_rows_select(env, p, &n2, f2.data(), r2.data(), 1e-9), 0) << name;
    EXPECT_EQ(n1, n2) << name;
  }
  EXPECT_GT(models, 0);
}

// ---- allocation failure and determinism ---------------------------------------------------------

TEST_F(LuSelect, EveryAllocationFailureLeavesTheCallerWhole) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  ASSERT_EQ(factor_create(env, p), 0);
  const int32_t m = p->lp->rows;
  std::vector<int32_t> given;
  for (int32_t j = 0; j < p->lp->basecols; ++j) given.push_back(j);
  std::vector<double> rw(m, 0.0), vw(p->lp->basecols, 0.5);
  const int32_t cols0 = p->lp->curcols;
  auto call = [&]() {
    std::vector<int32_t> active = given;
    int32_t count = static_cast<int32_t>(given.size()), late = 0, nres = 0;
    double u = 0.01;
    p->lp->rfilemul = 3.0;
    p->lp->cfilemul = 3.0;
    const int st = lu_select_basis_dispatch(env, p, &count, active.data(), &late, nullptr, 1.5, 1e-4, 0, &nres,
                                            nullptr, nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0);
    if (st != 0) {
      EXPECT_EQ(active, given);
      EXPECT_EQ(count, static_cast<int32_t>(given.size()));
      EXPECT_EQ(p->lp->curcols, cols0);
    }
    return st;
  };
  // A first run leaves the factor object holding its arrays; every later run reuses them.
  ASSERT_EQ(call(), 0);
  allocbalance bal(mem_env_allocator(env));
  const long runs = failalloc_walk_balanced(bal, call);
  EXPECT_GT(runs, 10);
}

// The same for a call whose draws insert columns into the running files (early draws, covers of
// the rows left over): every shortage on the way is a clean 1001 or is got over.
TEST_F(LuSelect, EveryAllocationFailureWhileColumnsAreInserted) {
  const testmat t = lu_random_basis(40, 3, 41);
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int32_t j = 0; j < t.n - 4; ++j) {  // four rows are left to logicals
    std::vector<std::pair<int, double>> col;
    for (auto [r, v] : t.column(j)) col.emplace_back(r, v);
    cols.push_back(col);
  }
  lpproblem *p = model(cols, std::string(static_cast<size_t>(t.m), 'E'));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  ASSERT_EQ(factor_create(env, p), 0);
  const int32_t m = t.m, n = static_cast<int32_t>(cols.size());
  const std::vector<int32_t> given_active = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int32_t> given_reserve;
  for (int32_t j = n - 1; j >= 10; --j) given_reserve.push_back(j);
  std::vector<double> rw(m, 0.0), vw(p->lp->curcols + m, 1.0);
  int64_t inserted = 0;
  auto call = [&]() {
    const int32_t cols0 = p->lp->curcols;  // appended logicals of an earlier success stay
    std::vector<int32_t> active = given_active, reserve = given_reserve;
    active.resize(static_cast<size_t>(m) + n);
    reserve.resize(static_cast<size_t>(n) + 1);
    int32_t count = static_cast<int32_t>(given_active.size()), nres = static_cast<int32_t>(given_reserve.size());
    int32_t late = 0;
    luselectargs a = lu_select_call(p, &count, active, &nres, reserve, rw, vw);
    a.late_count = &late;
    double u = 0.01;
    p->lp->rfilemul = 3.0;
    p->lp->cfilemul = 3.0;
    const int st = lu_factor_select_repair(env, p, &a, 0, &u, 0);
    if (st != 0) {
      EXPECT_EQ(count, static_cast<int32_t>(given_active.size()));
      EXPECT_TRUE(std::equal(given_active.begin(), given_active.end(), active.begin()));
      EXPECT_EQ(nres, static_cast<int32_t>(given_reserve.size()));
      EXPECT_TRUE(std::equal(given_reserve.begin(), given_reserve.end(), reserve.begin()));
      EXPECT_EQ(p->lp->curcols, cols0);
    } else {
      inserted = 0;
      for (int32_t k = 0; k < m; ++k) inserted += active[k] >= 10 && active[k] < n ? 1 : 0;
    }
    return st;
  };
  ASSERT_EQ(call(), 0);
  EXPECT_GT(inserted, 20);  // drawn columns are in the basis
  // A shortage got over by the compressed attempt runs on the lists the first attempt left
  // (drawn columns already in): its factor may keep other arrays (the row-wise L copy). One more
  // plain call brings the factor object back to the state the walk compares with.
  auto call_and_settle = [&]() {
    const int st = call();
    if (st == 0 && failalloc_fired()) EXPECT_EQ(call(), 0);
    return st;
  };
  allocbalance bal(mem_env_allocator(env));
  const long runs = failalloc_walk_balanced(bal, call_and_settle);
  EXPECT_GT(runs, 20);
}

// The same call gives the same basis, factor and ticks; variants 1 and 2 agree bitwise.
TEST_F(LuSelect, DeterministicAcrossRunsAndVariants) {
  struct result {
    std::vector<int32_t> basis, piv_row, piv_col;
    std::vector<double> rpivot, lval, uval;
    uint64_t ticks = 0;
  };
  auto run = [&](int variant) {
    result r;
    lpproblem *p = netlib("scagr7");
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return r;
    EXPECT_EQ(prob_solution_init(env, p, 2), 0);
    const int32_t m = p->lp->rows;
    std::vector<int32_t> active;
    for (int32_t j = 0; j < p->lp->basecols; ++j) active.push_back(j);
    active.resize(std::max<size_t>(active.size(), static_cast<size_t>(m)));
    std::vector<double> rw(m), vw(p->lp->basecols);
    for (int32_t i = 0; i < m; ++i) rw[i] = (i % 3) * 0.1;
    for (int32_t j = 0; j < p->lp->basecols; ++j) vw[j] = 1.0 / std::max<size_t>(1, column_of(p, j).size());
    int32_t count = p->lp->basecols, late = 0, nres = 0;
    double u = 0.01;
    const uint64_t t0 = tick_count(tick_env_counter(env));
    const int st = (variant == 1 ? lu_factor_select_basis_v1 : lu_factor_select_basis_v2)(
        env, p, &count, active.data(), &late, nullptr, 1.5, 1e-4, 0, &nres, nullptr, nullptr, nullptr, rw.data(),
        vw.data(), &u, 0, nullptr, 0);
    r.ticks = tick_count(tick_env_counter(env)) - t0;
    EXPECT_EQ(st, 0);
    r.basis.assign(active.begin(), active.begin() + m);
    factor_visit(p->factor, [&](auto *f) {
      for (int32_t k = 0; k < m; ++k) {
        r.piv_row.push_back(f->piv_row[k]);
        r.piv_col.push_back(f->piv_col[k]);
        r.rpivot.push_back(static_cast<double>(f->rpivot[k]));
        for (auto s = f->l_start[k]; s < f->l_end[k]; ++s) r.lval.push_back(static_cast<double>(f->l_val[s]));
        for (auto s = f->row_start[k]; s < f->row_end[k]; ++s) r.uval.push_back(static_cast<double>(f->row_val[s]));
      }
    });
    return r;
  };
  const result a = run(2), b = run(2), c = run(1);
  for (const result *x : {&b, &c}) {
    EXPECT_EQ(x->basis, a.basis);
    EXPECT_EQ(x->piv_row, a.piv_row);
    EXPECT_EQ(x->piv_col, a.piv_col);
    EXPECT_EQ(x->rpivot, a.rpivot);
    EXPECT_EQ(x->lval, a.lval);
    EXPECT_EQ(x->uval, a.uval);
    EXPECT_EQ(x->ticks, a.ticks);
  }
}

// Random candidate sets with planted dependent columns, lists of 0.5m, m and 1.5m columns.
TEST_F(LuSelect, RandomCandidateSets) {
  for (const int32_t m : {50, 200, 1000, 2000}) {
    const testmat t = lu_random_basis(m, 3, static_cast<uint32_t>(m));
    std::mt19937 rng(static_cast<uint32_t>(m) + 1);
    for (const double share : {0.5, 1.0, 1.5}) {
      const int32_t n = static_cast<int32_t>(share * m);
      // Basis columns in random order, every fifth list entry a copy of an earlier one plus a
      // multiple of another (dependent on the list).
      std::vector<int32_t> order(m);
      for (int32_t j = 0; j < m; ++j) order[j] = j;
      std::shuffle(order.begin(), order.end(), rng);
      std::vector<std::vector<std::pair<int, double>>> cols;
      for (int32_t q = 0; q < n; ++q) {
        if (q % 5 == 4) {
          std::map<int, double> sum;
          for (auto [r, v] : t.column(order[(q - 1) % m])) sum[r] += v;
          for (auto [r, v] : t.column(order[(q - 2) % m])) sum[r] += 2 * v;
          std::vector<std::pair<int, double>> col(sum.begin(), sum.end());
          cols.push_back(col);
        } else {
          std::vector<std::pair<int, double>> col;
          for (auto [r, v] : t.column(order[q % m])) col.emplace_back(r, v);
          cols.push_back(col);
        }
      }
      lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'E'));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(prob_solution_init(env, p, 2), 0);
      std::vector<int32_t> active(n);
      for (int32_t q = 0; q < n; ++q) active[q] = q;
      const std::string what = "m=" + std::to_string(m) + " n=" + std::to_string(n);
      const int st = start_basis(p, &active);
      ASSERT_TRUE(st == 0 || st == ZRVERR_SINGULAR_BASIS) << what;
      expect_valid_basis(p, active, what, 1e-12);
      double u = 0.01;
      EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0) << what;
      int32_t whole = 0;  // structural columns chosen with the whole list active
      for (int32_t j : active) whole += j < p->lp->cols ? 1 : 0;
      // The repair's form: a third of the list active, the rest in reserve, large draws (row
      // search, relaxed judging).
      {
        const int32_t na = n / 3;
        std::vector<int32_t> act(static_cast<size_t>(std::max(n, m)));
        std::vector<int32_t> res(static_cast<size_t>(n + 1));
        for (int32_t q = 0; q < na; ++q) act[q] = q;
        for (int32_t q = na; q < n; ++q) res[q - na] = q;
        std::vector<double> rw(m, 0.0), vw(p->lp->curcols, 1.0);
        int32_t count = na, nres = n - na, late = 0;
        luselectargs a;
        a.active_count = &count;
        a.active = act.data();
        a.reserve_count = &nres;
        a.reserve = res.data();
        a.late_count = &late;
        a.pivot_tol = 1e-6;
        a.row_weights = rw.data();
        a.var_weights = vw.data();
        a.large_draw = 1;
        double ur = 0.01;
        ASSERT_EQ(lu_factor_select_repair(env, p, &a, 0, &ur, 0), 0) << what;
        act.resize(static_cast<size_t>(count));
        expect_valid_basis(p, act, what + " large draws", 1e-12);
        int32_t structural = 0;
        for (int32_t j : act) structural += j < p->lp->cols ? 1 : 0;
        // The draws from the reserve come close to what the whole list gives at once.
        EXPECT_GE(structural, whole - whole / 20) << what;
      }
    }
  }
}

}  // namespace
