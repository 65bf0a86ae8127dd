#include <cmath>

#include "core/params/params.h"
#include "core/threads/callbacks.h"
#include "lp/splx/splx.h"
#include "mip/benders/benders.h"
#include "presolve/presolve/presolve.h"
#include "quadratic/qp/qp.h"
#include "core/queries/qfixture.h"

namespace {

struct QueriesPredicates : QueriesFixture {};

TEST_F(QueriesPredicates, TypeClassesFollowTheTypeCode) {
  struct row {
    int type, mip, qpc, qcpc, notfixed, milpfix, qp, miqpfix, miqcpfix;
  };
  const row rows[] = {
      {0, 0, 0, 0, 1, 0, 0, 0, 0},  {1, 1, 0, 0, 1, 1, 0, 0, 0},  {3, 0, 0, 0, 0, 1, 0, 0, 0},
      {4, 0, 0, 0, 1, 0, 0, 0, 0},  {5, 0, 1, 0, 1, 0, 1, 0, 0},  {7, 1, 1, 0, 1, 0, 0, 1, 0},
      {8, 0, 1, 0, 0, 0, 0, 1, 0},  {9, 0, 1, 0, 1, 0, 0, 0, 0},  {10, 0, 0, 1, 1, 0, 0, 0, 0},
      {11, 1, 0, 1, 1, 0, 0, 0, 1}, {12, 0, 0, 1, 1, 0, 0, 0, 0}, {13, 0, 0, 1, 0, 0, 0, 0, 1},
  };
  lpproblem *p = empty();
  for (const row &r : rows) {
    p->probtype = r.type;
    EXPECT_EQ(lpq_prob_is_mip(p), r.mip) << r.type;
    EXPECT_EQ(lpq_prob_check_mip(p), r.mip ? 0 : 3003) << r.type;
    EXPECT_EQ(lpq_prob_is_qp_class(p), r.qpc) << r.type;
    EXPECT_EQ(lpq_prob_is_qcp_class(p), r.qcpc) << r.type;
    EXPECT_EQ(lpq_prob_is_not_fixed(p), r.notfixed) << r.type;
    EXPECT_EQ(lpq_prob_is_milp_or_fixed(p), r.milpfix) << r.type;
    EXPECT_EQ(lpq_prob_is_qp(p), r.qp) << r.type;
    EXPECT_EQ(lpq_prob_is_miqp_or_fixed(p), r.miqpfix) << r.type;
    EXPECT_EQ(lpq_prob_is_miqcp_or_fixed(p), r.miqcpfix) << r.type;
  }
  p->probtype = 0;
  prob_free(env, &p);
}

TEST_F(QueriesPredicates, InvalidProblemsAnswerFalse) {
  EXPECT_EQ(lpq_prob_is_valid(nullptr), 0);
  EXPECT_EQ(lpq_prob_check_mip(nullptr), 3003);
  EXPECT_EQ(lpq_prob_has_basis(nullptr), 0);
  EXPECT_EQ(sol_has_solution(nullptr), 0);
  lpproblem *p = empty();
  p->probtype = 1;
  lpproblem *self = p->self;
  p->self = nullptr;
  EXPECT_EQ(lpq_prob_is_valid(p), 0);
  EXPECT_EQ(lpq_prob_is_mip(p), 0);
  p->self = self;
  lpdata *d = p->lp;
  p->lp = nullptr;
  EXPECT_EQ(lpq_prob_is_mip(p), 0);
  p->lp = d;
  p->probtype = 0;
  prob_free(env, &p);
}

TEST_F(QueriesPredicates, FixedTypesResolveToTheirChild) {
  lpproblem *p = empty("fixed");
  lpproblem *out = reinterpret_cast<lpproblem *>(0x1);
  p->probtype = 3;
  EXPECT_EQ(lpq_prob_resolve(p, &out), 0);
  EXPECT_EQ(out, nullptr);
  lpproblem *child = empty("child");
  p->fixedchild = child;
  EXPECT_EQ(lpq_prob_resolve(p, &out), 1);
  EXPECT_EQ(out, child);
  EXPECT_EQ(lpq_prob_resolve_dup(p, nullptr), 1);
  p->probtype = 0;
  lpproblem *keep = reinterpret_cast<lpproblem *>(0x1);
  EXPECT_EQ(lpq_prob_resolve(p, &keep), 1);
  EXPECT_EQ(keep, reinterpret_cast<lpproblem *>(0x1));
  prob_free(env, &p);
}

TEST_F(QueriesPredicates, UsableSolutionDependsOnMethodTypeAndStatus) {
  struct row {
    int type, method, present, status, usable, optimal, optimal_tol;
  };
  const row rows[] = {
      {0, 2, 1, 1, 1, 1, 1},  // dual simplex on an LP
      {0, 8, 1, 1, 1, 1, 1},  // pivoting on an LP
      {9, 8, 1, 1, 0, 0, 0},  // pivoting on a node QP
      {5, 1, 1, 5, 1, 0, 1},  // primal simplex on a QP
      {0, 4, 1, 6, 1, 0, 0},  // barrier, non-optimal
      {0, 11, 1, 1, 1, 1, 1}, // feasibility relaxation
      {0, 2, 1, 0, 0, 0, 0},  // present but no status
      {0, 2, 0, 1, 0, 0, 0},  // not present
      {0, 13, 1, 1, 0, 0, 0}, // Benders method without a decomposed record
  };
  for (const row &r : rows) {
    lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
    ASSERT_EQ(prob_solution_init(env, p, r.method), 0);
    p->probtype = r.type;
    p->soln->present = r.present;
    p->solstat = r.status;
    EXPECT_EQ(sol_has_solution(p), r.usable) << r.type << "/" << r.method;
    EXPECT_EQ(sol_has_optimal_solution(p), r.optimal) << r.type << "/" << r.method;
    EXPECT_EQ(sol_has_optimal_solution_tol(p), r.optimal_tol) << r.type << "/" << r.method;
    p->probtype = 0;
    prob_free(env, &p);
  }
  // A decomposed Benders record makes a present record usable.
  lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
  ASSERT_EQ(prob_solution_init(env, p, 13), 0);
  p->soln->present = 1;
  p->solstat = 1;
  p->benders = calloc_rec<bendersrec>();
  EXPECT_EQ(sol_has_solution(p), 1);
  EXPECT_EQ(sol_has_benders_solution_status(p), 1);
  prob_free(env, &p);
}

TEST_F(QueriesPredicates, InfeasibleSimplexSolutionFollowsTheMethodsFeasibilityWord) {
  lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
  ASSERT_EQ(prob_solution_init(env, p, 1), 0);
  p->soln->present = 1;
  p->solstat = 3;
  p->soln->pfeas = 0;  // primal infeasible
  p->soln->dfeas = 1;
  EXPECT_EQ(sol_is_infeasible_simplex_solution(p), 1);
  p->soln->method = 2;
  EXPECT_EQ(sol_is_infeasible_simplex_solution(p), 0);
  p->soln->dfeas = 0;
  EXPECT_EQ(sol_is_infeasible_simplex_solution(p), 1);
  p->soln->method = 9;
  EXPECT_EQ(sol_is_infeasible_simplex_solution(p), 0);
  prob_free(env, &p);
}

TEST_F(QueriesPredicates, StatusPredicatesAndCrossover) {
  lpproblem *p = empty();
  struct row {
    int status, flag, crossover;
  };
  const row rows[] = {{1, 0, 1}, {20, 0, 1}, {2, 0, 0}, {2, 1, 1}, {10, 1, 0}, {25, 1, 0}, {13, 1, 0}, {13, 0, 0}};
  for (const row &r : rows) {
    p->solstat = r.status;
    EXPECT_EQ(sol_status_allows_crossover(p, r.flag), r.crossover) << r.status << "/" << r.flag;
  }
  // Status 13 with the flag set is refused only for a valid problem.
  p->solstat = 13;
  lpdata *d = p->lp;
  p->lp = nullptr;
  EXPECT_EQ(sol_status_allows_crossover(p, 1), 1);
  p->lp = d;
  p->solstat = 4;
  EXPECT_EQ(sol_status_primal_unbounded(p), 1);
  EXPECT_EQ(sol_status_not_final(p), 1);
  p->solstat = 5;
  EXPECT_EQ(sol_status_not_final(p), 0);
  p->solstat = 25;
  EXPECT_EQ(sol_status_dettimelim(p), 1);
  p->solstat = 0;
  prob_free(env, &p);
  EXPECT_EQ(lpq_code_is_error(1000), 1);
  EXPECT_EQ(lpq_code_is_error(-1000), 1);
  EXPECT_EQ(lpq_code_is_error(999), 0);
  EXPECT_EQ(lpq_code_is_error(-999), 0);
}

TEST_F(QueriesPredicates, ObjectiveIsZeroScansAndCharges) {
  lpproblem *p = model(1, {0.0, 0.0, 2.0}, {1.0}, "L", {0, 1, 2}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0},
                       {1, 1, 1});
  tickcounter tc;
  tc.count = 0;
  tc.shift = 0;
  EXPECT_EQ(lpq_prob_objective_is_zero(p, &tc), 0);
  EXPECT_EQ(tick_count(&tc), 3u);
  lpproblem *e = empty();
  tc.count = 0;
  EXPECT_EQ(lpq_prob_objective_is_zero(e, &tc), 1);
  EXPECT_EQ(tick_count(&tc), 0u);
  prob_free(env, &p);
  prob_free(env, &e);
}

}  // namespace

namespace {

int dummy_callback() { return 0; }

TEST_F(QueriesPredicates, CallbackPredicatesSeeTheirSlots) {
  void *fn = reinterpret_cast<void *>(&dummy_callback);
  EXPECT_EQ(lpq_env_is_valid(env), 1);
  EXPECT_EQ(lpq_env_is_valid(nullptr), 0);
  EXPECT_EQ(lpq_env_has_info_callbacks(env), 0);
  EXPECT_EQ(lpq_env_has_control_callbacks(env), 0);
  ASSERT_EQ(env_callback_set(env, CB_INFO, fn, nullptr), 0);
  EXPECT_EQ(lpq_env_has_info_callbacks(env), 1);
  EXPECT_EQ(lpq_env_has_control_callbacks(env), 0);
  ASSERT_EQ(env_callback_set(env, CB_INFO, nullptr, nullptr), 0);
  ASSERT_EQ(env_callback_set(env, CB_DELETENODE, fn, nullptr), 0);
  EXPECT_EQ(lpq_env_has_info_callbacks(env), 0);
  EXPECT_EQ(lpq_env_has_control_callbacks(env), 1);
  ASSERT_EQ(env_callback_set(env, CB_DELETENODE, nullptr, nullptr), 0);
  ASSERT_EQ(env_callback_set(env, CB_LP, fn, nullptr), 0);
  EXPECT_EQ(lpq_env_has_control_callbacks(env), 1);
}

}  // namespace


namespace {

TEST_F(QueriesPredicates, PresolveSettingsAndRestartData) {
  lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  EXPECT_EQ(lpq_presolve_settings_match(env, p, LPQ_ANY_METHOD), 0);  // no record
  EXPECT_EQ(lpq_prob_has_restart_data(p), 1);
  p->presolve = calloc_rec<presolverec>();
  presolvesnapshot &s = p->presolve->snap;
  int32_t v = 0;
  long long l = 0;
  double dv = 0;
  struct intparam {
    int number;
    int32_t *field;
  };
  const intparam ints[] = {{1030, &s.presolve}, {1052, &s.numpass}, {1003, &s.aggregator}, {1008, &s.dependency},
                           {1044, &s.dual},     {1057, &s.reduce},  {1058, &s.linear},     {1126, &s.h1126},
                           {4012, &s.qtolin},   {1131, &s.target},  {1125, &s.h1125}};
  for (const intparam &ip : ints) {
    ASSERT_EQ(param_get_int(env, ip.number, &v), 0) << ip.number;
    *ip.field = v;
  }
  ASSERT_EQ(param_get_long(env, 1002, &l), 0);
  s.fill = l;
  ASSERT_EQ(param_get_double(env, 3031, &dv), 0);
  s.h3031 = dv;
  p->presolve->method = 2;
  EXPECT_EQ(lpq_presolve_settings_match(env, p, LPQ_ANY_METHOD), 1);
  EXPECT_EQ(lpq_presolve_settings_match(env, p, 2), 1);
  EXPECT_EQ(lpq_presolve_settings_match(env, p, 1), 0);
  s.h3031 = NAN;
  EXPECT_EQ(lpq_presolve_settings_match(env, p, LPQ_ANY_METHOD), 0);
  // Restart data: a kept record answers yes; a final status without one answers no.
  p->presolve->state = 1;
  EXPECT_EQ(lpq_prob_has_restart_data(p), 1);
  p->presolve->state = 0;
  p->solstat = 1;
  EXPECT_EQ(lpq_prob_has_restart_data(p), 0);
  p->solstat = 11;
  EXPECT_EQ(lpq_prob_has_restart_data(p), 0);  // no reduced problem
  p->presolve->carried = 1;
  p->presolve->reduced = empty("reduced");
  EXPECT_EQ(lpq_prob_has_restart_data(p), 1);
  p->solstat = 0;
  prob_free(env, &p);
}

}  // namespace
