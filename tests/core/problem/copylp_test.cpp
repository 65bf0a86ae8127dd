// The whole copy of an LP into a problem, and the two texts of a problem.
#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {

using TakeLp = ProblemFixture;

// A model record over arrays of the environment, filled from plain values, with capacities
// `spare` above the counts.
struct record : modeldata {
  localenv *env;
  template <class T> T *arr(const std::vector<T> &v, int64_t cap) {
    T *a = static_cast<T *>(mem_env_calloc(env, uint64_t(std::max<int64_t>(cap, 1)), sizeof(T)));
    std::copy(v.begin(), v.end(), a);
    return a;
  }
  record(localenv *e, int32_t spare, const std::vector<double> &o, const std::vector<double> &r, const char *s,
         const std::vector<int64_t> &beg, const std::vector<int32_t> &cnt, const std::vector<int32_t> &ind,
         const std::vector<double> &val, const std::vector<double> &l, const std::vector<double> &u,
         const std::vector<double> *rng = nullptr, const std::vector<const char *> &cn = {},
         const std::vector<const char *> &rn = {})
      : modeldata{}, env(e) {
    objsen = -1;
    objconst = 2.5;
    ncols = int32_t(o.size());
    nrows = int32_t(r.size());
    colcap = ncols + spare;
    rowcap = nrows + spare;
    nzcap = int64_t(ind.size()) + spare;
    obj = arr(o, colcap);
    lb = arr(l, colcap);
    ub = arr(u, colcap);
    matbeg = arr(beg, colcap);
    matcnt = arr(cnt, colcap);
    matind = arr(ind, nzcap);
    matval = arr(val, nzcap);
    rhs = arr(r, rowcap);
    sense = arr(std::vector<char>(s, s + nrows), rowcap);
    if (rng != nullptr) range = arr(*rng, rowcap);
    names(cn, colcap, &colname, &colnamestore, &colnamesize);
    names(rn, rowcap, &rowname, &rownamestore, &rownamesize);
  }
  void names(const std::vector<const char *> &t, int32_t cap, char ***ptrs, char **store, int64_t *size) {
    if (t.empty()) return;
    std::string all;
    for (const char *x : t) all += std::string(x) + '\0';
    *store = arr(std::vector<char>(all.begin(), all.end()), int64_t(all.size()));
    *ptrs = arr(std::vector<char *>{}, cap);
    for (size_t k = 0, at = 0; k < t.size(); at += std::strlen(t[k]) + 1, ++k) (*ptrs)[k] = *store + at;
    *size = int64_t(all.size());
  }
  ~record() { modeldata_free(env, this); }
};

// The problem keeps the record's own arrays: no second copy is made, the record is cleared.
TEST_F(TakeLp, TheProblemKeepsTheRecordsArrays) {
  std::vector<double> rng{0, 3};
  record m(env, 2, {1, 2}, {3, 4}, "LR", {0, 2}, {2, 1}, {0, 1, 1}, {1, 2, 3}, {0, 0}, {5, 6}, &rng, {"a", "b"},
           {"r", "s"});
  const double *obj = m.obj, *val = m.matval;
  const int32_t *ind = m.matind;
  char **cn = m.colname;
  char *rstore = m.rownamestore;
  lpproblem *p = empty();
  ASSERT_EQ(prob_takelp(env, p, &m), 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->obj, obj);
  EXPECT_EQ(d->matval, val);
  EXPECT_EQ(d->matind, ind);
  EXPECT_EQ(d->colname, cn);
  EXPECT_EQ(d->rownamestore, rstore);
  EXPECT_EQ(d->colcap, 4);
  EXPECT_EQ(d->objoffset, 2.5);
  EXPECT_EQ(m.obj, nullptr);
  EXPECT_EQ(m.colname, nullptr);
  EXPECT_EQ(m.ncols, 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(d->colswithranges, 3);
  EXPECT_EQ(d->ub[2], 3);
  EXPECT_EQ(colnames(p), (std::vector<std::string>{"a", "b"}));
  prob_free(env, &p);
}

// Whatever the record looks like, the problem ends as the copy would leave it.
TEST_F(TakeLp, SameProblemAsTheCopy) {
  std::vector<double> rng{2, 0, -4};
  struct shape {
    const char *what;
    int32_t spare;
    std::vector<double> obj, rhs;
    const char *sense;
    std::vector<int64_t> beg;
    std::vector<int32_t> cnt, ind;
    std::vector<double> val, lb, ub;
    bool ranged;
    std::vector<const char *> cn, rn;
  };
  const std::vector<shape> shapes = {
      {"zeros and infinite bounds", 0, {1, 1}, {1, 1, 1}, "LLL", {0, 3}, {3, 1}, {0, 1, 2, 1}, {5, -0.0, 7, 2},
       {-1e30, 0}, {1, 5e25}, false, {}, {}},
      {"gaps between columns", 3, {1, 2}, {1, 2}, "EG", {0, 4}, {2, 1}, {0, 1, 0, 0, 1}, {1, 2, 9, 9, 3}, {0, 0},
       {1, 1}, false, {"x", "y"}, {}},
      {"ranged rows without room", 0, {1}, {1, 1, 1}, "RLR", {0}, {3}, {0, 1, 2}, {1, 1, 1}, {0}, {1}, true, {},
       {"a", "b", "c"}},
      {"columns only", 1, {1, 2}, {}, "", {}, {}, {}, {}, {0, 0}, {1, 1}, false, {"u", "v"}, {}},
      {"nothing", 0, {}, {}, "", {}, {}, {}, {}, {}, {}, false, {}, {}},
  };
  for (const shape &s : shapes) {
    SCOPED_TRACE(s.what);
    std::vector<char *> cn, rn;
    for (const char *t : s.cn) cn.push_back(const_cast<char *>(t));
    for (const char *t : s.rn) rn.push_back(const_cast<char *>(t));
    lpproblem *copied = empty(), *taken = empty();
    ASSERT_EQ(prob_copylp(env, copied, int32_t(s.obj.size()), int32_t(s.rhs.size()), -1, s.obj.data(), s.rhs.data(),
                          s.sense, s.beg.data(), s.cnt.data(), s.ind.data(), s.val.data(), s.lb.data(), s.ub.data(),
                          s.ranged ? rng.data() : nullptr, cn.empty() ? nullptr : cn.data(),
                          rn.empty() ? nullptr : rn.data()),
              0);
    record m(env, s.spare, s.obj, s.rhs, s.sense, s.beg, s.cnt, s.ind, s.val, s.lb, s.ub, s.ranged ? &rng : nullptr,
             s.cn, s.rn);
    ASSERT_EQ(prob_takelp(env, taken, &m), 0);
    for (lpproblem *p : {copied, taken}) ASSERT_EQ(prob_refresh(env, p), 0);
    const lpdata *a = copied->lp, *b = taken->lp;
    ASSERT_EQ(b->cols, a->cols);
    ASSERT_EQ(b->rows, a->rows);
    EXPECT_EQ(b->objsen, a->objsen);
    EXPECT_EQ(b->colswithranges, a->colswithranges);
    EXPECT_EQ(b->basecols, a->basecols);
    EXPECT_EQ(taken->probtype, copied->probtype);
    for (int j = 0; j < a->colswithranges; ++j) {
      EXPECT_EQ(column(taken, j), column(copied, j)) << j;
      EXPECT_EQ(b->obj[j], a->obj[j]) << j;
      EXPECT_EQ(b->lb[j], a->lb[j]) << j;
      EXPECT_EQ(b->ub[j], a->ub[j]) << j;
    }
    for (int i = 0; i < a->rows; ++i) {
      EXPECT_EQ(b->rhs[i], a->rhs[i]) << i;
      EXPECT_EQ(b->sense[i], a->sense[i]) << i;
    }
    EXPECT_EQ(colnames(taken), colnames(copied));
    EXPECT_EQ(rownames(taken), rownames(copied));
    prob_free(env, &copied);
    prob_free(env, &taken);
  }
}

TEST_F(TakeLp, RefusedRecordsAreLeftToTheCaller) {
  lpproblem *p = empty();
  datacheck(1);
  record nan(env, 0, {std::nan("")}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  const double *obj = nan.obj;
  EXPECT_NE(prob_takelp(env, p, &nan), 0);
  EXPECT_EQ(nan.obj, obj);
  record small(env, 0, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  small.colcap = 1;
  EXPECT_EQ(prob_takelp(env, p, &small), ZRVERR_BAD_ARGUMENT);
  EXPECT_NE(small.obj, nullptr);
  EXPECT_EQ(prob_takelp(env, p, nullptr), ZRVERR_NULL_POINTER);
  EXPECT_EQ(p->lp->cols, 0);
  prob_free(env, &p);
}

// Every allocation of a takeover fails in turn: 1001, nothing leaks (the record keeps what it was
// not asked for), and the problem takes a new model afterwards.
TEST_F(TakeLp, FailingAllocationsLeaveAUsableProblem) {
  std::vector<double> rng{0, 2};
  long failures = 0;
  for (long k = 1; k < 200; ++k) {
    record m(env, 0, {1, 2}, {3, 4}, "LR", {0, 2}, {2, 1}, {0, 1, 1}, {1, 2, 3}, {0, 0}, {5, 6}, &rng, {"a", "b"},
             {"r", "s"});
    m.ctype = m.arr(std::vector<char>{'I', 'C'}, m.colcap);
    lpproblem *p = empty();
    int st;
    bool fired;
    {
      failalloc_scope scope(k);
      st = prob_takelp(env, p, &m);
      fired = failalloc_fired() != 0;
    }
    if (!fired) {
      ASSERT_EQ(st, 0);
      EXPECT_EQ(p->probtype, PROBTYPE_MILP);
      prob_free(env, &p);
      break;
    }
    ++failures;
    EXPECT_EQ(st, ZRVERR_NO_MEMORY) << k;
    double one = 1;
    int64_t beg = 0;
    int32_t cnt = 1, ind = 0;
    ASSERT_EQ(prob_copylp(env, p, 1, 1, 1, &one, &one, "L", &beg, &cnt, &ind, &one, &one, &one, nullptr, nullptr,
                          nullptr),
              0);
    ASSERT_EQ(prob_refresh(env, p), 0);
    prob_free(env, &p);
  }
  EXPECT_GT(failures, 3);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);
}

}  // namespace
