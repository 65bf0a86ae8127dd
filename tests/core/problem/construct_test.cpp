// Making and releasing problems: the constructor's takeover of arrays, range columns and the
// slack list, the empty problem, release.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/problem/link.h"
#include "lp/factor/factor.h"
#include "lp/splx/splx.h"
#include "mip/model/mipmodel.h"
#include "probfixture.h"
#include "core/params/params.h"
#include "support/failalloc.h"

namespace {

// A model record for the constructor, its arrays allocated through the environment so that the
// constructor can take them over.
struct ctorargs : modeldata {
  localenv *env;
  char *name = nullptr;

  template <class T> T *arr(int64_t n) { return static_cast<T *>(mem_env_calloc(env, n, sizeof(T))); }

  // n columns, rows with the given senses, one entry 1.0 per column in row 0.
  ctorargs(localenv *e, int n, const char *senses, int32_t cc, int32_t rc, int64_t nzc) : modeldata{}, env(e) {
    int m = int(std::strlen(senses));
    objsen = 1;
    colcap = cc;
    rowcap = rc;
    nzcap = nzc;
    name = arr<char>(2);
    name[0] = 'p';
    obj = arr<double>(cc);
    rhs = arr<double>(rc);
    sense = arr<char>(rc);
    std::memcpy(sense, senses, size_t(m));
    matbeg = arr<int64_t>(cc);
    matcnt = arr<int32_t>(cc);
    matind = arr<int32_t>(nzc);
    matval = arr<double>(nzc);
    lb = arr<double>(cc);
    ub = arr<double>(cc);
    range = arr<double>(rc);
    for (int j = 0; j < n; ++j) {
      matbeg[j] = j;
      matcnt[j] = m > 0 ? 1 : 0;
      matind[j] = 0;
      matval[j] = 1.0;
      ub[j] = 10;
    }
  }
  ~ctorargs() {
    mem_env_free(env, &name);
    modeldata_free(env, this);
  }
  lpproblem *build(int *st, int n, int m, bool withrange = true) {
    ncols = n;
    nrows = m;
    if (!withrange) mem_env_free(env, &range);
    return prob_construct(env, st, &name, this);
  }
};

using Construct = ProblemFixture;

TEST_F(Construct, EmptyProblemIsRegisteredAndFreedWithTheEnvironment) {
  int st = -1;
  lpproblem *p = prob_create_empty(env, &st, nullptr);
  ASSERT_EQ(st, 0);
  ASSERT_NE(p, nullptr);
  const lpdata *d = p->lp;
  EXPECT_STREQ(d->name, "");
  EXPECT_EQ(d->rows, 0);
  EXPECT_EQ(d->cols, 0);
  EXPECT_EQ(d->objsen, 1);
  EXPECT_EQ(d->rowcap, 1);
  EXPECT_EQ(d->colcap, 1);
  EXPECT_EQ(d->nzcap, 1);
  EXPECT_EQ(d->slackvalid, 1);
  EXPECT_EQ(d->scalestate, -1);
  EXPECT_EQ(d->cache->empty, 1);
  EXPECT_EQ(p->probtype, 0);
  EXPECT_EQ(p->self, p);
  EXPECT_EQ(p->owner, p);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 1);
  // Left for the environment to free.
}

TEST_F(Construct, ChecksBeforeTakeoverLeaveCallerPointersAlone) {
  ctorargs a(env, 1, "L", 2, 2, 2);
  char *noname = nullptr;
  char **namep = &noname;
  int st = 0;
  double *obj0 = a.obj;
  a.ncols = a.nrows = 1;
  EXPECT_EQ(prob_construct(env, &st, namep, &a), nullptr);
  EXPECT_EQ(st, ZRVERR_NULL_POINTER);
  EXPECT_EQ(a.obj, obj0);
  for (auto caps : {std::array<int64_t, 3>{2, 0, 2}, {0, 2, 2}, {2, 2, 0}}) {
    ctorargs b(env, 1, "L", int32_t(caps[0] > 0 ? caps[0] : 1), int32_t(caps[1] > 0 ? caps[1] : 1), 2);
    char *n0 = b.name;
    b.colcap = int32_t(caps[0]);
    b.rowcap = int32_t(caps[1]);
    b.nzcap = caps[2];
    EXPECT_EQ(b.build(&st, 1, 1), nullptr);
    EXPECT_EQ(st, ZRVERR_INTERNAL_CAPACITY);
    EXPECT_EQ(b.name, n0);
  }
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);
}

TEST_F(Construct, FailureAfterTakeoverFreesEverythingAndClearsPointers) {
  ctorargs a(env, 1, "L", 2, 2, 2);
  mem_env_free(env, &a.lb);
  int st = 0;
  EXPECT_EQ(a.build(&st, 1, 1), nullptr);
  EXPECT_EQ(st, ZRVERR_NULL_POINTER);
  EXPECT_EQ(a.name, nullptr);
  EXPECT_EQ(a.obj, nullptr);
  EXPECT_EQ(a.ub, nullptr);
  EXPECT_EQ(a.range, nullptr);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);

  // A name store size without names is incomplete; size 0 without names is fine.
  ctorargs b(env, 1, "L", 2, 2, 2);
  b.rownamesize = 10;
  EXPECT_EQ(b.build(&st, 1, 1, false), nullptr);
  EXPECT_EQ(st, ZRVERR_NULL_POINTER);
}

// Every allocation of a construction fails in turn: 1001, nothing registered, and the record is
// left whole (the two records could not be made) or cleared with everything it held freed.
TEST_F(Construct, FailingAllocationsFreeEverything) {
  long failures = 0;
  for (long k = 1; k < 100; ++k) {
    ctorargs a(env, 2, "RL", 3, 2, 3);
    a.range[0] = 4;
    a.ctype = a.arr<char>(3);
    std::memcpy(a.ctype, "IC", 2);
    int st = -1;
    lpproblem *p = nullptr;
    bool fired;
    {
      failalloc_scope scope(k);
      p = a.build(&st, 2, 2);
      fired = failalloc_fired() != 0;
    }
    if (!fired) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->lp->colswithranges, 3);
      EXPECT_EQ(p->probtype, PROBTYPE_MILP);
      prob_free(env, &p);
      break;
    }
    ++failures;
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(st, ZRVERR_NO_MEMORY) << k;
    const bool taken = a.name == nullptr;
    for (const void *q : {(const void *)a.obj, (const void *)a.matind, (const void *)a.range, (const void *)a.ctype})
      EXPECT_EQ(q == nullptr, taken) << k;
    EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);
  }
  EXPECT_GT(failures, 3);
}

TEST_F(Construct, RangeColumnsFollowStructuralColumnsAndBoundsAreClamped) {
  ctorargs a(env, 2, "RLR", 4, 3, 4);
  a.range[0] = 5;
  a.range[2] = -3;
  a.ub[0] = 1e30;
  a.lb[1] = -5e25;
  int st = -1;
  lpproblem *p = a.build(&st, 2, 3);
  ASSERT_EQ(st, 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->colswithranges, 4);
  EXPECT_EQ(d->ub[0], 1e20);
  EXPECT_EQ(d->lb[1], -1e20);
  EXPECT_EQ(d->lb[2], 0);
  EXPECT_EQ(d->ub[2], 5);
  EXPECT_EQ(d->lb[3], -3);
  EXPECT_EQ(d->ub[3], 0);
  EXPECT_EQ(column(p, 2), (std::vector<std::pair<int, double>>{{0, -1.0}}));
  EXPECT_EQ(column(p, 3), (std::vector<std::pair<int, double>>{{2, -1.0}}));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(d->matend[j], d->matbeg[j] + d->matcnt[j]);
  // The slack list holds the 'L' row only; the base column count follows it.
  EXPECT_EQ(d->basecols, 5);
  EXPECT_EQ(d->slackrow[0], 1);
  EXPECT_EQ(d->slackcoef[0], 1.0);
  prob_free(env, &p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(env_objlist_count(env, OBJKIND_PROBLEM), 0);

  ctorargs tight(env, 2, "RLR", 3, 3, 4);
  tight.range[0] = 5;
  EXPECT_EQ(tight.build(&st, 2, 3), nullptr);
  EXPECT_EQ(st, ZRVERR_INTERNAL_NO_RANGE_ROOM);
  EXPECT_EQ(tight.obj, nullptr);
}

TEST_F(Construct, SlackListAndRangeColumnOfMixedSenses) {
  std::vector<double> range{0, 0, 0, 0};
  lpproblem *p = model(1, {1}, {1, 2, 3, 4}, "LEGR", {0}, {4}, {0, 1, 2, 3}, {1, 1, 1, 1}, {0}, {1}, &range);
  ASSERT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  EXPECT_EQ(d->colswithranges, 2);
  EXPECT_EQ(column(p, 1), (std::vector<std::pair<int, double>>{{3, -1.0}}));
  // A range value of 0 fixes the range column at 0.
  EXPECT_EQ(d->lb[1], 0);
  EXPECT_EQ(d->ub[1], 0);
  EXPECT_EQ(d->basecols, 4);
  EXPECT_EQ(d->curcols, 4);
  EXPECT_EQ(d->slackrow[0], 0);
  EXPECT_EQ(d->slackcoef[0], 1.0);
  EXPECT_EQ(d->slackrow[1], 2);
  EXPECT_EQ(d->slackcoef[1], -1.0);

  prob_defer_range_columns(p, 0);
  EXPECT_EQ(d->pendingranges, 1);
  EXPECT_EQ(d->colswithranges, d->cols);
  EXPECT_EQ(d->slackvalid, 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(d->colswithranges, 2);
  EXPECT_EQ(d->pendingranges, 0);
}

TEST_F(Construct, ReleaseWithoutFreeingTheRecordLeavesAnEmptyShell) {
  lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  ASSERT_EQ(prob_start_create(env, p), 0);
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  ASSERT_EQ(prob_simplex_work_init(env, p, 4, 0.01), 0);
  lpproblem *keep = p;
  prob_release_all(env, &p, 0);
  EXPECT_EQ(p, keep);
  EXPECT_EQ(p->self, p);
  EXPECT_EQ(p->lp, nullptr);
  EXPECT_EQ(p->start, nullptr);
  EXPECT_EQ(p->soln, nullptr);
  EXPECT_EQ(p->splx, nullptr);
  env_objlist_remove(env, OBJKIND_PROBLEM, p);
  mem_env_free(env, &p);
}

// The factor object goes back through its owner's free routine whatever its storage variant.
TEST_F(Construct, ReleaseFreesTheFactorObjectOfEveryVariant) {
  int (*const creators[])(localenv *, lpproblem *) = {factor_create_v1, factor_create_v2, factor_create_v3,
                                                      factor_create_v4};
  for (int v = 0; v < 4; ++v) {
    lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
    ASSERT_EQ(creators[v](env, p), 0);
    EXPECT_EQ(factor_variant(p->factor), v + 1);
    p->factor->valid = 1;
    lpproblem *keep = p;
    prob_release_all(env, &p, 0);
    EXPECT_EQ(p->factor, nullptr) << v;
    env_objlist_remove(env, OBJKIND_PROBLEM, keep);
    mem_env_free(env, &keep);
  }
}

TEST_F(Construct, SolverRecordsKeepOrReplace) {
  lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  ASSERT_EQ(prob_solution_init(env, p, 1), 0);
  void *block = p->soln->block;
  p->soln->present = 1;
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  EXPECT_EQ(p->soln->block, block);
  EXPECT_EQ(p->soln->method, 2);
  EXPECT_EQ(p->soln->lastleaving, -1);
  ASSERT_EQ(prob_solution_init(env, p, 4), 0);
  EXPECT_NE(p->soln->x, nullptr);
  EXPECT_EQ(p->soln->cstat, nullptr);

  ASSERT_EQ(prob_simplex_work_init(env, p, 3, 0.01), 0);
  p->splx->worktol = 5e-6;
  ASSERT_EQ(param_set_int(env, 1001, 1), 0);
  ASSERT_EQ(prob_simplex_work_init(env, p, 3, 0.02), 0);
  EXPECT_EQ(p->splx->worktol, 5e-6);
  EXPECT_EQ(p->splx->markowitz, 0.02);
  EXPECT_EQ(p->splx->svec.count, -1);
  ASSERT_EQ(param_set_int(env, 1001, 0), 0);
  ASSERT_EQ(prob_simplex_work_init(env, p, 3, 0.02), 0);
  EXPECT_EQ(p->splx->worktol, 1e-7);

  // Clearing a record that is absent does nothing.
  prob_free_start(env, p);
  prob_free_start(env, p);
  prob_clear_solution_present(p);
  EXPECT_EQ(p->soln->present, 0);
  prob_free(env, &p);
}

}  // namespace

namespace {

using Permute = ProblemFixture;

TEST_F(Permute, SameSeedSameResultAndTheRandomStateIsKept) {
  const char *cn[] = {"a", "b", "c", "d"};
  const char *rn[] = {"r0", "r1", "r2"};
  auto build = [&] {
    return model(1, {1, 2, 3, 4}, {10, 20, 30}, "LEG", {0, 2, 3, 5}, {2, 1, 2, 1}, {0, 2, 1, 0, 2, 1},
                 {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0}, {1, 2, 3, 4}, nullptr, const_cast<char **>(cn),
                 const_cast<char **>(rn));
  };
  ASSERT_EQ(param_set_int(env, 1088, 7), 0);
  lpproblem *a = build(), *b = build();
  uint64_t before = env->rand_state;
  ASSERT_EQ(prob_permute(env, a), 0);
  EXPECT_EQ(env->rand_state, before);
  ASSERT_EQ(prob_permute(env, b), 0);
  EXPECT_EQ(colnames(a), colnames(b));
  EXPECT_EQ(rownames(a), rownames(b));
  // The model is the same up to the renumbering: every entry keeps its row and column names.
  auto entries = [&](lpproblem *p) {
    std::vector<std::string> out;
    for (int j = 0; j < p->lp->cols; ++j)
      for (auto [i, v] : column(p, j))
        out.push_back(colnames(p)[j] + "/" + rownames(p)[i] + "=" + std::to_string(v));
    std::sort(out.begin(), out.end());
    return out;
  };
  lpproblem *orig = build();
  EXPECT_EQ(entries(a), entries(orig));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(a->lp->obj[j], colnames(a)[j][0] - 'a' + 1);
}

// Every allocation the permutation makes can fail: each failure answers 1001.
TEST_F(Permute, EveryFailedAllocationAnswersOutOfMemory) {
  const char *cn[] = {"a", "b", "c"};
  const char *rn[] = {"r0", "r1"};
  long failures = 0;
  for (long k = 1; k < 1000; ++k) {
    lpproblem *p = model(1, {1, 2, 3}, {10, 20}, "LE", {0, 2, 3}, {2, 1, 1}, {0, 1, 1, 0}, {1, 2, 3, 4}, {0, 0, 0},
                         {1, 2, 3}, nullptr, const_cast<char **>(cn), const_cast<char **>(rn));
    int st = 0;
    {
      failalloc_scope fail(k);
      st = prob_permute(env, p);
    }
    if (!failalloc_fired()) {
      EXPECT_EQ(st, 0);
      break;
    }
    EXPECT_EQ(st, ZRVERR_NO_MEMORY) << "failing allocation " << k;
    ++failures;
  }
  EXPECT_GT(failures, 0);
}

TEST_F(Permute, GeneralConstraintsOrALongObjectiveNameStopIt) {
  lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  p->lp->gencons = static_cast<genconstore *>(mem_env_calloc(env, 1, sizeof(genconstore)));
  p->lp->gencons->count = 1;
  EXPECT_EQ(prob_permute(env, p), 0);
  EXPECT_EQ(warn, "Warning: cannot permute problem with general constraints.\n");
  mem_env_free(env, &p->lp->gencons);
  ASSERT_EQ(prob_copyobjname(env, p, std::string(255, 'o').c_str()), 0);
  EXPECT_EQ(prob_permute(env, p), ZRVERR_ARRAY_TOO_SHORT);
  ASSERT_EQ(prob_copyobjname(env, p, std::string(254, 'o').c_str()), 0);
  EXPECT_EQ(prob_permute(env, p), 0);
  EXPECT_EQ(std::string(p->lp->objname), std::string(254, 'o'));
}

TEST_F(Permute, PerturbationSkipsTinyValuesWithoutDrawing) {
  lpproblem *p = model(1, {2}, {5e-14, 3}, "LL", {0}, {2}, {0, 1}, {1, 1}, {0}, {1});
  ASSERT_EQ(param_set_int(env, 1108, 3), 0);
  uint64_t before = env->rand_state;
  prob_perturb_data(env, p);
  EXPECT_EQ(env->rand_state, before);
  EXPECT_EQ(p->lp->rhs[0], 5e-14);
  EXPECT_NE(p->lp->rhs[1], 3);
  EXPECT_LT(std::fabs(p->lp->rhs[1] - 3), 1e-13);
}

}  // namespace

namespace {

using Grow = ProblemFixture;

TEST_F(Grow, ArraysGrowWithTheirContentsAndNamesFollowTheirStore) {
  const char *rn[] = {"first", "second"};
  lpproblem *p = model(1, {1, 2}, {3, 4}, "LG", {0, 1}, {1, 1}, {0, 1}, {5, 6}, {0, 0}, {1, 1}, nullptr, nullptr,
                       const_cast<char **>(rn));
  lpdata *d = p->lp;
  EXPECT_EQ(grow_to(p, {d->colcap, d->rowcap, d->nzcap, 100, d->rownamesize}),
            ZRVERR_NULL_POINTER);  // a column-name store to grow without column names
  EXPECT_EQ(grow_to(p, {0, 1, 1, 0, 0}),
            ZRVERR_INTERNAL_CAPACITY);
  double other = 0;
  EXPECT_EQ(grow_to(p, {d->colcap + 10, d->rowcap, d->nzcap, 0, 0}, &other),
            ZRVERR_INTERNAL_ARRAY_MISMATCH);
  prob_scale(env, p, 0);
  const int32_t colcap = d->colcap, rowcap = d->rowcap;
  const int64_t nzcap = d->nzcap, namesize = d->rownamesize;
  ASSERT_EQ(grow_to(p, {d->colcap + 500, d->rowcap + 400, d->nzcap + 3000, 0, d->rownamesize + 5000}),
            0);
  EXPECT_EQ(d->colcap, colcap + 500);
  EXPECT_EQ(d->rowcap, rowcap + 400);
  EXPECT_EQ(d->nzcap, nzcap + 3000);
  EXPECT_EQ(d->rownamesize, namesize + 5000);
  EXPECT_EQ(rownames(p), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(d->rhs[1], 4);
  EXPECT_EQ(column(p, 1), (std::vector<std::pair<int, double>>{{1, 6}}));
  if (lpq_prob_is_scaled(p)) {
    EXPECT_EQ(d->colscale_inuse, d->colscale);
  }
}

}  // namespace
