// The pivot candidate queue: order within a count, retirement and its return, empty queues.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/ticks.h"
#include "lp/lu/lu.h"

namespace {

class PivotQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env = env_open_top(&st);
    ASSERT_NE(env, nullptr);
  }
  void TearDown() override {
    lu_pivq_free(env, &q);
    env_close(&env);
  }
  localenv *env = nullptr;
  pivotqueue *q = nullptr;
  tickcounter *t() { return tick_env_counter(env); }
};

TEST_F(PivotQueue, EqualCountsComeOutLastInFirstOut) {
  ASSERT_EQ(lu_pivq_create(env, 5, 4, 'c', nullptr, &q), 0);
  std::vector<int32_t> counts = {2, 1, 2, 3, 2}, flags(5, 0);
  lu_pivq_build(q, 5, 4, counts.data(), flags.data(), t());
  double score = 0;
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 1);
  EXPECT_EQ(score, 1.0);
  EXPECT_EQ(lu_pivq_next(q, &score, t()), 4);  // count 2, pushed last
  EXPECT_EQ(score, 0.5);
  lu_pivq_retire(q, 1, 1);
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 4);
  EXPECT_EQ(lu_pivq_next(q, &score, t()), 2);
  lu_pivq_update(q, 0, 2, 1);
  lu_pivq_rewind(q);
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 0);
}

TEST_F(PivotQueue, AllFlaggedGivesNone) {
  ASSERT_EQ(lu_pivq_create(env, 3, 3, 'r', nullptr, &q), 0);
  std::vector<int32_t> counts = {1, 2, 3}, flags(3, 1);
  lu_pivq_build(q, 3, 3, counts.data(), flags.data(), t());
  double score = -1;
  EXPECT_EQ(lu_pivq_best(q, &score, t()), -1);
  EXPECT_EQ(score, 0.0);
}

TEST_F(PivotQueue, ColumnModeBringsARetiredItemBackOnlyAtCountOne) {
  ASSERT_EQ(lu_pivq_create(env, 3, 3, 'c', nullptr, &q), 0);
  std::vector<int32_t> counts = {2, 2, 3}, flags(3, 0);
  lu_pivq_build(q, 3, 3, counts.data(), flags.data(), t());
  lu_pivq_retire(q, 0, 2);
  lu_pivq_retire(q, 1, 2);
  std::vector<int32_t> items = {0, 1};
  counts[0] = 3;
  counts[1] = 1;
  lu_pivq_insert_list(q, 2, items.data(), counts.data(), t());
  double score = 0;
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 1);
  EXPECT_EQ(lu_pivq_next(q, &score, t()), 2);  // item 0 stays retired
  // Restoring with the flag set keeps it out; clear, it returns under its count.
  std::vector<int32_t> keep = {1, 0, 0};
  lu_pivq_restore(q, keep.data(), counts.data(), t());
  EXPECT_EQ(lu_pivq_next(q, &score, t()), 2);
  lu_pivq_retire(q, 2, 3);
  std::vector<int32_t> none(3, 0);
  lu_pivq_restore(q, none.data(), counts.data(), t());
  EXPECT_EQ(lu_pivq_next(q, &score, t()), 2);
}

TEST_F(PivotQueue, WeightedHeapOrdersByPriority) {
  std::vector<double> weights = {1.0, 1.0, 4.0, 0.5};
  ASSERT_EQ(lu_pivq_create(env, 4, 10, 'c', weights.data(), &q), 0);
  double score = 0;
  EXPECT_EQ(lu_pivq_best(q, &score, t()), -1);
  EXPECT_EQ(score, -1e75);
  std::vector<int32_t> counts = {3, 1, 1, 1}, flags(4, 0);
  lu_pivq_build(q, 4, 10, counts.data(), flags.data(), t());
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 2);  // the heaviest column of count 1
  EXPECT_DOUBLE_EQ(score, lu_pivq_priority('c', 1, 4.0));
  EXPECT_EQ(lu_pivq_priority('c', 1, 1.0), 1.1 / 1.9);
  EXPECT_EQ(lu_pivq_priority('r', -1, 1.0), -1e75);
  lu_pivq_retire(q, 2, 1);
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 1);
  std::vector<int32_t> items = {2};
  counts[2] = 2;
  lu_pivq_insert_list(q, 1, items.data(), counts.data(), t());  // column mode, count 2: stays out
  lu_pivq_retire(q, 1, 1);
  lu_pivq_retire(q, 3, 1);
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 0);
  EXPECT_EQ(lu_pivq_next(q, &score, t()), -1);
  EXPECT_EQ(score, -1e75);
  lu_pivq_restore(q, flags.data(), counts.data(), t());
  EXPECT_EQ(lu_pivq_best(q, &score, t()), 1);  // count 1 and weight 1 beat weight 0.5 and count 2
}

}  // namespace
