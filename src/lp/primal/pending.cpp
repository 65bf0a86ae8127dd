// Stand-ins for the primal pass until it is part of the library: a pass answers 1811
// ("unsupported operation"), so a primal run ends with that status before any iteration.
#include "core/env/status.h"
#include "lp/primal/primal.h"

int primal_pass_retry(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }
void primal_compute_reduced_costs(lpproblem *, double *, int, tickcounter *) {}
int primal_refresh_duals(localenv *, lpproblem *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int primal_iteration_upkeep(localenv *, lpproblem *, timerrec *, int64_t *, int32_t *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
