// Rows of inv(B) added into dense vectors (right after a factorization, and the row the last
// update's eta carries), the empty pair BTRAN, the structural count FTRAN and the work counts of
// the counted two-vector FTRAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "lp/lu/lu_fixture.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/solve_fixture.h"

namespace {

template <class T> class RowAdd : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;
  // Row c of inv(B) as a dense vector by row.
  static std::vector<double> inverse_row(factorrec<V, P> *f, int32_t c) {
    const int32_t m = f->dim;
    std::vector<double> e(m, 0.0), y(m);
    e[c] = 1;
    lusolve_btran(f, y.data(), e.data(), tick_dummy_counter());
    return y;
  }
  static double gap(const std::vector<double> &a, const std::vector<double> &b) {
    double g = 0, n = 1;
    for (size_t i = 0; i < a.size(); ++i) {
      g = std::max(g, std::fabs(a[i] - b[i]));
      n = std::max(n, std::fabs(b[i]));
    }
    return g / n;
  }
};
TYPED_TEST_SUITE(RowAdd, LuSolveVariants);

// Right after a factorization the row of position c is added unscaled; the kept row's arrays it
// borrows no longer count as kept, so a later kept-row BTRAN recomputes instead of reading them.
TYPED_TEST(RowAdd, NoUpdateAddsTheRowAndForgetsTheKeptRow) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(200, 3, 31);
  replay<V, P> rp(this->env, t, lu_first_positions(200));
  ASSERT_EQ(rp.factor(), 0);
  factorrec<V, P> *f = rp.f();
  tickcounter *tc = tick_dummy_counter();
  const std::vector<double> row = this->inverse_row(f, 17);
  std::vector<double> acc(200, 1.0), want(200);
  for (int32_t i = 0; i < 200; ++i) want[i] = 1.0 + row[i];
  lusolve_btran_unit_add(f, acc.data(), 17, tc, 5.0);
  EXPECT_LE(this->gap(acc, want), 1e-12);
  EXPECT_TRUE(ls_scratch_clear(f));

  std::vector<int32_t> yi(200);
  std::vector<double> yv(200), first, again;
  packedvec y{0, yi.data(), yv.data()};
  lusolve_btran_unit_stored(f, &y, 40, tc);
  ASSERT_TRUE(ls_unpack(y, 200, &first));
  lusolve_btran_unit_add(f, acc.data(), 90, tc, 1.0);
  EXPECT_EQ(f->urow_saved.count, 0);
  EXPECT_EQ(f->urow_key, -1);
  lusolve_btran_unit_stored(f, &y, 40, tc);
  ASSERT_TRUE(ls_unpack(y, 200, &again));
  EXPECT_EQ(first, again);
}

// After an update: scale / alpha_r times row r of the inverse of the basis before the update,
// also after an identity update (its eta is the unit entry left past the stored etas).
TYPED_TEST(RowAdd, AfterAnUpdateTheLastEtaCarriesTheOldRow) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(120, 3, 32);
  replay<V, P> rp(this->env, t, lu_first_positions(120));
  ASSERT_EQ(rp.factor(), 0);
  tickcounter *tc = tick_dummy_counter();
  std::mt19937 gen(4);
  int checked = 0;
  for (int it = 0; it < 30; ++it) {
    const int32_t q = 120 + static_cast<int32_t>(gen() % 120);
    if (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) continue;
    factorrec<V, P> *f = rp.f();
    auto col = rp.column(q);
    std::vector<double> a(120, 0.0), alpha(120);
    for (int32_t k = 0; k < col.v.count; ++k) a[col.idx[k]] = col.val[k];
    lusolve_ftran(f, alpha.data(), a.data(), tc);
    int32_t r = 0;
    for (int32_t i = 1; i < 120; ++i)
      if (std::fabs(alpha[i]) > std::fabs(alpha[r])) r = i;
    const std::vector<double> old = this->inverse_row(f, r);
    if (rp.exchange(q, tc) != 0) continue;
    f = rp.f();
    std::vector<double> acc(120, 0.0), want(120);
    for (int32_t i = 0; i < 120; ++i) want[i] = 2.0 * old[i] / alpha[r];
    lusolve_btran_unit_add(f, acc.data(), 0, tc, 2.0);
    EXPECT_LE(this->gap(acc, want), 1e-10) << it;
    EXPECT_TRUE(ls_scratch_clear(f)) << it;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// Both intermediates of the pair BTRAN empty on the dense branch: the scan stops below pivot 0
// and the result is empty (no read before the arrays).
TYPED_TEST(RowAdd, EmptyPairBtranEndsWithAnEmptyRow) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(30, 2, 33);
  replay<V, P> rp(this->env, t, lu_first_positions(30));
  ASSERT_EQ(rp.factor(), 0);
  factorrec<V, P> *f = rp.f();
  f->dense_solve = 1;
  std::vector<int32_t> yi(30);
  std::vector<double> yv(30), dst(30, 3.0);
  packedvec y{5, yi.data(), yv.data()};
  lusolve_btran_pair_lsweep(f, &y, f->work2, 0, yi.data(), f->work1, dst.data(), f->work4, 0, f->mark_row, f->work3,
                            &f->heap, tick_dummy_counter());
  EXPECT_EQ(y.count, 0);
  EXPECT_EQ(dst, std::vector<double>(30, 3.0));
  EXPECT_TRUE(ls_scratch_clear(f));
}

// Counts: a slack basis passes them through, zeros stay zeros, sums are capped at m.
TYPED_TEST(RowAdd, CountFtranPassesCapsAndBounds) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  tickcounter *tc = tick_dummy_counter();
  {
    testmat t;
    t.start(10);
    std::vector<int32_t> slack(10);
    for (int32_t i = 0; i < 10; ++i) slack[i] = t.logical(i);
    replay<V, P> rp(this->env, t, slack);
    ASSERT_EQ(rp.factor(), 0);
    std::vector<double> ones(10, 1.0), x(10);
    lusolve_ftran_count(rp.f(), x.data(), ones.data(), tc);
    EXPECT_EQ(x, ones);
  }
  testmat t = with_candidates(60, 4, 34);
  replay<V, P> rp(this->env, t, lu_first_positions(60));
  ASSERT_EQ(rp.factor(), 0);
  std::vector<double> x(60, 0.0);
  lusolve_ftran_count(rp.f(), x.data(), x.data(), tc);
  EXPECT_EQ(x, std::vector<double>(60, 0.0));
  std::vector<double> big(60, 60.0);
  lusolve_ftran_count(rp.f(), x.data(), big.data(), tc);
  EXPECT_EQ(*std::max_element(x.begin(), x.end()), 60.0);
  EXPECT_EQ(*std::min_element(x.begin(), x.end()), 60.0);
}

// On a slack basis every pivot is trivial: the counted two-vector FTRAN counts 1 of second-only
// work per entry of rho and nothing else; empty right-hand sides count nothing.
TYPED_TEST(RowAdd, CountedPairWorkOnTrivialPivots) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t;
  t.start(40);
  std::vector<int32_t> slack(40);
  for (int32_t i = 0; i < 40; ++i) slack[i] = t.logical(i);
  replay<V, P> rp(this->env, t, slack);
  ASSERT_EQ(rp.factor(), 0);
  tickcounter *tc = tick_dummy_counter();
  std::vector<int32_t> oi(40);
  std::vector<double> ov(40, 0.0), tau(40, 0.0);
  sparsevec out{40, 0, oi.data(), ov.data()};
  int32_t ar[1] = {3}, rr[2] = {3, 7};
  double av[1] = {2.0}, rv[2] = {1.0, -1.0};
  const packedvec a{1, ar, av}, rho{2, rr, rv}, none{0, ar, av};
  uint64_t shared = 0, second = 0;
  lusolve_ftran_pair_counted(rp.f(), &out, &a, tau.data(), &rho, &shared, &second, tc);
  EXPECT_EQ(shared, 0u);
  EXPECT_EQ(second, 2u);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.value[out.index[0]], 2.0);
  EXPECT_EQ(tau[out.index[0]], 1.0);
  rp.f()->spike.count = 0;
  std::fill(tau.begin(), tau.end(), 0.0);
  shared = second = 0;
  lusolve_ftran_pair_counted(rp.f(), &out, &none, tau.data(), &none, &shared, &second, tc);
  EXPECT_EQ(shared + second, 0u);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(rp.f()->spike.count, 0);
  EXPECT_TRUE(ls_scratch_clear(rp.f()));
}

}  // namespace
