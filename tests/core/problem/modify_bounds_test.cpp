// Bound, right-hand-side, range and sense changes: stored values, warnings, start and solution
// upkeep, pending rows and columns, and the argument checks.
#include "core/problem/modify.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "mip/model/mipmodel.h"
#include "presolve/presolve/presolve.h"
#include "probfixture.h"

namespace {

struct ModifyBounds : ProblemFixture {
  // Two columns with bounds [0, 4] and [2, 2] in two rows: 'L' row 0 and 'G' row 1.
  lpproblem *small() {
    return model(1, {1, 2}, {3, 5}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 1, 2}, {0, 2}, {4, 2});
  }
  // A solution record of the dual simplex with a current factorization; every status at lower.
  void solved(lpproblem *p) {
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    p->soln->present = 1;
    ASSERT_NE(p->soln->cstat, nullptr);
    ASSERT_NE(p->soln->dj, nullptr);
    for (int j = 0; j < p->lp->cols; ++j) {
      p->soln->cstat[j] = 0;
      p->soln->dj[j] = 0;
    }
    ASSERT_EQ(factor_create(env, p), 0);
    p->factor->valid = 1;
    p->factor->dim = p->lp->rows;
  }
  void pool(lpproblem *p) {
    p->pool = static_cast<solnpool *>(mem_env_calloc(env, 1, sizeof(solnpool)));
    ASSERT_NE(p->pool, nullptr);
  }
};

TEST_F(ModifyBounds, StoredValuesAndInfinityWarnings) {
  struct {
    char letter;
    double value, lb, ub;
    const char *warning;
  } cases[] = {
      {'B', 1e21, 0, 1e20, "Warning:  Infinity lower bound ignored.\n"},
      {'B', -1e21, -1e20, 4, "Warning:  -Infinity upper bound ignored.\n"},
      {'L', 5e-11, 0, 4, ""},
      {'U', -5e-11, 0, 0, ""},
      {'L', -3e20, -1e20, 4, ""},
      {'U', 2e20, 0, 1e20, ""},
      {'B', 3, 3, 3, ""},
      {'L', 1e20, 0, 4, "Warning:  Infinity lower bound ignored.\n"},
  };
  for (auto c : cases) {
    lpproblem *p = small();
    warn.clear();
    int j = 0;
    ASSERT_EQ(prob_chgbds(env, p, 1, &j, &c.letter, &c.value), 0) << c.letter << c.value;
    EXPECT_EQ(p->lp->lb[0], c.lb) << c.letter << c.value;
    EXPECT_EQ(p->lp->ub[0], c.ub) << c.letter << c.value;
    EXPECT_EQ(warn, c.warning);
    prob_free(env, &p);
  }
}

TEST_F(ModifyBounds, ScaledProblemStoresBoundsTimesTheColumnFactor) {
  lpproblem *p = model(1, {2, 3}, {10, 20}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 100, 1}, {0, 0}, {8, 1e20});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  int j = p->lp->colscale_inuse[0] != 1.0 ? 0 : 1;
  const double f = p->lp->colscale_inuse[j];
  ASSERT_NE(f, 1.0);
  char b = 'B';
  double v = 3;
  ASSERT_EQ(prob_chgbds(env, p, 1, &j, &b, &v), 0);
  EXPECT_EQ(p->lp->lb[j], 3 * f);
  double lb = 0, ub = 0;
  ASSERT_EQ(lpq_get_lb(env, p, &lb, j, j), 0);
  ASSERT_EQ(lpq_get_ub(env, p, &ub, j, j), 0);
  EXPECT_EQ(lb, 3);
  EXPECT_EQ(ub, 3);
}

TEST_F(ModifyBounds, PendingColumnChangesOnlyTheCache) {
  lpproblem *p = small();
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  p->solstat = 1;
  int j = 2;
  char u = 'U';
  double v = 7;
  ASSERT_EQ(prob_chgbds(env, p, 1, &j, &u, &v), 0);
  EXPECT_EQ(p->lp->cache->ub[0], 7);
  EXPECT_EQ(p->solstat, 1);  // no change kind: the status survives
  j = 0;
  ASSERT_EQ(prob_chgbds(env, p, 1, &j, &u, &v), 0);
  EXPECT_EQ(p->solstat, 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->ub[2], 7);
}

TEST_F(ModifyBounds, FreeingAFixedNonbasicColumnMovesItsStatusByTheLetter) {
  struct {
    char letter;
    double value;
    int status;
  } cases[] = {{'L', 0, 2}, {'U', 5, 0}};
  for (auto c : cases) {
    lpproblem *p = small();
    int cstat[2] = {0, 0}, rstat[2] = {1, 1};
    ASSERT_EQ(lpq_copy_basis(env, p, cstat, rstat), 0);
    solved(p);
    int j = 1;  // fixed at 2
    ASSERT_EQ(prob_chgbds(env, p, 1, &j, &c.letter, &c.value), 0);
    EXPECT_EQ(p->soln->cstat[1], c.status) << c.letter;
    EXPECT_EQ(p->start->cstat[1], c.status) << c.letter;
    prob_free(env, &p);
  }
}

TEST_F(ModifyBounds, NonbasicStatusesFollowTheNewBounds) {
  struct {
    int before;
    double lb, ub;
    int after;
  } cases[] = {
      {0, -1e20, 1e20, 3}, {2, -1e20, 1e20, 3}, {0, -1e20, 5, 2}, {3, 1, 1e20, 0},
      {2, 1, 1e20, 0},     {2, 1, 5, 2},        {3, 1, 5, 0},     {1, -1e20, 1e20, 1},
  };
  for (auto c : cases) {
    lpproblem *p = small();
    int cstat[2] = {c.before, 0}, rstat[2] = {1, 1};
    ASSERT_EQ(lpq_copy_basis(env, p, cstat, rstat), 0);
    int idx[2] = {0, 0};
    char lu[2] = {'L', 'U'};
    double v[2] = {c.lb, c.ub};
    ASSERT_EQ(prob_chgbds(env, p, 2, idx, lu, v), 0);
    EXPECT_EQ(p->start->cstat[0], c.after) << c.before << " " << c.lb << " " << c.ub;
    prob_free(env, &p);
  }
}

TEST_F(ModifyBounds, TighteningKeepsTheRowWiseCopyOnlyForBasicUnfixedColumns) {
  struct {
    int status;
    int kept;
  } cases[] = {{1, 1}, {0, 0}};
  for (auto c : cases) {
    lpproblem *p = small();
    solved(p);
    p->soln->cstat[0] = c.status;
    p->rowwise = static_cast<rowcopy *>(mem_env_calloc(env, 1, sizeof(rowcopy)));
    ASSERT_NE(p->rowwise, nullptr);
    p->rowwise->valid = 1;
    int j = 0;
    char u = 'U';
    double v = 3;
    ASSERT_EQ(prob_tightenbds(env, p, 1, &j, &u, &v), 0);
    EXPECT_EQ(p->rowwise->valid, c.kept);
    EXPECT_EQ(p->lp->ub[0], 3);
    prob_free(env, &p);
  }
}

TEST_F(ModifyBounds, ArgumentChecks) {
  lpproblem *p = small();
  pool(p);
  int j = 0;
  char lu = 'X';
  double v = 1;
  EXPECT_EQ(prob_chgbds(env, p, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p->pool->stale, 0);
  EXPECT_EQ(prob_chgbds(env, p, -1, &j, &lu, &v), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(prob_chgbds(env, p, 1, &j, nullptr, &v), ZRVERR_NULL_POINTER);
  datacheck(1);
  EXPECT_EQ(prob_chgbds(env, p, 1, &j, &lu, &v), -1229);
  EXPECT_EQ(err, "ZORVA Error  1229: Illegal bound change specified by entry 0.\n");
  datacheck(0);
  err.clear();
  // Out-of-range indices are refused whatever the data-check setting.
  int bad[2] = {0, 2};
  char lus[2] = {'L', 'L'};
  double vs[2] = {1, 1};
  EXPECT_EQ(prob_chgbds(env, p, 2, bad, lus, vs), -1201);
  EXPECT_EQ(err, "ZORVA Error  1201: Column index 1 out of range.\n");
  EXPECT_EQ(p->lp->lb[0], 0);
  EXPECT_EQ(p->pool->stale, 0);
  int rows[1] = {-1};
  double rv[1] = {1};
  err.clear();
  EXPECT_EQ(prob_chgrhs(env, p, 1, rows, rv), -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 0 out of range.\n");
  datacheck(1);
  int dup[2] = {1, 1};
  double dv[2] = {1, 2};
  EXPECT_EQ(prob_chgrhs(env, p, 2, dup, dv), 1222);
  EXPECT_EQ(prob_chgrngval(env, p, 2, dup, dv), 1222);
  char senses[2] = {'L', 'Q'};
  int two[2] = {0, 1};
  err.clear();
  EXPECT_EQ(prob_chgsense(env, p, 2, two, senses), -1215);
  EXPECT_EQ(err, "ZORVA Error  1215: Illegal sense entry 1.\n");
  EXPECT_EQ(std::string(p->lp->sense, 2), "LG");
  EXPECT_EQ(p->pool->stale, 0);
}

TEST_F(ModifyBounds, RhsChangeMovesTheStartSlacks) {
  lpproblem *p = small();
  const double x[2] = {0, 2}, slack[2] = {1, -1}, dj[2] = {0, 0}, pi[2] = {0, 0};
  const int cs[2] = {0, 0}, rs[2] = {1, 1};
  ASSERT_EQ(lpq_copystart(env, p, cs, rs, x, slack, dj, pi), 0);
  ASSERT_TRUE(lpq_prob_has_primal_start(p));
  const double s0 = p->start->slack[0], s1 = p->start->slack[1];
  int rows[2] = {0, 1};
  double v[2] = {5, 6};  // 'L' row up by 2, 'G' row up by 1
  ASSERT_EQ(prob_chgrhs(env, p, 2, rows, v), 0);
  EXPECT_EQ(p->lp->rhs[0], 5);
  EXPECT_EQ(p->lp->rhs[1], 6);
  EXPECT_EQ(p->start->slack[0], s0 + 2);
  EXPECT_EQ(p->start->slack[1], s1 - 1);
  // A pending row takes the value in the cache.
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, "E", nullptr, nullptr), 0);
  int r = 2;
  double w = 9;
  ASSERT_EQ(prob_chgrhs(env, p, 1, &r, &w), 0);
  EXPECT_EQ(p->lp->cache->rhs[0], 9);
}

TEST_F(ModifyBounds, SenseChangesFlipStartValuesAndDropRangeColumns) {
  lpproblem *p = small();
  const double x[2] = {0, 2}, slack[2] = {1, -1}, dj[2] = {0, 0}, pi[2] = {0.5, -0.25};
  const int cs[2] = {0, 0}, rs[2] = {2, 0};
  ASSERT_EQ(lpq_copystart(env, p, cs, rs, x, slack, dj, pi), 0);
  const double s0 = p->start->slack[0], s1 = p->start->slack[1], d0 = p->start->pi[0];
  ASSERT_NE(s0, 0);
  ASSERT_NE(d0, 0);
  int r = 0;
  char g = 'G';
  ASSERT_EQ(prob_chgsense(env, p, 1, &r, &g), 0);
  EXPECT_EQ(p->lp->sense[0], 'G');
  EXPECT_EQ(p->start->slack[0], -s0);
  EXPECT_EQ(p->start->pi[0], -d0);
  EXPECT_EQ(p->start->rstat[0], 0);
  EXPECT_EQ(p->start->slack[1], s1);

  ASSERT_EQ(p->lp->range, nullptr);
  r = 1;
  char rr = 'R';
  ASSERT_EQ(prob_chgsense(env, p, 1, &r, &rr), 0);
  ASSERT_NE(p->lp->range, nullptr);
  EXPECT_EQ(p->lp->range[1], 0);
  EXPECT_EQ(p->lp->colswithranges, p->lp->cols);
  EXPECT_GT(p->lp->pendingranges, 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->colswithranges, 3);
  EXPECT_EQ(column(p, 2), (std::vector<std::pair<int, double>>{{1, -1}}));
}

TEST_F(ModifyBounds, RangeValuesOfStoredAndPendingRows) {
  const std::vector<double> range{1, 0};
  lpproblem *p = model(1, {1}, {3, 5}, "RL", {0}, {2}, {0, 1}, {1, 1}, {0}, {4}, &range);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_NE(p->lp->range, nullptr);
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, "R", nullptr, nullptr), 0);
  int rows[2] = {0, 2};
  double v[2] = {4, -2};
  ASSERT_EQ(prob_chgrngval(env, p, 2, rows, v), 0);
  EXPECT_EQ(p->lp->range[0], 4);
  EXPECT_EQ(p->lp->cache->range[0], -2);
  ASSERT_EQ(prob_refresh(env, p), 0);
  double got[3];
  ASSERT_EQ(lpq_get_rngval(env, p, got, 0, 2), 0);
  EXPECT_EQ(got[0], 4);
  EXPECT_EQ(got[2], -2);
}

}  // namespace

namespace {

struct ModifyPush : ModifyBounds {
  // A kept presolve record built under the given reductions setting, with a presolved model.
  presolverec *presolved(lpproblem *p, int reduce) {
    auto *pr = static_cast<presolverec *>(mem_env_calloc(env, 1, sizeof(presolverec)));
    pr->state = 1;
    pr->snap.reduce = reduce;
    pr->reduced = small();
    p->presolve = pr;
    return pr;
  }
};

TEST_F(ModifyPush, RhsChangesArePushedOnlyUnderReductionsSettingTwo) {
  lpproblem *p = small();
  presolverec *pr = presolved(p, 2);
  int r = 1;
  double v = 8;
  ASSERT_EQ(prob_chgrhs(env, p, 1, &r, &v), 0);
  ASSERT_EQ(p->presolve, pr);
  EXPECT_EQ(pr->state, 1);
  EXPECT_EQ(pr->reduced->lp->rhs[1], 8);
  EXPECT_EQ(p->lp->rhs[1], 8);
  EXPECT_EQ(warn, "");

  presolve_free(env, p);
  presolved(p, 3);
  v = 9;
  ASSERT_EQ(prob_chgrhs(env, p, 1, &r, &v), 0);
  EXPECT_EQ(p->presolve, nullptr);
  EXPECT_EQ(p->lp->rhs[1], 9);
  EXPECT_EQ(warn, "Warning: Changing rhs of the presolved model fails.\n");
}

TEST_F(ModifyPush, BoundAndObjectiveChangesDropTheRecordWithTheirWarnings) {
  lpproblem *p = small();
  presolved(p, 1);
  int j = 0;
  char u = 'U';
  double v = 3;
  ASSERT_EQ(prob_chgbds(env, p, 1, &j, &u, &v), 0);
  EXPECT_EQ(p->presolve, nullptr);
  EXPECT_EQ(warn, "Warning: Changing bounds of the presolved model fails.\n");
  warn.clear();
  presolved(p, 1);
  ASSERT_EQ(prob_chgobj(env, p, 1, &j, &v), 0);
  EXPECT_EQ(p->presolve, nullptr);
  EXPECT_EQ(warn, "Warning: Changing obj. of the presolved model fails.\n");
}

TEST_F(ModifyPush, SenseChangesArePushedBelowSettingTwo) {
  lpproblem *p = small();
  presolverec *pr = presolved(p, 1);
  ASSERT_EQ(prob_chgobjsen(env, p, 1), 0);  // unchanged: the record is not touched
  EXPECT_EQ(pr->state, 1);
  ASSERT_EQ(prob_chgobjsen(env, p, -1), 0);
  ASSERT_EQ(p->presolve, pr);
  EXPECT_EQ(pr->state, 1);
  EXPECT_EQ(pr->reduced->lp->objsen, -1);
  presolve_free(env, p);
  presolved(p, 2);
  ASSERT_EQ(prob_chgobjsen(env, p, 1), 0);
  EXPECT_EQ(p->presolve, nullptr);  // not pushable: the change kind frees it
  EXPECT_EQ(warn, "");
}

}  // namespace
