// Entering-column choice of the primal pricing records.
#include <gtest/gtest.h>

#include <vector>

#include "lp/lpfixture.h"
#include "lp/primal/primal.h"

namespace {

using PrimalChoice = lpfix;

// A free column with key -2e-5 is taken by the devex and full choices before the selector.
TEST_F(PrimalChoice, FreeColumnFirst) {
  for (int kind : {1, 4}) {
    SCOPED_TRACE(kind);
    lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {}, {0, -1e20, 0}, {1e20, 1e20, 1e20});
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, kind), 0);
    p->soln->dj[0] = -5.0;  // far better by the selector
    p->soln->dj[1] = -2e-5;
    p->soln->dj[2] = 1.0;
    p->soln->dj[3] = 1e37;
    const int32_t j = kind == 1 ? primal_devex_select(env, p, 1e-6, nullptr) : primal_fullprice_select(env, p, 1e-6, nullptr);
    EXPECT_EQ(j, 1);
    // a free column below 1e-5 waits for the selector
    p->soln->dj[1] = -2e-6;
    if (kind == 1) primal_devex_mark_stale(p);
    const int32_t k = kind == 1 ? primal_devex_select(env, p, 1e-6, nullptr) : primal_fullprice_select(env, p, 1e-6, nullptr);
    EXPECT_EQ(k, 0);
  }
}

TEST_F(PrimalChoice, ManyChangedKeysRebuildAllRatios) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L");
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 1), 0);
  devexrec *dv = p->primal->devex;
  dv->rebuild = 0;
  for (int j = 0; j < 4; ++j) dv->ratio[j] = 99.0;
  p->soln->dj[0] = -4.0;
  p->soln->dj[1] = -6.0;
  p->soln->dj[2] = 8.0;
  dv->refw[1] = 2.0;
  const int32_t one[1] = {0};
  tickcounter tc{};
  primal_devex_keys_update(env, p, 1, one, &tc);  // one of four: only that ratio
  EXPECT_EQ(dv->ratio[0], -4.0);
  EXPECT_EQ(dv->ratio[1], 99.0);
  EXPECT_EQ(tc.count.load(), 4u);
  const int32_t three[3] = {0, 1, 2};
  primal_devex_keys_update(env, p, 3, three, &tc);  // 2n < 3 x 3: every ratio
  EXPECT_EQ(dv->ratio[1], -3.0);
  EXPECT_EQ(dv->ratio[3], 1e37);  // the basic slack
}

// Partial pricing over sections: the best scored column, and a cycle without candidates lowers
// the target length by one, never below 2.
TEST_F(PrimalChoice, PartialPricingSectionsAndTarget) {
  std::vector<std::vector<std::pair<int, double>>> cols(30, {{0, 1.0}});
  std::vector<double> obj(30, 1.0);
  obj[7] = -3.0;
  obj[12] = -1.0;
  lpproblem *p = model(cols, "L", obj);
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
  partialpricerec *r = p->primal->partial;
  EXPECT_EQ(r->keep, 5);
  EXPECT_EQ(r->sections, 6);
  for (int32_t j = 0; j < 30; ++j) r->cost[j] = obj[j];
  p->soln->pi[0] = 0.0;
  p->primal->weights.mode = 3;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), 7);
  EXPECT_EQ(r->bestkey, -3.0);
  // nothing attractive any more
  for (int32_t j = 0; j < 30; ++j) {
    r->cost[j] = 1.0;
    p->splx->marks[j] = 0;
  }
  r->length = 0;
  const int32_t target = r->target;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), -1);
  EXPECT_EQ(r->target, target - 1);
  r->target = 2;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), -1);
  EXPECT_EQ(r->target, 2);
}

}  // namespace
