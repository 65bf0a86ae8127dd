// The iteration's costs: one solve of the entering column per iteration and no allocation in the
// passes (a refactorization aside, and the factor's own update, whose files may grow), for every
// pricing record.
#include <gtest/gtest.h>

#include <climits>

#include "lp/primal/primalfixture.h"
#include "support/failalloc.h"

namespace {

// The factor's table with counters on the column solves.
splxfactorops g_counted;
const splxfactorops *g_real = nullptr;
long g_ftrans = 0;
long g_updateallocs = 0;

int counted_ftran(localenv *env, lpproblem *p, double *x, tickcounter *tc) {
  ++g_ftrans;
  return g_real->ftran(env, p, x, tc);
}
int counted_sparse(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc) {
  ++g_ftrans;
  return g_real->ftran_sparse(env, p, out, in, tc);
}
int counted_spike(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc) {
  ++g_ftrans;
  return g_real->ftran_spike(env, p, out, in, tc);
}
int counted_spike_measured(localenv *env, lpproblem *p, sparsevec *out, const packedvec *in, uint64_t *work,
                           tickcounter *tc) {
  ++g_ftrans;
  return g_real->ftran_spike_counted(env, p, out, in, work, tc);
}

int counted_update(localenv *env, lpproblem *p) {
  const long before = failalloc_count();
  const int st = g_real->update(env, p);
  g_updateallocs += failalloc_count() - before;
  return st;
}

struct PrimalDesign : primalfix {
  void SetUp() override {
    primalfix::SetUp();
    g_real = splx_factor_ops();
    g_counted = *g_real;
    g_counted.ftran = counted_ftran;
    g_counted.ftran_sparse = counted_sparse;
    g_counted.ftran_spike = counted_spike;
    g_counted.ftran_spike_counted = counted_spike_measured;
    g_counted.update = counted_update;
    splx_factor_ops_install(&g_counted);
  }
  void TearDown() override {
    splx_factor_ops_install(g_real);
    primalfix::TearDown();
  }
};

TEST_F(PrimalDesign, OneColumnSolveAndNoAllocationPerIteration) {
  for (int pricing : {-1, 1, 2, 3, 4}) {
    if (getenv("DBG_ONLY") && pricing != atoi(getenv("DBG_ONLY"))) continue;
    lpproblem *p = netlib("bandm");
    ASSERT_NE(p, nullptr);
    start(p, pricing);
    int64_t refmark = p->splx->refactors;
    int32_t phasemark = p->primal->phase;
    long plain = 0, allocations = 0, solves = 0;
    while (p->soln->status == 0 && p->soln->counters[SOLN_ITCOUNT] < 400) {
      const int64_t refactors = p->splx->refactors, its = p->soln->counters[SOLN_ITCOUNT];
      const int32_t phase = p->primal->phase;
      const int64_t pert = p->primal->pert.count;
      const long f0 = g_ftrans;
      g_updateallocs = 0;
      failalloc_arm(LONG_MAX);
      ASSERT_EQ(primal_pass_retry(env, p), 0);
      if (p->soln->status == 0) ASSERT_EQ(primal_iteration_upkeep(env, p, nullptr, &refmark, &phasemark), 0);
      const long counted = failalloc_count() - g_updateallocs;
      failalloc_disarm();
      // passes that refactor, change the phase or perturb set up afresh: they are not counted
      if (p->splx->refactors != refactors || p->primal->phase != phase || p->primal->pert.count != pert ||
          p->soln->status != 0 || p->soln->counters[SOLN_ITCOUNT] != its + 1)
        continue;
      ++plain;
      allocations += counted;
      solves += g_ftrans - f0;
    }
    EXPECT_GT(plain, 100) << pricing;
    EXPECT_EQ(allocations, 0) << pricing;
    EXPECT_EQ(solves, plain) << pricing;
    prob_free(env, &probs.back());
    probs.pop_back();
  }
}

}  // namespace
