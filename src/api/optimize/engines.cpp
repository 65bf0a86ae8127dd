// The engine table of the optimizer workers.  Engines that are not part of the library yet answer
// 1811 ("unsupported") from here, so every entry that reaches one reports that once.
#include <atomic>

#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "lp/simplex/simplex.h"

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
int strongbranch_run(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downobj, double *upobj,
                     int itlim) {
  return splx_strongbranch(env, lp, indices, cnt, downobj, upobj, itlim);
}

// The ratio queries take the caller's list as given (the workers never change it).
int pratio_run(localenv *env, lpproblem *lp, int *indices, int cnt, double *downratio, double *upratio,
               int *downleave, int *upleave, int *downleavestatus, int *upleavestatus, int *downstatus,
               int *upstatus) {
  return splx_pratio(env, lp, indices, cnt, downratio, upratio, downleave, upleave, downleavestatus, upleavestatus,
                     downstatus, upstatus);
}
int dratio_run(localenv *env, lpproblem *lp, int *indices, int cnt, double *downratio, double *upratio,
               int *downenter, int *upenter, int *downstatus, int *upstatus) {
  return splx_dratio(env, lp, indices, cnt, downratio, upratio, downenter, upenter, downstatus, upstatus);
}
int mdleave_run(localenv *env, lpproblem *lp, const int *goodlist, int goodlen, double *downratio, double *upratio) {
  return splx_mdleave(env, lp, goodlist, goodlen, downratio, upratio);
}

// The primal slot's core: the run control of an internal caller is its timer.
int primal_run(localenv *env, lpproblem *lp, void *ctl) {
  return primal_optimize(env, lp, static_cast<timerrec *>(ctl));
}

// The dual slot's core: the run control of an internal caller is its timer.
int dual_run(localenv *env, lpproblem *lp, void *ctl) {
  return dual_simplex_entry(env, lp, static_cast<timerrec *>(ctl));
}

// Until the concurrent optimizer is part of the library, a concurrent run has the one member that
// a run on a single thread has: the simplex method the choice names without concurrency.
int single_member_concurrent(localenv *env, lpproblem *lp, void *ctl, int) {
  int method = LPMETHOD_DUAL, slot = 0, extra = 0;
  int status = lp_method_choose(env, lp, 0, &method);
  if (status != 0) return status;
  if (!lp_method_slot(method, &slot, &extra) || slot == LPSLOT_CONCURRENT) return ZRVERR_BAD_ARGUMENT;
  return lpmethodtable[slot](env, lp, ctl, extra);
}

const optengines library_engines = {
    lp_method_choose,    primal_run,       dual_run,         not_built_mode,
    not_built_network,   not_built_with,   single_member_concurrent, not_built_run,
    not_built_run,       strongbranch_run, not_built_list,   not_built_list,
    splx_checkpfeas,     splx_checkdfeas,  splx_checksoln,   pratio_run,
    dratio_run,          mdleave_run,      splx_api_pivot,   splx_setphase2,
};

std::atomic<const optengines *> engines_in_use{&library_engines};

} // namespace

const optengines *opt_engines() { return engines_in_use.load(std::memory_order_acquire); }
const optengines *opt_engines_default() { return &library_engines; }
const optengines *opt_engines_install(const optengines *table) {
  return engines_in_use.exchange(table != nullptr ? table : &library_engines, std::memory_order_acq_rel);
}
