// Objective coefficient changes, lists of names, single names and name deletion.
#include "core/problem/modify.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "probfixture.h"

namespace {

using Strings = std::vector<std::string>;

struct ModifyNames : ProblemFixture {
  lpproblem *three() {
    return model(1, {1, 2, 3}, {4}, "L", {0, 1, 2}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {5, 5, 5});
  }
};

TEST_F(ModifyNames, ColumnNamesStartFromDefaults) {
  lpproblem *p = three();
  ASSERT_FALSE(lpq_prob_has_colnames(p));
  int j = 1;
  const char *b[] = {"b"};
  ASSERT_EQ(prob_chgcolname(env, p, 1, &j, const_cast<char **>(b)), 0);
  EXPECT_EQ(colnames(p), (Strings{"x1", "b", "x3"}));
  // Replaced again with a longer text: the store grows behind the others.
  const char *longer[] = {"a much longer name"};
  j = 0;
  ASSERT_EQ(prob_chgcolname(env, p, 1, &j, const_cast<char **>(longer)), 0);
  j = 2;
  const char *c[] = {"c"};
  ASSERT_EQ(prob_chgcolname(env, p, 1, &j, const_cast<char **>(c)), 0);
  EXPECT_EQ(colnames(p), (Strings{"a much longer name", "b", "c"}));
}

TEST_F(ModifyNames, IndicesOutOfRangeAndControlCharacters) {
  lpproblem *p = three();
  datacheck(1);
  int j = 5;
  const char *b[] = {"b"};
  EXPECT_EQ(prob_chgcolname(env, p, 1, &j, const_cast<char **>(b)), -1201);
  EXPECT_EQ(err, "ZORVA Error  1201: Column index 0 out of range.\n");
  err.clear();
  EXPECT_EQ(prob_chgrowname(env, p, 1, &j, const_cast<char **>(b)), -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 0 out of range.\n");
  datacheck(0);
  EXPECT_LT(prob_chgrowname(env, p, 1, &j, const_cast<char **>(b)), 0);
  int r = 0;
  const char *bad[] = {"a\tb"};
  EXPECT_EQ(prob_chgrowname(env, p, 1, &r, const_cast<char **>(bad)), 1236);
  EXPECT_EQ(rownames(p), (Strings{"c1"}));  // defaults made before the failing replacement stay
  EXPECT_EQ(prob_chgrowname(env, p, 1, nullptr, const_cast<char **>(b)), ZRVERR_NULL_POINTER);
}

TEST_F(ModifyNames, HeldAndStoredNamesInOneCall) {
  const char *cn[] = {"a", "b", "c"};
  lpproblem *p = model(1, {1, 2, 3}, {4}, "L", {0, 1, 2}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {5, 5, 5},
                       nullptr, const_cast<char **>(cn));
  ASSERT_EQ(prob_cache_new_cols(env, p, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  int idx[2] = {4, 1};
  const char *names[] = {"held", "stored"};
  ASSERT_EQ(prob_chgcolname(env, p, 2, idx, const_cast<char **>(names)), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(colnames(p), (Strings{"a", "stored", "c", "x1", "held"}));
}

TEST_F(ModifyNames, SingleNamesAndDeletion) {
  lpproblem *p = model(1, {1}, {1, 2, 3, 4}, "LLLL", {0}, {1}, {0}, {1}, {0}, {1});
  EXPECT_EQ(prob_chgname(env, p, 'x', 0, "ignored"), 0);
  EXPECT_FALSE(lpq_prob_has_rownames(p));
  ASSERT_EQ(prob_chgname(env, p, 'r', 3, "last"), 0);
  EXPECT_EQ(rownames(p), (Strings{"c1", "c2", "c3", "last"}));
  EXPECT_EQ(prob_chgname(env, p, 'r', 4, "far"), -1203);
  EXPECT_EQ(prob_chgname(env, p, 'c', 1, "far"), -1201);
  ASSERT_EQ(prob_cache_new_rows(env, p, 1, nullptr, "E", nullptr, nullptr), 0);
  ASSERT_EQ(prob_chgname(env, p, 'r', 4, "held"), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(rownames(p).back(), "held");

  ASSERT_EQ(prob_chgname(env, p, 'c', 0, "y"), 0);
  ASSERT_EQ(prob_delnames(env, p), 0);
  EXPECT_FALSE(lpq_prob_has_rownames(p));
  EXPECT_FALSE(lpq_prob_has_colnames(p));
  EXPECT_EQ(p->lp->rownamesize, 0);
  ASSERT_EQ(prob_chgname(env, p, 'r', 1, "again"), 0);
  EXPECT_EQ(rownames(p), (Strings{"c1", "again", "c3", "c4", "c5"}));
}

TEST_F(ModifyNames, DeletingAllNamesReachesSetsAndGeneralConstraints) {
  lpproblem *p = three();
  const int64_t beg[1] = {0};
  const int32_t mem[2] = {0, 1};
  const double w[2] = {1, 2};
  const char *sn[] = {"set"};
  ASSERT_EQ(mipsup_copysos(env, p, 1, 2, "1", beg, mem, w, const_cast<char **>(sn)), 0);
  const int32_t lin[1] = {0};
  const double coef[1] = {1};
  ASSERT_EQ(indicator_add(env, p, 2, 0, 1, 'L', 1, lin, coef, 1, "flag"), 0);
  ASSERT_TRUE(mipsup_sos_has_names(p));
  ASSERT_TRUE(indicator_has_names(p));
  ASSERT_EQ(prob_delnames(env, p), 0);
  EXPECT_FALSE(mipsup_sos_has_names(p));
  EXPECT_FALSE(indicator_has_names(p));
  char buf[24];
  EXPECT_STREQ(indicator_name(p, 0, buf), "i1");
  EXPECT_STREQ(mipsup_sos_name(p, 0, buf), "s1");
  EXPECT_EQ(mipsup_sos_count(env, p), 1);
}

TEST_F(ModifyNames, ObjectiveCoefficients) {
  lpproblem *p = three();
  EXPECT_EQ(prob_chgobj(env, p, 0, nullptr, nullptr), 0);
  EXPECT_EQ(prob_chgobj(env, p, -1, nullptr, nullptr), ZRVERR_BAD_ARGUMENT);
  ASSERT_EQ(prob_cache_new_cols(env, p, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  int idx[2] = {3, 0};
  double v[2] = {6, 9};
  ASSERT_EQ(prob_chgobj(env, p, 2, idx, v), 0);
  EXPECT_EQ(p->lp->obj[0], 9);
  EXPECT_EQ(p->lp->cache->obj[0], 6);
  datacheck(1);
  int dup[2] = {1, 1};
  EXPECT_EQ(prob_chgobj(env, p, 2, dup, v), 1222);
}

TEST_F(ModifyNames, ScaledObjectiveAndDualStart) {
  lpproblem *p = model(-1, {1, 1}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {64, 1}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  int j = p->lp->colscale_inuse[0] != 1.0 ? 0 : 1;
  const double f = p->lp->colscale_inuse[j];
  ASSERT_NE(f, 1.0);
  double v = 8;
  ASSERT_EQ(prob_chgobj(env, p, 1, &j, &v), 0);
  EXPECT_EQ(p->lp->obj[j], 8 / f);
  double got = 0;
  ASSERT_EQ(lpq_get_obj(env, p, &got, j, j), 0);
  EXPECT_EQ(got, 8);
  j = 0;

  lpproblem *q = model(-1, {1, 1}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  const double dj[2] = {0.5, 0}, pi[1] = {0.5};
  ASSERT_EQ(lpq_copystart(env, q, nullptr, nullptr, nullptr, nullptr, dj, pi), 0);
  ASSERT_TRUE(lpq_prob_has_dual_start(q));
  const double before = q->start->dj[0];
  v = 3;  // from 1 to 3 on a maximisation problem
  ASSERT_EQ(prob_chgobj(env, q, 1, &j, &v), 0);
  EXPECT_EQ(q->start->dj[0], before - 2);
}

TEST_F(ModifyNames, OffsetAndUserBounds) {
  lpproblem *p = three();
  ASSERT_EQ(prob_set_objoffset(env, p, 2.5), 0);
  EXPECT_EQ(p->lp->objoffset, 2.5);
  const double lb[2] = {1, -1e20}, ub[2] = {2, 1e20};
  prob_set_bounds_user(p, 2, lb, ub, nullptr);
  EXPECT_EQ(p->lp->lb[0], 1);
  EXPECT_EQ(p->lp->ub[1], 1e20);
  prob_set_bounds_user(p, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(p->lp->lb[0], 1);
}

}  // namespace
