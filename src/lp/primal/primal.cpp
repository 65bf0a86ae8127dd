#include "lp/primal/primal.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"

void primal_state_free(localenv *env, lpproblem *lp) {
  if (lp != nullptr) mem_env_free(env, &lp->primal);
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

namespace {

void primal_discard(localenv *env, lpproblem *lp, int) { primal_state_free(env, lp); }

void rowwise_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_ROWWISE_INVALID: primal_rowwise_invalidate(lp); break;
    case PARTDO_ROWWISE_STALE: primal_rowwise_mark_stale(lp); break;
    default: primal_rowwise_free(env, lp); break;
  }
}

const probpartops primal_part = {"primal state", primal_state_free, primal_discard, nullptr};
const probpartops rowwise_part = {"row-wise copy", primal_rowwise_free, rowwise_discard, nullptr};
const bool registered =
    prob_part_register(PART_PRIMAL, &primal_part) && prob_part_register(PART_ROWWISE, &rowwise_part);

}  // namespace
