#include "lp/primal/primal.h"

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "lp/dual/dual.h"

void primal_state_free(localenv *env, lpproblem *lp) {
  if (lp != nullptr) mem_env_free(env, &lp->primal);
}

void dual_norms_mark_invalid(lpproblem *lp) {
  if (lp != nullptr && lp->dual != nullptr && lp->dual->norms != nullptr) lp->dual->norms->valid = 0;
}

void primal_rowwise_free(localenv *env, lpproblem *lp) {
  if (lp != nullptr) mem_env_free(env, &lp->rowwise);
}

void primal_rowwise_invalidate(lpproblem *lp) {
  if (lp == nullptr || lp->rowwise == nullptr) return;
  lp->rowwise->state = 0;
  lp->rowwise->companion[0] = -1;
  lp->rowwise->companion[1] = -1;
}

void primal_rowwise_mark_stale(lpproblem *lp) {
  if (lp != nullptr && lp->rowwise != nullptr) lp->rowwise->state = 0;
}
