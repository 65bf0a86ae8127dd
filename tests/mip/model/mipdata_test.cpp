// Special ordered sets, user cuts, lazy constraints and indicator constraints held by a problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

char *txt(const char *s) { return const_cast<char *>(s); }

// A continuous problem with 6 columns and one row.
class MipDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    lp_ = prob_create_empty(env_, &st, "m");
    ASSERT_NE(lp_, nullptr);
    double obj[6] = {1, 1, 1, 1, 1, 1}, rhs[1] = {4}, val[6] = {1, 1, 1, 1, 1, 1};
    double lb[6] = {0, 0, 0, 0, 0, 0}, ub[6] = {1, 1, 1, 1, 1, 1};
    char sense[1] = {'L'};
    int64_t beg[6] = {0, 1, 2, 3, 4, 5};
    int32_t cnt[6] = {1, 1, 1, 1, 1, 1}, ind[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_EQ(prob_copylp(env_, lp_, 6, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
              0);
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    env_close(&env_);
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
};

TEST_F(MipDataTest, SetsAreStoredSortedByWeightWithTheirOffsetTakenOff) {
  // The caller's sets start at position 5 of its arrays.
  char types[2] = {'1', '2'};
  int64_t beg[2] = {5, 8};
  int32_t members[10] = {-7, -7, -7, -7, -7, 0, 1, 2, 3, 4};
  double weights[10] = {0, 0, 0, 0, 0, 3, 1, 2, 10, 20};
  EXPECT_EQ(lp_->probtype, PROBTYPE_LP);
  ASSERT_EQ(mipsup_copysos(env_, lp_, 2, 10, types, beg, members, weights, nullptr), 0);
  EXPECT_EQ(mipsup_sos_count(env_, lp_), 2);
  EXPECT_NE(lp_->lp->ctype, nullptr);  // sets make the problem a MIP even with every column 'C'
  EXPECT_EQ(lp_->probtype, PROBTYPE_MILP);

  int64_t nz = -1, outbeg[2] = {-1, -1}, surplus = 0;
  char outtypes[2] = {0, 0};
  int32_t outmem[5];
  double outwt[5];
  ASSERT_EQ(mipsup_getsos(env_, lp_, &nz, outtypes, outbeg, outmem, outwt, 5, &surplus, 0, 1), 0);
  EXPECT_EQ(nz, 5);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(std::string(outtypes, 2), "12");
  EXPECT_EQ(outbeg[1], 3);
  EXPECT_EQ(std::vector<int32_t>(outmem, outmem + 5), (std::vector<int32_t>{1, 2, 0, 3, 4}));
  EXPECT_EQ(std::vector<double>(outwt, outwt + 5), (std::vector<double>{1, 2, 3, 10, 20}));

  // Members count as discrete in a copy of the column types.
  std::string types6(lp_->lp->ctype, 6);
  mipsup_sos_mark_members(types6.data(), lp_->lp->sos, tick_env_counter(env_));
  EXPECT_EQ(types6, "cccccC");
  EXPECT_EQ(mipsup_sos_count_checked(env_, lp_), 2);
  EXPECT_EQ(mipsup_sos_count_checked(env_, nullptr), 0);

  // Too little room: begins cleared, types filled, negative surplus.
  ASSERT_EQ(mipsup_getsos(env_, lp_, &nz, outtypes, outbeg, outmem, outwt, 0, &surplus, 1, 1), 1207);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(outbeg[0], 0);

  // Without names the defaults stand in; a lookup finds nothing.
  char buf[24];
  EXPECT_STREQ(mipsup_sos_name(lp_, 1, buf), "s2");
  int32_t index = -1;
  EXPECT_EQ(mipsup_getsosindex(env_, lp_, "s2", &index), 1210);

  // A copy of no sets drops them all.
  ASSERT_EQ(mipsup_copysos(env_, lp_, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mipsup_sos_count(env_, lp_), 0);
  EXPECT_EQ(lp_->lp->sos, nullptr);
}

TEST_F(MipDataTest, SetCopyFailuresLeaveNoSets) {
  char types[1] = {'1'};
  int64_t beg[1] = {0};
  int32_t members[3] = {0, 1, 2};
  double close[3] = {1, 2, 2.00000000001};
  int32_t outside[3] = {0, 6, 2};
  double weights[3] = {1, 2, 3};
  char bad[1] = {'3'};
  char *names[1] = {txt("set")};
  // A set stored first, so that every failure visibly drops it.
  auto store_one = [&] { ASSERT_EQ(mipsup_copysos(env_, lp_, 1, 3, types, beg, members, weights, names), 0); };
  struct caseinfo {
    int32_t count;
    int64_t nz;
    const char *types;
    const int32_t *members;
    const double *weights;
    int datacheck;
    int status;
    const char *message;
  } cases[] = {
      {1, 3, types, members, close, 0, -3010, "ZORVA Error  3010: Set does not have unique weights.\n"},
      {1, 3, types, outside, weights, 0, -1201, "ZORVA Error  1201: Column index 1 out of range.\n"},
      {-1, 3, types, members, weights, 0, 1003, ""},
      {1, 3, nullptr, members, weights, 0, 1004, ""},
      {1, 3, types, nullptr, weights, 0, 1004, ""},
      {1, 3, bad, members, weights, 1, -3009, "ZORVA Error  3009: Illegal sostype entry 0.\n"},
  };
  for (const auto &c : cases) {
    store_one();
    param_set_int(env_, 1056, c.datacheck);
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(mipsup_copysos(env_, lp_, c.count, c.nz, c.types, beg, c.members, c.weights, nullptr), c.status)
        << c.status;
    EXPECT_EQ(err.text(), c.message);
    EXPECT_EQ(mipsup_sos_count(env_, lp_), 0);
  }
  store_one();
  int32_t index = -1;
  EXPECT_EQ(mipsup_getsosindex(env_, lp_, "set", &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(mipsup_sos_has_names(lp_));
}

TEST_F(MipDataTest, CutsAppendFromTheCallersFirstBegin) {
  // Rows occupy caller positions 5..8: two rows, the first starting at the old nonzero count.
  double rhs[2] = {1, 2};
  char sense[2] = {'L', 'G'};
  int64_t beg[2] = {5, 7};
  int32_t ind[9] = {9, 9, 9, 9, 9, 0, 1, 2, 3};
  double val[9] = {0, 0, 0, 0, 0, 1.5, 2.5, 3.5, 4.5};
  // Rows without nonzeros store nothing and read no further argument.
  EXPECT_EQ(mipdata_usercuts_add(env_, lp_, 2, 5, nullptr, nullptr, beg, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mipdata_num_usercuts(lp_), 0);
  ASSERT_EQ(mipdata_usercuts_add(env_, lp_, 2, 9, rhs, sense, beg, ind, val, nullptr), 0);
  ASSERT_EQ(mipdata_usercuts_add(env_, lp_, 2, 9, rhs, sense, beg, ind, val, nullptr), 0);
  int32_t count = 0;
  int64_t nz = 0, *b = nullptr;
  int32_t *i = nullptr;
  double *v = nullptr;
  ASSERT_EQ(mipdata_usercuts_get(env_, lp_, &count, &nz, nullptr, nullptr, &b, &i, &v), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(nz, 8);
  EXPECT_EQ(std::vector<int64_t>(b, b + 5), (std::vector<int64_t>{0, 2, 4, 6, 8}));
  EXPECT_EQ(i[4], 0);
  EXPECT_EQ(v[7], 4.5);
  EXPECT_FALSE(mipdata_usercuts_has_names(lp_));

  // Names given only in a later append: the earlier rows get default ones.
  char *names[1] = {txt("late")};
  int64_t one[1] = {0};
  int32_t oneind[1] = {5};
  ASSERT_EQ(mipdata_lazy_add(env_, lp_, 2, 9, rhs, sense, beg, ind, val, nullptr), 0);
  ASSERT_EQ(mipdata_lazy_add(env_, lp_, 1, 1, rhs, sense, one, oneind, val, names), 0);
  ASSERT_TRUE(mipdata_lazy_has_names(lp_));
  EXPECT_EQ(mipdata_num_lazy(lp_), 3);
  EXPECT_EQ(names_count(lp_->lp->lazycons->names), 3);
  EXPECT_STREQ(names_get(lp_->lp->lazycons->names, 2), "late");
  EXPECT_STREQ(names_get(lp_->lp->lazycons->names, 0), "l1");

  // Single names: index checks, missing names, short buffers.
  char buf[8];
  int64_t surplus = 0;
  EXPECT_EQ(mipdata_lazy_name(env_, lp_, buf, 8, &surplus, 2), 0);
  EXPECT_STREQ(buf, "late");
  EXPECT_EQ(surplus, 3);
  EXPECT_EQ(mipdata_lazy_name(env_, lp_, buf, 0, &surplus, 2), 1207);
  EXPECT_EQ(surplus, -5);
  EXPECT_EQ(mipdata_lazy_name(env_, lp_, buf, 8, &surplus, 3), 1200);
  EXPECT_EQ(mipdata_usercut_name(env_, lp_, buf, 8, &surplus, 0), 1219);
  mipdata_usercuts_free(env_, lp_);
  EXPECT_EQ(mipdata_usercut_name(env_, lp_, buf, 8, &surplus, 0), 1200);
}

TEST_F(MipDataTest, CutFailuresLeaveTheSetAsItWas) {
  double rhs[1] = {1};
  char sense_r[1] = {'R'};
  char sense_l[1] = {'L'};
  int64_t beg[1] = {0};
  int32_t ind[2] = {0, 6};
  double val[2] = {1, 1};
  ASSERT_EQ(mipdata_usercuts_add(env_, lp_, 1, 1, rhs, sense_l, beg, ind, val, nullptr), 0);
  struct caseinfo {
    int32_t rcnt;
    int64_t nz;
    const char *sense;
    int datacheck;
    int status;
    const char *message;
  } cases[] = {
      {1, 2, sense_l, 0, -1201, "ZORVA Error  1201: Column index 1 out of range.\n"},
      {-1, 1, sense_l, 0, 1003, ""},
      {1, 1, sense_r, 1, -1215, "ZORVA Error  1215: Illegal sense entry 0.\n"},
  };
  for (const auto &c : cases) {
    param_set_int(env_, 1056, c.datacheck);
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(mipdata_usercuts_add(env_, lp_, c.rcnt, c.nz, rhs, c.sense, beg, ind, val, nullptr), c.status);
    EXPECT_EQ(err.text(), c.message);
    EXPECT_EQ(mipdata_num_usercuts(lp_), 1);
    EXPECT_EQ(lp_->lp->usercuts->begin[1], 1);
  }
  // Failing allocations while names are added leave the set as it was: one row, no names.
  char *names[1] = {txt("named")};
  long runs = failalloc_walk(
      [&] {
        int st = mipdata_usercuts_add(env_, lp_, 1, 1, rhs, sense_l, beg, ind, val, names);
        if (st != 0) {
          EXPECT_EQ(mipdata_num_usercuts(lp_), 1);
          EXPECT_FALSE(mipdata_usercuts_has_names(lp_));
        }
        return st;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 3);
  EXPECT_EQ(mipdata_num_usercuts(lp_), 2);
  EXPECT_STREQ(names_get(lp_->lp->usercuts->names, 1), "named");

  // With data checks off a sense 'R' is stored as given.
  param_set_int(env_, 1056, 0);
  EXPECT_EQ(mipdata_usercuts_add(env_, lp_, 1, 1, rhs, sense_r, beg, ind, val, nullptr), 0);
  EXPECT_EQ(mipdata_num_usercuts(lp_), 3);
}

TEST_F(MipDataTest, IndicatorsDropZeroTermsAndReportShortSpace) {
  int32_t ind[3] = {1, 2, 3};
  double val[3] = {1, 0, -2};
  ASSERT_EQ(indicator_add(env_, lp_, 0, 1, 3, 'G', 1.5, ind, val, 3, nullptr), 0);
  EXPECT_EQ(indicator_count(env_, lp_), 1);
  EXPECT_EQ(lp_->probtype, PROBTYPE_MILP);
  int32_t z = -9, comp = -9, nz = -9, surplus = 0, type = 0, oi[2];
  double r = 0, ov[2];
  char s = 0;
  EXPECT_EQ(indicator_get(env_, lp_, &z, &comp, &nz, &r, &s, oi, ov, 0, &surplus, &type, 0), 1207);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(indicator_get(env_, lp_, &z, &comp, &nz, &r, &s, oi, ov, 1, &surplus, &type, 0), 1207);
  EXPECT_EQ(surplus, -1);
  ASSERT_EQ(indicator_get(env_, lp_, &z, &comp, &nz, &r, &s, oi, ov, 2, &surplus, &type, 0), 0);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(nz, 2);
  EXPECT_EQ(r, 1.5);
  EXPECT_EQ(s, 'G');
  EXPECT_EQ(type, 3);
  EXPECT_EQ(oi[1], 3);
  EXPECT_EQ(ov[1], -2);

  // Unnamed constraints have default names until a named one arrives.
  char buf[24];
  EXPECT_FALSE(indicator_has_names(lp_));
  EXPECT_STREQ(indicator_name(lp_, 4, buf), "i5");
  ASSERT_EQ(indicator_add(env_, lp_, -1, 0, 0, 'L', 0, nullptr, nullptr, 1, "named"), 0);
  EXPECT_TRUE(indicator_has_names(lp_));
  EXPECT_STREQ(indicator_name(lp_, 1, buf), "named");
  int32_t where = -1;
  ASSERT_EQ(indicator_index_by_name(env_, lp_, "named", &where), 0);
  EXPECT_EQ(where, 1);
  EXPECT_EQ(indicator_index_by_name(env_, lp_, "other", &where), 1210);
  ASSERT_EQ(indicator_get(env_, lp_, &z, nullptr, &nz, nullptr, nullptr, oi, ov, 2, &surplus, nullptr, 1), 0);
  EXPECT_EQ(z, -1);
  EXPECT_EQ(nz, 0);
}

TEST_F(MipDataTest, IndicatorArgumentFailures) {
  int32_t ind[2] = {1, 6};
  double val[2] = {1, 1};
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(indicator_add(env_, lp_, 6, 0, 1, 'L', 0, ind, val, 1, nullptr), 1200);
  EXPECT_EQ(indicator_add(env_, lp_, 0, 0, 2, 'L', 0, ind, val, 1, nullptr), -1201);
  EXPECT_EQ(indicator_add(env_, lp_, 0, 0, -1, 'L', 0, ind, val, 1, nullptr), 1003);
  EXPECT_EQ(indicator_add(env_, lp_, 0, 0, 1, 'L', 0, nullptr, val, 1, nullptr), 1004);
  EXPECT_EQ(indicator_add(env_, lp_, 0, 0, 1, 'R', 0, ind, val, 1, nullptr), -1215);
  EXPECT_EQ(indicator_add(env_, nullptr, 0, 0, 1, 'L', 0, ind, val, 1, nullptr), 1009);
  EXPECT_EQ(indicator_add(nullptr, lp_, 0, 0, 1, 'L', 0, ind, val, 1, nullptr), 1002);
  EXPECT_EQ(err.text(),
            "ZORVA Error  1201: Column index 1 out of range.\n"
            "ZORVA Error  1215: Illegal sense entry 0.\n");
  EXPECT_EQ(indicator_count(env_, lp_), 0);
}

TEST_F(MipDataTest, FailingAllocationsLeaveIndicatorsAsTheyWere) {
  int32_t ind[1] = {1};
  double val[1] = {1};
  // A failed first add leaves no store behind.
  EXPECT_GT(failalloc_walk(
                [&] {
                  int st = indicator_add(env_, lp_, 0, 0, 1, 'L', 0, ind, val, 1, nullptr);
                  if (st != 0) {
                    EXPECT_EQ(lp_->lp->gencons, nullptr);
                  }
                  return st;
                },
                ZRVERR_NO_MEMORY),
            2);
  long runs = failalloc_walk(
      [&] {
        int st = indicator_add(env_, lp_, 0, 0, 1, 'L', 0, ind, val, 1, "named");
        if (st != 0) {
          EXPECT_EQ(indicator_count(env_, lp_), 1);
          EXPECT_FALSE(indicator_has_names(lp_));
        }
        return st;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 3);
  char buf[24];
  EXPECT_STREQ(indicator_name(lp_, 1, buf), "named");
  EXPECT_STREQ(indicator_name(lp_, 0, buf), "i1");
}

}  // namespace

namespace {

TEST_F(MipDataTest, PiecewiseLinearPointLists) {
  struct caseinfo {
    const char *what;
    std::vector<double> x, y;
    double pre, post;
    int status;
    // What the getter reports back.
    std::vector<double> bx, by;
    double gpre, gpost;
  } cases[] = {
      {"collinear breakpoints merge into the last", {0, 1, 2}, {0, 1, 2}, 1, 1, 0, {2}, {2}, 1, 1},
      {"no rays", {0, 1}, {0, 3}, 1e20, 1e20, 0, {0, 1}, {0, 3}, 1e20, 1e20},
      {"a jump", {1, 1}, {0, 5}, 0, 0, 0, {1, 1}, {0, 5}, 0, 0},
      {"decreasing breakpoints", {1, 0}, {0, 0}, 0, 0, 1213, {}, {}, 0, 0},
      {"three points at one x", {1, 1, 1}, {0, 1, 2}, 0, 0, 1213, {}, {}, 0, 0},
      {"-1e20 after the first", {0, -1e20}, {0, 0}, 1e20, 0, 1213, {}, {}, 0, 0},
  };
  for (const auto &c : cases) {
    int before = genconstr_num_pwl(env_, lp_);
    int st = genconstr_add_pwl(env_, lp_, 1, 0, c.pre, c.post, int32_t(c.x.size()), c.x.data(), c.y.data(), "f");
    ASSERT_EQ(st, c.status) << c.what;
    if (st != 0) {
      EXPECT_EQ(genconstr_num_pwl(env_, lp_), before) << c.what;
      continue;
    }
    int32_t y = -1, x = -1, n = 0, surplus = 0;
    double pre = 0, post = 0, bx[4], by[4];
    ASSERT_EQ(genconstr_get_pwl(env_, lp_, before, &y, &x, &pre, &post, &n, bx, by, 4, &surplus), 0);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(std::vector<double>(bx, bx + n), c.bx) << c.what;
    EXPECT_EQ(std::vector<double>(by, by + n), c.by) << c.what;
    EXPECT_EQ(pre, c.gpre) << c.what;
    EXPECT_EQ(post, c.gpost) << c.what;
    EXPECT_EQ(genconstr_get_pwl(env_, lp_, before, &y, &x, &pre, &post, &n, bx, by, 0, &surplus), n > 0 ? 1207 : 0);
    EXPECT_EQ(surplus, -n);
  }
  EXPECT_TRUE(genconstr_pwl_has_names(lp_));
  EXPECT_EQ(genconstr_add_pwl(env_, lp_, 6, 0, 0, 0, 1, std::vector<double>{0}.data(), std::vector<double>{0}.data(),
                              nullptr),
            1200);
  EXPECT_EQ(genconstr_add_pwl(env_, lp_, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr), 1213);
}

}  // namespace

namespace {

TEST_F(MipDataTest, SetsAddedAndDeleted) {
  char types[3] = {'1', '2', '1'};
  int64_t beg[3] = {0, 2, 4};
  int32_t members[6] = {0, 1, 2, 3, 4, 5};
  double weights[6] = {2, 1, 1, 2, 1, 2};
  ASSERT_EQ(mipsup_addsos(env_, lp_, 1, 2, types, beg, members, weights, nullptr), 0);
  // Names given only with the later sets: the first gets a default one.
  char *names[2] = {txt("b"), nullptr};
  ASSERT_EQ(mipsup_addsos(env_, lp_, 2, 6, types + 1, beg + 1, members, weights, names), 0);
  const sosset *s = lp_->lp->sos;
  ASSERT_EQ(mipsup_sos_count(env_, lp_), 3);
  EXPECT_EQ(std::string(s->types, 3), "121");
  EXPECT_EQ(std::vector<int64_t>(s->begin, s->begin + 4), (std::vector<int64_t>{0, 2, 4, 6}));
  EXPECT_EQ(std::vector<int32_t>(s->members, s->members + 6), (std::vector<int32_t>{1, 0, 2, 3, 4, 5}));
  char buf[24];
  EXPECT_STREQ(mipsup_sos_name(lp_, 0, buf), "s1");
  EXPECT_STREQ(mipsup_sos_name(lp_, 1, buf), "b");

  // A failing add leaves the three sets alone.
  double close[2] = {1, 1};
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(mipsup_addsos(env_, lp_, 1, 2, types, beg, members, close, nullptr), -3010);
  EXPECT_EQ(mipsup_sos_count(env_, lp_), 3);
  EXPECT_EQ(s->begin[3], 6);

  int32_t flags[3] = {0, 1, 0};
  ASSERT_EQ(mipsup_delsetsos(env_, lp_, flags), 0);
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 3), (std::vector<int32_t>{0, -1, 1}));
  ASSERT_EQ(mipsup_sos_count(env_, lp_), 2);
  EXPECT_EQ(std::string(s->types, 2), "11");
  EXPECT_EQ(s->members[2], 4);
  EXPECT_EQ(s->begin[2], 4);
  EXPECT_STREQ(mipsup_sos_name(lp_, 1, buf), "s3");

  mipsup_delsos(env_, lp_, 0, 0);
  ASSERT_EQ(mipsup_sos_count(env_, lp_), 1);
  EXPECT_EQ(lp_->lp->sos->members[0], 4);
  EXPECT_EQ(lp_->lp->sos->begin[1], 2);
  mipsup_delsos(env_, lp_, 0, 0);
  EXPECT_EQ(lp_->lp->sos, nullptr);
}

}  // namespace

namespace {

TEST_F(MipDataTest, SetNamesCopiedOutAndChanged) {
  char types[2] = {'1', '1'};
  int64_t beg[2] = {0, 2};
  int32_t members[4] = {0, 1, 2, 3};
  double weights[4] = {1, 2, 1, 2};
  ASSERT_EQ(mipsup_copysos(env_, lp_, 2, 4, types, beg, members, weights, nullptr), 0);
  char *ptrs[2];
  char store[16];
  int64_t surplus = 0;
  EXPECT_EQ(mipsup_getsosname(env_, lp_, ptrs, store, 16, &surplus, 0, 1), 1219);
  int32_t which[1] = {1};
  char *names[1] = {txt("second")};
  ASSERT_EQ(mipsup_chgsosname(env_, lp_, 1, which, names), 0);
  ASSERT_EQ(mipsup_getsosname(env_, lp_, ptrs, store, 16, &surplus, 0, 1), 0);
  EXPECT_STREQ(ptrs[0], "s1");
  EXPECT_STREQ(ptrs[1], "second");
  EXPECT_EQ(surplus, 6);
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(mipsup_getsosname(env_, lp_, ptrs, store, 16, &surplus, 0, 2), 1200);
  EXPECT_EQ(err.text(), "ZORVA Error  1206: ZRVgetsosname: 'end' value 2 is greater than 1.\n");
  which[0] = 2;
  EXPECT_EQ(mipsup_chgsosname(env_, lp_, 1, which, names), -1203);
}

}  // namespace

namespace {

TEST_F(MipDataTest, GeneralConstraintsDeletedByRange) {
  int32_t ind[1] = {1};
  double val[1] = {1};
  EXPECT_EQ(indicator_delete_range(env_, lp_, 0, 0), 1200);  // no store
  for (const char *name : {"a", "b", "c"})
    ASSERT_EQ(indicator_add(env_, lp_, 0, 0, 1, 'L', 0, ind, val, 1, name), 0);
  double bx[1] = {0}, by[1] = {0};
  ASSERT_EQ(genconstr_add_pwl(env_, lp_, 1, 0, 1, 1, 1, bx, by, "f"), 0);
  EXPECT_EQ(indicator_delete_range(env_, lp_, 1, 3), 1200);
  ASSERT_EQ(indicator_delete_range(env_, lp_, 0, 1), 0);
  ASSERT_EQ(indicator_count(env_, lp_), 1);
  char buf[24];
  EXPECT_STREQ(indicator_name(lp_, 0, buf), "c");
  ASSERT_EQ(indicator_delete_range(env_, lp_, 0, 0), 0);
  EXPECT_NE(lp_->lp->gencons, nullptr);  // the piecewise-linear constraint keeps the store
  ASSERT_EQ(genconstr_delete_range(env_, lp_, GC_KIND_PWL, 0, 0), 0);
  EXPECT_EQ(lp_->lp->gencons, nullptr);
  EXPECT_EQ(genconstr_num_pwl(env_, lp_), 0);
}

}  // namespace
