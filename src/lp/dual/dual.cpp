// The dual and sifting states as parts of a problem: released with it, discarded or marked on
// changes through the problem's parts table.
#include "lp/dual/dual.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

int lpq_prob_dual_norms_valid(const lpproblem *lp) { return dual_norms_valid(lp); }

int lpq_get_grad(localenv *env, lpproblem *lp, int j, int *head, double *y) {
  if (y != nullptr) {
    int st = dual_binvacol(env, lp, j, y, "ZRVgetgrad");
    if (st != 0) return st;
  }
  return head != nullptr ? dual_getbhead(env, lp, head, nullptr) : 0;
}

namespace {

// The work array goes with the state when the problem is released, not on a change.
void dual_release(localenv *env, lpproblem *lp) {
  dual_state_free(env, lp);
  if (lp != nullptr) dual_workarray_free(env, &lp->dualwork);
}

void dual_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_DUAL_FLAG: dual_state_clear_flag(lp); break;
    case PARTDO_DUAL_NORMS: dual_norms_mark_invalid(lp); break;
    default: dual_state_free(env, lp); break;
  }
}

void sift_discard(localenv *env, lpproblem *lp, int) { sift_state_free(env, lp); }

int64_t dual_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_PERTURBED ? dual_state_perturbed(lp) : 0;
}

const probpartops dual_part = {"dual state", dual_release, dual_discard, dual_ask, nullptr, nullptr, nullptr, nullptr};
const probpartops sift_part = {"sifting state", sift_state_free, sift_discard, nullptr,
                               nullptr,         nullptr,         nullptr,      nullptr};
const bool registered = prob_part_register(PART_DUAL, &dual_part) && prob_part_register(PART_SIFT, &sift_part) &&
                        splx_register_dual_side(dual_current_objective, dual_setup_basic_solution);

}  // namespace
