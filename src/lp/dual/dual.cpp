#include "lp/dual/dual.h"

#include "core/env/env.h"
#include "core/problem/problem.h"

void dual_state_free(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->dual == nullptr) return;
  mem_env_free(env, &lp->dual->norms);
  mem_env_free(env, &lp->dual);
}

void dual_state_clear_flag(lpproblem *lp) {
  if (lp != nullptr && lp->dual != nullptr) lp->dual->flag = 0;
}

void dual_workarray_free(localenv *env, double **work) { mem_env_free(env, work); }

void sift_state_free(localenv *env, lpproblem *lp) {
  if (lp != nullptr) mem_env_free(env, &lp->sift);
}

int dual_binvacol(localenv *, lpproblem *, int, double *, const char *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int dual_getbhead(localenv *, lpproblem *, int *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }
