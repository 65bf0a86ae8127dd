// The update file's operations in the four storage variants: growth forecasts, refusals and
// failed growth, the appended row eta and the identity case.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/solve_fixture.h"
#include "support/failalloc.h"

namespace {


template <class T> class EtaFile : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;
  void SetUp() override {
    lsvarianttest<T>::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    etafile_init(&e);
  }
  void TearDown() override {
    etafile_free(env, &e);
    lsvarianttest<T>::TearDown();
  }
  // A file for `limit` updates (automatic or not) with `nmark` marks and `entries` slots.
  void size(int32_t limit, int32_t aut, int32_t nmark, int64_t entries) {
    ASSERT_EQ((etafile_set_capacity_marks<V, P>(env, &e, limit, aut, nmark)), 0);
    ASSERT_EQ((etafile_set_entries<V, P>(env, &e, static_cast<P>(entries))), 0);
  }
  // Pretends k etas holding `used` entries.
  void stored(int32_t k, int64_t used) {
    e.eta_count = k;
    e.eta_start[k] = static_cast<P>(used);
  }
  etafilerec<V, P> e;
};
TYPED_TEST_SUITE(EtaFile, LuSolveVariants);

TYPED_TEST(EtaFile, ReserveGrowsByTheForecast) {
  const struct {
    int32_t limit, aut, k;
    int64_t cap, used, entmax;
    int32_t extra;
    int result;
    int64_t after;
  } cases[] = {
      {20, 1, 2, 10, 8, -1, 2, 0, 13},          // few etas: need + extra + 1
      {20, 1, 2, 10, 7, -1, 2, 0, 10},          // need below the capacity: nothing to do
      {60, 0, 9, 500, 990, -1, 10, 0, 6000},    // fixed interval 50 (limit read as given)
      {20, 1, 9, 500, 990, -1, 10, 0, 12000},   // automatic, fewer than 100 etas
      {200, 1, 100, 500, 990, -1, 10, 0, 1200},  // automatic, 100 etas or more
      {60, 0, 9, 500, 990, 3000, 10, 0, 3000},  // clamped at the ceiling
      {60, 0, 9, 500, 990, 999, 10, 1, 500},    // past the ceiling: refused, nothing changes
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.after);
    etafile_free(this->env, &this->e);
    etafile_init(&this->e);
    this->size(c.limit, c.aut, 8, c.cap);
    if (c.limit == 60) this->e.eta_cap = 50;
    if (c.entmax >= 0) this->e.eta_entmax = static_cast<typename TestFixture::P>(c.entmax);
    this->stored(c.k, c.used);
    EXPECT_EQ(lusolve_eta_reserve(this->env, &this->e, c.extra), c.result);
    EXPECT_EQ(static_cast<int64_t>(this->e.eta_entcap), c.after);
  }
}

TYPED_TEST(EtaFile, ReserveNeverWrapsThePositions) {
  using P = typename TestFixture::P;
  this->size(20, 1, 8, 16);
  const int64_t huge = lutraits<typename TestFixture::V, P>::pos32 ? 2147483640 : 1152921504599999990LL;
  this->stored(1, huge);
  failalloc_scope watch(1000000);
  EXPECT_EQ(lusolve_eta_reserve(this->env, &this->e, 100), 1);
  EXPECT_EQ(failalloc_count(), 0);
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_entcap), 16);
  this->stored(0, 0);
}

TYPED_TEST(EtaFile, FailedGrowthKeepsTheFileAndStopsGrowing) {
  this->size(20, 1, 8, 10);
  this->stored(2, 8);
  this->e.eta_idx[3] = 77;
  {
    failalloc_scope fail(2);  // the value array's resize fails, the index array's succeeds
    EXPECT_EQ(lusolve_eta_reserve(this->env, &this->e, 2), 1);
  }
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_entcap), 10);
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_entmax), 10);
  EXPECT_EQ(this->e.eta_idx[3], 77);
  {
    failalloc_scope watch(1000000);
    EXPECT_EQ(lusolve_eta_reserve(this->env, &this->e, 3), 1);
    EXPECT_EQ(failalloc_count(), 0);
  }
  // An empty file whose allocation fails is left empty and closed.
  etafile_free(this->env, &this->e);
  etafile_init(&this->e);
  this->size(20, 1, 8, 0);
  {
    failalloc_scope fail(1);
    EXPECT_EQ(lusolve_eta_reserve(this->env, &this->e, 4), 1);
  }
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_entcap), 0);
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_entmax), 0);
  EXPECT_EQ(this->e.eta_count, 0);
}

TYPED_TEST(EtaFile, AppendScalesTheKeptRowAndMarksFirstEtas) {
  using V = typename TestFixture::V;
  this->size(20, 1, 100, 16);
  int32_t idx[3] = {5, 7, 9};
  V val[3] = {2, 1, -4};
  lupackedvec<V> row{3, idx, val};
  tickcounter tc{};
  lusolve_eta_append(&this->e, 5, &row, &tc, 2.0);
  EXPECT_EQ(tick_count(&tc), 115u);
  EXPECT_EQ(this->e.eta_count, 1);
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_start[1]), 3);
  EXPECT_EQ(this->e.eta_pos[0], 5);
  EXPECT_EQ(this->e.eta_laststored, 1);
  EXPECT_EQ(this->e.eta_lastlen, 3);
  EXPECT_EQ(this->e.eta_val[0], 1);
  EXPECT_EQ(this->e.eta_val[1], 0.5);
  EXPECT_EQ(this->e.eta_val[2], -2);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(this->e.eta_mark[i], i == 5 || i == 7 || i == 9 ? 0 : 2100000000) << i;
  // A later eta lowers no first mark and sets new ones to its number.
  int32_t idx2[2] = {9, 11};
  V val2[2] = {1, 3};
  lupackedvec<V> row2{2, idx2, val2};
  tc.count = 0;
  lusolve_eta_append(&this->e, 11, &row2, &tc, 3.0);
  EXPECT_EQ(tick_count(&tc), 10u);
  EXPECT_EQ(this->e.eta_mark[9], 0);
  EXPECT_EQ(this->e.eta_mark[11], 1);
  EXPECT_EQ(static_cast<int64_t>(this->e.eta_start[2]), 5);
  // The identity (p, pivot) stores no eta; its slot holds (p, 1).
  int32_t idx3[1] = {4};
  V val3[1] = {2.5};
  lupackedvec<V> row3{1, idx3, val3};
  tc.count = 0;
  lusolve_eta_append(&this->e, 4, &row3, &tc, 2.5);
  EXPECT_EQ(tick_count(&tc), 0u);
  EXPECT_EQ(this->e.eta_count, 2);
  EXPECT_EQ(this->e.eta_laststored, 0);
  EXPECT_EQ(this->e.eta_lastlen, 1);
  EXPECT_EQ(this->e.eta_idx[5], 4);
  EXPECT_EQ(this->e.eta_val[5], 1);
  lusolve_eta_mark_unstable(&this->e);
  EXPECT_EQ(this->e.eta_flag, 1);
}

}  // namespace
