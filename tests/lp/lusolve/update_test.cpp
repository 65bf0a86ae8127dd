// Forrest-Tomlin updates in the four storage variants: replays of random basis changes keep the
// solves accurate against the changed basis, the pivot check's thresholds, the interval limits,
// file growth, and bit-for-bit repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "lp/lu/lu_fixture.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/solve_fixture.h"
#include "support/failalloc.h"

namespace {


template <class T> class Update : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;
  // The solves against the basis as it stands now; returns the larger backward error.
  double check(replay<V, P> &rp, const std::string &what, double bound) {
    std::mt19937 gen(static_cast<uint32_t>(rp.basis[0] + 7));
    std::uniform_real_distribution<double> val(0.5, 1);
    std::vector<double> b(rp.t.m), x(rp.t.m), y(rp.t.m);
    for (double &v : b) v = (gen() & 1 ? 1 : -1) * val(gen);
    tickcounter *tc = tick_dummy_counter();
    lusolve_ftran(rp.f(), x.data(), b.data(), tc);
    lusolve_btran(rp.f(), y.data(), b.data(), tc);
    const double ef = ls_ftran_error(rp.t, rp.basis, x, b), eb = ls_btran_error(rp.t, rp.basis, y, b);
    EXPECT_LE(ef, bound) << what;
    EXPECT_LE(eb, bound) << what;
    EXPECT_TRUE(ls_scratch_clear(rp.f())) << what;
    // A sparse right-hand side (m/50 entries) and rows of inv(B) through the sparse BTRAN.
    std::vector<double> c(rp.t.m, 0.0);
    for (int32_t k = 0; k < std::max(1, rp.t.m / 50); ++k) c[gen() % rp.t.m] = b[k];
    ls_check_sparse_btran(rp.f(), rp.t, rp.basis, c, bound, what + " sparse btran", 0.0);
    ls_check_inverse_rows(rp.f(), rp.t, rp.basis, bound, what);
    std::vector<double> rho(rp.t.m, 0.0);
    rho[gen() % rp.t.m] = 1.5;
    ls_check_pair_ftran(rp.f(), rp.t, rp.basis, c, rho, bound, 0.0, what);
    ls_check_pair_btran(rp.f(), rp.t, rp.basis, static_cast<int32_t>(gen() % rp.t.m), c, bound, 0.0, what);
    return std::max(ef, eb);
  }
};
TYPED_TEST_SUITE(Update, LuSolveVariants);

// The spike the two-vector FTRAN keeps is the spike FTRAN's, bit for bit, whichever way the pair
// takes (hypersparse, listed, dense second vectors): the updates built from either give the same
// factors, so every later solve agrees exactly (to rounding in the extended variants).
TYPED_TEST(Update, PairSpikeUpdatesAsTheSpikeFtran) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  for (const auto &c : {std::pair<int32_t, uint32_t>{200, 3}, {1000, 4}}) {
    const int32_t m = c.first;
    testmat t = with_candidates(m, 3, c.second);
    std::vector<double> b(m);
    std::mt19937 gen(c.second);
    for (double &v : b) v = (gen() & 1 ? 1 : -1) * (0.5 + (gen() % 1000) / 2000.0);
    replay<V, P> spike(this->env, t, lu_first_positions(m)), pair(this->env, t, lu_first_positions(m));
    spike.spike_from = 1;
    pair.spike_from = 2;
    ASSERT_EQ(spike.factor(), 0);
    ASSERT_EQ(pair.factor(), 0);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    tickcounter *tc = tick_dummy_counter();
    int updated = 0;
    for (int it = 0; it < 60; ++it) {
      // the second vector: one entry, a few, then dense
      pair.second.assign(m, 0.0);
      const int32_t nr = it < 20 ? 1 : it < 40 ? m / 15 : m;
      for (int32_t k = 0; k < nr; ++k) pair.second[nr == m ? k : gen() % m] = 1.0 + k % 3;
      int32_t q = pick(gen);
      while (std::find(spike.basis.begin(), spike.basis.end(), q) != spike.basis.end()) q = pick(gen);
      const int st = spike.exchange(q, tc);
      ASSERT_EQ(st, pair.exchange(q, tc)) << it;
      if (st == 0) ++updated;
      ASSERT_EQ(spike.basis, pair.basis);
      std::vector<double> xs(m), xp(m);
      lusolve_ftran(spike.f(), xs.data(), b.data(), tc);
      lusolve_ftran(pair.f(), xp.data(), b.data(), tc);
      if (!lutraits<V, P>::extended) {
        ASSERT_EQ(0, std::memcmp(xs.data(), xp.data(), m * sizeof(double))) << m << " after " << it + 1;
        continue;
      }
      // The extended pair keeps its row-space values in doubles: the spikes agree to rounding.
      for (int32_t i = 0; i < m; ++i)
        ASSERT_NEAR(xs[i], xp[i], 1e-12 * std::max(1.0, std::fabs(xs[i]))) << m << " after " << it + 1;
    }
    EXPECT_GT(updated, 30) << m;
  }
}

TYPED_TEST(Update, RandomExchangesKeepTheSolvesAccurate) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const struct {
    int32_t m;
    double extra;
    uint32_t seed;
  } cases[] = {{50, 2, 1}, {200, 3, 3}, {1000, 3, 4}, {2000, 2.5, 5}};
  for (const auto &c : cases) {
    testmat t = with_candidates(c.m, c.extra, c.seed);
    std::vector<int32_t> basis = lu_first_positions(c.m);
    replay<V, P> rp(this->env, t, basis);
    ASSERT_EQ(rp.factor(), 0);
    this->check(rp, "fresh " + std::to_string(c.m), 1e-11);
    std::mt19937 gen(c.seed);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    tickcounter *tc = tick_dummy_counter();
    int updated = 0;
    for (int it = 0; it < 100; ++it) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      const int st = rp.exchange(q, tc);
      if (st == 0) ++updated;
      ASSERT_EQ(rp.refactor_status, 0);
      this->check(rp, std::to_string(c.m) + " after " + std::to_string(it + 1), 1e-10);
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(updated, 50) << c.m;
  }
}

// Netlib: slack bases and the bases of a trial factorization, then exchanges with structural
// columns. Rejected pivots are skipped (their column does not enter).
TYPED_TEST(Update, NetlibExchangesKeepTheSolvesAccurate) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const std::vector<std::string> names = lu_netlib_names();
  ASSERT_GE(names.size(), 40u);
  tickcounter *tc = tick_dummy_counter();
  for (const std::string &name : names) {
    testmat t;
    ASSERT_TRUE(lu_netlib_matrix(this->env, name, &t)) << name;
    std::vector<int32_t> slack(t.m);
    for (int32_t i = 0; i < t.m; ++i) slack[i] = t.logical(i);
    std::vector<int32_t> trial;
    {
      replay<V, P> host(this->env, t, slack);
      trial = lu_trial_basis<V, P>(this->env, host.host, t);
    }
    ASSERT_EQ(static_cast<int32_t>(trial.size()), t.m) << name;
    for (int which = 0; which < 2; ++which) {
      const std::vector<int32_t> &start = which == 0 ? slack : trial;
      replay<V, P> rp(this->env, t, start);
      // The check lets a kept row reach 1e8 x pivot; such exchanges cost digits by design (pilot87
      // loses five over 100 of them), which a simplex answers by refactoring, not the update.
      rp.max_growth = 1e4;
      rp.threshold = 0.01;  // the threshold the trial chose its columns with
      ASSERT_EQ(rp.factor(), 0) << name << which;
      std::mt19937 gen(static_cast<uint32_t>(t.m));
      std::uniform_int_distribution<int32_t> pick(0, t.n - 1);
      const int updates = t.m > 3000 ? 30 : 100;
      for (int it = 0; it < updates; ++it) {
        int32_t q = pick(gen);
        if (t.cnt[q] == 0 || std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) continue;
        rp.exchange(q, tc);
      }
      this->check(rp, name + (which == 0 ? " slack" : " trial"), 1e-10);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Every allocation of a replay with tight files failing in turn: a refused update refactors, a
// failed refactorization answers 1001, and what survives still solves accurately.
TYPED_TEST(Update, AllocationFailuresRefactorOrAnswerNoMemory) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(200, 3, 41);
  std::vector<int32_t> basis = lu_first_positions(200);
  tickcounter *tc = tick_dummy_counter();
  int fired = 0;
  for (long k = 1; k < 2000; ++k) {
    replay<V, P> rp(this->env, t, basis);
    rp.host->lp->u_room_hint = 0;
    rp.row_mult = 1.1;
    ASSERT_EQ(rp.factor(), 0);
    std::mt19937 gen(2);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    int status = 0;
    failalloc_arm(k);
    for (int it = 0; it < 40 && status == 0; ++it) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      factorrec<V, P> *f = rp.f();
      const P limit_before = f->count_limit;
      const int64_t hint_before = rp.host->lp->u_room_hint;
      const int st = rp.exchange(q, tc);
      if (st == 1 && f->count_limit != limit_before) {
        EXPECT_EQ(static_cast<int64_t>(f->count_limit), hint_before);  // failed column-file growth
      }
      if (st == 1) status = rp.refactor_status;  // the refactorization may fail too
      if (status != 0) {
        EXPECT_EQ(status, ZRVERR_NO_MEMORY);
      }
    }
    const bool hit = failalloc_fired() != 0;
    failalloc_disarm();
    if (!hit) break;
    ++fired;
    if (status == 0) this->check(rp, "failure " + std::to_string(k), 1e-10);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(fired, 0);
}

// Sparse and spike FTRAN against the dense FTRAN, fresh and after updates: the same values up to
// rounding, the spike equal to the one the update builds itself, the scratch zero again.
TYPED_TEST(Update, SparseFtranMatchesTheDenseOne) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const struct {
    int32_t m;
    double extra;
    uint32_t seed;
  } cases[] = {{50, 2, 1}, {200, 3, 3}, {1000, 3, 4}, {2000, 2.5, 5}};
  tickcounter *tc = tick_dummy_counter();
  for (const auto &c : cases) {
    testmat t = with_candidates(c.m, c.extra, c.seed);
    const int32_t m = c.m;
    std::vector<int32_t> basis = lu_first_positions(m);
    replay<V, P> rp(this->env, t, basis);
    ASSERT_EQ(rp.factor(), 0);
    std::vector<int32_t> oidx(m), oidx2(m);
    std::vector<double> oval(m, 0.0), oval2(m, 0.0);
    sparsevec out{m, 0, oidx.data(), oval.data()}, out2{m, 0, oidx2.data(), oval2.data()};
    std::mt19937 gen(c.seed + 50);
    std::vector<int32_t> rows = lu_first_positions(m);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    for (int round = 0; round < 3; ++round) {
      factorrec<V, P> *f = rp.f();
      for (int32_t k : {1, std::max(1, m / 50), std::max(1, m / 10), m}) {
        std::shuffle(rows.begin(), rows.end(), gen);
        std::vector<int32_t> idx(rows.begin(), rows.begin() + k);
        std::vector<double> val(k), a(m, 0.0), x(m);
        for (int32_t e = 0; e < k; ++e) a[idx[e]] = val[e] = (gen() & 1 ? 1 : -1) * (0.5 + 0.5 * (gen() % 1000) / 1000.0);
        packedvec col{k, idx.data(), val.data()};
        lusolve_ftran(f, x.data(), a.data(), tc);
        lusolve_ftran_sparse(f, &out, &col, tc);
        const std::string what = std::to_string(m) + " round " + std::to_string(round) + " k " + std::to_string(k);
        double xn = 0;
        for (double v : x) xn = std::max(xn, std::fabs(v));
        std::vector<int32_t> seen(m, 0);
        for (int32_t e = 0; e < out.count; ++e) EXPECT_EQ(seen[out.index[e]]++, 0) << what;
        for (int32_t i = 0; i < m; ++i) {
          if (!seen[i]) EXPECT_EQ(out.value[i], 0) << what;
          // The drop rule is absolute: the two paths drop at different stages.
          EXPECT_LE(std::fabs(out.value[i] - x[i]), 1e-12 * std::max(1.0, xn)) << what << " at " << i;
        }
        EXPECT_TRUE(ls_scratch_clear(f)) << what;
        EXPECT_EQ(f->spike.count, 0);
        // The spike FTRAN: the same values, and the spike the update would build.
        const int32_t j = lusolve_ftran_spike(f, &out2, &col, tc);
        EXPECT_EQ(j, out.count) << what;
        EXPECT_EQ(0, std::memcmp(oval.data(), oval2.data(), m * sizeof(double))) << what;
        const std::vector<int32_t> sidx(f->spike.index, f->spike.index + f->spike.count);
        const std::vector<V> sval(f->spike.value, f->spike.value + f->spike.count);
        f->spike.count = 0;
        lusolve_update_spike(f, &col, tc);
        EXPECT_EQ(sidx, std::vector<int32_t>(f->spike.index, f->spike.index + f->spike.count)) << what;
        EXPECT_EQ(sval, std::vector<V>(f->spike.value, f->spike.value + f->spike.count)) << what;
        f->spike.count = 0;
        EXPECT_TRUE(ls_scratch_clear(f)) << what;
        // The counted twin: the same result and spike, entry for entry.
        std::vector<int32_t> cidx(m);
        std::vector<double> cval(m, 0.0);
        sparsevec counted{m, 0, cidx.data(), cval.data()};
        uint64_t work = 0;
        lusolve_ftran_spike_counted(f, &counted, &col, &work, tc);
        EXPECT_EQ(std::vector<int32_t>(oidx2.begin(), oidx2.begin() + out2.count),
                  std::vector<int32_t>(cidx.begin(), cidx.begin() + counted.count))
            << what;
        EXPECT_EQ(oval2, cval) << what;
        EXPECT_EQ(sidx, std::vector<int32_t>(f->spike.index, f->spike.index + f->spike.count)) << what;
        EXPECT_EQ(sval, std::vector<V>(f->spike.value, f->spike.value + f->spike.count)) << what;
        f->spike.count = 0;
        EXPECT_TRUE(ls_scratch_clear(f)) << what;
        if (::testing::Test::HasFailure()) return;
      }
      for (int it = 0; it < 20; ++it) {
        int32_t q = pick(gen);
        while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
        rp.exchange(q, tc);
        ASSERT_EQ(rp.refactor_status, 0);
      }
    }
  }
}

TYPED_TEST(Update, PivotCheckThresholds) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(60, 2, 9);
  std::vector<int32_t> basis = lu_first_positions(60);
  replay<V, P> rp(this->env, t, basis);
  ASSERT_EQ(rp.factor(), 0);
  factorrec<V, P> *f = rp.f();
  auto col = rp.column(60);
  tickcounter *tc = tick_dummy_counter();
  const struct {
    double pivot;
    int status;
  } cases[] = {{1e-13, ZRVERR_INTERNAL_PIVOT_REJECTED}, {1.0000001e-13, -1}, {0.5, 0}};
  for (const auto &c : cases) {
    f->eta.eta_flag = 0;
    const int st = lusolve_check_pivot(f, 3, &col.v, 0, c.pivot, tc, nullptr);
    if (c.status >= 0) {
      EXPECT_EQ(st, c.status) << c.pivot;
    } else {
      // Past the first test: the kept row (its first entry is 1) is far above 1e8 x pivot.
      EXPECT_EQ(st, ZRVERR_INTERNAL_PIVOT_REJECTED);
    }
    EXPECT_EQ(f->eta.eta_flag, st != 0 ? 1 : 0) << c.pivot;
    // A rejection drops what the check computed; an accepted pivot keeps both vectors.
    EXPECT_EQ(f->urow_saved.count > 0, st == 0) << c.pivot;
    EXPECT_EQ(f->spike.count > 0, st == 0) << c.pivot;
    f->urow_saved.count = 0;
    f->spike.count = 0;
  }
  // The row growth test: a pivot that passes 1e-13 but not 1e8 x pivot against the kept row.
  EXPECT_EQ(lusolve_check_pivot(f, 3, &col.v, 0, 1e-9, tc, nullptr), ZRVERR_INTERNAL_PIVOT_REJECTED);
  EXPECT_EQ(lusolve_check_pivot(f, 3, &col.v, 0, 1e-8, tc, nullptr), 0);
  // discard drops the vectors the check made, even when the pivot passes.
  f->urow_saved.count = 0;
  f->spike.count = 0;
  f->eta.eta_flag = 0;
  EXPECT_EQ(lusolve_check_pivot(f, 3, &col.v, 1, 0.5, tc, nullptr), 0);
  EXPECT_EQ(f->urow_saved.count, 0);
  EXPECT_EQ(f->spike.count, 0);
  EXPECT_EQ(f->eta.eta_flag, 0);
  EXPECT_TRUE(ls_scratch_clear(f));
}

TYPED_TEST(Update, IntervalAndUnstableLimitsRefuse) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(80, 2, 12);
  std::vector<int32_t> basis = lu_first_positions(80);
  tickcounter *tc = tick_dummy_counter();
  for (int unstable = 0; unstable <= 1; ++unstable) {
    replay<V, P> rp(this->env, t, basis);
    ASSERT_EQ(rp.factor(), 0);
    factorrec<V, P> *f = rp.f();
    // Interval 4 (five updates per cycle with the one that refuses), or a marked file.
    const int32_t limit = unstable ? 100 : 4;
    if (unstable) {
      f->eta.eta_flag = 1;
    } else {
      f->eta.eta_cap = 4;
    }
    std::mt19937 gen(3);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    int calls = 0;
    for (;;) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      const int st = rp.exchange(q, tc);
      if (st < 0) continue;
      ++calls;
      if (st == 1) break;
      ASSERT_LE(calls, limit);
    }
    EXPECT_EQ(calls, limit + 1) << unstable;
    EXPECT_EQ(rp.f()->nupdates, 0);
  }
}

TYPED_TEST(Update, TightFilesGrowAndLMovesOut) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(300, 3, 21);
  std::vector<int32_t> basis = lu_first_positions(300);
  // Reference: roomy files.
  std::vector<std::vector<double>> reference;
  tickcounter *tc = tick_dummy_counter();
  auto run = [&](bool tight, std::vector<std::vector<double>> *out, bool *lmoved) {
    replay<V, P> rp(this->env, t, basis);
    if (tight) {
      rp.host->lp->u_room_hint = 0;
      rp.row_mult = 1.1;
    }
    EXPECT_EQ(rp.factor(), 0);
    std::mt19937 gen(5);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    std::vector<double> b(t.m, 1.0), x(t.m);
    for (int it = 0; it < 60; ++it) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      rp.exchange(q, tc);
      lusolve_ftran(rp.f(), x.data(), b.data(), tc);
      out->push_back(x);
      if (rp.f()->lfile_idx != nullptr) *lmoved = true;
    }
    EXPECT_EQ(rp.refactors, 0);
  };
  bool moved_roomy = false, moved_tight = false;
  std::vector<std::vector<double>> tight;
  run(false, &reference, &moved_roomy);
  run(true, &tight, &moved_tight);
  EXPECT_TRUE(moved_tight);
  ASSERT_EQ(reference.size(), tight.size());
  for (size_t k = 0; k < reference.size(); ++k) {
    for (int32_t i = 0; i < t.m; ++i) EXPECT_NEAR(reference[k][i], tight[k][i], 1e-9 * (1 + std::fabs(reference[k][i])));
  }
}

// v1 and v2 (and v3 and v4) replay bit for bit, values and ticks; a second run repeats the first.
TEST(UpdateVariants, ReplaysAreBitwiseEqualAcrossPositionWidthsAndRuns) {
  int st = 0;
  localenv *env = env_open_top(&st);
  testmat t = with_candidates(400, 3, 31);
  std::vector<int32_t> basis = lu_first_positions(400);
  auto run = [&](auto tag) {
    using V = typename decltype(tag)::V;
    using P = typename decltype(tag)::P;
    replay<V, P> rp(env, t, basis);
    EXPECT_EQ(rp.factor(), 0);
    tickcounter tc{};
    std::mt19937 gen(8);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    std::vector<double> b(t.m, 1.0), x(t.m), y(t.m), all;
    for (int it = 0; it < 100; ++it) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      rp.exchange(q, &tc);
      lusolve_ftran(rp.f(), x.data(), b.data(), &tc);
      lusolve_btran(rp.f(), y.data(), b.data(), &tc);
      all.insert(all.end(), x.begin(), x.end());
      all.insert(all.end(), y.begin(), y.end());
      // The sparse families too: a row of inv(B) kept for the update, a sparse BTRAN, the
      // two-vector FTRAN and the pair BTRAN, each unpacked in its own order.
      const int32_t r = static_cast<int32_t>(gen() % t.m);
      std::vector<int32_t> pi(t.m), si(t.m);
      std::vector<double> pv(t.m), sv(t.m, 0.0), tau(t.m, 0.0), dst(t.m);
      packedvec row{0, pi.data(), pv.data()};
      lusolve_btran_unit_stored(rp.f(), &row, r, &tc);
      all.insert(all.end(), pv.begin(), pv.begin() + row.count);
      int32_t at[2] = {r, (r + 7) % t.m};
      double val[2] = {1.0, -2.0};
      packedvec c{2, at, val};
      lusolve_btran_sparse(rp.f(), &row, &c, &tc);
      all.insert(all.end(), pv.begin(), pv.begin() + row.count);
      auto col = rp.column(t.m + r);
      sparsevec alpha{t.m, 0, si.data(), sv.data()};
      lusolve_ftran_pair_packed(rp.f(), &alpha, &col.v, tau.data(), &c, &tc);
      for (int32_t k = 0; k < alpha.count; ++k) {
        all.push_back(sv[si[k]]);
        all.push_back(tau[si[k]]);
      }
      rp.f()->spike.count = 0;
      lusolve_btran_pair(rp.f(), &row, r, dst.data(), &alpha, &tc);
      all.insert(all.end(), pv.begin(), pv.begin() + row.count);
      all.insert(all.end(), dst.begin(), dst.end());
      rp.f()->urow_saved.count = 0;
    }
    all.push_back(static_cast<double>(tick_count(&tc)));
    return all;
  };
  const auto v1 = run(lsvariant<double, int64_t>{});
  EXPECT_EQ(v1, run(lsvariant<double, int64_t>{}));
  EXPECT_EQ(v1, run(lsvariant<double, int32_t>{}));
  const auto v3 = run(lsvariant<long double, int64_t>{});
  EXPECT_EQ(v3, run(lsvariant<long double, int32_t>{}));
  env_close(&env);
}

}  // namespace
