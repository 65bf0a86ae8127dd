// The primal state and the row-wise copy as parts of a problem: released with it, discarded or
// marked on changes through the problem's parts table.
#include "lp/primal/primal.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

namespace {

void primal_discard(localenv *env, lpproblem *lp, int) { primal_state_free(env, lp); }

void rowwise_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_ROWWISE_INVALID: primal_rowwise_invalidate(lp); break;
    case PARTDO_ROWWISE_STALE: primal_rowwise_mark_stale(lp); break;
    default: primal_rowwise_free(env, lp); break;
  }
}

int64_t primal_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_PERTURBED ? primal_state_perturbed(lp) : 0;
}

int64_t rowwise_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_ROWWISE_STATE && lp->rowwise != nullptr ? lp->rowwise->valid : 0;
}

int rowwise_edited(localenv *, lpproblem *lp, const probedit *e) {
  if (e->kind == PROBEDIT_ROWWISE_STATE && lp->rowwise != nullptr) lp->rowwise->valid = e->flag;
  return 0;
}

const probpartops primal_part = {"primal state", primal_state_free, primal_discard, primal_ask,
                                 nullptr,        nullptr,           nullptr,        nullptr};
const probpartops rowwise_part = {"row-wise copy", primal_rowwise_free, rowwise_discard, rowwise_ask,
                                  nullptr,         rowwise_edited,      nullptr,         nullptr};
const bool registered = prob_part_register(PART_PRIMAL, &primal_part) &&
                        prob_part_register(PART_ROWWISE, &rowwise_part) &&
                        splx_register_primal_side(primal_current_objective, primal_refactor_reload,
                                                  primal_keys_refresh_one);

}  // namespace
