// Whole-problem utilities: unit-equality class, cleanup of tiny values, the advanced-start
// setting and the refactorization interval.
#include "core/problem/modify.h"
#include "mip/support/mipsup.h"
#include "probfixture.h"
#include "core/params/params.h"

namespace {

using Col = std::vector<std::pair<int, double>>;
using ModifyUtil = ProblemFixture;

TEST_F(ModifyUtil, UnitEqualityClass) {
  struct {
    const char *sense;
    std::vector<double> rhs;
    double coef;
    int expected;
  } cases[] = {
      {"EEE", {0, 1, -1}, 1, 1}, {"EEE", {0, 0, 0}, -1, 2}, {"EEE", {0, 2, 1}, 1, 0},
      {"EEE", {1, 1, -1}, 1, 0}, {"EEL", {0, 0, 0}, 1, 0},  {"EEE", {0, 0, 0}, 2, 0},
  };
  for (auto c : cases) {
    lpproblem *p = model(1, {1, 1}, c.rhs, c.sense, {0, 2}, {2, 1}, {0, 1, 2}, {1, c.coef, -1}, {0, 0}, {1, 1});
    p->lp->unitclass = -1;
    prob_unit_class(p);
    EXPECT_EQ(p->lp->unitclass, c.expected) << c.sense << " " << c.coef;
    p->lp->unitclass = 5;
    prob_unit_class(p);  // computed once
    EXPECT_EQ(p->lp->unitclass, 5);
    prob_unit_class_reset(p);
    EXPECT_EQ(p->lp->unitclass, -1);
    prob_free(env, &p);
  }
  lpproblem *s = model(1, {1, 1}, {0, 1}, "EE", {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 1});
  s->lp->scalestate = 0;
  s->lp->unitclass = -1;
  prob_unit_class(s);
  EXPECT_EQ(s->lp->unitclass, 0);
}

TEST_F(ModifyUtil, CleanupRemovesTinyEntriesAndValues) {
  lpproblem *p = model(1, {1e-12, 2}, {3e-11, 1, 2}, "LLL", {0, 3}, {3, 1}, {0, 1, 2, 0}, {1e-12, 3, -1e-11, 4},
                       {0, -5e-11}, {5e-11, 1});
  ASSERT_EQ(p->lp->cols, 2);
  ASSERT_EQ(prob_cleanup(env, p, 0), 0);
  EXPECT_EQ(column(p, 0).size(), 3u);
  ASSERT_EQ(prob_cleanup(env, p, 1e-10), 0);
  EXPECT_EQ(column(p, 0), (Col{{1, 3}}));
  EXPECT_EQ(p->lp->matend[0], p->lp->matbeg[0] + 1);
  EXPECT_EQ(p->lp->ub[0], 0);
  EXPECT_EQ(p->lp->lb[1], 0);
  EXPECT_EQ(p->lp->obj[0], 0);
  EXPECT_EQ(p->lp->rhs[0], 0);
  EXPECT_EQ(p->lp->rhs[1], 1);
  EXPECT_EQ(column(p, 1), (Col{{0, 4}}));
}

TEST_F(ModifyUtil, AdvancedStartSetting) {
  struct {
    int advind, type;
    bool startkept, mipstartskept;
  } cases[] = {
      {1, PROBTYPE_LP, true, true},
      {2, PROBTYPE_LP, true, true},
      {2, PROBTYPE_MILP, false, true},
      {0, PROBTYPE_MILP, false, false},
  };
  for (auto c : cases) {
    lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
    const int cs[1] = {0}, rs[1] = {1};
    ASSERT_EQ(lpq_copy_basis(env, p, cs, rs), 0);
    p->probtype = c.type;
    p->mip = static_cast<mipdatarec *>(mem_env_calloc(env, 1, sizeof(mipdatarec)));
    p->mip->starts = mem_env_alloc(env, 8);
    ASSERT_EQ(param_set_int(env, 1001, c.advind), 0);
    prob_apply_advind(env, p);
    EXPECT_EQ(p->start != nullptr, c.startkept) << c.advind << " " << c.type;
    EXPECT_EQ(p->mip->starts != nullptr, c.mipstartskept) << c.advind << " " << c.type;
    prob_free(env, &p);
  }
}

TEST_F(ModifyUtil, RefactorizationInterval) {
  int32_t interval = -1, automatic = -1;
  prob_refactor_interval(env, &interval, &automatic);
  EXPECT_EQ(interval, 0);
  EXPECT_EQ(automatic, 1);
  ASSERT_EQ(param_set_int(env, 1031, 1), 0);
  prob_refactor_interval(env, &interval, &automatic);
  EXPECT_EQ(interval, 0);
  EXPECT_EQ(automatic, 0);
  ASSERT_EQ(param_set_int(env, 1031, 50), 0);
  prob_refactor_interval(env, &interval, nullptr);
  EXPECT_EQ(interval, 49);
}

}  // namespace
