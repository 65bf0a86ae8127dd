// The factor object's manager: sizes and limits from the rows and the refactorization interval,
// reuse, variant choice and switches, and allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../lu/lu_fixture.h"
#include "core/env/memory.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "support/failalloc.h"
#include "core/envlife/envlife.h"

namespace {

class FactorManager : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env = env_open_top(&st);
    ASSERT_NE(env, nullptr);
  }
  void TearDown() override {
    drop();
    env_close(&env);
  }
  void host(int32_t m) {
    drop();
    lp = lu_host_problem(env, m);
    ASSERT_NE(lp, nullptr);
  }
  void drop() {
    if (lp == nullptr) return;
    factor_free_any(env, lp);
    prob_free(env, &lp);
  }
  uint64_t ticks() { return tick_count(tick_env_counter(env)); }
  localenv *env = nullptr;
  lpproblem *lp = nullptr;
};

TEST_F(FactorManager, LimitsAndHintsFollowRowsAndInterval) {
  const struct {
    int32_t m;
    int reinv;
    int variant;
    int32_t eta_cap;
    int64_t entmax;
    int64_t hint;
  } cases[] = {
      {49, 0, 2, 10000, 490001, 4901},         {50, 0, 2, 10000, 500001, 5001},
      {30, 1, 2, 0, 1, 1},                     {100, 5, 2, 4, 401, 201},
      {214749, 0, 2, 10000, 2147483647, 5001}, {214749, 0, 1, 10000, 2147490001LL, 5001},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(param_set_int(env, ZRV_PARAM_REINV, c.reinv), 0);
    host(c.m);
    const uint64_t before = ticks();
    ASSERT_EQ(c.variant == 2 ? factor_create_v2(env, lp) : factor_create_v1(env, lp), 0);
    const uint64_t spent = ticks() - before;
    if (c.variant == 2) {
      const auto *f = factor_rec<double, int32_t>(lp->factor);
      EXPECT_EQ(f->eta.eta_cap, c.eta_cap) << c.m;
      EXPECT_EQ(f->eta.eta_entmax, c.entmax) << c.m;
      EXPECT_EQ(f->eta.eta_auto, c.reinv == 0) << c.m;
      EXPECT_EQ(f->count_limit, 2147483647) << c.m;
      EXPECT_EQ(f->fill_mode, 1);
      EXPECT_EQ(f->urow_key, -1);
    } else {
      const auto *f = factor_rec<double, int64_t>(lp->factor);
      EXPECT_EQ(f->eta.eta_entmax, c.entmax) << c.m;
      EXPECT_EQ(f->count_limit, 1152921504599999999LL);
    }
    EXPECT_EQ(lp->lp->eta_entries_hint, c.hint) << c.m;
    EXPECT_EQ(lp->lp->u_room_hint, c.hint) << c.m;
    if (c.m == 49) EXPECT_EQ(spent, 294u);
  }
  ASSERT_EQ(param_set_int(env, ZRV_PARAM_REINV, 0), 0);
}

TEST_F(FactorManager, SecondCreationReusesTheStorageForNoTicks) {
  host(60);
  ASSERT_EQ(factor_create(env, lp), 0);
  auto *f = factor_rec<double, int32_t>(lp->factor);
  void *block = f->workblock;
  f->nupdates = 3;
  const uint64_t before = ticks();
  ASSERT_EQ(factor_create(env, lp), 0);
  EXPECT_EQ(ticks() - before, 0u);
  EXPECT_EQ(lp->factor, static_cast<factorobj *>(f));
  EXPECT_EQ(f->workblock, block);
  EXPECT_EQ(f->nupdates, 0);
  // A current factorization stays under advanced start, and only then.
  for (int advance : {1, 0}) {
    ASSERT_EQ(param_set_int(env, ZRV_PARAM_ADVIND, advance), 0);
    f->valid = 1;
    f->nupdates = 3;
    f->nconfirm = 2;
    ASSERT_EQ(factor_create(env, lp), 0);
    EXPECT_EQ(f->valid, advance);
    EXPECT_EQ(f->nupdates, advance ? 3 : 0);
    EXPECT_EQ(f->nconfirm, 0);
  }
  ASSERT_EQ(param_set_int(env, ZRV_PARAM_ADVIND, 1), 0);
  // Every array of the work block starts on a 16-byte boundary.
  const void *arrays[] = {f->rpivot, f->work_dense, f->work1, f->work5, f->urow_saved.index, f->urow_saved.value,
                          f->spike.index, f->spike.value, f->l_start, f->row_piv, f->row_start, f->piv_row,
                          f->col_upos, f->u_start, f->u_count, f->mark_piv, f->mark_row};
  for (const void *a : arrays) EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
}

// Sizes of the allocations seen while the recorder is installed.
std::vector<size_t> allocation_sizes;
int record_size(size_t n) {
  allocation_sizes.push_back(n);
  return 0;
}

TEST_F(FactorManager, ZeroRowsGetAnObjectWithoutEntries) {
  host(0);
  // What the allocator is asked for when the library wants one byte.
  allocation_sizes.clear();
  mem_set_fault_hook(record_size);
  void *one = mem_env_alloc(env, 1);
  mem_set_fault_hook(nullptr);
  ASSERT_EQ(allocation_sizes.size(), 1u);
  const size_t one_byte = allocation_sizes[0];
  mem_env_free(env, &one);
  allocation_sizes.clear();
  mem_set_fault_hook(record_size);
  const int st = factor_create(env, lp);
  mem_set_fault_hook(nullptr);
  ASSERT_EQ(st, 0);
  // One-byte blocks: the work block of no rows and the empty heap's items; nothing smaller.
  EXPECT_EQ(std::count(allocation_sizes.begin(), allocation_sizes.end(), one_byte), 2);
  EXPECT_EQ(*std::min_element(allocation_sizes.begin(), allocation_sizes.end()), one_byte);
  const auto *f = factor_rec<double, int32_t>(lp->factor);
  EXPECT_NE(f->workblock, nullptr);
  EXPECT_EQ(f->dim, 0);
  EXPECT_EQ(f->heap.capacity, 0);
}

TEST_F(FactorManager, HiddenParametersAndSwitchesChooseTheVariant) {
  const struct {
    int p1093, p1133, variant;
  } cases[] = {{0, 0, 2}, {1, 0, 4}, {0, 1, 1}, {1, 1, 3}, {-1, -1, 2}};
  for (const auto &c : cases) {
    ASSERT_EQ(param_set_int(env, 1093, c.p1093), 0);
    ASSERT_EQ(param_set_int(env, 1133, c.p1133), 0);
    host(20);
    ASSERT_EQ(factor_create(env, lp), 0);
    EXPECT_EQ(factor_variant(lp->factor), c.variant) << c.p1093 << " " << c.p1133;
  }
  ASSERT_EQ(param_set_int(env, 1093, 0), 0);
  ASSERT_EQ(param_set_int(env, 1133, 0), 0);
  host(20);
  ASSERT_EQ(factor_create(env, lp), 0);
  ASSERT_EQ(factor_switch_extended(env, lp), 0);
  EXPECT_EQ(factor_variant(lp->factor), 4);
  factorobj *ext = lp->factor;
  factor_rec<long double, int32_t>(ext)->nupdates = 2;
  ASSERT_EQ(factor_switch_extended(env, lp), 0);
  EXPECT_EQ(lp->factor, ext);
  EXPECT_EQ((factor_rec<long double, int32_t>(ext)->nupdates), 0);
  ASSERT_EQ(factor_switch_wide(env, lp), 0);
  EXPECT_EQ(factor_variant(lp->factor), 3);
  ASSERT_EQ(factor_switch_double(env, lp), 0);
  EXPECT_EQ(factor_variant(lp->factor), 1);
  ASSERT_EQ(factor_switch_narrow(env, lp), 0);
  EXPECT_EQ(factor_variant(lp->factor), 2);
}

TEST_F(FactorManager, EveryAllocationFailingLeavesNoObject) {
  for (int variant = 1; variant <= 4; ++variant) {
    host(30);
    auto create = [&]() {
      switch (variant) {
        case 1: return factor_create_v1(env, lp);
        case 2: return factor_create_v2(env, lp);
        case 3: return factor_create_v3(env, lp);
        default: return factor_create_v4(env, lp);
      }
    };
    const long failures = failalloc_walk(
        [&]() {
          const int st = create();
          if (st != 0) EXPECT_EQ(lp->factor, nullptr);
          factor_free_any(env, lp);
          return st;
        },
        ZRVERR_NO_MEMORY);
    EXPECT_GE(failures, 5) << variant;
  }
}

}  // namespace
