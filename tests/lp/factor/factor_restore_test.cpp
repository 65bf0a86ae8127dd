// Restoring a saved factorization into a problem's factor object: into none, into another
// variant, into the same variant with its arrays reused; the stored updates come along, the
// restored object owns what it reads, and the source never changes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/envlife/envlife.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/solve_fixture.h"
#include "support/failalloc.h"

namespace {

template <class T> class FactorRestore : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;

  // FTRAN and BTRAN of one fixed right-hand side, side by side.
  std::vector<double> solves(factorobj *f, int32_t m) {
    std::vector<double> b(m), out(2 * static_cast<size_t>(m));
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> val(-1, 1);
    for (double &v : b) v = val(gen);
    tickcounter *tc = tick_dummy_counter();
    lusolve_ftran(factor_rec<V, P>(f), out.data(), b.data(), tc);
    lusolve_btran(factor_rec<V, P>(f), out.data() + m, b.data(), tc);
    return out;
  }
  static bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  }
  // Exchanges with random candidates until `updates` of them went through the update.
  void exchanges(replay<V, P> &rp, int updates, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int32_t> pick(0, rp.t.n + rp.t.m - 1);
    tickcounter *tc = tick_dummy_counter();
    for (int done = 0, tries = 0; done < updates && tries < 100; ++tries) {
      int32_t q = pick(gen);
      while (std::find(rp.basis.begin(), rp.basis.end(), q) != rp.basis.end()) q = pick(gen);
      if (rp.exchange(q, tc) == 0) ++done;
    }
    ASSERT_EQ(rp.f()->nupdates, updates);
  }
};
TYPED_TEST_SUITE(FactorRestore, LuSolveVariants);

TYPED_TEST(FactorRestore, IntoNoneAnotherVariantAndTheSameVariant) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  constexpr int kVariant = lutraits<V, P>::variant;
  for (const lu_random_case &c : {kLuRandomCases[0], kLuRandomCases[1], kLuRandomCases[2]}) {
    const std::string what = std::to_string(c.m) + "/" + std::to_string(c.seed);
    testmat t = with_candidates(c.m, c.extra, c.seed);
    replay<V, P> src(this->env, t, lu_first_positions(c.m));
    ASSERT_EQ(src.factor(), 0);
    this->exchanges(src, 3, c.seed);
    // The source keeps a row solve for position 0, as before an update.
    lusolve_update_row(src.f(), 0, tick_dummy_counter());
    ASSERT_GT(src.f()->urow_saved.count, 0);
    factorobj *saved = src.host->factor;
    const std::vector<double> want = this->solves(saved, c.m);
    const int32_t eta_before = factor_rec<V, P>(saved)->eta.eta_count;
    ASSERT_EQ(eta_before, 3) << what;
    enum { none, other, same } kinds[] = {none, other, same};
    for (auto kind : kinds) {
      lpproblem *host = lu_host_problem(this->env, c.m);
      ASSERT_NE(host, nullptr);
      if (kind == other) {
        int (*const create[])(localenv *, lpproblem *) = {factor_create_v1, factor_create_v2, factor_create_v3,
                                                          factor_create_v4};
        ASSERT_EQ(create[kVariant % 4](this->env, host), 0);
      } else if (kind == same) {
        ASSERT_EQ((factor_create_t<V, P>(this->env, host)), 0);
      }
      ASSERT_EQ(factor_restore(this->env, host, saved), 0) << what << " " << kind;
      ASSERT_NE(host->factor, nullptr);
      EXPECT_EQ(factor_variant(host->factor), kVariant);
      const factorrec<V, P> *d = factor_rec<V, P>(host->factor);
      EXPECT_EQ(d->valid, 1);
      // The stored updates came along, also into an object created just now.
      EXPECT_EQ(d->nupdates, 3) << what << " " << kind;
      EXPECT_EQ(d->eta.eta_count, 3) << what << " " << kind;
      // No kept row or spike is claimed: their entries were never copied.
      EXPECT_EQ(d->urow_saved.count, 0);
      EXPECT_EQ(d->urow_key, -1);
      EXPECT_EQ(d->spike.count, 0);
      EXPECT_TRUE(this->same_bits(this->solves(host->factor, c.m), want)) << what << " " << kind;
      // Nothing read through the source's arrays.
      EXPECT_NE(static_cast<const void *>(d->l_idx), static_cast<const void *>(factor_rec<V, P>(saved)->l_idx));
      if (kind == same) {
        // Again into the same object: every array is reused.
        const void *row = d->row_idx, *u = d->u_idx, *eta = d->eta.eta_idx, *lrow = d->lrow_piv;
        ASSERT_EQ(factor_restore(this->env, host, saved), 0);
        EXPECT_EQ(static_cast<const void *>(d->row_idx), row);
        EXPECT_EQ(static_cast<const void *>(d->u_idx), u);
        EXPECT_EQ(static_cast<const void *>(d->eta.eta_idx), eta);
        EXPECT_EQ(static_cast<const void *>(d->lrow_piv), lrow);
        EXPECT_TRUE(this->same_bits(this->solves(host->factor, c.m), want)) << what;
      }
      if (factor_rec<V, P>(saved)->lrow_piv == nullptr) {
        EXPECT_EQ(d->lrow_piv, nullptr);
        EXPECT_EQ(d->lrow_cap, 0);
      }
      factor_free_any(this->env, host);
      prob_free(this->env, &host);
    }
    // The source is as it was.
    EXPECT_EQ((factor_rec<V, P>(saved)->eta.eta_count), eta_before);
    EXPECT_EQ((factor_rec<V, P>(saved)->nupdates), 3);
    EXPECT_TRUE(this->same_bits(this->solves(saved, c.m), want)) << what;
  }
}

// The restored object goes on alone: the source is freed, then updates fill its tight row file
// so that L moves out of it; the solves stay accurate against the changed basis. Restores from
// a source whose L sits in the row file and from one whose L was already moved out.
TYPED_TEST(FactorRestore, RestoredFactorOutlivesItsSourceAndKeepsUpdating) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(300, 3, 21);
  for (int before : {0, 40}) {
    std::vector<int32_t> basis;
    double row_mult = 0;
    replay<V, P> dst(this->env, t, lu_first_positions(300));
    {
      replay<V, P> src(this->env, t, lu_first_positions(300));
      src.host->lp->u_room_hint = 0;
      src.row_mult = 1.1;
      ASSERT_EQ(src.factor(), 0);
      tickcounter *tc = tick_dummy_counter();
      std::mt19937 gen(5);
      std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
      for (int it = 0; it < before; ++it) {
        int32_t q = pick(gen);
        while (std::find(src.basis.begin(), src.basis.end(), q) != src.basis.end()) q = pick(gen);
        src.exchange(q, tc);
      }
      ASSERT_EQ(src.refactors, 0);
      if (before > 0) {
        ASSERT_NE(src.f()->lfile_idx, nullptr);
      }
      ASSERT_EQ(factor_restore(this->env, dst.host, src.host->factor), 0);
      dst.host->lp->u_room_hint = 0;
      basis = src.basis;
      row_mult = src.row_mult;
    }
    dst.basis = basis;
    dst.row_mult = row_mult;
    tickcounter *tc = tick_dummy_counter();
    std::mt19937 gen(6);
    std::uniform_int_distribution<int32_t> pick(0, t.n + t.m - 1);
    std::vector<double> b(t.m), x(t.m), y(t.m);
    for (int32_t i = 0; i < t.m; ++i) b[i] = 1.0 + (i % 7) * 0.125;
    bool moved = false;
    for (int it = 0; it < 60; ++it) {
      int32_t q = pick(gen);
      while (std::find(dst.basis.begin(), dst.basis.end(), q) != dst.basis.end()) q = pick(gen);
      dst.exchange(q, tc);
      lusolve_ftran(dst.f(), x.data(), b.data(), tc);
      lusolve_btran(dst.f(), y.data(), b.data(), tc);
      ASSERT_LE(ls_ftran_error(t, dst.basis, x, b), 1e-10) << before << " after " << it;
      ASSERT_LE(ls_btran_error(t, dst.basis, y, b), 1e-10) << before << " after " << it;
      moved = moved || dst.f()->lfile_idx != nullptr;
    }
    EXPECT_TRUE(moved) << before;
  }
}

// Sizes: a source whose update arrays were never made leaves the destination without them; a
// roomier destination keeps its arrays (and lrow_cap, u_cap), while its row_cap becomes the
// source's.
TYPED_TEST(FactorRestore, CapacitiesFollowTheSourceOnlyUpwards) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(200, 3, 3);
  replay<V, P> src(this->env, t, lu_first_positions(200));
  src.row_mult = 1.1;
  ASSERT_EQ(src.factor(), 0);
  ASSERT_EQ(etafile_set_capacity(this->env, &src.f()->eta, -1, 1), 0);
  const std::vector<double> want = this->solves(src.host->factor, 200);
  replay<V, P> dst(this->env, t, lu_first_positions(200));
  dst.row_mult = 6;
  dst.host->lp->u_room_hint = 100000;
  ASSERT_EQ(dst.factor(), 0);
  factorrec<V, P> *d = dst.f();
  ASSERT_GT(d->row_cap, src.f()->row_cap);
  ASSERT_GE(d->eta.eta_cap, 0);
  const void *row = d->row_idx, *u = d->u_idx;
  const P ucap = d->u_cap, lrcap = d->lrow_cap;
  ASSERT_EQ(factor_restore(this->env, dst.host, src.host->factor), 0);
  EXPECT_EQ(d->eta.eta_cap, -1);
  EXPECT_EQ(d->eta.eta_pos, nullptr);
  EXPECT_EQ(d->eta.eta_count, 0);
  EXPECT_EQ(static_cast<const void *>(d->row_idx), row);
  EXPECT_EQ(static_cast<const void *>(d->u_idx), u);
  EXPECT_EQ(d->row_cap, src.f()->row_cap);
  EXPECT_EQ(d->u_cap, ucap);
  EXPECT_EQ(d->lrow_cap, lrcap);
  EXPECT_TRUE(this->same_bits(this->solves(dst.host->factor, 200), want));
}

// Every allocation of a restore failing in turn, into no object and into a small one of the
// same variant: 1001, no block left behind, and never a factorization claimed that is not there.
TYPED_TEST(FactorRestore, AllocationFailuresAnswerNoMemoryAndLeakNothing) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  testmat t = with_candidates(50, 2, 1);
  replay<V, P> src(this->env, t, lu_first_positions(50));
  ASSERT_EQ(src.factor(), 0);
  this->exchanges(src, 3, 1);
  const std::vector<double> want = this->solves(src.host->factor, 50);
  for (bool fresh : {true, false}) {
    long k = 1;
    for (; k < 500; ++k) {
      lpproblem *host = lu_host_problem(this->env, 50);
      ASSERT_NE(host, nullptr);
      if (!fresh) {
        ASSERT_EQ((factor_create_t<V, P>(this->env, host)), 0);
      }
      int st;
      long live;
      {
        allocbalance bal(mem_env_allocator(this->env));
        failalloc_arm(k);
        st = factor_restore(this->env, host, src.host->factor);
        failalloc_disarm();
        if (st == 0) {
          EXPECT_TRUE(this->same_bits(this->solves(host->factor, 50), want)) << k;
        } else {
          EXPECT_EQ(st, ZRVERR_NO_MEMORY) << k;
          if (host->factor != nullptr) {
            EXPECT_EQ(host->factor->valid, 0) << k;
            EXPECT_EQ((factor_rec<V, P>(host->factor)->nupdates), 0) << k;
          }
        }
        factor_free_any(this->env, host);
        live = bal.live();
      }
      prob_free(this->env, &host);
      EXPECT_LE(live, 0) << k;
      if (!failalloc_fired()) break;
    }
    EXPECT_GT(k, 1) << fresh;
  }
  EXPECT_TRUE(this->same_bits(this->solves(src.host->factor, 50), want));
}

TEST(FactorRestoreArguments, MismatchedObjectsAreRefused) {
  int st = 0;
  localenv *env = env_open_top(&st);
  lpproblem *a = lu_host_problem(env, 5), *b = lu_host_problem(env, 5), *c = lu_host_problem(env, 6);
  ASSERT_EQ(factor_create_v2(env, a), 0);
  ASSERT_EQ(factor_create_v1(env, b), 0);
  ASSERT_EQ(factor_create_v2(env, c), 0);
  const struct {
    int got;
    int want;
  } cases[] = {
      {factor_restore(env, b, nullptr), ZRVERR_NULL_POINTER},
      {factor_restore_v1(env, b, a->factor), ZRVERR_BAD_ARGUMENT},      // saved object of variant 2
      {factor_restore(env, b, c->factor), ZRVERR_BAD_ARGUMENT},         // made for 6 rows
      {factor_copy(env, a, a->factor, b->factor), ZRVERR_BAD_ARGUMENT},  // variants differ
      {factor_copy(env, a, a->factor, c->factor), ZRVERR_BAD_ARGUMENT},  // row counts differ
      {factor_restore(env, a, a->factor), 0},                            // its own object
  };
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) EXPECT_EQ(cases[k].got, cases[k].want) << k;
  EXPECT_EQ(factor_variant(b->factor), 1);
  factor_free_any(env, a);
  factor_free_any(env, b);
  factor_free_any(env, c);
  prob_free(env, &a);
  prob_free(env, &b);
  prob_free(env, &c);
  env_close(&env);
}

}  // namespace
