// Dense FTRAN and BTRAN in the four storage variants: backward error on random and Netlib bases,
// with hand-made update etas, exact tick charges, the drop rule, variant agreement and the
// problem-level solves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>

#include "core/env/ticks.h"
#include "lp/lu/lu_fixture.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/solve_fixture.h"
#include "core/envlife/envlife.h"

namespace {


// A factor object of one variant in a host problem, factored from a basis of a test matrix.
template <class V, class P> struct hosted {
  localenv *env = nullptr;
  lpproblem *host = nullptr;
  explicit hosted(localenv *e) : env(e) {}
  ~hosted() { drop(); }
  void drop() {
    if (host == nullptr) return;
    factor_free_t<V, P>(env, host);
    prob_free(env, &host);
  }
  factorrec<V, P> *make(int32_t m) {
    drop();
    host = lu_host_problem(env, m);
    EXPECT_NE(host, nullptr);
    EXPECT_EQ((factor_create_t<V, P>(env, host)), 0);
    return rec();
  }
  factorrec<V, P> *rec() { return factor_rec<V, P>(host->factor); }
  double threshold = 0.01;
  int factor(const testmat &t, const std::vector<int32_t> &basis) {
    make(t.m);
    lucall c;
    double cond = 0;
    c.cond_out = &cond;  // no refusal of an ill-conditioned basis
    c.threshold = threshold;
    return lu_run<V, P>(env, host, t, basis, &c);
  }
};

// Right-hand sides: 1, m/50, m/10 entries and dense, magnitudes in [0.5, 1) (the drop tolerance
// is absolute: tiny right-hand sides would measure it, not the solve).
std::vector<std::vector<double>> right_hand_sides(int32_t m, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> mag(0.5, 1);
  auto val = [&](std::mt19937 &g) { return (g() & 1) ? mag(g) : -mag(g); };
  std::uniform_int_distribution<int32_t> at(0, m - 1);
  std::vector<std::vector<double>> out;
  for (int32_t k : {1, std::max(1, m / 50), std::max(1, m / 10), m}) {
    std::vector<double> b(m, 0.0);
    if (k == m) {
      for (double &v : b) v = val(gen);
    } else {
      for (int32_t e = 0; e < k; ++e) b[at(gen)] = val(gen);
    }
    out.push_back(b);
  }
  return out;
}

template <class T> class DenseSolve : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;

  // Every right-hand side through FTRAN and BTRAN, in place and out of place, with both L' forms.
  // agree > 0: the sparse BTRAN also matches the dense one's values (well-conditioned bases).
  void check_basis(const testmat &t, const std::vector<int32_t> &basis, const std::string &what,
                   double threshold = 0.01, double agree = 0) {
    hosted<V, P> h(env);
    h.threshold = threshold;
    ASSERT_EQ(h.factor(t, basis), 0) << what;
    factorrec<V, P> *f = h.rec();
    tickcounter *tc = tick_dummy_counter();
    const int32_t m = t.m;
    // The drop rule is absolute (1e-13 in the double variants): an intermediate value at or below
    // it is discarded with the column update it would start, whatever the scale of the solution,
    // and its residual is not scaled by ||x||. On the one-entry right-hand side of the m = 1000
    // random basis (||x|| 0.08) 192 entries of x vanish that way and the backward error is 3.2e-12
    // (2e-17 in extended precision, below 1e-12 with the tolerance at 0); a row of its inverse
    // reaches 9.4e-12 through the sparse BTRAN's drops.
    const double bound = lutraits<V, P>::extended ? 1e-12 : 1e-11;
    const auto sides = right_hand_sides(m, static_cast<uint32_t>(m));
    for (size_t k = 0; k < sides.size(); ++k) {
      const std::vector<double> &b = sides[k];
      ls_check_pair_ftran(f, t, basis, b, sides[(k + 1) % sides.size()], bound, agree, what);
      ls_check_pair_btran(f, t, basis, static_cast<int32_t>(k * (m - 1) / 3), b, bound, agree, what);
      std::vector<double> x(m), y(m), inplace(b);
      lusolve_ftran(f, x.data(), b.data(), tc);
      EXPECT_LE(ls_ftran_error(t, basis, x, b), bound) << what << " ftran";
      lusolve_ftran(f, inplace.data(), inplace.data(), tc);
      EXPECT_EQ(0, std::memcmp(x.data(), inplace.data(), m * sizeof(double))) << what;
      lusolve_btran(f, y.data(), b.data(), tc);
      EXPECT_LE(ls_btran_error(t, basis, y, b), bound) << what << " btran";
      inplace = b;
      lusolve_btran(f, inplace.data(), inplace.data(), tc);
      EXPECT_EQ(0, std::memcmp(y.data(), inplace.data(), m * sizeof(double))) << what;
      // The gather form through the L column file gives the same solve.
      const int32_t form = f->dense_solve;
      f->dense_solve = 1;
      lusolve_btran(f, inplace.data(), b.data(), tc);
      f->dense_solve = form;
      EXPECT_LE(ls_btran_error(t, basis, inplace, b), bound) << what << " btran gather";
      EXPECT_TRUE(ls_scratch_clear(f)) << what;
      ls_check_sparse_btran(f, t, basis, b, bound, what + " sparse btran", agree);
    }
    ls_check_inverse_rows(f, t, basis, bound, what);
    ls_check_counts(f, t, basis, what);
  }
};
TYPED_TEST_SUITE(DenseSolve, LuSolveVariants);

TYPED_TEST(DenseSolve, RandomBasesSolveToSmallBackwardError) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  for (const lu_random_case &c : kLuRandomCases) {
    testmat t = lu_random_basis(c.m, c.extra, c.seed);
    std::vector<int32_t> basis = lu_first_positions(c.m);
    // Growth under the loosest threshold would be the factors' error, not the solves'.
    this->check_basis(t, basis, "random " + std::to_string(c.m), 0.1, lutraits<V, P>::extended ? 1e-12 : 1e-11);
  }
}

TYPED_TEST(DenseSolve, NetlibSlackAndTrialBasesSolveToSmallBackwardError) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const std::vector<std::string> names = lu_netlib_names();
  ASSERT_GE(names.size(), 40u);
  for (const std::string &name : names) {
    testmat t;
    ASSERT_TRUE(lu_netlib_matrix(this->env, name, &t)) << name;
    std::vector<int32_t> slack(t.m);
    for (int32_t i = 0; i < t.m; ++i) slack[i] = t.logical(i);
    this->check_basis(t, slack, name + " slack");
    hosted<V, P> h(this->env);
    std::vector<int32_t> trial = lu_trial_basis<V, P>(this->env, h.make(t.m) ? h.host : nullptr, t);
    ASSERT_EQ(static_cast<int32_t>(trial.size()), t.m) << name;
    this->check_basis(t, trial, name + " trial");
  }
}

// Hand-made etas (w[p] := sum of entries) between L and U: FTRAN applies E, BTRAN applies E',
// so c'(FTRAN a) equals (BTRAN c)'a.
TYPED_TEST(DenseSolve, EtasActTransposedInBtran) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const int32_t m = 200;
  testmat t = lu_random_basis(m, 3, 11);
  std::vector<int32_t> basis = lu_first_positions(m);
  hosted<V, P> h(this->env);
  ASSERT_EQ(h.factor(t, basis), 0);
  factorrec<V, P> *f = h.rec();
  etafilerec<V, P> *e = &f->eta;
  ASSERT_EQ((etafile_set_entries<V, P>(this->env, e, P{64})), 0);
  std::mt19937 gen(7);
  std::uniform_int_distribution<int32_t> at(0, m - 1);
  std::uniform_real_distribution<double> val(-0.5, 0.5);
  P used = 0;
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t p = at(gen);
    e->eta_pos[i] = p;
    e->eta_start[i] = used;
    e->eta_idx[used] = p;  // carries its own old value forward
    e->eta_val[used++] = 1;
    for (int32_t k = 0; k < 1 + i % 3; ++k) {
      int32_t q = at(gen);
      if (q == p) q = (q + 1) % m;
      e->eta_idx[used] = q;
      e->eta_val[used++] = val(gen);
    }
  }
  e->eta_start[6] = used;
  e->eta_count = 6;
  tickcounter *tc = tick_dummy_counter();
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    auto rhs = right_hand_sides(m, seed);
    const std::vector<double> &a = rhs[3];
    const std::vector<double> c = right_hand_sides(m, seed + 10)[3];
    std::vector<double> x(m), y(m);
    lusolve_ftran(f, x.data(), a.data(), tc);
    lusolve_btran(f, y.data(), c.data(), tc);
    long double cx = 0, ya = 0, scale = 0;
    for (int32_t i = 0; i < m; ++i) {
      cx += static_cast<long double>(c[i]) * x[i];
      ya += static_cast<long double>(y[i]) * a[i];
      scale += std::fabs(static_cast<long double>(c[i]) * x[i]) + std::fabs(static_cast<long double>(y[i]) * a[i]);
    }
    EXPECT_LE(std::fabs(static_cast<double>(cx - ya)), 1e-13 * static_cast<double>(scale)) << seed;
  }
  // The listed form adds every touched index once and ends where the dense form ends.
  std::vector<V> dense(m, 0), listed(m, 0);
  std::vector<int32_t> mark(m, 0), list(m, 0);
  const int32_t p5 = e->eta_pos[5];
  dense[p5] = listed[p5] = 2;
  mark[p5] = 1;
  list[0] = p5;
  int32_t count = 1;
  lusolve_btran_etas(e, dense.data(), tc);
  lusolve_btran_etas_listed(e, listed.data(), mark.data(), list.data(), &count, tc);
  EXPECT_EQ(dense, listed);
  for (int32_t i = 0; i < m; ++i) {
    const bool in = std::find(list.begin(), list.begin() + count, i) != list.begin() + count;
    EXPECT_EQ(mark[i], in ? 1 : 0) << i;
    if (!in) {
      EXPECT_EQ(dense[i], 0) << i;
    }
  }
  e->eta_count = 0;
}

// Charges depend on the sizes only; the counts set here are what a factorization of that shape has.
TYPED_TEST(DenseSolve, ExactCharges) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  auto slack_factor = [&](hosted<V, P> *h, int32_t m) {
    testmat t;
    t.start(m);
    std::vector<int32_t> basis(m);
    for (int32_t i = 0; i < m; ++i) basis[i] = t.logical(i);
    EXPECT_EQ(h->factor(t, basis), 0);
    return h->rec();
  };
  tickcounter tc{};
  auto charged = [&](auto run, int shift) {
    tc.count = 0;
    tc.shift = shift;
    run();
    return tick_count(&tc);
  };
  {
    hosted<V, P> h(this->env);
    factorrec<V, P> *f = slack_factor(&h, 4);
    f->l_lead = 1;
    f->u_lead = 1;
    f->l_nnz = 2;
    f->nnz_total = 5;
    std::vector<double> x(4, 1.0), a(4, 1.0);
    EXPECT_EQ(charged([&] { lusolve_ftran(f, x.data(), x.data(), &tc); }, 0), 43u);
    EXPECT_EQ(charged([&] { lusolve_ftran(f, x.data(), a.data(), &tc); }, 0), 51u);
    EXPECT_EQ(charged([&] { lusolve_ftran(f, x.data(), x.data(), &tc); }, 2), 172u);
    std::fill(x.begin(), x.end(), 0.0);
    EXPECT_EQ(charged([&] { lusolve_ftran(f, x.data(), x.data(), &tc); }, 0), 43u);
  }
  {
    hosted<V, P> h(this->env);
    factorrec<V, P> *f = slack_factor(&h, 10);
    f->l_lead = 2;
    f->l_nnz = 0;
    f->nnz_total = 0;
    std::vector<double> y(10, 1.0), c(10, 0.0);
    EXPECT_EQ(charged([&] { lusolve_btran(f, y.data(), c.data(), &tc); }, 0), 100u);
    // Three etas of seven entries in all: 3 x 7 for the entries, 1 per eta of the zero run.
    etafilerec<V, P> *e = &f->eta;
    ASSERT_EQ((etafile_set_entries<V, P>(this->env, e, P{16})), 0);
    const P starts[4] = {0, 2, 4, 7};
    for (int32_t i = 0; i < 4; ++i) e->eta_start[i] = starts[i];
    for (int32_t i = 0; i < 3; ++i) e->eta_pos[i] = i + 3;
    for (P q = 0; q < 7; ++q) {
      e->eta_idx[q] = static_cast<int32_t>(q);
      e->eta_val[q] = 1;
    }
    e->eta_count = 3;
    f->nnz_total = 7;
    EXPECT_EQ(charged([&] { lusolve_btran(f, y.data(), c.data(), &tc); }, 0), 124u);
    // Empty sparse FTRAN: 1 for the L sweep, 3 x 7 for the etas it finds nothing to apply from.
    std::vector<int32_t> oi(10);
    std::vector<double> ov(10, 0.0);
    sparsevec out{10, 0, oi.data(), ov.data()};
    packedvec none{0, oi.data(), ov.data()};
    EXPECT_EQ(charged([&] { lusolve_ftran_sparse(f, &out, &none, &tc); }, 0), 22u);
    // Empty sparse BTRAN: 1 for the U' sweep, the listed eta pass 3 per eta and 4 per entry.
    packedvec yb{0, oi.data(), ov.data()};
    EXPECT_EQ(charged([&] { lusolve_btran_sparse(f, &yb, &none, &tc); }, 0), 38u);
    EXPECT_EQ(yb.count, 0);
    // The transposed etas with every target zero: the plain pass charges 3 per entry and 1 per
    // eta, the counted one 3 per entry and 2 per eta, and applies nothing.
    std::vector<V> zero(10, 0);
    EXPECT_EQ(charged([&] { lusolve_btran_etas(e, zero.data(), &tc); }, 0), 24u);
    uint64_t applied = 1;
    EXPECT_EQ(charged([&] { applied = lusolve_btran_etas_counted(e, zero.data(), &tc); }, 0), 27u);
    EXPECT_EQ(applied, 0u);
    // The dense eta pass: 3 per entry and 4 per eta.
    std::vector<V> w(10, 0);
    EXPECT_EQ(charged([&] { lusolve_etas_dense(e, w.data(), &tc); }, 0), 33u);
    e->eta_count = 0;
  }
  {
    // n = 0: no division by zero, only the constant terms.
    hosted<V, P> h(this->env);
    factorrec<V, P> *f = slack_factor(&h, 0);
    double none[1] = {0};
    EXPECT_EQ(charged([&] { lusolve_ftran(f, none, none, &tc); }, 0), 2u);
    EXPECT_EQ(charged([&] { lusolve_btran(f, none, none, &tc); }, 0), 2u);
  }
}

TYPED_TEST(DenseSolve, DropRuleAndNotANumber) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  constexpr bool extended = lutraits<V, P>::extended;
  // Lower bidiagonal 3 x 3 with no trivial pivots, so that every value meets the drop test.
  testmat t;
  t.start(3);
  std::vector<int32_t> basis = {t.add({{0, 1}, {1, 1}}), t.add({{1, 4}, {2, 1}}), t.add({{2, 8}})};
  hosted<V, P> h(this->env);
  ASSERT_EQ(h.factor(t, basis), 0);
  factorrec<V, P> *f = h.rec();
  f->l_lead = 0;
  f->u_lead = 0;
  tickcounter *tc = tick_dummy_counter();
  const double tiny[] = {1e-13, 2e-13, 1e-15, 1e-18};
  for (double v : tiny) {
    // Row 0 meets only the first column (pivot 1): x = inv(B) (v, 0, 0)' starts with v.
    const double a[3] = {v, 0, 0};
    double x[3];
    lusolve_ftran(f, x, a, tc);
    const bool survives = extended ? static_cast<V>(v) > static_cast<V>(1e-18L) : v > 1e-13;
    EXPECT_EQ(x[0] != 0, survives) << v;
    // y' B = (v, 0, 0) has y = (v, 0, 0) as well; the sparse BTRAN lists it only when it survives.
    int32_t at = 0, yi[3];
    double cv = v, yv[3];
    packedvec c{1, &at, &cv}, y{0, yi, yv};
    lusolve_btran_sparse(f, &y, &c, tc);
    EXPECT_EQ(y.count, survives ? 1 : 0) << v;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double a[3] = {nan, 8, 0};
  double x[3], y[3];
  lusolve_ftran(f, x, a, tc);
  for (double v : x) EXPECT_FALSE(std::isnan(v));
  lusolve_btran(f, y, a, tc);
  EXPECT_TRUE(std::isnan(y[0]) || std::isnan(y[1]) || std::isnan(y[2]));
  // The sparse BTRAN drops it.
  int32_t ci[2] = {0, 1}, yi[3];
  double cv[2] = {nan, 8}, yv[3];
  packedvec c{2, ci, cv}, ys{0, yi, yv};
  lusolve_btran_sparse(f, &ys, &c, tc);
  for (int32_t k = 0; k < ys.count; ++k) EXPECT_FALSE(std::isnan(yv[k]));
  EXPECT_TRUE(ls_scratch_clear(f));
}

TYPED_TEST(DenseSolve, Accessors) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = lu_random_basis(30, 2, 17);
  std::vector<int32_t> basis = lu_first_positions(30);
  hosted<V, P> h(this->env);
  ASSERT_EQ(h.factor(t, basis), 0);
  factorrec<V, P> *f = h.rec();
  const struct {
    int32_t l_lead, tri, end, nucleus;
  } cases[] = {{3, 7, 7, 23}, {9, 2, 9, 21}, {0, 0, 0, 30}, {30, 30, 30, 0}};
  const int32_t l0 = f->l_lead, t0 = f->tri_count;
  for (const auto &c : cases) {
    f->l_lead = c.l_lead;
    f->tri_count = c.tri;
    EXPECT_EQ(lusolve_singleton_end(f), c.end);
    EXPECT_EQ(lusolve_nucleus_size(f), c.nucleus);
  }
  f->l_lead = l0;
  f->tri_count = t0;
  std::vector<double> scale(30, 7.0);
  tickcounter tc{};
  lusolve_scale_by_col(f, scale.data(), &tc);
  EXPECT_EQ(tick_count(&tc), 120u);
  for (int32_t k = 0; k < 30; ++k) EXPECT_EQ(scale[f->piv_col[k]], static_cast<double>(f->rpivot[k]));
  const int32_t *a = nullptr, *c = nullptr;
  lusolve_perm_arrays(f, &a, nullptr, &c);
  EXPECT_EQ(a, f->piv_row);
  EXPECT_EQ(c, f->col_upos);
  lusolve_perm_arrays(f, nullptr, nullptr, nullptr);
}

// Variants 1 and 2 (and 3 and 4) agree bit for bit in values and ticks; 4 stays within 1e-12 of 2.
TEST(DenseSolveVariants, PositionWidthChangesNothingAndExtendedAgrees) {
  int st = 0;
  localenv *env = env_open_top(&st);
  testmat t;
  ASSERT_TRUE(lu_netlib_matrix(env, "scsd1", &t));
  const int32_t m = t.m;
  std::vector<int32_t> basis;
  {
    hosted<double, int32_t> h(env);
    basis = lu_trial_basis<double, int32_t>(env, h.make(m) ? h.host : nullptr, t);
  }
  ASSERT_EQ(static_cast<int32_t>(basis.size()), m);
  const std::vector<double> b = right_hand_sides(m, 3)[3];
  struct outcome {
    std::vector<double> x, y;
    uint64_t ticks;
  };
  auto solve = [&](auto tag) {
    using V = typename decltype(tag)::V;
    using P = typename decltype(tag)::P;
    hosted<V, P> h(env);
    EXPECT_EQ(h.factor(t, basis), 0);
    outcome o{std::vector<double>(m), std::vector<double>(m), 0};
    tickcounter tc{};
    lusolve_ftran_any(h.rec(), o.x.data(), b.data(), &tc);
    lusolve_btran_any(h.rec(), o.y.data(), b.data(), &tc);
    o.ticks = tick_count(&tc);
    return o;
  };
  const outcome v1 = solve(lsvariant<double, int64_t>{}), v2 = solve(lsvariant<double, int32_t>{});
  const outcome v3 = solve(lsvariant<long double, int64_t>{}), v4 = solve(lsvariant<long double, int32_t>{});
  EXPECT_EQ(v1.x, v2.x);
  EXPECT_EQ(v1.y, v2.y);
  EXPECT_EQ(v1.ticks, v2.ticks);
  EXPECT_EQ(v3.x, v4.x);
  EXPECT_EQ(v3.y, v4.y);
  EXPECT_EQ(v3.ticks, v4.ticks);
  double xn = 0, yn = 0, dx = 0, dy = 0;
  for (int32_t i = 0; i < m; ++i) {
    xn = std::max(xn, std::fabs(v2.x[i]));
    yn = std::max(yn, std::fabs(v2.y[i]));
    dx = std::max(dx, std::fabs(v2.x[i] - v4.x[i]));
    dy = std::max(dy, std::fabs(v2.y[i] - v4.y[i]));
  }
  EXPECT_LE(dx, 1e-12 * xn);
  EXPECT_LE(dy, 1e-12 * yn);
  env_close(&env);
}

TEST(DenseSolveProblem, SolvesInPlaceWithTheProblemsFactorization) {
  int st = 0;
  localenv *env = env_open_top(&st);
  testmat t = lu_random_basis(60, 3, 9);
  std::vector<int32_t> basis = lu_first_positions(60);
  hosted<double, int32_t> h(env);
  std::vector<double> b = right_hand_sides(60, 4)[3], x(b), y(b);
  EXPECT_EQ(factor_ftran(env, h.make(60) ? h.host : nullptr, x.data()), ZRVERR_NO_FACTOR);
  EXPECT_EQ(x, b);
  ASSERT_EQ(h.factor(t, basis), 0);
  const uint64_t before = tick_count(tick_env_counter(env));
  EXPECT_EQ(factor_ftran(env, h.host, x.data()), 0);
  EXPECT_EQ(factor_btran(env, h.host, y.data()), 0);
  EXPECT_GT(tick_count(tick_env_counter(env)), before);
  EXPECT_LE(ls_ftran_error(t, basis, x, b), 1e-12);
  EXPECT_LE(ls_btran_error(t, basis, y, b), 1e-12);
  h.drop();
  env_close(&env);
}

}  // namespace
