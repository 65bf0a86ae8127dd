// The whole copy of an LP into a problem, and the two texts of a problem.
#include <cmath>
#include <limits>

#include "probfixture.h"

namespace {

using CopyLp = ProblemFixture;
using Col = std::vector<std::pair<int, double>>;

TEST_F(CopyLp, EmptyAndPartlyNullInputsAreAccepted) {
  lpproblem *p = empty();
  EXPECT_EQ(prob_copylp(env, p, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(p->lp->cols, 0);
  EXPECT_GE(p->lp->colcap, 1);
  double obj[2] = {1, 2}, lb[2] = {0, 0}, ub[2] = {1, 1};
  EXPECT_EQ(prob_copylp(env, p, 2, 0, -1, obj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, lb, ub, nullptr,
                        nullptr, nullptr),
            0);
  EXPECT_EQ(p->lp->cols, 2);
  EXPECT_EQ(p->lp->objsen, -1);
  double rhs[1] = {3};
  EXPECT_EQ(prob_copylp(env, p, 0, 1, 1, nullptr, rhs, "L", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(prob_copylp(env, p, -1, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(prob_copylp(env, p, 1, 1, 1, obj, rhs, "L", nullptr, nullptr, nullptr, nullptr, lb, ub, nullptr, nullptr,
                        nullptr),
            ZRVERR_NULL_POINTER);
}

TEST_F(CopyLp, ZerosAreDroppedAndBoundsClamped) {
  lpproblem *p = model(1, {1, 1}, {1, 1, 1}, "LLL", {0, 3}, {3, 1}, {0, 1, 2, 1}, {5, -0.0, 7, 2}, {-1e30, 0},
                       {1, 5e25});
  const lpdata *d = p->lp;
  EXPECT_EQ(column(p, 0), (Col{{0, 5}, {2, 7}}));
  EXPECT_EQ(d->matbeg[0], 0);
  EXPECT_EQ(d->matbeg[1], 3);
  EXPECT_EQ(d->matend[0], 2);
  EXPECT_EQ(d->lb[0], -1e20);
  EXPECT_EQ(d->ub[1], 1e20);
  EXPECT_EQ(d->slackvalid, 0);
  EXPECT_EQ(d->cache->empty, 1);
}

TEST_F(CopyLp, RangedRowsWaitForTheRefresh) {
  std::vector<double> range{2, 0, -4};
  lpproblem *p = model(1, {1}, {1, 1, 1}, "RLR", {0}, {3}, {0, 1, 2}, {1, 1, 1}, {0}, {1}, &range);
  EXPECT_EQ(p->lp->pendingranges, 2);
  EXPECT_EQ(p->lp->colswithranges, 1);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->colswithranges, 3);
  EXPECT_EQ(p->lp->ub[1], 2);
  EXPECT_EQ(p->lp->lb[2], -4);
}

TEST_F(CopyLp, DataCheckRejectsBeforeAnythingChanges) {
  lpproblem *p = model(1, {7}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  datacheck(1);
  double obj[1] = {1}, rhs[2] = {1, 1}, val[2] = {1, 1}, lb[1] = {0}, ub[1] = {1};
  int64_t beg[1] = {0};
  int32_t cnt[1] = {2}, ind[2] = {0, 1};
  EXPECT_EQ(prob_copylp(env, p, 1, 2, 1, obj, rhs, "RR", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
            -1003);
  EXPECT_EQ(err, "ZORVA Error  1003: Bad argument to Zediraru Zuzedad routine..\n");
  EXPECT_EQ(p->lp->obj[0], 7);
  EXPECT_EQ(p->lp->rows, 1);
  double nan = std::numeric_limits<double>::quiet_NaN();
  double badobj[1] = {nan};
  EXPECT_EQ(prob_copylp(env, p, 1, 2, 1, badobj, rhs, "LL", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
            -1225);
  EXPECT_EQ(prob_copylp(env, p, 1, 2, 0, obj, rhs, "LL", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
            ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(p->lp->obj[0], 7);
  datacheck(0);
  EXPECT_EQ(prob_copylp(env, p, 1, 2, 1, obj, rhs, "LX", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p->lp->sense[1], 'X');
}

TEST_F(CopyLp, IndicesAndBeginsAreCheckedWhateverTheDataCheck) {
  lpproblem *p = model(1, {7}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  double obj[2] = {1, 1}, rhs[2] = {1, 1}, val[5] = {1, 2, 3, 4, 5}, lb[2] = {0, 0}, ub[2] = {1, 1};
  int64_t beg[2] = {0, 2};
  int32_t cnt[2] = {2, 1}, ind[3] = {0, 2, 1};
  EXPECT_EQ(prob_copylp(env, p, 2, 2, 1, obj, rhs, "LL", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
            -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 1 out of range.\n");
  int64_t negative[2] = {-1, 2};
  EXPECT_EQ(prob_copylp(env, p, 2, 2, 1, obj, rhs, "LL", negative, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
            1200);
  EXPECT_EQ(p->lp->obj[0], 7);

  // Columns given out of order are stored in order, each with all of its entries.
  int64_t unordered[2] = {3, 0};
  int32_t cnt2[2] = {2, 3}, ind2[5] = {0, 1, 2, 0, 1};
  double rhs3[3] = {1, 1, 1};
  ASSERT_EQ(prob_copylp(env, p, 2, 3, 1, obj, rhs3, "LLL", unordered, cnt2, ind2, val, lb, ub, nullptr, nullptr,
                        nullptr),
            0);
  EXPECT_EQ(column(p, 0), (Col{{0, 4}, {1, 5}}));
  EXPECT_EQ(column(p, 1), (Col{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_LE(p->lp->matbeg[0] + p->lp->matcnt[0], p->lp->matbeg[1]);
}

TEST_F(CopyLp, NamesFollowTheCopy) {
  const char *cn[] = {"a", nullptr};
  const char *rn[] = {"r"};
  lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}, nullptr,
                       const_cast<char **>(cn), const_cast<char **>(rn));
  EXPECT_EQ(colnames(p), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(rownames(p), (std::vector<std::string>{"r"}));
  double obj[2] = {1, 1}, rhs[1] = {1}, val[2] = {1, 1}, lb[2] = {0, 0}, ub[2] = {1, 1};
  int64_t beg[2] = {0, 1};
  int32_t cnt[2] = {1, 1}, ind[2] = {0, 0};
  ASSERT_EQ(prob_copylp(env, p, 2, 1, 1, obj, rhs, "L", beg, cnt, ind, val, lb, ub, nullptr, nullptr,
                        const_cast<char **>(rn)),
            0);
  EXPECT_EQ(p->lp->colname, nullptr);
  EXPECT_EQ(p->lp->colnamesize, 0);
  EXPECT_EQ(rownames(p), (std::vector<std::string>{"r"}));

  ASSERT_EQ(prob_copyobjname(env, p, "cost"), 0);
  EXPECT_STREQ(p->lp->objname, "cost");
  ASSERT_EQ(prob_copyobjname(env, p, nullptr), 0);
  EXPECT_EQ(p->lp->objname, nullptr);
  ASSERT_EQ(prob_chgprobname(env, p, nullptr), 0);
  EXPECT_STREQ(p->lp->name, "");
  ASSERT_EQ(prob_chgprobname(env, p, "longer name"), 0);
  EXPECT_STREQ(p->lp->name, "longer name");
}

TEST_F(CopyLp, CopyIntoAScaledProblemStartsUnscaled) {
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LL", {0, 2}, {2, 1}, {0, 1, 1}, {1, 300, 0.001}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  double obj[1] = {3}, rhs[1] = {5}, val[1] = {7}, lb[1] = {0}, ub[1] = {9};
  int64_t beg[1] = {0};
  int32_t cnt[1] = {1}, ind[1] = {0};
  ASSERT_EQ(prob_copylp(env, p, 1, 1, 1, obj, rhs, "E", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(lpq_prob_is_scaled(p));
  EXPECT_EQ(p->lp->scalestate, -1);
  EXPECT_EQ(p->lp->matval[0], 7);
  EXPECT_EQ(p->lp->ub[0], 9);
}

}  // namespace

#include "support/failalloc.h"

namespace {

using OutOfMemory = ProblemFixture;

// Every allocation of a creation, a whole copy and a scaling fails in turn: the call answers 1001
// (scaling prints its warning and stays unscaled) and the problem stays usable.
TEST_F(OutOfMemory, CreationCopyAndScalingFailCleanly) {
  const char *cn[] = {"a", "b"};
  const char *rn[] = {"r", nullptr};
  double obj[2] = {1, 2}, rhs[2] = {3, 4}, val[3] = {1, 300, 0.001}, lb[2] = {0, 0}, ub[2] = {5, 6}, rng[2] = {0, 2};
  int64_t beg[2] = {0, 2};
  int32_t cnt[2] = {2, 1}, ind[3] = {0, 1, 1};
  long failures = 0;
  for (long k = 1; k < 300; ++k) {
    int st = -1;
    lpproblem *p = nullptr;
    bool fired;
    {
      failalloc_scope scope(k);
      p = prob_create_empty(env, &st, "p");
      if (p != nullptr) {
        st = prob_copylp(env, p, 2, 2, 1, obj, rhs, "LR", beg, cnt, ind, val, lb, ub, rng, const_cast<char **>(cn),
                         const_cast<char **>(rn));
        if (st == 0) st = prob_refresh(env, p);
        if (st == 0) prob_scale(env, p, 1);
      }
      fired = failalloc_fired() != 0;
    }
    if (!fired) {
      EXPECT_EQ(st, 0);
      EXPECT_TRUE(lpq_prob_is_scaled(p));
      prob_free(env, &p);
      break;
    }
    ++failures;
    EXPECT_TRUE(st == 0 || st == ZRVERR_NO_MEMORY) << k << " " << st;
    if (p == nullptr) {
      EXPECT_EQ(st, ZRVERR_NO_MEMORY);
      continue;
    }
    if (st == 0 && !lpq_prob_is_scaled(p)) {
      EXPECT_EQ(warn, "Not enough memory to scale.\n") << k;
    }
    warn.clear();
    // Still usable: a fresh copy and refresh succeed.
    ASSERT_EQ(prob_copylp(env, p, 2, 2, 1, obj, rhs, "LL", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(prob_refresh(env, p), 0);
    prob_free(env, &p);
  }
  EXPECT_GT(failures, 10);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);
}

}  // namespace
