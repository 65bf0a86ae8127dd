// Solution-pool filters held by a problem: adds, names, deletions, copy-outs and column
// deletions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "mip/model/mipmodel.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

// Columns b0, b1, b2 binary, i3 integer, y4 and y5 continuous.
const char kModel[] =
    "Minimize\n obj: b0 + b1 + b2 + i3 + y4 + y5\nSubject To\n r: b0 + b1 + b2 + i3 + y4 + y5 <= 4\n"
    "Bounds\n i3 <= 9\nBinaries\n b0 b1 b2\nGenerals\n i3\nEnd\n";

class FilterSet : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_EQ(st, 0);
    lp_ = prob_create_empty(env_, &st, "p");
    ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, "p", kModel, sizeof kModel - 1, "LP"), 0);
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    env_close(&env_);
  }
  int add_div(std::vector<int32_t> ind, const char *name = nullptr, double lower = 0, double upper = 1) {
    std::vector<double> ref(ind.size() + 1, 1.0);
    ind.push_back(-1);  // arrays are required even without entries
    return solnpool_add_divfilter(env_, lp_, static_cast<int32_t>(ind.size() - 1), ind.data(), nullptr, ref.data(),
                                  lower, upper, name);
  }
  int add_rng(std::vector<int32_t> ind, const char *name = nullptr) {
    std::vector<double> val(ind.size(), 2.0);
    return solnpool_add_rngfilter(env_, lp_, static_cast<int32_t>(ind.size()), ind.data(), val.data(), 0, 5, name);
  }
  std::string name(int32_t i) {
    char buf[64];
    int64_t surplus = 0;
    int st = solnpool_filter_name(env_, lp_, buf, sizeof buf, &surplus, i);
    return st == 0 ? std::string(buf) : "status " + std::to_string(st);
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
};

}  // namespace

TEST_F(FilterSet, AddChecks) {
  std::vector<int32_t> ind = {0};
  std::vector<double> val = {1};
  struct Case {
    int32_t n;
    const int32_t *ind;
    const double *ref;
    int status;
  } cases[] = {{-1, ind.data(), val.data(), 1003},
               {1, nullptr, val.data(), 1004},
               {1, ind.data(), nullptr, 1004}};
  for (const auto &c : cases)
    EXPECT_EQ(solnpool_add_divfilter(env_, lp_, c.n, c.ind, nullptr, c.ref, 0, 1, nullptr), c.status);
  EXPECT_EQ(solnpool_add_rngfilter(env_, lp_, 0, nullptr, val.data(), 0, 1, nullptr), 1004);
  EXPECT_EQ(solnpool_add_rngfilter(env_, lp_, 0, ind.data(), nullptr, 0, 1, nullptr), 1004);
  // A column outside the problem is refused with or without data checks.
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(add_rng({6}), -1201);
  EXPECT_EQ(err.take(), "ZORVA Error  1201: Column index 0 out of range.\n");
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 0);
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  const double nan = std::nan("");
  EXPECT_EQ(solnpool_add_rngfilter(env_, lp_, 1, ind.data(), val.data(), nan, 1, nullptr), -1225);
  err.take();
  // On an LP none is stored.
  lpproblem *plain = nullptr;
  int st = 0;
  plain = prob_create_empty(env_, &st, "lp");
  ASSERT_EQ(fileio_readcopyprob_mem(env_, plain, "lp", "Minimize\n obj: x\nEnd\n", 21, "LP"), 0);
  EXPECT_EQ(solnpool_add_rngfilter(env_, plain, 1, ind.data(), val.data(), 0, 1, nullptr), 3003);
  prob_free(env_, &plain);
}

TEST_F(FilterSet, DiversityFiltersTakeBinariesOnly) {
  EXPECT_EQ(add_div({0, 1, 3}), 3414);
  // The set made for the refused filter stays, empty.
  ASSERT_NE(lp_->filters, nullptr);
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 0);
  EXPECT_EQ(add_rng({3, 4}), 0);
  EXPECT_EQ(add_div({}), 0);
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 2);
}

TEST_F(FilterSet, NoSetAtCapacityZero) {
  ASSERT_EQ(param_set_int(env_, 2103, 0), 0);
  EXPECT_EQ(add_rng({1}), 3024);
  EXPECT_EQ(lp_->filters, nullptr);
  int type = 0;
  EXPECT_EQ(solnpool_filter_type(env_, lp_, &type, 0), 3024);
  EXPECT_EQ(solnpool_del_filters(env_, lp_, 0, 0), 3024);
}

TEST_F(FilterSet, NamesArriveLate) {
  ASSERT_EQ(add_rng({4}), 0);
  ASSERT_EQ(add_rng({4}), 0);
  ASSERT_EQ(add_rng({4}), 0);
  EXPECT_FALSE(solnpool_filters_have_names(lp_));
  char buf[24];
  EXPECT_STREQ(solnpool_filter_name_or_default(lp_, 0, buf), "f1");
  EXPECT_EQ(name(0), "");
  ASSERT_EQ(add_rng({4}, "g"), 0);
  EXPECT_TRUE(solnpool_filters_have_names(lp_));
  EXPECT_EQ(name(0), "defobj");
  EXPECT_EQ(name(1).substr(0, 1), "f");
  EXPECT_NE(name(1), name(2));
  EXPECT_EQ(name(3), "g");
  ASSERT_EQ(add_rng({4}), 0);
  EXPECT_NE(name(4), "");
  int32_t which = -1;
  EXPECT_EQ(solnpool_filter_index(env_, lp_, "g", &which), 0);
  EXPECT_EQ(which, 3);
  EXPECT_EQ(solnpool_filter_index(env_, lp_, "nope", &which), 1210);
  EXPECT_EQ(name(5), "status 1200");
  // Space 0 asks for the length.
  int64_t surplus = 0;
  EXPECT_EQ(solnpool_filter_name(env_, lp_, nullptr, 0, &surplus, 3), 1207);
  EXPECT_EQ(surplus, -2);
}

TEST_F(FilterSet, NameThatCannotBeStoredLeavesNoFilter) {
  ASSERT_EQ(add_rng({4}), 0);
  EXPECT_EQ(add_rng({4}, "bad\x01"), 1236);
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 1);
  EXPECT_FALSE(solnpool_filters_have_names(lp_));
  ASSERT_EQ(add_rng({4}, "ok"), 0);
  EXPECT_EQ(name(1), "ok");
}

TEST_F(FilterSet, DeletionsByRangeAndByMark) {
  for (const char *n : {"a", "b", "c", "d"}) ASSERT_EQ(add_rng({4}, n), 0);
  EXPECT_EQ(solnpool_del_filters(env_, lp_, 0, 4), 1200);
  EXPECT_EQ(solnpool_del_filters(env_, lp_, 2, 1), 1200);
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 4);
  std::vector<int32_t> marks = {0, 1, 0, 1};
  ASSERT_EQ(solnpool_delset_filters(env_, lp_, marks.data()), 0);
  EXPECT_EQ(marks, (std::vector<int32_t>{0, -1, 1, -1}));
  EXPECT_EQ(name(0), "a");
  EXPECT_EQ(name(1), "c");
  ASSERT_EQ(solnpool_del_filters(env_, lp_, 0, 0), 0);
  EXPECT_EQ(name(0), "c");
  EXPECT_EQ(lp_->filters->ndeleted, 3);
}

TEST_F(FilterSet, CopyOuts) {
  std::vector<int32_t> ind = {0, 1, 2};
  std::vector<double> w = {3, 1, 2}, ref = {1, 0, 1};
  ASSERT_EQ(solnpool_add_divfilter(env_, lp_, 3, ind.data(), nullptr, ref.data(), 1, 2, nullptr), 0);
  ASSERT_EQ(solnpool_add_divfilter(env_, lp_, 3, ind.data(), w.data(), ref.data(), -1e75, 1e75, nullptr), 0);
  ASSERT_EQ(add_rng({3, 4, 5}), 0);
  double lo = 0, up = 0, a[3] = {-1, -1, -1}, b[3] = {-1, -1, -1};
  int32_t n = 0, out[3] = {-1, -1, -1}, surplus = 0;
  // Without weights every weight reads 1.
  ASSERT_EQ(solnpool_get_divfilter(env_, lp_, &lo, &up, &n, out, a, b, 3, &surplus, 0), 0);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(std::vector<double>(b, b + 3), ref);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(up, 2);
  // Short space: the first entries and a negative surplus.
  a[1] = b[1] = -1;
  ASSERT_EQ(solnpool_get_divfilter(env_, lp_, nullptr, nullptr, &n, out, a, b, 1, &surplus, 1), 1207);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[1], -1);
  // The other kind and bad indices.
  EXPECT_EQ(solnpool_get_divfilter(env_, lp_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, &surplus, 2),
            1003);
  EXPECT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, nullptr, nullptr, nullptr, 3, &surplus, 0), 1003);
  EXPECT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, nullptr, nullptr, nullptr, 3, &surplus, 3), 1200);
  ASSERT_EQ(solnpool_get_rngfilter(env_, lp_, &lo, &up, &n, out, a, 3, &surplus, 2), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{2, 2, 2}));
  int type = 0;
  ASSERT_EQ(solnpool_get_filter(env_, lp_, &type, nullptr, nullptr, &n, out, a, b, 3, &surplus, 1), 0);
  EXPECT_EQ(type, SOLNFILTER_DIVERSITY);
  EXPECT_EQ(std::vector<double>(a, a + 3), w);
  ASSERT_EQ(solnpool_filter_type(env_, lp_, &type, 2), 0);
  EXPECT_EQ(type, SOLNFILTER_RANGE);
  EXPECT_EQ(solnpool_filter_type(env_, lp_, &type, -1), 1200);
}

TEST_F(FilterSet, AddsOutOfMemoryLeaveTheSetAsItWas) {
  ASSERT_EQ(add_rng({4}, "first"), 0);
  auto add = [&] {
    int st = add_div({0, 1}, "second");
    if (st != 0) {
      EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 1);
    }
    return st;
  };
  EXPECT_GT(failalloc_walk(add, 1001), 0);
  EXPECT_EQ(solnpool_num_filters(env_, lp_, nullptr), 2);
  EXPECT_EQ(name(1), "second");
}

TEST_F(FilterSet, ColumnDeletionsRenumberTheFilters) {
  std::vector<int32_t> ind = {0, 1, 2};
  std::vector<double> w = {3, 1, 2}, ref = {1, 0, 1};
  ASSERT_EQ(solnpool_add_divfilter(env_, lp_, 3, ind.data(), w.data(), ref.data(), 0, 9, nullptr), 0);
  ASSERT_EQ(add_rng({1, 3, 5}), 0);
  solnfilterset_delcols_range(env_, lp_->filters, 1, 1);
  double a[3], b[3];
  int32_t n = 0, out[3], surplus = 0;
  ASSERT_EQ(solnpool_get_divfilter(env_, lp_, nullptr, nullptr, &n, out, a, b, 3, &surplus, 0), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(std::vector<double>(a, a + n), (std::vector<double>{3, 2}));
  EXPECT_EQ(std::vector<double>(b, b + n), (std::vector<double>{1, 1}));
  ASSERT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, &n, out, a, 3, &surplus, 1), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{2, 4}));
  int32_t newnum[] = {-1, 0, 1, 2, -1};
  solnfilterset_delcols_set(env_, lp_->filters, newnum, 5);
  ASSERT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, &n, out, a, 3, &surplus, 1), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{1}));
}

TEST_F(FilterSet, PoolUpkeepAfterColumnDeletions) {
  // Deleting columns 2..3 of a diversity filter on columns (0, 1, 2) and a range filter on (1, 3, 5).
  std::vector<int32_t> ind = {0, 1, 2};
  std::vector<double> ref = {1, 0, 1};
  ASSERT_EQ(solnpool_add_divfilter(env_, lp_, 3, ind.data(), nullptr, ref.data(), 0, 9, nullptr), 0);
  ASSERT_EQ(add_rng({1, 3, 5}), 0);
  solnpool_delcols_range(env_, lp_, 2, 3);
  int32_t n = 0, out[3], surplus = 0;
  ASSERT_EQ(solnpool_get_divfilter(env_, lp_, nullptr, nullptr, &n, out, nullptr, nullptr, 3, &surplus, 0), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, &n, out, nullptr, 3, &surplus, 1), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{1, 3}));
  int32_t deleted[] = {0, -1, 0, 0}, newindex[] = {0, -1, 1, 2};
  solnpool_delcols_marked(env_, lp_, deleted, newindex, 4);
  ASSERT_EQ(solnpool_get_rngfilter(env_, lp_, nullptr, nullptr, &n, out, nullptr, 3, &surplus, 1), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{2}));
  ASSERT_EQ(solnpool_get_divfilter(env_, lp_, nullptr, nullptr, &n, out, nullptr, nullptr, 3, &surplus, 0), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{0}));
}
