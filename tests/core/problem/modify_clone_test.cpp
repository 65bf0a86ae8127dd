// Problem clones: exact capacities, restored growth parameters, public types, fixed problems,
// scaled sources and the full clone with its sub-problems.
#include <cstring>

#include "core/problem/modify.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "probfixture.h"
#include "core/params/params.h"

namespace {

using Strings = std::vector<std::string>;

struct ModifyClone : ProblemFixture {
  lpproblem *small() {
    const char *cn[] = {"u", "v"};
    const char *rn[] = {"top", "bottom"};
    return model(-1, {1, 2}, {3, 5}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 100, 1}, {0, 1}, {4, 1e20}, nullptr,
                 const_cast<char **>(cn), const_cast<char **>(rn));
  }
  int param(int number) {
    int v = 0;
    EXPECT_EQ(param_get_int(env, number, &v), 0);
    return v;
  }
};

TEST_F(ModifyClone, CopiesTheModelWithExactRoom) {
  lpproblem *p = small();
  ASSERT_EQ(param_set_int(env, 1046, 50), 0);
  ASSERT_EQ(lpq_reserve_capacity(env, p, 2, 1000, 3, 0, 0, 0), 0);
  ASSERT_GE(p->lp->rowcap, 1000);
  ASSERT_EQ(prob_copyobjname(env, p, "cost"), 0);
  p->lp->objoffset = 7;
  char *ct = static_cast<char *>(mem_env_alloc(env, p->lp->colcap));
  std::memcpy(ct, "IC", 2);
  ASSERT_EQ(prob_set_ctype(env, p, ct), 0);

  int st = -1;
  lpproblem *c = prob_clone(env, p, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(param(1046), 50);
  const lpdata *d = c->lp;
  EXPECT_EQ(d->rowcap, 2);
  EXPECT_EQ(d->colcap, 2);
  EXPECT_EQ(d->nzcap, 3);
  EXPECT_EQ(d->objsen, -1);
  EXPECT_EQ(d->objoffset, 7);
  EXPECT_STREQ(d->objname, "cost");
  EXPECT_STREQ(d->name, "p");
  EXPECT_EQ(colnames(c), (Strings{"u", "v"}));
  EXPECT_EQ(rownames(c), (Strings{"top", "bottom"}));
  EXPECT_EQ(column(c, 0), column(p, 0));
  EXPECT_EQ(d->ub[1], 1e20);
  ASSERT_NE(d->ctype, nullptr);
  EXPECT_EQ(std::string(d->ctype, 2), "IC");
  EXPECT_EQ(c->probtype, PROBTYPE_MILP);
  EXPECT_NE(c, p);
  prob_free(env, &c);
  EXPECT_EQ(p->lp->rows, 2);
}

TEST_F(ModifyClone, SetsCutsAndLazyConstraintsComeAlong) {
  lpproblem *p = small();
  const int64_t beg[1] = {0};
  const int32_t mem[2] = {1, 0};
  const double w[2] = {1, 2};
  const char *sosnames[] = {"s"};
  ASSERT_EQ(mipsup_copysos(env, p, 1, 2, "1", beg, mem, w, const_cast<char **>(sosnames)), 0);
  double rhs[1] = {1}, val[2] = {1, 2};
  char sense[1] = {'L'};
  int64_t rbeg[1] = {0};
  int32_t ind[2] = {0, 1};
  const char *cutnames[] = {"cut"};
  ASSERT_EQ(mipdata_usercuts_add(env, p, 1, 2, rhs, sense, rbeg, ind, val, const_cast<char **>(cutnames)), 0);
  ASSERT_EQ(mipdata_lazy_add(env, p, 1, 1, rhs, sense, rbeg, ind, val, nullptr), 0);
  const int32_t lin[1] = {0};
  const double coef[1] = {3};
  ASSERT_EQ(indicator_add(env, p, 1, 1, 1, 'G', 2, lin, coef, 1, "flag"), 0);
  const double bx[2] = {0, 1}, by[2] = {0, 2};
  ASSERT_EQ(genconstr_add_pwl(env, p, 0, 1, 0, 1, 2, bx, by, "curve"), 0);
  int st = -1;
  lpproblem *c = prob_clone(env, p, &st);
  ASSERT_EQ(st, 0);
  const sosset *s = c->lp->sos;
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->nsets, 1);
  EXPECT_EQ(std::vector<int32_t>(s->members, s->members + 2), (std::vector<int32_t>{1, 0}));
  char buf[24];
  EXPECT_STREQ(mipsup_sos_name(c, 0, buf), "s");
  EXPECT_EQ(mipdata_num_usercuts(c), 1);
  EXPECT_EQ(mipdata_num_lazy(c), 1);
  ASSERT_NE(c->lp->usercuts, nullptr);
  EXPECT_EQ(std::vector<double>(c->lp->usercuts->val, c->lp->usercuts->val + 2), (std::vector<double>{1, 2}));
  EXPECT_EQ(c->lp->usercuts->sense[0], 'L');
  int32_t indvar = -1, comp = -1, nz = 0, type = 0, surplus = 0;
  double r = 0;
  char sn = 0;
  int32_t li[2];
  double lv[2];
  ASSERT_EQ(indicator_get(env, c, &indvar, &comp, &nz, &r, &sn, li, lv, 2, &surplus, &type, 0), 0);
  EXPECT_EQ(indvar, 1);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(nz, 1);
  EXPECT_EQ(lv[0], 3);
  EXPECT_EQ(sn, 'G');
  EXPECT_EQ(r, 2);
  EXPECT_STREQ(indicator_name(c, 0, buf), "flag");
  EXPECT_EQ(genconstr_num_pwl(env, c), 1);
  int32_t y = -1, x = -1, nb = 0;
  double pre = -1, post = -1;
  const double *px = nullptr, *py = nullptr;
  ASSERT_EQ(genconstr_pwl_view(env, c, 0, &y, &x, &pre, &post, &nb, &px, &py), 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(nb, 2);
  EXPECT_EQ(post, 1);
  EXPECT_STREQ(names_get(genconstr_kind_names(c->lp->gencons, GC_KIND_PWL), 0), "curve");
}

TEST_F(ModifyClone, NodeTypesBecomePublicAndFixedProblemsCloneTheirChild) {
  struct {
    int type, expected;
  } cases[] = {{PROBTYPE_NODELP, PROBTYPE_LP}, {PROBTYPE_NODEQCP, PROBTYPE_QCP}, {PROBTYPE_NODEQP, PROBTYPE_QP},
               {PROBTYPE_LP, PROBTYPE_LP}};
  for (auto k : cases) {
    lpproblem *p = small();
    p->probtype = k.type;
    int st = -1;
    lpproblem *c = prob_clone(env, p, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(c->probtype, k.expected) << k.type;
    prob_free(env, &c);
    prob_free(env, &p);
  }
  lpproblem *p = small();
  lpproblem *child = model(1, {9}, {1}, "E", {0}, {1}, {0}, {1}, {0}, {1});
  p->fixedchild = child;
  p->probtype = PROBTYPE_FIXEDMILP;
  int st = -1;
  lpproblem *c = prob_clone(env, p, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(c->lp->cols, 1);
  EXPECT_EQ(c->lp->obj[0], 9);
  EXPECT_EQ(prob_clone(env, nullptr, &st), nullptr);
  EXPECT_EQ(st, ZRVERR_NO_PROBLEM);
}

TEST_F(ModifyClone, ScaledSourceGivesAnUnscaledCopy) {
  lpproblem *p = small();
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  const double *rs = p->lp->rowscale, *cs = p->lp->colscale;
  const double r1 = rs[1];
  int st = -1;
  lpproblem *c = prob_clone(env, p, &st);
  ASSERT_EQ(st, 0);
  EXPECT_FALSE(lpq_prob_is_scaled(c));
  EXPECT_EQ(c->lp->rowscale, nullptr);
  double lb[2], ub[2], obj[2], rhs[2], coef = 0;
  ASSERT_EQ(lpq_get_lb(env, c, lb, 0, 1), 0);
  ASSERT_EQ(lpq_get_ub(env, c, ub, 0, 1), 0);
  ASSERT_EQ(lpq_get_obj(env, c, obj, 0, 1), 0);
  ASSERT_EQ(lpq_get_rhs(env, c, rhs, 0, 1), 0);
  ASSERT_EQ(lpq_get_coef(env, c, 1, 0, &coef), 0);
  EXPECT_EQ(std::vector<double>(lb, lb + 2), (std::vector<double>{0, 1}));
  EXPECT_EQ(std::vector<double>(ub, ub + 2), (std::vector<double>{4, 1e20}));
  EXPECT_EQ(std::vector<double>(obj, obj + 2), (std::vector<double>{1, 2}));
  EXPECT_EQ(std::vector<double>(rhs, rhs + 2), (std::vector<double>{3, 5}));
  EXPECT_DOUBLE_EQ(coef, 100);
  prob_free(env, &c);
  EXPECT_EQ(p->lp->rowscale, rs);
  EXPECT_EQ(p->lp->colscale, cs);
  EXPECT_EQ(rs[1], r1);
}

TEST_F(ModifyClone, FullCloneKeepsSubProblemsAndScaling) {
  lpproblem *p = small();
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  int st = -1;
  p->nodeqcp = prob_create_empty(env, &st, "ignored");
  ASSERT_EQ(st, 0);
  ASSERT_EQ(prob_copylp(env, p->nodeqcp, 1, 1, 1, std::vector<double>{3}.data(), std::vector<double>{1}.data(), "L",
                        std::vector<int64_t>{0}.data(), std::vector<int32_t>{1}.data(),
                        std::vector<int32_t>{0}.data(), std::vector<double>{2}.data(),
                        std::vector<double>{0}.data(), std::vector<double>{1}.data(), nullptr, nullptr, nullptr),
            0);
  p->nodeqcp->lp->objoffset = 4;
  p->attachstate = 2;
  lpproblem *c = prob_clone_full(env, p, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(c->nodeqcp, nullptr);
  EXPECT_EQ(c->indefqp, nullptr);
  EXPECT_STREQ(c->nodeqcp->lp->name, "nodeqcp");
  EXPECT_EQ(c->nodeqcp->probtype, PROBTYPE_NODEQCP);
  EXPECT_EQ(c->nodeqcp->lp->objoffset, 4);
  EXPECT_EQ(c->nodeqcp->lp->obj[0], 3);
  EXPECT_EQ(c->attachstate, 2);
  ASSERT_TRUE(lpq_prob_is_scaled(c));
  EXPECT_NE(c->lp->rowscale, p->lp->rowscale);
  EXPECT_EQ(c->lp->rowscale[1], p->lp->rowscale[1]);
  EXPECT_EQ(c->lp->matval[c->lp->matbeg[0] + 1], p->lp->matval[p->lp->matbeg[0] + 1]);
  prob_free(env, &c);
  EXPECT_TRUE(lpq_prob_is_scaled(p));
}

}  // namespace
