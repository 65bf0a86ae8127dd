// Valued index list: membership through the position map, growth, stale map entries.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "lp/splx/splx.h"

namespace {

struct IndexList : ::testing::Test {
  localenv *env = nullptr;
  indexlist l{};
  void SetUp() override {
    int status = 0;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
    splx_indexlist_init(&l, 100);
  }
  void TearDown() override {
    splx_indexlist_free(env, &l);
    env_close(&env);
  }
};

TEST_F(IndexList, SetReplacesRemoveMovesTheLastEntry) {
  EXPECT_EQ(l.capacity, 0);
  for (int32_t i : {4, 7, 2, 9}) ASSERT_EQ(splx_indexlist_set(env, &l, i, i * 10.0), 0);
  ASSERT_EQ(splx_indexlist_set(env, &l, 7, -1.0), 0);
  EXPECT_EQ(l.length, 4);
  EXPECT_EQ(l.values[1], -1.0);
  splx_indexlist_remove(&l, 4);  // the last entry (9) takes position 0
  EXPECT_EQ(l.length, 3);
  EXPECT_EQ(l.indices[0], 9);
  EXPECT_EQ(splx_indexlist_find(&l, 9), 0);
  EXPECT_EQ(splx_indexlist_find(&l, 4), -1);
  EXPECT_EQ(l.changes, 1);
  splx_indexlist_remove(&l, 2);  // the last entry itself: others stay
  EXPECT_EQ(l.indices[0], 9);
  EXPECT_EQ(l.indices[1], 7);
  splx_indexlist_remove(&l, 55);
  splx_indexlist_remove(&l, -1);
  EXPECT_EQ(l.length, 2);
  EXPECT_EQ(l.changes, 2);
}

TEST_F(IndexList, StaleMapEntryRemovesNothing) {
  for (int32_t i : {1, 2}) ASSERT_EQ(splx_indexlist_set(env, &l, i, 1.0), 0);
  splx_indexlist_place(&l, 0, 5);  // index 1's map entry still says 0
  EXPECT_EQ(splx_indexlist_find(&l, 1), -1);
  splx_indexlist_remove(&l, 1);
  EXPECT_EQ(l.length, 2);
  EXPECT_EQ(l.changes, 0);
  EXPECT_EQ(splx_indexlist_find(&l, 5), 0);
}

TEST_F(IndexList, GrowthFromThirtyTwoAndClear) {
  for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(splx_indexlist_set(env, &l, i, i + 0.5), 0);
  EXPECT_EQ(l.capacity, 32);
  ASSERT_EQ(splx_indexlist_set(env, &l, 40, 1.0), 0);
  EXPECT_EQ(l.capacity, 64);
  for (int32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(splx_indexlist_find(&l, i), i);
    EXPECT_EQ(l.values[i], i + 0.5);
  }
  tickcounter tc{};
  EXPECT_EQ(splx_indexlist_clear(&l, &tc), 33);
  EXPECT_EQ(tc.count.load(), 66u);
  EXPECT_EQ(l.changes, 33);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(splx_indexlist_find(&l, i), -1);
  EXPECT_EQ(l.capacity, 64);
}

TEST_F(IndexList, ListWithoutMapFindsAndRemovesNothing) {
  indexlist e{};
  splx_indexlist_init(&e, 0);
  EXPECT_EQ(splx_indexlist_find(&e, 0), -1);
  EXPECT_EQ(splx_indexlist_find(&e, -3), -1);
  splx_indexlist_remove(&e, 0);
  splx_indexlist_remove_at(&e, 0);
  EXPECT_EQ(splx_indexlist_clear(&e, nullptr), 0);
  EXPECT_EQ(e.length, 0);
  splx_indexlist_free(env, &e);
}

TEST_F(IndexList, SumsOverEntries) {
  ASSERT_EQ(splx_indexlist_set(env, &l, 0, 2.0), 0);
  ASSERT_EQ(splx_indexlist_set(env, &l, 1, -3.0), 0);
  ASSERT_EQ(splx_indexlist_set(env, &l, 2, 5.0), 0);
  const int32_t map[3] = {0, 1, 2}, status[3] = {0, 2, 3};
  const double lo[3] = {1, 1, 1}, up[3] = {4, 4, 4}, x[3] = {1, 10, 100};
  tickcounter tc{};
  EXPECT_EQ(splx_indexlist_dot(&l, x, 2, &tc), 2.0 - 30.0);
  EXPECT_EQ(splx_indexlist_bound_dot(&l, map, 3, lo, up, &tc), 2.0 - 12.0 + 5.0);
  EXPECT_EQ(splx_indexlist_status_bound_dot(&l, map, status, 3, lo, up, &tc), 2.0 - 12.0);
  // status 0 with a positive value and status 2 with a negative one are feasible
  EXPECT_EQ(splx_indexlist_dual_infeas(&l, map, status, 3, &tc), 5.0);
  const int32_t flags[3] = {0, 0, 1};
  EXPECT_EQ(splx_indexlist_argmax_abs(&l, x, flags, &tc, 0.5), 1);
  EXPECT_EQ(splx_indexlist_argmax_abs(&l, x, flags, &tc, 10.0), -1);
  const int32_t keep[3] = {3, 1, 3};
  splx_indexlist_keep_superbasic(&l, keep, &tc);
  EXPECT_EQ(l.length, 2);
  EXPECT_EQ(splx_indexlist_find(&l, 1), -1);
}

}  // namespace
