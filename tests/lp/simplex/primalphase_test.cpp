// The dual driver's primal phase after a perturbed run: taken under hidden 1096 = 1 (the LP
// callback then hears from the primal side), never under -1, and either way the run ends at the
// published optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/queries/queries.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"

namespace {

int g_primalcalls = 0;
int count_primal(ZRVCENVptr, void *, int where, void *) {
  if (where == ZRV_CALLBACK_PRIMAL) ++g_primalcalls;
  return 0;
}

struct DualPrimalPhase : lpfix {};

TEST_F(DualPrimalPhase, TakenOnlyWhenChosenAndEndsOptimal) {
  env->gen->LPMethod = 2;
  env->gen->Threads = 1;
  env->gen->Simplex_Perturbation_Indicator = 1;
  env->gen->lpcallback = {reinterpret_cast<void *>(count_primal), nullptr};
  for (const char *name : {"afiro", "sc105", "adlittle", "bandm", "degen2", "etamacro"}) {
    for (int h1096 : {1, -1}) {
      env->gen->h1096 = h1096;
      g_primalcalls = 0;
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
      EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL) << name << " " << h1096;
      const double ref = netlib_objective(name);
      EXPECT_NEAR(p->soln->objval, ref, 1e-7 * std::max(1.0, std::fabs(ref))) << name << " " << h1096;
      if (h1096 == 1)
        EXPECT_GT(g_primalcalls, 0) << name;
      else
        EXPECT_EQ(g_primalcalls, 0) << name;
      EXPECT_EQ(p->primal, nullptr) << name;
      EXPECT_EQ(p->soln->method, 2) << name;
      prob_free(env, &probs.back());
      probs.pop_back();
    }
  }
  env->gen->lpcallback = {nullptr, nullptr};
}

}  // namespace
