// The primal pass loop from a slack basis: small LPs with known answers (optimal, unbounded,
// infeasible, stopped), the small Netlib models under every pricing kind checked against the
// published objectives and against their own data, and a bound flip that changes no basis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lp/primal/primalfixture.h"

namespace {

struct PrimalLoop : primalfix {};

TEST_F(PrimalLoop, SmallModels) {
  struct tcase {
    const char *what;
    std::vector<std::vector<std::pair<int, double>>> cols;
    std::string senses;
    std::vector<double> obj, rhs, ub;
    int32_t status;
    double objective;
  };
  // maximisations are written as minimisations of the negated objective
  const std::vector<tcase> cases = {
      {"optimal at (3, 1)", {{{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, 3}}}, "LLL", {-3, -2}, {4, 6, 3}, {}, 1, -11},
      {"unbounded", {{{0, 1}}, {{0, -1}}}, "L", {-1, 0}, {1}, {}, 2, 0},
      {"infeasible", {{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {5, 3}, {}, 3, 0},
      {"boxed column flips to its upper bound", {{{0, 1}}, {{0, 1}}}, "L", {-1, -1}, {10}, {2, 3}, 1, -5},
  };
  for (const tcase &c : cases) {
    for (int pricing : {-1, 1, 2, 4}) {
      lpproblem *p = model(c.cols, c.senses, c.obj, {}, c.ub, c.rhs);
      ASSERT_NE(p, nullptr);
      start(p, pricing);
      ASSERT_EQ(run(p), 0) << c.what;
      EXPECT_EQ(p->soln->status, c.status) << c.what << " pricing " << pricing;
      EXPECT_EQ(p->solstat, c.status) << c.what;
      if (c.status == 1) EXPECT_NEAR(objective(p), c.objective, 1e-9) << c.what << " pricing " << pricing;
      if (c.status == 1) EXPECT_EQ(p->soln->pfeas + p->soln->dfeas, 2) << c.what;
    }
  }
}

// The bound flip of the boxed model needs no basis change: x2 moves to 3 with the slack basic.
TEST_F(PrimalLoop, BoundFlipKeepsTheBasis) {
  lpproblem *p = model({{{0, 1}}}, "L", {-1}, {}, {3}, {10});
  start(p, 1);
  const int32_t head0 = p->soln->head[0];
  ASSERT_EQ(run(p), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_EQ(p->soln->head[0], head0);
  EXPECT_EQ(p->soln->cstat[0], 2);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
  EXPECT_DOUBLE_EQ(p->soln->value[0], 7.0);
}

TEST_F(PrimalLoop, IterationLimitKeepsAValidBasis) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  start(p, 1);
  EXPECT_EQ(run(p, 1), ZRV_STOP_IT_LIMIT);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], 1);
  EXPECT_EQ(p->soln->status, 0);
  // the run goes on from where it stopped
  ASSERT_EQ(run(p), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_NEAR(objective(p), netlib_objective("afiro"), 1e-7 * (1 + std::fabs(netlib_objective("afiro"))));
}

TEST_F(PrimalLoop, SmallNetlibEveryPricing) {
  for (const std::string &name : netlib_models(400)) {
    const double ref = netlib_objective(name);
    for (int pricing : {-1, 0, 1, 2, 3, 4}) {
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr) << name;
      start(p, pricing);
      ASSERT_EQ(run(p), 0) << name << " pricing " << pricing;
      EXPECT_EQ(p->soln->status, 1) << name << " pricing " << pricing;
      EXPECT_NEAR(objective(p), ref, 1e-7 * (1 + std::fabs(ref))) << name << " pricing " << pricing;
      double pinf = 0, dinf = 0;
      violations(p, &pinf, &dinf);
      EXPECT_LE(pinf, 1e-6) << name << " pricing " << pricing;
      EXPECT_LE(dinf, 1e-6) << name << " pricing " << pricing;
      prob_free(env, &probs.back());
      probs.pop_back();
    }
  }
}

}  // namespace
