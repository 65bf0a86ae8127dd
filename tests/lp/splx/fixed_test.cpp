// Fixed columns out of and back into a run, contradictory bounds, the final unscaled check, start
// saving and the basis recovery file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"

namespace {

using FixedColumns = lpfix;

TEST_F(FixedColumns, ClassificationFixedFreeAndContradictory) {
  lpproblem *p = model({{{0, 1}}, {{0, 2}}, {{1, 1}}, {{1, 3}}, {{0, 1}}}, "LL", {1, 1, 1, 1, 1},
                       {5, 5, -1e20, 5, 7}, {5 + 5e-11, 4.99999999995, 1e20, 4, 6});
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  chancapture warn(env, CHAN_WARNING);
  std::vector<int32_t> flags(p->lp->basecols, -1);
  EXPECT_EQ(splx_classify_bounds(env, p, flags.data()), ZRVERR_INTERNAL_CONTRADICTORY);
  EXPECT_EQ(warn.take(), "Warning:  Bounds on 'x4' contradictory.\n");  // the first of two
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(flags[1], 2);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(p->splx->nfixed, 2);
  EXPECT_EQ(p->splx->nfree, 1);
  EXPECT_EQ(p->splx->keptnz, 2 + 5 - 2);
  EXPECT_EQ(p->splx->classified, 1);
  // already classified: nothing changes, no warning
  EXPECT_EQ(splx_classify_bounds(env, p, flags.data()), 0);
  EXPECT_EQ(warn.take(), "");
  // node types are quiet
  p->splx->classified = 0;
  p->probtype = PROBTYPE_NODELP;
  EXPECT_EQ(splx_classify_bounds(env, p, flags.data()), ZRVERR_INTERNAL_CONTRADICTORY);
  EXPECT_EQ(warn.take(), "");
  p->probtype = PROBTYPE_LP;
}

TEST_F(FixedColumns, ShiftUnshiftShiftMovesTheDataOnce) {
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 1}}}, "LL", {3, 1}, {2, 0}, {2, 10}, {10, 10});
  slack_basis(p);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(dual_state_init(env, p), 0);
  lpdata *d = p->lp;
  ASSERT_EQ(splx_classify_bounds(env, p, p->splx->marks), 0);
  ASSERT_EQ(splx_shift_fixed_columns(env, p, d->lb, d->ub, d->rhs, 0.5), 0);
  EXPECT_EQ(d->lb[0], 0.0);
  EXPECT_EQ(d->ub[0], 0.0);
  EXPECT_EQ(d->rhs[0], 8.0);
  EXPECT_EQ(d->rhs[1], 6.0);
  EXPECT_EQ(p->splx->objoffset, 0.5 + 6.0);
  EXPECT_EQ(p->dual->pert.savedoffset, 6.5);
  splx_unshift_fixed_columns(p, 0, nullptr);
  EXPECT_EQ(d->lb[0], 2.0);
  EXPECT_EQ(d->rhs[0], 10.0);
  EXPECT_EQ(p->splx->fixedvalid, 1);
  ASSERT_EQ(splx_shift_fixed_columns(env, p, d->lb, d->ub, d->rhs, 0.0), 0);
  EXPECT_EQ(d->rhs[0], 8.0);  // once, from the saved list
  EXPECT_EQ(d->rhs[1], 6.0);
  splx_unshift_fixed_columns(p, 0, nullptr);
}

TEST_F(FixedColumns, SaveAreaCapacityFollowsTheFixedCount) {
  std::vector<std::vector<std::pair<int, double>>> cols(260, {{0, 1.0}});
  lpproblem *p = model(cols, "L");
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  simplexwork *w = p->splx;
  lpdata *d = p->lp;
  struct row {
    int32_t fixed, cap;
  };
  for (const row &r : {row{150, 250}, row{120, 250}, row{251, 351}, row{40, 140}}) {
    for (int32_t j = 0; j < 260; ++j) {
      d->lb[j] = j < r.fixed ? 1.0 : 0.0;
      d->ub[j] = j < r.fixed ? 1.0 : 1e20;
    }
    d->rhs[0] = 1000.0;
    w->classified = 0;
    ASSERT_EQ(splx_classify_bounds(env, p, w->marks), 0);
    ASSERT_EQ(splx_shift_fixed_columns(env, p, d->lb, d->ub, d->rhs, 0.0), 0);
    EXPECT_EQ(w->savecap, r.cap) << r.fixed;
    EXPECT_EQ(d->rhs[0], 1000.0 - r.fixed) << r.fixed;
    EXPECT_EQ(w->objoffset, r.fixed) << r.fixed;
  }
}

TEST_F(FixedColumns, OptimalWithScaledInfeasibilityBecomesStatusFive) {
  lpproblem *p = model({{{0, 1}}}, "L", {1}, {0}, {1});
  slack_basis(p);
  p->soln->present = 1;
  p->solstat = 1;
  p->soln->head[0] = 0;
  p->soln->cstat[0] = 1;
  p->soln->cstat[1] = 0;
  p->soln->value[0] = 1 + 2e-6;
  p->soln->dj[0] = 0;
  p->soln->dj[1] = 0;
  p->soln->pi[0] = 0;
  splx_check_unscaled_infeas(env, p);
  EXPECT_EQ(p->solstat, 5);
  EXPECT_NEAR(p->soln->infeas[1], 2e-6, 1e-15);
  EXPECT_EQ(p->soln->pfeas, 1);
  EXPECT_EQ(p->soln->dfeas, 1);
  // within the tolerance: stays optimal
  p->solstat = 1;
  p->soln->value[0] = 1 + 5e-7;
  splx_check_unscaled_infeas(env, p);
  EXPECT_EQ(p->solstat, 1);
}

TEST_F(FixedColumns, LogicalsFoundOrAppended) {
  lpproblem *p = model({{{0, 1}, {1, 1}}}, "LE");
  tickcounter tc{};
  const int32_t nm = p->lp->colswithranges;
  EXPECT_EQ(splx_find_row_logical(p, 0, &tc), nm);
  EXPECT_EQ(splx_find_row_logical(p, 1, &tc), -1);
  EXPECT_EQ(splx_find_or_add_row_logical(p, 1, &tc), p->lp->basecols);
  EXPECT_EQ(p->lp->curcols, p->lp->basecols + 1);
  EXPECT_EQ(splx_find_or_add_row_logical(p, 1, &tc), p->lp->basecols);
  EXPECT_EQ(splx_find_or_add_row_logical(p, 2, &tc), -1);
  EXPECT_EQ(splx_drop_added_logicals(p), p->lp->basecols);
}

using StartSave = lpfix;

TEST_F(StartSave, RowStatusesFromRangeColumnsAndValues) {
  lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{1, 1}}}, "LL", {}, {0, 0, -1e20}, {4, 5, 1e20});
  slack_basis(p);
  p->soln->present = 1;
  p->soln->cstat[0] = 2;
  p->soln->cstat[2] = 3;
  p->soln->head[1] = 1;
  p->soln->cstat[1] = 1;
  p->soln->cstat[4] = 0;
  p->soln->value[1] = 0.5;
  env->gen->h1085 = 2;
  ASSERT_EQ(splx_save_start(env, p, nullptr), 0);
  env->gen->h1085 = 0;
  const startrec *s = p->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cstat[0], 2);
  EXPECT_EQ(s->rstat[0], 1);
  EXPECT_EQ(s->rstat[1], 0);
  ASSERT_NE(s->x, nullptr);
  EXPECT_EQ(s->x[0], 4.0);  // at its upper bound
  EXPECT_EQ(s->x[1], 0.5);  // basic value
  EXPECT_EQ(s->x[2], 0.0);  // free nonbasic
  EXPECT_EQ(s->word_a, 0);  // no dual norms
  const double norms[2] = {2.0, 3.0};
  ASSERT_EQ(splx_save_start(env, p, norms), 0);
  EXPECT_EQ(p->start->word_a, 2);
  EXPECT_EQ(p->start->rowint[0], -1);
  EXPECT_EQ(p->start->rowint[1], 1);
  ASSERT_EQ(splx_save_start(env, p, nullptr), 0);
  EXPECT_EQ(p->start->word_a, 0);  // dropped without an edge pricer
}

struct Recovery : lpfix {
  std::string dir;
  void SetUp() override {
    lpfix::SetUp();
    dir = ::testing::TempDir() + "zrv_recovery_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "/runs.old'").c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    lpfix::TearDown();
  }
  lpproblem *named(const std::string &name, int rows) {
    std::vector<std::vector<std::pair<int, double>>> cols = {{{0, 1}}, {{rows - 1, 1}}};
    lpproblem *p = model(cols, std::string(rows, 'L'));
    EXPECT_EQ(prob_chgprobname(env, p, name.c_str()), 0);
    slack_basis(p);
    p->soln->present = 1;
    return p;
  }
};

TEST_F(Recovery, WriteThenRestartFromTheFile) {
  chancapture out(env, CHAN_RESULTS);
  for (const auto &[name, file] :
       std::vector<std::pair<std::string, std::string>>{{"a.b.c", "a.b.xxx"},
                                                        {"model.lp.gz", "model.lp.xxx"},
                                                        {"runs.old/model", "runs.old/model.xxx"}}) {
    SCOPED_TRACE(name);
    lpproblem *p = named(dir + "/" + name, 2);
    splx_write_basis_snapshot(env, p, 'x');
    EXPECT_EQ(out.take(), "Basis written to file '" + dir + "/" + file + "'.\n");
    EXPECT_TRUE(std::ifstream(dir + "/" + file).good());
    EXPECT_EQ(bas_load_restart(env, p, 1), 0);
    EXPECT_EQ(out.take(), "Load of restart from file succeeded.\n");
    EXPECT_TRUE(lpq_prob_has_basis(p));
  }
  // model.lp reads model.xxx, or model.xxx.bas when that does not exist
  lpproblem *p = named(dir + "/model.lp", 2);
  splx_write_basis_snapshot(env, p, 'x');
  out.clear();
  ASSERT_EQ(std::rename((dir + "/model.xxx").c_str(), (dir + "/model.xxx.bas").c_str()), 0);
  EXPECT_EQ(bas_load_restart(env, p, 1), 0);
  EXPECT_EQ(out.take(), "Load of restart from file succeeded.\n");
  // one more row than the file: the load fails and says so
  lpproblem *q = named(dir + "/model.lp", 3);
  chancapture err(env, CHAN_ERROR);
  EXPECT_EQ(bas_load_restart(env, q, 1), ZRVERR_INTERNAL_BAS_COUNTS);
  EXPECT_EQ(out.take(), "Load of restart from file failed.\n");
  EXPECT_FALSE(lpq_prob_has_basis(q));
}

TEST_F(Recovery, OverlongNameIsSkipped) {
  chancapture out(env, CHAN_RESULTS);
  lpproblem *p = named(dir + "/" + std::string(1100, 'n'), 2);
  splx_write_basis_snapshot(env, p, 'x');
  EXPECT_EQ(out.take(), "");
}

}  // namespace
