// Priority orders held by a problem: copy, get, generated orders and column deletions.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

using triple = std::array<int32_t, 3>;

class PriorityOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    env_close(&env_);
  }
  void load(const std::string &text) {
    int st = 0;
    prob_free(env_, &lp_);
    lp_ = prob_create_empty(env_, &st, "p");
    ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, "p", text.data(), static_cast<int64_t>(text.size()), "LP"), 0);
  }
  // The order as the getter gives it, with priorities and directions.
  std::vector<triple> get(int expected = 0) {
    int32_t count = -1, surplus = -1, cols[16], pri[16], dir[16];
    EXPECT_EQ(mipsup_getorder(env_, lp_, &count, cols, pri, dir, 16, &surplus), expected);
    std::vector<triple> out;
    for (int32_t k = 0; k < count; ++k) out.push_back({cols[k], pri[k], dir[k]});
    return out;
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
};

// Columns x0..x3, all integer in [0, 10] unless the text says otherwise.
const char kFour[] =
    "Minimize\n obj: x0 + 2 x1 + 100 x2 + x3\nSubject To\n c: x0 + x1 + x2 + x3 <= 4\n"
    "Bounds\n x0 <= 10\n x1 <= 10\n x2 <= 10\nGenerals\n x0 x1 x2\nEnd\n";

}  // namespace

TEST_F(PriorityOrder, CopyReplacesAndCountZeroRemoves) {
  load(kFour);
  EXPECT_EQ(get(3016), std::vector<triple>{});
  int32_t cols[] = {2, 0}, pri[] = {5, 1}, dir[] = {1, -1};
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 2, cols, pri, dir), 0);
  EXPECT_EQ(get(), (std::vector<triple>{{2, 5, 1}, {0, 1, -1}}));
  // Missing priorities and directions read as zeros.
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 1, cols, nullptr, nullptr), 0);
  EXPECT_EQ(get(), (std::vector<triple>{{2, 0, 0}}));
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(get(3016), std::vector<triple>{});
}

TEST_F(PriorityOrder, RefusedCopiesKeepTheStoredOrder) {
  load(kFour);
  int32_t cols[] = {1}, pri[] = {4}, dir[] = {1};
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 1, cols, pri, dir), 0);
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  struct Case {
    int32_t count;
    std::vector<int32_t> cols, pri, dir;
    int status;
    const char *message;
  } cases[] = {
      {-1, {0}, {1}, {0}, 1003, ""},
      {2, {0, 4}, {1, 1}, {0, 0}, -1201, "ZORVA Error  1201: Column index 1 out of range.\n"},
      {2, {0, 0}, {1, 1}, {0, 0}, 1222, ""},
      {2, {0, 1}, {1, -2}, {0, 0}, -3006, "ZORVA Error  3006: Negative priority entry 1.\n"},
      {2, {0, 1}, {1, 2}, {0, 2}, -3007, "ZORVA Error  3007: Illegal direction entry 1.\n"},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(mipsup_copyorder(env_, lp_, c.count, c.cols.data(), c.pri.data(), c.dir.data()), c.status);
    EXPECT_EQ(err.text(), c.message);
    EXPECT_EQ(get(), (std::vector<triple>{{1, 4, 1}}));
  }
  EXPECT_EQ(mipsup_copyorder(env_, lp_, 1, nullptr, pri, dir), 1004);
  // Even without data checks a column outside the problem is refused.
  ASSERT_EQ(param_set_int(env_, 1056, 0), 0);
  chancapture err(env_, CHAN_ERROR);
  int32_t far[] = {9};
  EXPECT_EQ(mipsup_copyorder(env_, lp_, 1, far, nullptr, nullptr), -1201);
  EXPECT_EQ(get(), (std::vector<triple>{{1, 4, 1}}));
}

TEST_F(PriorityOrder, CopyOutOfMemoryKeepsTheStoredOrder) {
  load(kFour);
  int32_t cols[] = {1, 2}, pri[] = {4, 3};
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 1, cols, pri, nullptr), 0);
  auto copy = [&] {
    int st = mipsup_copyorder(env_, lp_, 2, cols, pri, nullptr);
    if (st != 0) {
      EXPECT_EQ(get(), (std::vector<triple>{{1, 4, 0}}));
    }
    return st;
  };
  EXPECT_GT(failalloc_walk(copy, 1001), 0);
  EXPECT_EQ(get(), (std::vector<triple>{{1, 4, 0}, {2, 3, 0}}));
}

TEST_F(PriorityOrder, GetterSpaceAndPrerequisites) {
  load(kFour);
  int32_t cols[] = {0, 1, 2}, out[3], count = -1, surplus = 0;
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 3, cols, nullptr, nullptr), 0);
  EXPECT_EQ(mipsup_getorder(env_, lp_, &count, out, nullptr, nullptr, 2, &surplus), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mipsup_getorder(env_, lp_, &count, out, nullptr, nullptr, 3, nullptr), 1004);
  EXPECT_EQ(mipsup_getorder(env_, lp_, &count, nullptr, nullptr, nullptr, 3, &surplus), 1004);
  EXPECT_EQ(mipsup_getorder(env_, lp_, &count, out, nullptr, nullptr, 5, &surplus), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(surplus, 2);
  load("Minimize\n obj: x\nEnd\n");
  EXPECT_EQ(mipsup_getorder(env_, lp_, &count, out, nullptr, nullptr, 3, &surplus), 3003);
}

TEST_F(PriorityOrder, GeneratedOrders) {
  struct Case {
    const char *model;
    int rule;
    std::vector<triple> order;
  } cases[] = {
      // Costs 1, 2, 100 on three integers: a spacing of 99 x 0.25 / 3 = 8.25 joins the first two.
      {kFour, 1, {{0, 1, 0}, {1, 1, 0}, {2, 2, 0}}},
      {kFour, 3, {{0, 2, 0}, {1, 2, 0}, {2, 1, 0}}},
      // Bound ranges: binaries the widest range 10 plus 2, the integer [0, 10] gets 2, [0, 4] 8.
      {"Minimize\n obj: a + b + c + d\nSubject To\n r: a + b + c + d <= 4\nBounds\n c <= 10\n d <= 4\n"
       "Binaries\n a b\nGenerals\n c d\nEnd\n",
       2,
       {{0, 12, 0}, {1, 12, 0}, {2, 2, 0}, {3, 8, 0}}},
      // An integer without finite bounds comes last with priority 1.
      {"Minimize\n obj: a + c\nSubject To\n r: a + c >= 1\nBounds\n c free\nBinaries\n a\nGenerals\n c\nEnd\n",
       2,
       {{0, 3, 0}, {1, 1, 0}}},
      // Without costs every discrete column shares level 1.
      {"Minimize\n obj: 0 a + 0 b\nSubject To\n r: a + b >= 1\nBinaries\n a b\nEnd\n", 1, {{0, 1, 0}, {1, 1, 0}}},
  };
  for (const auto &c : cases) {
    load(c.model);
    ASSERT_EQ(param_set_int(env_, 2032, c.rule), 0);
    chancapture results(env_, CHAN_RESULTS);
    EXPECT_EQ(get(), c.order) << c.rule << " " << c.model;
    // A generated order is handed out, never stored.
    ASSERT_EQ(param_set_int(env_, 2032, 0), 0);
    EXPECT_EQ(get(3016), std::vector<triple>{});
  }
  int32_t count = 0, *cols = nullptr, *pri = nullptr, *dir = nullptr;
  EXPECT_EQ(mipsup_generate_order(env_, lp_, 4, &count, &cols, &pri, &dir), 1003);
  EXPECT_EQ(cols, nullptr);
}

TEST_F(PriorityOrder, GeneratorReportsItsRule) {
  load(kFour);
  const char *lines[] = {"Generated priority order by decreasing cost.\n",
                         "Generated priority order by increasing bound range.\n",
                         "Generated priority order by increasing cost per coefficient count.\n"};
  for (int rule = 1; rule <= 3; ++rule) {
    chancapture results(env_, CHAN_RESULTS);
    int32_t count = 0, *cols = nullptr, *pri = nullptr, *dir = nullptr;
    ASSERT_EQ(mipsup_generate_order(env_, lp_, rule, &count, &cols, &pri, &dir), 0);
    EXPECT_EQ(results.text(), lines[rule - 1]);
    mem_env_free(env_, &cols);
    mem_env_free(env_, &pri);
    mem_env_free(env_, &dir);
  }
}

TEST_F(PriorityOrder, ContinuousSetMembersTakePartInCostRules) {
  load("Minimize\n obj: 3 a + 5 y\nSubject To\n r: a + y <= 4\nBinaries\n a\nEnd\n");
  char type = '1';
  int64_t beg = 0;
  int32_t members[] = {1, 0};
  double weights[] = {1, 2};
  ASSERT_EQ(mipsup_copysos(env_, lp_, 1, 2, &type, &beg, members, weights, nullptr), 0);
  ASSERT_EQ(param_set_int(env_, 2032, 1), 0);
  EXPECT_EQ(get().size(), 2u);
  ASSERT_EQ(param_set_int(env_, 2032, 2), 0);
  EXPECT_EQ(get(), (std::vector<triple>{{0, 3, 0}}));
}

TEST_F(PriorityOrder, ContinuousColumnsOfGeneralConstraintsTakePartInCostRules) {
  // y is a term of an indicator constraint, z is free of any: only y joins a in the cost rule.
  load("Minimize\n obj: 3 a + 5 y + 7 z\nSubject To\n r: a + y + z <= 4\nBinaries\n a\nEnd\n");
  ASSERT_EQ(param_set_int(env_, PARAM_MIP_OrderType, 1), 0);
  EXPECT_EQ(get().size(), 1u);
  const int32_t ind[] = {1};
  const double val[] = {1};
  ASSERT_EQ(indicator_add(env_, lp_, 0, 0, 1, 'L', 2, ind, val, 1, "ind"), 0);
  std::vector<int32_t> cols;
  for (const triple &t : get()) cols.push_back(t[0]);
  EXPECT_EQ(cols, (std::vector<int32_t>{0, 1}));
}

TEST_F(PriorityOrder, ColumnDeletionsRenumberTheOrder) {
  priorder o{};
  int32_t cols[] = {5, 1, 3, 2}, pri[] = {50, 10, 30, 20}, dir[] = {1, -1, 0, 1};
  o.count = 4;
  o.columns = cols;
  o.priorities = pri;
  o.directions = dir;
  mipsup_order_delcols_range(&o, 2, 3);
  ASSERT_EQ(o.count, 2);
  EXPECT_EQ(std::vector<int32_t>(cols, cols + 2), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(std::vector<int32_t>(pri, pri + 2), (std::vector<int32_t>{50, 10}));
  EXPECT_EQ(std::vector<int32_t>(dir, dir + 2), (std::vector<int32_t>{1, -1}));
  int32_t newnum[] = {0, -1, 1, 2};
  mipsup_order_delcols_set(&o, newnum, 4);
  ASSERT_EQ(o.count, 1);
  EXPECT_EQ(cols[0], 2);
  EXPECT_EQ(pri[0], 50);
}

TEST_F(PriorityOrder, DeletingColumnsOfTheProblemRenumbersItsOrder) {
  load(kFour);
  int32_t cols[] = {0, 2, 3}, pri[] = {5, 7, 9};
  ASSERT_EQ(mipsup_copyorder(env_, lp_, 3, cols, pri, nullptr), 0);
  ASSERT_EQ(prob_delcols(env_, lp_, 1, 1), 0);  // x1 goes: x2, x3 move down
  EXPECT_EQ(get(), (std::vector<triple>{{0, 5, 0}, {1, 7, 0}, {2, 9, 0}}));
  int32_t marks[3] = {1, 0, 0};  // x0 goes
  ASSERT_EQ(prob_delsetcols(env_, lp_, marks), 0);
  EXPECT_EQ(get(), (std::vector<triple>{{0, 7, 0}, {1, 9, 0}}));
}
