// Upkeep after primal iterations: the log costs no deterministic time (the same ticks and
// iterations at display 0, 1 and 2), and a stalled run perturbs its bounds, says so, and still
// ends at the optimum once the perturbation is removed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/env/ticks.h"
#include "core/text/chan.h"
#include "lp/primal/primalfixture.h"
#include "support/capture.h"

namespace {

struct PrimalUpkeep : primalfix {};

TEST_F(PrimalUpkeep, SameTicksAtEveryDisplayLevel) {
  for (const char *name : {"sc105", "bandm"}) {
    uint64_t ticks[3] = {0, 0, 0};
    int64_t its[3] = {0, 0, 0};
    std::string text[3];
    for (int display = 0; display <= 2; ++display) {
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      env->gen->Simplex_Display = display;
      chancapture results(env, CHAN_RESULTS);
      const uint64_t t0 = tick_count(tick_env_counter(env));
      start(p, 0);
      ASSERT_EQ(run(p), 0);
      ticks[display] = tick_count(tick_env_counter(env)) - t0;
      its[display] = p->soln->counters[SOLN_ITCOUNT];
      text[display] = results.text();
      prob_free(env, &probs.back());
      probs.pop_back();
    }
    EXPECT_EQ(ticks[1], ticks[0]) << name;
    EXPECT_EQ(ticks[2], ticks[0]) << name;
    EXPECT_EQ(its[1], its[0]) << name;
    EXPECT_EQ(its[2], its[0]) << name;
    EXPECT_EQ(text[0], "") << name;
    EXPECT_NE(text[1].find("Iteration:"), std::string::npos) << name;
    EXPECT_GT(text[2].size(), text[1].size()) << name;
  }
}

// Perturbation limit 10: the stall control perturbs the bounds; the run still ends optimal at the
// reference objective after the removal. Started perturbed (the perturbation indicator's start),
// the same.
TEST_F(PrimalUpkeep, PerturbedRunsEndAtTheOptimum) {
  for (const char *name : {"degen2", "pilot4"}) {
    for (int atstart : {0, 1}) {
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      env->gen->Simplex_Display = 1;
      env->gen->Simplex_Limits_Perturbation = 10;
      chancapture results(env, CHAN_RESULTS);
      start(p, 0);
      if (atstart) {
        splx_primal_perturb(&p->primal->pert, env, p);
        ASSERT_EQ(primal_refactor_reload(env, p), 0);
        primal_phase_decide(p, 1, tick_env_counter(env), p->primal->feastol);
      }
      ASSERT_EQ(run(p), 0) << name;
      EXPECT_EQ(p->soln->status, 1) << name;
      const double ref = netlib_objective(name);
      // unscaled runs of this harness: the relative accuracy the tolerances give pilot4 is 1e-6
      EXPECT_NEAR(objective(p), ref, 1e-6 * (1 + std::fabs(ref))) << name << " " << atstart;
      double pinf = 0, dinf = 0;
      violations(p, &pinf, &dinf);
      EXPECT_LE(pinf, 1e-6) << name;
      EXPECT_LE(dinf, 1e-6) << name;
      EXPECT_NE(results.text().find("Perturbation started.\n"), std::string::npos) << name << " " << atstart;
      EXPECT_NE(results.text().find("Removing perturbation.\n"), std::string::npos) << name << " " << atstart;
      prob_free(env, &probs.back());
      probs.pop_back();
    }
  }
}

}  // namespace
