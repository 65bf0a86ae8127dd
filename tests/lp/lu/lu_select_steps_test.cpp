// The pieces of the selecting factorization: the weighted pivot choices and the growth record of
// the core's selecting mode, the triangular crash, the draws from reserve lists and the shaping of
// the repair's candidate lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "core/env/status.h"
#include "lp/factor/factor.h"
#include "lp/factor/factorrec.h"
#include "lp/lpfixture.h"
#include "lp/lu/lu_fixture.h"
#include "lp/lu/luselect.h"
#include "lp/splx/splx.h"

namespace {

// One weighted trial of the core over all columns of t (positions = variables), scores per
// variable. Returns the status; the factor object of host keeps the steps.
struct weighted {
  std::vector<double> rw, vw, scores;
  double threshold = 0.01;
  double pivot_tol = 1e-11;
  double growth_limit = 1e60;
  double row_mult = 3.0, col_mult = 3.0;
  int32_t *block = nullptr, *rmarks = nullptr, *pmarks = nullptr;
  void (*observe)(void *, const void *, int32_t) = nullptr;
  void *observe_ctx = nullptr;
};

int weighted_trial(localenv *env, lpproblem *host, const testmat &t, weighted *w) {
  lumatrix a = t.view();
  std::vector<int32_t> pos = lu_first_positions(t.n);
  if (w->rw.empty()) w->rw.assign(t.m, 0.0);
  if (w->vw.empty()) w->vw.assign(t.n + t.m, 1.0);
  w->scores.assign(t.n + t.m, -1.0);
  double cond = 0;
  luargs args{&w->block, &w->rmarks, &w->pmarks, w->threshold, w->pivot_tol, w->growth_limit, 1, nullptr, &cond,
              &w->col_mult, &w->row_mult, &host->lp->eta_entries_hint, &host->lp->u_room_hint, w->rw.data(),
              w->vw.data(), w->scores.data()};
  args.observe = w->observe;
  args.observe_ctx = w->observe_ctx;
  const int st = lusteps<double, int32_t>::factor_core(env, factor_rec<double, int32_t>(host->factor), &a, pos.data(),
                                                       t.n, &args);
  mem_env_free(env, &w->block);
  return st;
}

struct LuSelectSteps : lpfix {
  lpproblem *host(int32_t m) {
    lpproblem *p = lu_host_problem(env, m);
    if (p != nullptr) {
      probs.push_back(p);
      EXPECT_EQ(factor_create_v2(env, p), 0);
    }
    return p;
  }
  // A weighted trial of the columns `cols` over m rows in a fresh host; its status.
  int trial_of(int32_t m, const std::vector<std::vector<std::pair<int32_t, double>>> &cols, weighted *w,
               lpproblem **out) {
    *out = host(m);
    if (*out == nullptr) return -1;
    testmat t;
    t.start(m);
    for (const auto &col : cols) t.add(col);
    return weighted_trial(env, *out, t, w);
  }
  // The pivot step that took row r.
  static int32_t step_of_row(lpproblem *p, int32_t r) {
    auto *f = factor_rec<double, int32_t>(p->factor);
    for (int32_t k = 0; k < p->lp->rows; ++k)
      if (f->piv_row[k] == r) return k;
    return -1;
  }
};

// Preferences decide between acceptable pivots: singleton columns of one row go to the largest
// variable weight, singleton rows of one column to the smallest row weight, equal Markowitz costs
// to the larger variable weight minus row weight, the first found on equal scores.
TEST_F(LuSelectSteps, WeightsDecideBetweenAcceptablePivots) {
  struct caseinfo {
    const char *what;
    int32_t m;
    std::vector<std::vector<std::pair<int32_t, double>>> cols;
    std::vector<double> rw, vw;
    int32_t row, col;  // the pivot expected in that row
  } cases[] = {
      {"column singletons share row 0", 2, {{{0, 1}}, {{0, 1}}, {{0, 1}}, {{1, 1}}}, {0, 0}, {1, 3, 2, 1, 1, 1}, 0, 1},
      {"row singletons share column 0", 3, {{{0, 1}, {1, 1}, {2, 1}}}, {3, 1, 2}, {1, 1, 1, 1}, 1, 0},
      {"equal cost, larger score", 2, {{{0, 1}, {1, 1}}, {{0, 1}, {1, -1}}}, {0.5, 0}, {1, 2, 1, 1}, 1, 1},
      {"equal cost and score, first found", 2, {{{0, 1}, {1, 1}}, {{0, 1}, {1, -1}}}, {0, 0}, {1, 1, 1, 1}, 0, 1},
  };
  for (const caseinfo &c : cases) {
    weighted w;
    w.rw = c.rw;
    w.vw = c.vw;
    lpproblem *p = nullptr;
    const int st = trial_of(c.m, c.cols, &w, &p);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(st == 0 || st == ZRVERR_SINGULAR_BASIS) << c.what;
    const int32_t k = step_of_row(p, c.row);
    ASSERT_GE(k, 0) << c.what;
    if (c.m == 2 && c.cols.size() == 2) {
      EXPECT_EQ(k, 0) << c.what;  // the first step of the search
    }
    EXPECT_EQ((factor_rec<double, int32_t>(p->factor)->piv_col[k]), c.col) << c.what;
  }
}

// The growth factor each step records for its pivot column's variable, and the growth limit.
TEST_F(LuSelectSteps, GrowthRecordAndLimit) {
  struct caseinfo {
    const char *what;
    int32_t m;
    std::vector<std::vector<std::pair<int32_t, double>>> cols;
    std::vector<double> rw;
    double growth_limit;
    int expect;
    int32_t var;     // the variable of the first pivot
    double growth;   // its recorded growth (-1: none, the step ended)
  } cases[] = {
      // Pivot (0, x1); row 1's entry of x0 goes from 2 to -6.
      {"2 to -6", 2, {{{0, 8}, {1, 2}}, {{0, 1}, {1, 1}}}, {0, 1}, 1e60, 0, 1, 3.0},
      // Pivot (0, x2); row 1 gains a fill-in of -0.25 under x0.
      {"fill-in 0.25", 3, {{{0, 1}, {2, 1}}, {{1, 1}, {2, 1}}, {{0, 1}, {1, 0.25}}}, {0, 1, 1}, 1e60, -1, 2, 4.0},
      // An entry of 1e-20 (below the small bound) changing to -8 counts nothing.
      {"from 1e-20", 2, {{{0, 8}, {1, 1e-20}}, {{0, 1}, {1, 1}}}, {0, 1}, 1e60, 0, 1, 1.0},
      // A row whose head (1e61) exceeds the growth limit when it is updated.
      {"limit 1e60", 2, {{{0, 1e61}, {1, 1}}, {{0, 1}, {1, 1}}}, {0, 1}, 1e60, ZRVERR_INTERNAL_ILL_CONDITIONED, -1, 0},
      {"limit 0", 2, {{{0, 1e61}, {1, 1}}, {{0, 1}, {1, 1}}}, {0, 1}, 0, 0, -1, 0},
      // Pivot (0, x3), multiplier -5 on row 1 = (10, 5, 10 | 5): x0 falls to 5, x1 cancels (a
      // dropped entry), then x2 rises to 15, past a limit of 12 but not of 16.
      {"limit after a drop", 2, {{{0, 1}, {1, 10}}, {{0, 1}, {1, 5}}, {{0, -1}, {1, 10}}, {{0, 1}, {1, 5}}}, {0, 1}, 12,
       ZRVERR_INTERNAL_ILL_CONDITIONED, 3, -1.0},
      {"below the limit after a drop", 2, {{{0, 1}, {1, 10}}, {{0, 1}, {1, 5}}, {{0, -1}, {1, 10}}, {{0, 1}, {1, 5}}},
       {0, 1}, 16, -1, 3, 2.0},
  };
  for (const caseinfo &c : cases) {
    weighted w;
    w.rw = c.rw;
    w.growth_limit = c.growth_limit;
    lpproblem *p = nullptr;
    const int st = trial_of(c.m, c.cols, &w, &p);
    ASSERT_NE(p, nullptr);
    if (c.expect >= 0) {
      EXPECT_EQ(st, c.expect) << c.what;
    } else {
      EXPECT_TRUE(st == 0 || st == ZRVERR_SINGULAR_BASIS) << c.what;
    }
    if (c.var >= 0) {
      EXPECT_EQ((factor_rec<double, int32_t>(p->factor)->piv_col[0]), c.var) << c.what;
      EXPECT_DOUBLE_EQ(w.scores[c.var], c.growth) << c.what;
    }
  }
}

// After a weighted trial that leaves rows open, the files keep their shape: the largest entry
// first in each unpivoted row, no row segment reaching into the L part; and a row-file multiplier
// that forces the files to grow changes no pivot, multiplier or L entry.
TEST_F(LuSelectSteps, FilesKeepTheirShapeAndGrowthChangesNothing) {
  const testmat full = lu_random_basis(300, 10, 11);
  testmat t;  // the first 240 columns: 60 rows stay open
  t.start(full.m);
  for (int32_t j = 0; j < 240; ++j) t.add(full.column(j));
  struct run {
    std::vector<int32_t> piv_row, piv_col;
    std::vector<double> rpivot;
    std::vector<std::vector<std::pair<int32_t, double>>> lcols;
  } runs[2];
  const double mults[2] = {3.0, 1.1};
  for (int r = 0; r < 2; ++r) {
    lpproblem *p = host(t.m);
    ASSERT_NE(p, nullptr);
    weighted w;
    w.row_mult = mults[r];
    w.col_mult = mults[r];
    filewatch watch;
    w.observe = filewatch::check;
    w.observe_ctx = &watch;
    std::vector<double> vw(t.n + t.m);
    for (int32_t j = 0; j < t.n + t.m; ++j) vw[j] = 1.0 / (1 + j % 7);
    w.vw = vw;
    ASSERT_EQ(weighted_trial(env, p, t, &w), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(watch.faults, 0) << watch.first << " (row-file multiplier " << mults[r] << ")";
    EXPECT_GT(watch.steps_seen, 100);
    if (mults[r] < 2) {
      EXPECT_GT(watch.grows, 0);  // the small multiplier made the file grow
    }
    auto *f = factor_rec<double, int32_t>(p->factor);
    int32_t npiv = 0;
    std::vector<int32_t> rowpiv(t.m, 0);
    for (int32_t l = 0; l < t.n; ++l) npiv += w.pmarks[l] != 0 ? 1 : 0;
    ASSERT_EQ(npiv, 240);
    int32_t lowest_l = f->row_cap;
    for (int32_t k = 0; k < npiv; ++k) {
      rowpiv[f->piv_row[k]] = 1;
      runs[r].piv_row.push_back(f->piv_row[k]);
      runs[r].piv_col.push_back(f->piv_col[k]);
      runs[r].rpivot.push_back(f->rpivot[k]);
      std::vector<std::pair<int32_t, double>> l;
      for (int32_t s = f->l_start[k]; s < f->l_start[k] + f->l_end[k]; ++s) l.emplace_back(f->row_idx[s], f->row_val[s]);
      runs[r].lcols.push_back(l);
      if (f->l_end[k] > 0) lowest_l = std::min(lowest_l, f->l_start[k]);
    }
    // Up to the end of the last segment every slot is a header or an entry of some row's segment,
    // or free (-1).
    std::vector<char> used(static_cast<size_t>(lowest_l), 0);
    int32_t last_end = 0;
    for (int32_t i = 0; i < t.m; ++i) {
      if (f->row_count[i] == 0) continue;
      const int32_t s0 = f->row_start[i];
      ASSERT_LE(s0 + f->row_count[i], lowest_l);
      last_end = std::max(last_end, s0 + f->row_count[i]);
      for (int32_t q = s0 - 1; q < s0 + f->row_count[i]; ++q) used[static_cast<size_t>(q)] = 1;
    }
    int32_t bad = 0;
    for (int32_t q = 0; q < last_end; ++q) bad += !used[static_cast<size_t>(q)] && f->row_idx[q] != -1 ? 1 : 0;
    EXPECT_EQ(bad, 0) << "slots neither used nor free, row-file multiplier " << mults[r];
    for (int32_t i = 0; i < t.m; ++i) {
      if (rowpiv[i] || f->row_count[i] == 0) continue;
      const int32_t s0 = f->row_start[i];
      EXPECT_EQ(f->row_idx[s0 - 1], i) << "header of row " << i;
      EXPECT_LE(s0 + f->row_count[i], lowest_l) << "row " << i;
      for (int32_t s = s0; s < s0 + f->row_count[i]; ++s) {
        EXPECT_GE(std::fabs(f->row_val[s0]), std::fabs(f->row_val[s]) - 1e-10) << "head of row " << i;
        EXPECT_GE(f->row_idx[s], 0);
      }
    }
  }
  EXPECT_EQ(runs[0].piv_row, runs[1].piv_row);
  EXPECT_EQ(runs[0].piv_col, runs[1].piv_col);
  EXPECT_EQ(runs[0].rpivot, runs[1].rpivot);
  EXPECT_EQ(runs[0].lcols, runs[1].lcols);
}

// ---- the triangular crash ---------------------------------------------------------------------

struct crashrun {
  std::vector<int32_t> taken, cand, prows;
  int32_t ntaken = 0, nprows = 0;
  int st = 0;
};

crashrun crash(localenv *env, lpproblem *p, std::vector<int32_t> cand, const std::vector<double> &rw,
               const std::vector<double> &vw, double tol, int64_t budget, int row_phase, int forcing = 0) {
  crashrun r;
  r.cand = cand;
  r.taken.assign(cand.size() + 1, -1);
  r.prows.assign(p->lp->rows + 1, -1);
  int32_t n = static_cast<int32_t>(cand.size());
  lucrashargs c;
  c.taken = r.taken.data();
  c.taken_count = &r.ntaken;
  c.cand = r.cand.data();
  c.cand_count = &n;
  c.pivot_tol = tol;
  c.row_weights = rw.data();
  c.var_weights = vw.data();
  c.row_phase = row_phase;
  c.forcing = forcing;
  c.budget = budget;
  c.pivot_rows = r.prows.data();
  c.pivot_row_count = &r.nprows;
  r.st = lu_crash_triangular(env, p, &c);
  r.cand.resize(static_cast<size_t>(n));
  r.taken.resize(static_cast<size_t>(r.ntaken));
  r.prows.resize(static_cast<size_t>(r.nprows));
  return r;
}

TEST_F(LuSelectSteps, TriangularCrash) {
  // x0 = (r0: 1e-9) below the tolerance; x1 = (r0: 1, r1: 1); x2 = (r2: 1), x3 = (r2: 1):
  // two singletons of row 2; x4 = (r3: 1, r4: 1, r5: 1).
  lpproblem *p = model({{{0, 1e-9}}, {{0, 1}, {1, 1}}, {{2, 1}}, {{2, 1}}, {{3, 1}, {4, 1}, {5, 1}}}, "LLLLLL");
  ASSERT_NE(p, nullptr);
  const std::vector<double> rw = {0, 1, 0, 0, 0, 0};
  const std::vector<double> vw = {1, 1, 1, 5, 1};
  struct caseinfo {
    const char *what;
    std::vector<int32_t> cand;
    int64_t budget;
    int row_phase;
    std::vector<int32_t> taken;
    std::vector<int32_t> prows;
  } cases[] = {
      // x0 never pivots; it still counts in row 0, so x1 pivots in row 1 (not the lighter row 0).
      {"below tolerance counts", {0, 1}, INT64_MAX, 1, {1}, {1}},
      // Row 2's pivot goes to the heavier of its two singletons.
      {"two singletons", {2, 3}, INT64_MAX, 0, {3}, {2}},
      // A budget below every length takes nothing and leaves the list alone.
      {"budget", {4}, 2, 1, {}, {}},
  };
  for (const caseinfo &c : cases) {
    const crashrun r = crash(env, p, c.cand, rw, vw, 1e-6, c.budget, c.row_phase);
    ASSERT_EQ(r.st, 0) << c.what;
    EXPECT_EQ(r.taken, c.taken) << c.what;
    EXPECT_EQ(r.prows, c.prows) << c.what;
    if (c.taken.empty()) {
      EXPECT_EQ(r.cand, c.cand) << c.what;
    } else {
      for (int32_t j : c.taken) {
        EXPECT_EQ(std::count(r.cand.begin(), r.cand.end(), j), 0) << c.what;
      }
    }
  }
}

// The repair's list shaping never loses or duplicates a candidate.
TEST_F(LuSelectSteps, RepairCandidatesKeepEveryIdentifierOnce) {
  const int32_t m = 60;
  std::vector<std::vector<std::pair<int, double>>> cols;
  std::mt19937 rng(5);
  for (int32_t j = 0; j < 150; ++j) {
    std::vector<std::pair<int, double>> col;
    std::set<int> rows;
    const int len = 1 + static_cast<int>(rng() % 4);
    while (static_cast<int>(rows.size()) < len) rows.insert(static_cast<int>(rng() % m));
    for (int r : rows) col.emplace_back(r, 1.0 + (rng() % 9));
    cols.push_back(col);
  }
  lpproblem *p = model(cols, std::string(m, 'L'));
  ASSERT_NE(p, nullptr);
  const int32_t ncols = p->lp->curcols;
  std::vector<double> rw(m), vw(ncols);
  for (int32_t i = 0; i < m; ++i) rw[i] = (rng() % 5) * 0.25;
  for (int32_t j = 0; j < ncols; ++j) vw[j] = (rng() % 10) * 0.1;
  for (int trial = 0; trial < 24; ++trial) {
    std::vector<int32_t> all(ncols);
    for (int32_t j = 0; j < ncols; ++j) all[j] = j;
    std::shuffle(all.begin(), all.end(), rng);
    const int32_t na = static_cast<int32_t>(rng() % 120), nr = static_cast<int32_t>(rng() % 60);
    std::vector<int32_t> active(all.begin(), all.begin() + na), reserve(all.begin() + na, all.begin() + na + nr);
    const std::multiset<int32_t> before(all.begin(), all.begin() + na + nr);
    active.resize(static_cast<size_t>(na + nr + m + 1));
    reserve.resize(static_cast<size_t>(na + nr + 1));
    std::vector<int32_t> mask(m, 1);
    for (int32_t i = 0; i < m; ++i) mask[i] = rng() % 4 != 0;
    const int merging = trial % 2;
    int32_t a = na, r = nr;
    ASSERT_EQ(lu_repair_candidates(env, p, &a, active.data(), &r, reserve.data(), 0.3, 1e-6, rw.data(), vw.data(),
                                   merging ? mask.data() : (trial % 4 == 0 ? mask.data() : nullptr), merging),
              0);
    std::multiset<int32_t> after(active.begin(), active.begin() + a);
    after.insert(reserve.begin(), reserve.begin() + r);
    EXPECT_EQ(after, before) << "trial " << trial;
    if (!merging && na <= m) {
      EXPECT_EQ(a, na);
    }
    if (!merging) {
      EXPECT_LE(a, static_cast<int32_t>(1.5 * m));
    }
  }
}

// ---- draws from the reserve ---------------------------------------------------------------------

struct LuSelectDraws : lpfix {
  // One call of the record-form driver without a mask; the chosen basis.
  int run(lpproblem *p, std::vector<int32_t> active, std::vector<int32_t> reserve, int large_draw,
          std::vector<int32_t> *basis) {
    const int32_t m = p->lp->rows;
    if (p->soln == nullptr) {
      EXPECT_EQ(prob_solution_init(env, p, 2), 0);
    }
    std::vector<double> rw(m, 0.0), vw(p->lp->curcols, 1.0);
    int32_t count = static_cast<int32_t>(active.size()), nres = static_cast<int32_t>(reserve.size()), late = 0;
    active.resize(std::max<size_t>(active.size(), static_cast<size_t>(m)));
    luselectargs a;
    a.active_count = &count;
    a.active = active.data();
    a.reserve_count = &nres;
    a.reserve = reserve.data();
    a.late_count = &late;
    a.pivot_tol = 1e-6;
    a.row_weights = rw.data();
    a.var_weights = vw.data();
    a.large_draw = large_draw;
    double u = 0.01;
    const int st = lu_factor_select_repair(env, p, &a, 0, &u, 0);
    active.resize(static_cast<size_t>(count));
    *basis = active;
    return st;
  }
};

TEST_F(LuSelectDraws, AppendJudgesTransformedCandidates) {
  struct caseinfo {
    const char *what;
    std::vector<std::vector<std::pair<int, double>>> cols;
    std::vector<int32_t> active, reserve;
    int large_draw;
    bool drawn;  // the reserve's first column is in the basis
  } cases[] = {
      // x2 = x0 + x1: after the transform all its entries lie in pivoted rows.
      {"in the span", {{{0, 1}}, {{1, 1}}, {{0, 1}, {1, 1}}}, {0, 1}, {2}, 0, false},
      {"a new row", {{{0, 1}}, {{1, 1}}, {{0, 1}, {2, 1}}}, {0, 1}, {2}, 0, true},
      // x1 has 1e13 in the pivoted row 0: too big unless relaxed.
      {"big", {{{0, 1}}, {{0, 1e13}, {1, 1}}}, {0}, {1}, 0, false},
      {"big, relaxed", {{{0, 1}}, {{0, 1e13}, {1, 1}}}, {0}, {1}, 1, true},
  };
  for (const caseinfo &c : cases) {
    const int32_t m = c.cols.size() == 3 ? 3 : 2;
    lpproblem *p = model(c.cols, std::string(static_cast<size_t>(m), 'E'));
    ASSERT_NE(p, nullptr);
    std::vector<int32_t> basis;
    ASSERT_EQ(run(p, c.active, c.reserve, c.large_draw, &basis), 0) << c.what;
    ASSERT_EQ(static_cast<int32_t>(basis.size()), m) << c.what;
    EXPECT_EQ(std::count(basis.begin(), basis.end(), c.reserve[0]), c.drawn ? 1 : 0) << c.what;
    for (int32_t j : c.active) {
      EXPECT_EQ(std::count(basis.begin(), basis.end(), j), 1) << c.what;
    }
  }
}

// Late candidates come only after the rows whose weight reaches the score bound have logicals, and
// only when they reach a row below the bound; short structural columns are drawn once when asked.
TEST_F(LuSelectDraws, LateListAndShortColumns) {
  {
    // Rows 0..2; x0 covers row 0; late x1 (row 1, weight 2) and x2 (row 2, weight 0).
    lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{2, 1}}}, "EEE");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    std::vector<int32_t> active = {0, 0, 0}, late = {1, 2};
    std::vector<double> rw = {0, 2, 0}, vw(p->lp->curcols, 1.0);
    int32_t count = 1, nlate = 2, nres = 0;
    double u = 0.01;
    ASSERT_EQ(lu_select_basis_dispatch(env, p, &count, active.data(), &nlate, late.data(), 1.5, 1e-6, 0, &nres,
                                       nullptr, nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, 0),
              0);
    const std::set<int32_t> basis(active.begin(), active.end());
    EXPECT_EQ(basis.count(0), 1u);
    EXPECT_EQ(basis.count(2), 1u);
    EXPECT_EQ(basis.count(1), 0u);  // row 1 took an appended logical instead
    EXPECT_EQ(p->lp->curcols - p->lp->basecols, 1);
  }
  for (int short_columns = 0; short_columns <= 1; ++short_columns) {
    // 30 rows; x0..x28 cover rows 0..28; x29 (row 29) is not a candidate.
    std::vector<std::vector<std::pair<int, double>>> cols;
    for (int j = 0; j < 30; ++j) cols.push_back({{j, 2.0}});
    lpproblem *p = model(cols, std::string(30, 'E'));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    std::vector<int32_t> active(30);
    for (int32_t j = 0; j < 29; ++j) active[j] = j;
    std::vector<double> rw(30, 0.0), vw(p->lp->curcols, 1.0);
    int32_t count = 29, nlate = 0, nres = 0;
    double u = 0.01;
    ASSERT_EQ(lu_select_basis_dispatch(env, p, &count, active.data(), &nlate, nullptr, 1.5, 1e-6, 0, &nres, nullptr,
                                       nullptr, nullptr, rw.data(), vw.data(), &u, 0, nullptr, short_columns),
              0);
    EXPECT_EQ(std::count(active.begin(), active.end(), 29), short_columns) << short_columns;
    EXPECT_EQ(p->lp->curcols - p->lp->basecols, 1 - short_columns) << short_columns;
  }
}

// A crash that picks more than max(0.1 active, 100) columns hands them over untransformed and asks
// for a restart; without a restart flag they are judged and appended in the same call.
TEST_F(LuSelectDraws, LargeCrashAsksForARestart) {
  const int32_t m = 400;
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int32_t j = 0; j < 301; ++j) cols.push_back({{j, 1.0 + j % 3}});
  lpproblem *p = model(cols, std::string(m, 'E'));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(factor_create(env, p), 0);
  for (int with_flag = 1; with_flag >= 0; --with_flag) {
    std::vector<int32_t> active(700, -1), reserve;
    for (int32_t j = 0; j < 200; ++j) active[j] = j;
    for (int32_t j = 200; j < 301; ++j) reserve.push_back(j);
    std::vector<double> rw(m, 0.0), vw(p->lp->curcols + m, 1.0);
    int32_t count = 200, nres = 101, restart = 0;
    luselectargs a = lu_select_call(p, &count, active, &nres, reserve, rw, vw);
    a.restart = with_flag ? &restart : nullptr;
    ASSERT_EQ(lu_factor_select(env, p, &a), 0);
    if (with_flag) {
      EXPECT_EQ(restart, 1);
      EXPECT_EQ(count, 301);
      EXPECT_EQ(active[300], 300);
      EXPECT_EQ(p->factor->valid, 0);
    } else {
      EXPECT_EQ(count, m);
      std::set<int32_t> basis(active.begin(), active.begin() + m);
      for (int32_t j = 0; j < 301; ++j) {
        EXPECT_EQ(basis.count(j), 1u) << j;
      }
      EXPECT_EQ(p->factor->valid, 1);
    }
  }
}

}  // namespace
