// Automatic primal pricing choice: partial pricing moves to devex on a large model whose factors
// outweigh the nonbasic matrix, to steepest edge once iterations outgrow the size ratio, with the
// messages at each display level; a devex set-up out of memory keeps partial pricing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"
#include "support/failalloc.h"

namespace {

struct PricingSwitch : lpfix {
  lpproblem *p = nullptr;
  // rows 'L' rows, ten columns of one entry each: the slack basis carries almost all nonzeros.
  // Right-hand sides -1 make the slack basis infeasible (phase 1), so only the row count and the
  // iteration count can ask for another rule.
  void make(int32_t rows, int32_t pricing = 0) {
    std::vector<std::vector<std::pair<int, double>>> cols;
    for (int j = 0; j < 10; ++j) cols.push_back({{j % rows, 1.0}});
    p = model(cols, std::string(static_cast<size_t>(rows), 'L'), {}, {}, {},
              std::vector<double>(static_cast<size_t>(rows), -1.0));
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(splx_classify_bounds(env, p, p->splx->marks), 0);
    ASSERT_EQ(primal_pass_setup(env, p, pricing), 0);
  }
};

TEST_F(PricingSwitch, StartOnALargeModelUsesDevex) {
  make(1000);
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(primal_pricing_start(env, p), 0);
  EXPECT_EQ(out.text(), "Using devex.\n");
  EXPECT_NE(p->primal->devex, nullptr);
  EXPECT_EQ(p->primal->partial, nullptr);
  EXPECT_EQ(p->primal->pricing, 0);
  EXPECT_EQ(p->primal->phase, 1);
  // The same model below 1000 rows stays with partial pricing.
  make(999);
  out.clear();
  ASSERT_EQ(primal_pricing_start(env, p), 0);
  EXPECT_EQ(out.text(), "");
  EXPECT_NE(p->primal->partial, nullptr);
}

TEST_F(PricingSwitch, IterationsOutgrowingTheRatioSwitchToSteepestEdge) {
  for (int display : {1, 0}) {
    SCOPED_TRACE(display);
    env->gen->Simplex_Display = display;
    make(20);
    ASSERT_EQ(primal_pricing_start(env, p), 0);
    ASSERT_NE(p->primal->partial, nullptr);
    p->soln->counters[SOLN_ITCOUNT] = 1000;
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(primal_pricing_switch(env, p), 1);
    EXPECT_EQ(out.text(), display ? "Switched to steepest-edge.\n" : "");
    EXPECT_EQ(p->primal->pricing, 3);
    ASSERT_NE(p->primal->se, nullptr);
    EXPECT_EQ(p->primal->partial, nullptr);
    EXPECT_EQ(p->primal->entering, 2100000000);
    // Kind 3 decides no more.
    EXPECT_EQ(primal_pricing_switch(env, p), 0);
  }
}

TEST_F(PricingSwitch, FixedKindsNeverSwitch) {
  for (int kind : {-1, 1, 2, 3, 4}) {
    SCOPED_TRACE(kind);
    make(1000, kind);
    p->soln->counters[SOLN_ITCOUNT] = 100000;
    chancapture out(env, CHAN_RESULTS);
    EXPECT_EQ(primal_pricing_start(env, p), 0);
    EXPECT_EQ(primal_pricing_switch(env, p), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(p->primal->pricing, kind);
  }
}

TEST_F(PricingSwitch, DevexOutOfMemoryKeepsPartialPricing) {
  make(1000);
  primalstate *ps = p->primal;
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &p->splx->markowitz, 0, nullptr, 0), 0);
  chancapture out(env, CHAN_RESULTS), warn(env, CHAN_WARNING);
  int result;
  {
    failalloc_scope scope(1);
    result = primal_pricing_switch(env, p);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(warn.text(), "Not enough memory for devex.\n");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(ps->pricing, -1);
  EXPECT_EQ(ps->devex, nullptr);
  EXPECT_EQ(p->rowwise, nullptr);
  ASSERT_NE(ps->partial, nullptr);
  EXPECT_EQ(ps->cand, ps->partial->cand);
}

TEST_F(PricingSwitch, SampledIterations) {
  make(20, 2);
  for (auto [it, due] : std::vector<std::pair<int64_t, int>>{{0, 1}, {23, 1}, {24, 0}, {101, 0}}) {
    p->soln->counters[SOLN_ITCOUNT] = it;
    EXPECT_EQ(primal_pricing_sample_due(p), due) << it;
  }
  make(20, 1);
  p->soln->counters[SOLN_ITCOUNT] = 101;
  EXPECT_EQ(primal_pricing_sample_due(p), 1);
  p->primal->pgradient = 1;
  EXPECT_EQ(primal_pricing_sample_due(p), 0);
}

}  // namespace
