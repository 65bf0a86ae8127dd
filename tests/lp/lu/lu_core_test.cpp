// The factorization core in all four storage variants: random and Netlib bases rebuilt from
// their factors, exact outcomes, thresholds, file growth, stop requests and determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>

#include "core/envlife/limits.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "lu_fixture.h"
#include "support/failalloc.h"
#include "core/envlife/envlife.h"
#include "core/envlife/limits.h"

namespace {

template <class V_, class P_> struct variant {
  using V = V_;
  using P = P_;
};
using Variants = ::testing::Types<variant<double, int64_t>, variant<double, int32_t>, variant<long double, int64_t>,
                                  variant<long double, int32_t>>;

template <class T> class LuCore : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;
  void TearDown() override {
    if (host != nullptr) {
      factor_free_t<V, P>(env, host);
      prob_free(env, &host);
    }
    lsvarianttest<T>::TearDown();
  }
  factorrec<V, P> *make(int32_t m) {
    if (host != nullptr) {
      factor_free_t<V, P>(env, host);
      prob_free(env, &host);
    }
    host = lu_host_problem(env, m);
    EXPECT_NE(host, nullptr);
    EXPECT_EQ((factor_create_t<V, P>(env, host)), 0);
    return factor_rec<V, P>(host->factor);
  }
  int run(const testmat &t, const std::vector<int32_t> &pos, lucall *c) { return lu_run<V, P>(env, host, t, pos, c); }
  factorrec<V, P> *rec() { return factor_rec<V, P>(host->factor); }
  lpproblem *host_for(int32_t m) {
    make(m);
    return host;
  }
  static std::vector<int32_t> all_structural(const testmat &t) {
    std::vector<int32_t> p = lu_first_positions(t.n);
    return p;
  }
  lpproblem *host = nullptr;
};
TYPED_TEST_SUITE(LuCore, Variants);

TYPED_TEST(LuCore, RandomBasesRebuildFromTheirFactors) {
  for (const lu_random_case &c : kLuRandomCases) {
    testmat t = lu_random_basis(c.m, c.extra, c.seed);
    this->make(c.m);
    lucall call;
    double cond = 0;
    call.cond_out = &cond;
    ASSERT_EQ(this->run(t, this->all_structural(t), &call), 0) << c.m;
    lu_check_factors(this->rec(), t, this->all_structural(t), 1e-12, "random " + std::to_string(c.m));
  }
}

TYPED_TEST(LuCore, NetlibBasesRebuildFromTheirFactors) {
  const std::vector<std::string> names = lu_netlib_names();
  ASSERT_GE(names.size(), 40u);
  for (const std::string &name : names) {
    testmat t;
    ASSERT_TRUE(lu_netlib_matrix(this->env, name, &t)) << name;
    // A trial over the structural columns chooses them first; slacks cover the rows left.
    std::vector<int32_t> basis = lu_trial_basis<typename TestFixture::V, typename TestFixture::P>(this->env, this->host_for(t.m), t);
    ASSERT_EQ(static_cast<int32_t>(basis.size()), t.m) << name;
    lucall call;
    double cond = 0;
    call.cond_out = &cond;
    ASSERT_EQ(this->run(t, basis, &call), 0) << name;
    lu_check_factors(this->rec(), t, basis, 1e-12, name);
  }
}

TYPED_TEST(LuCore, ExactOutcomes) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  // Slack basis: column singletons only.
  {
    testmat t;
    t.start(100);
    std::vector<int32_t> pos(100);
    for (int32_t i = 0; i < 100; ++i) pos[i] = t.logical(99 - i);
    factorrec<V, P> *f = this->make(100);
    lucall c;
    double cond = 0;
    c.cond_out = &cond;
    ASSERT_EQ(this->run(t, pos, &c), 0);
    EXPECT_EQ(f->l_lead, 100);
    EXPECT_EQ(f->l_nnz, 0);
    EXPECT_EQ(cond, 1.0);
    lu_check_factors(f, t, pos, 1e-15, "slacks");
  }
  // Upper triangular with a full diagonal: the singleton phases do it all.
  {
    testmat t;
    t.start(60);
    for (int32_t j = 0; j < 60; ++j) {
      std::vector<std::pair<int32_t, double>> col;
      for (int32_t i = std::max(0, j - 3); i < j; ++i) col.emplace_back(i, 0.5 + i);
      col.emplace_back(j, 2.0);
      t.add(col);
    }
    factorrec<V, P> *f = this->make(60);
    lucall c;
    ASSERT_EQ(this->run(t, this->all_structural(t), &c), 0);
    EXPECT_EQ(f->tri_count, 60);
    lu_check_factors(f, t, this->all_structural(t), 1e-15, "triangular");
  }
  // Two equal columns: exactly one row and one position left without a pivot.
  {
    testmat t = lu_random_basis(30, 2, 7);
    std::vector<int32_t> pos = this->all_structural(t);
    pos[17] = pos[4];
    this->make(30);
    lucall c;
    ASSERT_EQ(this->run(t, pos, &c), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(std::count(c.row_marks, c.row_marks + 30, 0), 1);
    EXPECT_EQ(std::count(c.pos_marks, c.pos_marks + 30, 0), 1);
    EXPECT_EQ(this->rec()->valid, 0);
  }
  // Fewer positions than rows.
  {
    testmat t = lu_random_basis(20, 2, 8);
    std::vector<int32_t> pos = this->all_structural(t);
    pos.pop_back();
    this->make(20);
    lucall c;
    EXPECT_EQ(this->run(t, pos, &c), ZRVERR_SINGULAR_BASIS);
  }
  // A dense block whose first row is empty: the dense kernel pivots every other row.
  {
    testmat t;
    t.start(30);
    for (int32_t j = 0; j < 30; ++j) {
      std::vector<std::pair<int32_t, double>> col;
      for (int32_t i = 1; i < 30; ++i) col.emplace_back(i, std::sin(1.0 + i * 31 + j * 7) + (i == j ? 3 : 0));
      t.add(col);
    }
    this->make(30);
    lucall c;
    double cond = 0;
    c.cond_out = &cond;
    ASSERT_EQ(this->run(t, this->all_structural(t), &c), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(c.row_marks[0], 0);
    EXPECT_EQ(std::count(c.row_marks, c.row_marks + 30, 1), 29);
  }
  // A successful trial keeps nothing; a masked trial with dependent rows keeps its factors.
  {
    testmat t = lu_random_basis(40, 2, 9);
    std::vector<int32_t> pos = this->all_structural(t);
    this->make(40);
    lucall c;
    c.trial = 1;
    ASSERT_EQ(this->run(t, pos, &c), 0);
    EXPECT_EQ(this->rec()->valid, 0);
    // Rows 0..9 masked in, positions: two copies of one column among them.
    testmat d;
    d.start(10);
    for (int32_t j = 0; j < 10; ++j) d.add({{j, 1.0}, {(j + 1) % 10, 0.5}});
    d.add({{0, 1.0}, {1, 0.5}});
    std::vector<int32_t> mask(10, 1);
    mask[9] = 0;
    this->make(10);
    lucall m;
    m.trial = 1;
    m.row_mask = mask.data();
    std::vector<int32_t> dpos = {0, 10, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(this->run(d, dpos, &m), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(this->rec()->valid, 1);
  }
}

TYPED_TEST(LuCore, ConditionAndGrowthTests) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  // Diagonal pivots from 1e-5 to 1e5 (c = 1e10), and from 1e-8 to 1e8 (c = 1e16).
  auto diagonal = [](double lo, double hi) {
    testmat t;
    t.start(11);
    for (int32_t j = 0; j < 11; ++j) t.add({{j, lo * std::pow(hi / lo, j / 10.0)}});
    return t;
  };
  const struct {
    double lo, hi, u;
    bool with_out;
    int status;
  } cases[] = {{1e-5, 1e5, 0.05, false, ZRVERR_INTERNAL_ILL_CONDITIONED}, {1e-5, 1e5, 0.5, false, 0}, {1e-5, 1e5, 0.05, true, 0},
               {1e-8, 1e8, 0.99999, false, 0}, {1e-8, 1e8, 0.9, false, ZRVERR_INTERNAL_ILL_CONDITIONED}};
  for (const auto &c : cases) {
    testmat t = diagonal(c.lo, c.hi);
    this->make(11);
    lucall call;
    call.threshold = c.u;
    call.pivot_tol = 1e-20;
    double cond = -1;
    if (c.with_out) call.cond_out = &cond;
    EXPECT_EQ(this->run(t, this->all_structural(t), &call), c.status) << c.u;
    if (c.with_out) {
      EXPECT_NEAR(cond, 1e10, 1e-3);
    }
  }
  // Growth: an updated entry of magnitude 11 against limits 10 and 0 (none).
  testmat g;
  g.start(2);
  g.add({{0, 1.0}, {1, 12.0}});
  g.add({{0, 1.0}, {1, 1.0}});
  for (double limit : {10.0, 0.0}) {
    factorrec<V, P> *f = this->make(2);
    f->dense_ratio = 10;
    lucall call;
    call.growth_limit = limit;
    EXPECT_EQ(this->run(g, this->all_structural(g), &call), limit > 0 ? ZRVERR_INTERNAL_ILL_CONDITIONED : 0) << limit;
  }
  // The drop tolerance: an updated entry exactly at it stays, one just below leaves.
  const double drop = lutraits<V, P>::extended ? 1e-18 : 1e-13;
  for (double scale : {2.0, 1.99}) {
    testmat d;
    d.start(2);
    d.add({{0, 1.0}, {1, 1.0}});
    d.add({{0, drop}, {1, scale * drop}});
    factorrec<V, P> *f = this->make(2);
    f->dense_ratio = 10;
    lucall call;
    call.pivot_tol = 1e-30;
    double cond = 0;
    call.cond_out = &cond;
    EXPECT_EQ(this->run(d, this->all_structural(d), &call), scale == 2.0 ? 0 : ZRVERR_SINGULAR_BASIS) << scale;
  }
  // A singleton of the sparse phase equal to the tolerance is retired, one above it is taken.
  for (double tol : {0.25, 0.2499}) {
    testmat d;
    d.start(3);
    d.add({{1, 1.0}, {2, 1.0}});
    d.add({{0, 1.0}, {1, 0.25}});
    d.add({{0, 1.0}, {2, 1e-20}});
    factorrec<V, P> *f = this->make(3);
    f->dense_ratio = 10;
    lucall call;
    call.pivot_tol = tol;
    double cond = 0;
    call.cond_out = &cond;
    EXPECT_EQ(this->run(d, this->all_structural(d), &call), tol == 0.25 ? ZRVERR_SINGULAR_BASIS : 0) << tol;
  }
  // The dense kernel takes a pivot equal to the tolerance.
  for (double tol : {0.25, 0.2500001}) {
    testmat d;
    d.start(2);
    d.add({{0, 0.25}, {1, 0.25}});
    d.add({{0, -0.25}, {1, 0.25}});
    this->make(2);
    lucall call;
    call.pivot_tol = tol;
    double cond = 0;
    call.cond_out = &cond;
    EXPECT_EQ(this->run(d, this->all_structural(d), &call), tol == 0.25 ? 0 : ZRVERR_SINGULAR_BASIS) << tol;
  }
}

TYPED_TEST(LuCore, TightFilesAreCompressedAndGrown) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  for (uint32_t seed : {11u, 12u}) {
    testmat t = lu_random_basis(400, 5, seed);
    factorrec<V, P> *f = this->make(400);
    f->dense_ratio = 10;
    lucall call;
    call.row_mult = 1.1;
    call.col_mult = 1.1;
    ASSERT_EQ(this->run(t, this->all_structural(t), &call), 0);
    EXPECT_GT(call.row_mult, 1.1);
    EXPECT_GT(call.col_mult, 1.1);
    lu_check_factors(f, t, this->all_structural(t), 1e-12, "tight files");
  }
  // Rows with several fill-ins always moved to the end of the row file. Storage never changes a
  // pivot, so the two runs pick the same pivots; every move charges its copy, in-place growth
  // nothing: the moving run charges more work for the same factors.
  testmat t = lu_random_basis(300, 4, 13);
  uint64_t ticks[2];
  std::vector<int32_t> pr[2], pc[2];
  for (int moved = 0; moved < 2; ++moved) {
    ASSERT_EQ(param_set_int(this->env, 1156, moved ? 0 : 1), 0);
    factorrec<V, P> *f = this->make(300);
    f->dense_ratio = 10;
    lucall call;
    call.row_mult = 1.5;
    const uint64_t before = tick_count(tick_env_counter(this->env));
    ASSERT_EQ(this->run(t, this->all_structural(t), &call), 0);
    ticks[moved] = tick_count(tick_env_counter(this->env)) - before;
    lu_check_factors(f, t, this->all_structural(t), 1e-12, moved ? "moved rows" : "rows grown in place");
    pr[moved].assign(f->piv_row, f->piv_row + 300);
    pc[moved].assign(f->piv_col, f->piv_col + 300);
  }
  ASSERT_EQ(param_set_int(this->env, 1156, 1), 0);
  EXPECT_EQ(pr[0], pr[1]);
  EXPECT_EQ(pc[0], pc[1]);
  EXPECT_GT(ticks[1], ticks[0]);
}

TYPED_TEST(LuCore, SizesBeyondThePositionsAnd1GbMachines) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t;
  t.start(10);
  std::vector<int32_t> pos(10);
  for (int32_t i = 0; i < 10; ++i) pos[i] = t.logical(i);
  this->make(10);
  lucall call;
  call.row_mult = 2.2e8;
  if (lutraits<V, P>::pos32) {
    EXPECT_EQ(this->run(t, pos, &call), ZRVERR_INTERNAL_NO_RANGE_ROOM);
  }
  lucall fits;
  fits.row_mult = 2.1e8;
  failalloc_cap(1ull << 30);
  const int st = this->run(t, pos, &fits);
  failalloc_disarm();
  EXPECT_EQ(st, ZRVERR_NO_MEMORY);
  EXPECT_EQ(this->rec()->row_cap, 0);
  EXPECT_EQ(this->rec()->row_idx, nullptr);
}

TYPED_TEST(LuCore, StopRequestEndsTheSparsePhase) {
  testmat t = lu_random_basis(200, 4, 14);
  int flag = 1;
  ASSERT_EQ(env_set_terminate(this->env, &flag), 0);
  for (int poll : {1, 0}) {
    ASSERT_EQ(param_set_int(this->env, 1137, poll), 0);
    auto *f = this->make(200);
    f->dense_ratio = 10;
    lucall call;
    EXPECT_EQ(this->run(t, this->all_structural(t), &call), poll ? ZRV_STOP_ABORTED : 0) << poll;
  }
  ASSERT_EQ(param_set_int(this->env, 1137, 0), 0);
  env_set_terminate(this->env, nullptr);
}

TYPED_TEST(LuCore, DenseKernelMatchesTheSparsePhase) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t;
  t.start(40);
  for (int32_t j = 0; j < 40; ++j) {
    std::vector<std::pair<int32_t, double>> col;
    for (int32_t i = 0; i < 40; ++i) col.emplace_back(i, std::cos(0.3 + i * 13 + j * 5) + (i == j ? 2 : 0));
    t.add(col);
  }
  // Right-hand side B * (1, 2, ..., 40): both factorizations must give the same solution.
  std::vector<double> rhs(40, 0.0);
  for (int32_t j = 0; j < 40; ++j)
    for (const auto &e : t.column(j)) rhs[e.first] += e.second * (j + 1);
  double work[2];
  std::vector<double> x[2];
  for (int which = 0; which < 2; ++which) {
    factorrec<V, P> *f = this->make(40);
    f->dense_ratio = which == 0 ? 0.5 : 10;
    lucall call;
    ASSERT_EQ(this->run(t, this->all_structural(t), &call), 0);
    EXPECT_EQ(f->tri_count, 0);
    work[which] = f->work_total;
    lu_check_factors(f, t, this->all_structural(t), 1e-13, which == 0 ? "dense" : "sparse");
    // L y = b in pivot order, then U x = y backwards, straight from the kept layout.
    std::vector<long double> b(rhs.begin(), rhs.end()), y(40);
    for (int32_t k = 0; k < 40; ++k) {
      y[k] = b[f->piv_row[k]];
      for (P s = f->l_start[k]; s < f->l_end[k]; ++s) b[f->l_idx[s]] += static_cast<long double>(f->l_val[s]) * y[k];
    }
    x[which].assign(40, 0.0);
    for (int32_t k = 39; k >= 0; --k) {
      long double v = y[k] * static_cast<long double>(f->rpivot[k]);
      for (P s = f->row_start[k]; s < f->row_end[k]; ++s)
        v -= static_cast<long double>(f->row_val[s]) * x[which][f->row_idx[s]];
      x[which][f->piv_col[k]] = static_cast<double>(v);
    }
  }
  EXPECT_GE(work[0], 2.0 * 40 * 40 * 40 / 3);
  for (int32_t j = 0; j < 40; ++j) {
    EXPECT_NEAR(x[0][j], x[1][j], 1e-10) << j;
    EXPECT_NEAR(x[0][j], j + 1.0, 1e-9) << j;
  }
}

// Dense rests with dependent rows met early and duplicated columns: the rows without a pivot are
// exactly the rank deficiency, and so are the positions (a row without a pivot must not take a
// column slot away from the rows after it).
TYPED_TEST(LuCore, RankDeficientDenseRestLeavesOnlyTheDeficiency) {
  const int32_t n = 12;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> mag(1, 5);
    std::vector<std::vector<double>> a(n, std::vector<double>(n));
    for (auto &row : a)
      for (double &v : row) v = (gen() & 1 ? 1 : -1) * mag(gen);
    // Columns 5 and 6 repeat columns 0 and 1; rows 2 and n-3 are sums of two neighbours, so that
    // a dependent row comes early whichever end the dense rows are taken from.
    for (auto &row : a) {
      row[5] = row[0];
      row[6] = row[1];
    }
    for (int32_t j = 0; j < n; ++j) {
      a[2][j] = a[0][j] + a[1][j];
      a[n - 3][j] = a[n - 1][j] + a[n - 2][j];
    }
    testmat t;
    t.start(n);
    for (int32_t j = 0; j < n; ++j) {
      std::vector<std::pair<int32_t, double>> col;
      for (int32_t i = 0; i < n; ++i)
        if (a[i][j] != 0) col.emplace_back(i, a[i][j]);
      t.add(col);
    }
    this->make(n);
    lucall call;
    EXPECT_EQ(this->run(t, this->all_structural(t), &call), ZRVERR_SINGULAR_BASIS) << seed;
    ASSERT_NE(call.pos_marks, nullptr);
    int32_t rows_left = 0, pos_left = 0;
    for (int32_t i = 0; i < n; ++i) {
      rows_left += call.row_marks[i] == 0;
      pos_left += call.pos_marks[i] == 0;
    }
    EXPECT_EQ(rows_left, 2) << seed;
    EXPECT_EQ(pos_left, 2) << seed;
    // One of each repeated pair is left.
    EXPECT_EQ(call.pos_marks[0] + call.pos_marks[5], 1) << seed;
    EXPECT_EQ(call.pos_marks[1] + call.pos_marks[6], 1) << seed;
  }
}

// Many small bases with tight files, in-place growth on and off, dense finishes or none, some
// of them singular: every outcome is a status, and every success rebuilds its basis.
TYPED_TEST(LuCore, TightRandomBasesAcrossTheFilePaths) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  std::mt19937 gen(77);
  for (int round = 0; round < 60; ++round) {
    const int32_t m = 20 + static_cast<int32_t>(gen() % 150);
    testmat t = lu_random_basis(m, 2 + static_cast<double>(gen() % 8), static_cast<uint32_t>(1000 + round));
    std::vector<int32_t> pos = this->all_structural(t);
    if (round % 7 == 3) pos[gen() % m] = pos[gen() % m];  // maybe singular
    ASSERT_EQ(param_set_int(this->env, PARAM_h1156, round % 2), 0);
    factorrec<V, P> *f = this->make(m);
    f->dense_ratio = round % 3 == 0 ? 10.0 : 0.05 + 0.1 * (round % 5);
    lucall call;
    call.row_mult = 1.1 + 0.05 * (round % 4);
    call.col_mult = 1.1;
    call.threshold = round % 4 == 0 ? 0.5 : 0.01;
    double cond = 0;
    call.cond_out = &cond;
    const int st = this->run(t, pos, &call);
    ASSERT_TRUE(st == 0 || st == ZRVERR_SINGULAR_BASIS) << round << " " << st;
    if (st == 0) lu_check_factors(f, t, pos, 1e-11, "round " + std::to_string(round));
  }
  ASSERT_EQ(param_set_int(this->env, PARAM_h1156, 1), 0);
}

// Arrays and ticks of a kept factorization, for bitwise comparisons.
template <class V, class P> std::string fingerprint(const factorrec<V, P> *f, int32_t m, uint64_t ticks) {
  std::string s(reinterpret_cast<const char *>(&ticks), sizeof ticks);
  auto add = [&](const void *p, size_t n) { s.append(static_cast<const char *>(p), n); };
  add(f->piv_row, m * 4);
  add(f->piv_col, m * 4);
  for (int32_t k = 0; k < m; ++k) {
    const double r = static_cast<double>(f->rpivot[k]);
    add(&r, 8);
    for (P q = f->l_start[k]; q < f->l_end[k]; ++q) {
      const double v = static_cast<double>(f->l_val[q]);
      add(&f->l_idx[q], 4);
      add(&v, 8);
    }
    for (P q = f->row_start[k]; q < f->row_end[k]; ++q) {
      const double v = static_cast<double>(f->row_val[q]);
      add(&f->row_idx[q], 4);
      add(&v, 8);
    }
  }
  return s;
}

TYPED_TEST(LuCore, RepeatsBitForBitAndSurvivesEveryAllocationFailure) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t;
  ASSERT_TRUE(lu_netlib_matrix(this->env, "scsd1", &t));
  std::vector<int32_t> basis = lu_trial_basis<V, P>(this->env, this->host_for(t.m), t);
  auto clean = [&]() {
    this->make(t.m);
    lucall c;
    const uint64_t before = tick_count(tick_env_counter(this->env));
    EXPECT_EQ(this->run(t, basis, &c), 0);
    return fingerprint(this->rec(), t.m, tick_count(tick_env_counter(this->env)) - before);
  };
  const std::string reference = clean();
  EXPECT_EQ(clean(), reference);
  // Every allocation of a factorization failing in turn.
  this->make(t.m);
  const long failures = failalloc_walk(
      [&]() {
        lucall c;
        const int st = this->run(t, basis, &c);
        if (st == ZRVERR_NO_MEMORY) {
          factorrec<V, P> *f = this->rec();
          EXPECT_EQ(f->row_cap, 0);
          EXPECT_EQ(f->u_cap, 0);
          EXPECT_EQ(f->lrow_cap, 0);
          EXPECT_EQ(f->eta.eta_entcap, 0);
          EXPECT_EQ(f->valid, 0);
          lucall again;
          const uint64_t before = tick_count(tick_env_counter(this->env));
          failalloc_disarm();
          EXPECT_EQ(this->run(t, basis, &again), 0);
          EXPECT_EQ(fingerprint(this->rec(), t.m, tick_count(tick_env_counter(this->env)) - before), reference);
          this->make(t.m);
        }
        return st;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(failures, 0);
}

// Variants 1 and 2 (and 3 and 4) differ only in their position width.
TEST(LuVariants, PositionWidthChangesNoPivotNoValueNoTick) {
  int st = 0;
  localenv *env = env_open_top(&st);
  testmat t = lu_random_basis(500, 4, 21);
  std::vector<int32_t> pos = lu_first_positions(500);
  auto once = [&](auto tag) {
    using V = typename decltype(tag)::V;
    using P = typename decltype(tag)::P;
    lpproblem *host = lu_host_problem(env, 500);
    EXPECT_EQ((factor_create_t<V, P>(env, host)), 0);
    lucall c;
    const uint64_t before = tick_count(tick_env_counter(env));
    EXPECT_EQ((lu_run<V, P>(env, host, t, pos, &c)), 0);
    std::string fp = fingerprint(factor_rec<V, P>(host->factor), 500, tick_count(tick_env_counter(env)) - before);
    factor_free_t<V, P>(env, host);
    prob_free(env, &host);
    return fp;
  };
  EXPECT_EQ(once(variant<double, int64_t>{}), once(variant<double, int32_t>{}));
  EXPECT_EQ(once(variant<long double, int64_t>{}), once(variant<long double, int32_t>{}));
  env_close(&env);
}

}  // namespace
