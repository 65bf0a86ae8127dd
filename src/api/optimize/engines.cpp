// The engine table of the optimizer workers.  Engines that are not part of the library yet answer
// 1811 ("unsupported") from here, so every entry that reaches one reports that once.
#include <atomic>

#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"

namespace {

int not_built_run(localenv *, lpproblem *, void *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int not_built_mode(localenv *, lpproblem *, int, int) { return ZRVERR_UNSUPPORTED_OPERATION; }
int not_built_with(localenv *, lpproblem *, void *, int) { return ZRVERR_UNSUPPORTED_OPERATION; }
// The network core hands its engine's status on negated, as one the engine has reported.
int not_built_network(localenv *env, lpproblem *, void *, int) {
  int status = ZRVERR_UNSUPPORTED_OPERATION;
  err_report(env, &status);
  return status;
}
int not_built_list(localenv *, lpproblem *, const int *, int) { return ZRVERR_UNSUPPORTED_OPERATION; }
int not_built_check(localenv *, lpproblem *, int *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int not_built_pratio(localenv *, lpproblem *, int *, int, double *, double *, int *, int *, int *, int *, int *, int *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int not_built_dratio(localenv *, lpproblem *, int *, int, double *, double *, int *, int *, int *, int *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int not_built_mdleave(localenv *, lpproblem *, const int *, int, double *, double *) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}
int not_built_branch(localenv *, lpproblem *, const int *, int, double *, double *, int) {
  return ZRVERR_UNSUPPORTED_OPERATION;
}

// Until the simplex's own method chooser is part of the library: the LPMethod parameter, with the
// automatic choice (and concurrent where it is not allowed) taken as dual.
int choose_by_parameter(localenv *env, lpproblem *lp, int allow_concurrent, int *method) {
  lpproblem *p = nullptr;
  if (!lpq_prob_resolve_dup(lp, &p)) return ZRVERR_NO_PROBLEM;
  if (p == nullptr) p = lp;
  int status = prob_refresh(env, p);
  if (status != 0) return status;
  int m = param_int_or(env, PARAM_LPMethod, LPMETHOD_AUTO);
  if (m == LPMETHOD_AUTO || (m == LPMETHOD_CONCURRENT && !allow_concurrent)) m = LPMETHOD_DUAL;
  *method = m;
  return 0;
}

const optengines library_engines = {
    choose_by_parameter, not_built_run,    not_built_run,    not_built_mode,
    not_built_network,   not_built_with,   not_built_with,   not_built_run,
    not_built_run,       not_built_branch, not_built_list,   not_built_list,
    not_built_check,     not_built_check,  not_built_check,  not_built_pratio,
    not_built_dratio,    not_built_mdleave,
};

std::atomic<const optengines *> engines_in_use{&library_engines};

} // namespace

const optengines *opt_engines() { return engines_in_use.load(std::memory_order_acquire); }
const optengines *opt_engines_default() { return &library_engines; }
const optengines *opt_engines_install(const optengines *table) {
  return engines_in_use.exchange(table != nullptr ? table : &library_engines, std::memory_order_acq_rel);
}
