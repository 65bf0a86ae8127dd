// Superbases: start values of a column become statuses and superbasic entries; an optimal point
// given as values alone becomes a superbasis from which the dual run ends at the optimum; a build
// that fails frees the start and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/problem/probquery.h"
#include "core/queries/queries.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "lp/simplex/sbinternal.h"
#include "lp/simplex/simplex.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

struct Superbasis : lpfix {
  void SetUp() override {
    lpfix::SetUp();
    // the start values and the basis are built before the run, in the problem's own scale
    env->gen->Read_Scale = -1;
  }
  // Work record, factor object and solution record of a dual run, as the driver makes them.
  void records(lpproblem *p) {
    ASSERT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    ASSERT_EQ(factor_create(env, p), 0);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  }
  int dual_run(lpproblem *p) {
    double mk = 0.01;
    int rerun = 1;
    return dual_simplex_driver(env, p, 0, 0, 0, nullptr, 1, &mk, 0, &rerun, 0);
  }
};

// Statuses and list entries of the evaluation for start values at the edges.
TEST_F(Superbasis, StartValuesBecomeStatusesAndEntries) {
  // four columns in one 'L' row: [0, inf) at 1e18, free at 1e18, free at 1e-9, [0, 10] at 5
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {1, 1, 1, 1}, {0, -1e20, -1e20, 0},
                       {1e20, 1e20, 1e20, 10}, {1e19});
  ASSERT_NE(p, nullptr);
  const std::vector<double> x = {1e18, 1e18, 1e-9, 5};
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
  records(p);
  slack_basis(p);
  double mk = 0.01;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 1e-8), 0);
  std::vector<double> v(static_cast<size_t>(p->lp->basecols + p->lp->rows), 1.0);
  int32_t feas = 0;
  double inf = 0;
  ASSERT_EQ(splx_sb_primal_evaluate(env, p, 0.5, v.data(), &feas, &inf), 0);
  const solnrec *s = p->soln;
  struct row {
    int32_t j, status;
    bool listed;
    double value;
  } rows[] = {{0, 0, false, 0}, {1, 3, true, 0.0}, {2, 3, false, 0}, {3, 3, true, 5.0}};
  for (const row &c : rows) {
    EXPECT_EQ(s->cstat[c.j], c.status) << c.j;
    const int32_t at = splx_indexlist_find(&s->list1, c.j);
    EXPECT_EQ(at >= 0, c.listed) << c.j;
    if (at >= 0) EXPECT_EQ(s->list1.values[at], c.value) << c.j;
  }
  // the row's slack is basic at 1e19 - 5: feasible
  EXPECT_EQ(feas, 2);
  // at a threshold above every column value the boxed column goes to its nearer bound instead
  ASSERT_EQ(splx_sb_primal_evaluate(env, p, 2.0, v.data(), &feas, &inf), 0);
  EXPECT_EQ(s->cstat[3], 2);
  EXPECT_LT(splx_indexlist_find(&s->list1, 3), 0);
}

// The optimum of each of the ten smallest public models, given as column values alone, becomes a
// superbasis; the dual run from it (with the clean-up of its superbasics) ends optimal at the
// published objective.
TEST_F(Superbasis, OptimalValuesAloneRestartAtTheOptimum) {
  std::vector<std::string> names = netlib_models(105);
  if (names.empty()) GTEST_SKIP() << "no public models";
  const std::map<std::string, double> ref = netlib_objectives();
  int done = 0;
  for (const std::string &name : names) {
    if (done == 10) break;
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
    std::vector<double> x(static_cast<size_t>(p->lp->cols));
    ASSERT_EQ(sol_get_x(env, p, x.data(), 0, p->lp->cols - 1), 0);
    // the optimum itself, and a point pulled inside (superbasics that the run cleans up)
    for (const double pull : {1.0, 0.9}) {
      SCOPED_TRACE(pull);
      std::vector<double> start(x);
      for (double &v : start) v *= pull;
      lpproblem *q = netlib(name);
      ASSERT_NE(q, nullptr);
      ASSERT_EQ(lpq_copystart(env, q, nullptr, nullptr, start.data(), nullptr, nullptr, nullptr), 0);
      records(q);
      solnrec *s = q->soln;
      sbstats st;
      ASSERT_EQ(splx_primal_superbasis_run(env, q, s->cstat, s->head, &st), 0);
      EXPECT_GT(st.candidates, 0);
      s->present = 1;
      env->gen->Advance = 1;
      ASSERT_EQ(dual_run(q), 0);
      env->gen->Advance = 0;
      EXPECT_EQ(q->solstat, ZRV_STATUS_OPTIMAL);
      EXPECT_EQ(s->list1.length, 0);
      double obj = 0;
      ASSERT_EQ(sol_get_objval(env, q, &obj), 0);
      const double want = ref.at(name);
      EXPECT_LE(std::fabs(obj - want), 1e-7 * std::max(1.0, std::fabs(want)));
    }
    ++done;
  }
  EXPECT_EQ(done, 10);
}

// The same through the primal simplex: its starting basis builds the superbasis from the values
// alone, and the run ends as the run from the default start does (optimal at the published
// objective), without superbasics left.
TEST_F(Superbasis, PrimalRunFromValuesAloneEndsAtTheOptimum) {
  // the superbasis is built inside the run, after the problem and its start are scaled
  env->gen->Read_Scale = 0;
  const std::vector<std::string> names = netlib_models(105);
  if (names.empty()) GTEST_SKIP() << "no public models";
  const std::map<std::string, double> ref = netlib_objectives();
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    std::vector<double> x(static_cast<size_t>(p->lp->cols));
    ASSERT_EQ(sol_get_x(env, p, x.data(), 0, p->lp->cols - 1), 0);
    lpproblem *plain = netlib(name);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(primal_optimize(env, plain, nullptr), 0);
    for (const double pull : {1.0, 0.9}) {
      SCOPED_TRACE(pull);
      std::vector<double> start(x);
      for (double &v : start) v *= pull;
      lpproblem *q = netlib(name);
      ASSERT_NE(q, nullptr);
      ASSERT_EQ(lpq_copystart(env, q, nullptr, nullptr, start.data(), nullptr, nullptr, nullptr), 0);
      env->gen->Advance = 1;
      chancapture warn(env, CHAN_WARNING);
      ASSERT_EQ(primal_optimize(env, q, nullptr), 0);
      env->gen->Advance = 0;
      EXPECT_EQ(warn.text().find("Primal superbasis not built."), std::string::npos);
      EXPECT_EQ(q->solstat, plain->solstat);
      EXPECT_EQ(q->soln->list1.length, 0);
      if (plain->solstat != ZRV_STATUS_OPTIMAL) continue;
      double obj = 0;
      ASSERT_EQ(sol_get_objval(env, q, &obj), 0);
      const double want = ref.at(name);
      EXPECT_LE(std::fabs(obj - want), 1e-7 * std::max(1.0, std::fabs(want)));
    }
  }
}

// Dual values (with and without the primal ones) of the optimum become a dual superbasis through
// the dual run's starting basis; the run ends optimal at the published objective.
TEST_F(Superbasis, DualStartValuesRestartTheDualAtTheOptimum) {
  const std::map<std::string, double> ref = netlib_objectives();
  for (const std::string name : {"afiro", "sc50a", "adlittle", "blend", "share2b"}) {
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
    const int n = p->lp->cols, m = p->lp->rows;
    std::vector<double> x(n), dj(n), pi(m);
    ASSERT_EQ(sol_get_x(env, p, x.data(), 0, n - 1), 0);
    ASSERT_EQ(sol_get_dj(env, p, dj.data(), 0, n - 1), 0);
    ASSERT_EQ(sol_get_pi(env, p, pi.data(), 0, m - 1), 0);
    for (const bool withx : {false, true}) {
      SCOPED_TRACE(withx);
      lpproblem *q = netlib(name);
      ASSERT_NE(q, nullptr);
      ASSERT_EQ(lpq_copystart(env, q, nullptr, nullptr, withx ? x.data() : nullptr, nullptr, dj.data(), pi.data()), 0);
      env->gen->Advance = 1;
      env->gen->Preprocessing_Presolve = 0;
      chancapture warn(env, CHAN_WARNING);
      ASSERT_EQ(dual_simplex_entry(env, q, nullptr), 0);
      env->gen->Advance = 0;
      EXPECT_EQ(warn.text().find("Dual superbasis not built."), std::string::npos);
      EXPECT_EQ(q->solstat, ZRV_STATUS_OPTIMAL);
      double obj = 0;
      ASSERT_EQ(sol_get_objval(env, q, &obj), 0);
      const double want = ref.at(name);
      EXPECT_LE(std::fabs(obj - want), 1e-7 * std::max(1.0, std::fabs(want)));
    }
  }
}

// The factor table with its dense solve failing at the k-th call (k counted from installation).
struct failingftran {
  static inline const splxfactorops *base = nullptr;
  static inline long calls = 0, failat = 0;
  static int ftran(localenv *env, lpproblem *p, double *x, tickcounter *tc) {
    if (++calls == failat) return ZRVERR_NO_FACTOR;
    return base->ftran(env, p, x, tc);
  }
  splxfactorops ops;
  const splxfactorops *previous;
  explicit failingftran(long k) {
    base = splx_factor_ops();
    calls = 0;
    failat = k;
    ops = *base;
    ops.ftran = &failingftran::ftran;
    previous = splx_factor_ops_install(&ops);
  }
  ~failingftran() { splx_factor_ops_install(previous); }
};

// A sweep that ends on an evaluation worse than its best evaluates at the best threshold once more;
// when that fails the build gives 9001, frees the start and says so. Evaluations before it fail
// with the solve's own status.
TEST_F(Superbasis, FailedReevaluationGivesUp) {
  bool seen = false;
  for (const std::string name : {"afiro", "sc50a", "sc50b", "kb2", "adlittle", "blend", "share2b", "sc105"}) {
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    std::vector<double> x(static_cast<size_t>(p->lp->cols));
    ASSERT_EQ(sol_get_x(env, p, x.data(), 0, p->lp->cols - 1), 0);
    for (double &v : x) v *= 0.9;
    for (long k = 1; k < 20; ++k) {
      lpproblem *q = netlib(name);
      ASSERT_NE(q, nullptr);
      ASSERT_EQ(lpq_copystart(env, q, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
      records(q);
      chancapture warn(env, CHAN_WARNING);
      int status;
      long calls;
      {
        failingftran fail(k);
        status = splx_primal_superbasis(env, q, q->soln->cstat, q->soln->head);
        calls = failingftran::calls;
      }
      if (calls < k) break;  // the build needed fewer solves: no failure
      EXPECT_NE(status, 0) << name << " " << k;
      EXPECT_FALSE(lpq_prob_has_primal_start(q));
      EXPECT_EQ(warn.text(), "Primal superbasis not built.\n");
      if (status == ZRVERR_INTERNAL_BASIS_GIVEUP) seen = true;
    }
    if (seen) break;
  }
  EXPECT_TRUE(seen);
}

// A build that runs out of memory frees the start values, empties the list and says so once.
TEST_F(Superbasis, FailedBuildFreesTheStart) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  std::vector<double> x(static_cast<size_t>(p->lp->cols), 0.5);
  long fired = 0;
  for (long k = 1; k < 400; ++k) {
    ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
    records(p);
    chancapture warn(env, CHAN_WARNING);
    int status;
    {
      failalloc_scope scope(k);
      status = splx_primal_superbasis(env, p, p->soln->cstat, p->soln->head);
    }
    if (!failalloc_fired()) break;
    ++fired;
    if (status == 0) continue;  // the factorization got by without the block
    EXPECT_FALSE(lpq_prob_has_primal_start(p)) << k;
    EXPECT_EQ(p->soln->list1.length, 0) << k;
    EXPECT_EQ(warn.text(), "Primal superbasis not built.\n") << k;
  }
  EXPECT_GT(fired, 0);
}

}  // namespace
