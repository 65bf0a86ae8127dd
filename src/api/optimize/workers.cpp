// Entry workers, internal cores and the LP method tables.
#include "api/datacheck/datacheck.h"
#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/threads/threads.h"
#include "mip/benders/benders.h"

namespace {

// Runs `body` as a job of the thread package on the problem (kind 1): inline on a fresh tick
// counter with fewer than two threads, else on a team made for the call.  The nesting count is
// raised while it runs, so that whatever the job enters takes the nested road.
template <typename Body> int job_call(localenv *env, void *arg) { return (*static_cast<Body *>(arg))(env); }

template <typename Body> int run_as_job(localenv *env, lpproblem *lp, int threads, Body body) {
  threadjobdesc job{lp, THREAD_JOB_LP};
  return thread_run_job(env, &job, job_call<Body>, &body, threads < 1 ? 1 : threads, thread_is_deterministic(env));
}

// The top-level-or-nested rule of the workers: nested calls run the core on the calling thread.
template <typename Core> int top_or_nested(localenv *env, lpproblem *lp, int threads, Core core) {
  prob_apply_advind(env, lp);
  if (!env_is_idle(env)) return core(env);
  return run_as_job(env, lp, threads, core);
}

// A core's limit frame: the engine runs only when the frame could be pushed, and the pop always
// matches the push.
template <typename Engine> int in_limit_frame(localenv *env, Engine engine) {
  int status = env_limits_push(env);
  if (status != 0) return status;
  status = engine();
  env_limits_pop(env);
  return status;
}

// Primal and dual simplex: one thread unless the problem is QP-class.
int simplex_threads(localenv *env, lpproblem *lp) {
  return lpq_prob_is_qp_class(lp) ? thread_count_optimizer(env) : 1;
}

int valid_problem(lpproblem *lp) { return lpq_prob_is_valid(lp) ? 0 : ZRVERR_NO_PROBLEM; }

int simplex_run(localenv *env, lpproblem *lp, void *ctl, int qpmode, int (*optengines::*engine)(localenv *, lpproblem *, void *)) {
  int status = valid_problem(lp);
  if (status != 0) return status;
  return in_limit_frame(env, [&] {
    const optengines *e = opt_engines();
    return lpq_prob_is_qp_class(lp) ? e->qp_simplex(env, lp, qpmode, 0) : (e->*engine)(env, lp, ctl);
  });
}

// ---- slot functions of the two tables -----------------------------------------------------------

int primal_worker_slot(localenv *env, lpproblem *lp, void *ctl, int) { return api_primopt_worker(env, lp, ctl); }
int dual_worker_slot(localenv *env, lpproblem *lp, void *ctl, int) { return api_dualopt_worker(env, lp, ctl); }
int sift_worker_slot(localenv *env, lpproblem *lp, void *ctl, int) { return api_siftopt_worker(env, lp, ctl); }

int primal_core_slot(localenv *env, lpproblem *lp, void *ctl, int) { return api_primopt_run(env, lp, ctl); }
int dual_core_slot(localenv *env, lpproblem *lp, void *ctl, int) { return api_dualopt_run(env, lp, ctl); }
int sift_core_slot(localenv *env, lpproblem *lp, void *ctl, int) { return opt_engines()->sift(env, lp, ctl); }

// Network: the engine's status is handed on negated.
int network_core_slot(localenv *env, lpproblem *lp, void *ctl, int method) {
  return in_limit_frame(env, [&] { return -opt_engines()->network(env, lp, ctl, method); });
}
int network_worker_slot(localenv *env, lpproblem *lp, void *ctl, int method) {
  return top_or_nested(env, lp, thread_count_optimizer(env),
                       [&](localenv *e) { return network_core_slot(e, lp, ctl, method); });
}

int barrier_core_slot(localenv *env, lpproblem *lp, void *ctl, int crossover) {
  int status = env_check(env, lp);
  if (status != 0) return status;
  return in_limit_frame(env, [&] { return opt_engines()->barrier(env, lp, ctl, crossover); });
}
int barrier_worker_slot(localenv *env, lpproblem *lp, void *ctl, int crossover) {
  return top_or_nested(env, lp, thread_count_optimizer(env),
                       [&](localenv *e) { return barrier_core_slot(e, lp, ctl, crossover); });
}

int concurrent_core_slot(localenv *env, lpproblem *lp, void *ctl, int flag) {
  return opt_engines()->concurrent(env, lp, ctl, flag);
}
int concurrent_worker_slot(localenv *env, lpproblem *lp, void *ctl, int flag) {
  return top_or_nested(env, lp, thread_count_kind(env, THREAD_KIND_GENERAL, nullptr),
                       [&](localenv *e) { return concurrent_core_slot(e, lp, ctl, flag); });
}

int mip_core_slot(localenv *env, lpproblem *lp, void *ctl, int) {
  int status = env_check(env, lp);
  if (status != 0) return status;
  return in_limit_frame(env, [&] { return opt_engines()->mip(env, lp, ctl); });
}
int mip_worker_slot(localenv *env, lpproblem *lp, void *ctl, int) {
  return top_or_nested(env, lp, thread_count_optimizer(env), [&](localenv *e) { return mip_core_slot(e, lp, ctl, 0); });
}

// The LP method choice (concurrency allowed), then the chosen slot of a table.
int lp_by_method(localenv *env, lpproblem *lp, void *ctl, const lpmethodfn *table) {
  int method = LPMETHOD_DUAL;
  int status = opt_engines()->method_choose(env, lp, 1, &method);
  if (status != 0) return status;
  int slot = 0, extra = 0;
  // A method code the table cannot run would otherwise end as success without a solve.
  if (!lp_method_slot(method, &slot, &extra)) return ZRVERR_BAD_ARGUMENT;
  return table[slot](env, lp, ctl, extra);
}

} // namespace

const lpmethodfn lpmethodentrytable[LPSLOT_COUNT] = {primal_worker_slot,     dual_worker_slot,
                                                     network_worker_slot,    barrier_worker_slot,
                                                     concurrent_worker_slot, sift_worker_slot,
                                                     mip_worker_slot};
const lpmethodfn lpmethodtable[LPSLOT_COUNT] = {primal_core_slot,     dual_core_slot, network_core_slot,
                                                barrier_core_slot,    concurrent_core_slot, sift_core_slot,
                                                mip_core_slot};

bool lp_method_slot(int method, int *slot, int *extra) {
  static const int slots[] = {-1, LPSLOT_PRIMAL, LPSLOT_DUAL, LPSLOT_NETWORK, LPSLOT_BARRIER, LPSLOT_SIFTING,
                              LPSLOT_CONCURRENT};
  static const int extras[] = {0, 0, 0, 'd', 0, 0, 1};
  if (method < LPMETHOD_PRIMAL || method > LPMETHOD_CONCURRENT) return false;
  *slot = slots[method];
  *extra = extras[method];
  return true;
}

bool api_benders_usable(localenv *env, lpproblem *lp) {
  if (lp != nullptr && lpq_prob_is_valid(lp)) benders_free_record(env, &lp->benders);
  return false;
}

int api_lpopt_worker(localenv *env, lpproblem *lp, void *ctl) {
  api_benders_usable(env, lp);
  return lp_by_method(env, lp, ctl, lpmethodentrytable);
}

int api_lpopt_run(localenv *env, lpproblem *lp, void *ctl) {
  api_benders_usable(env, lp);
  return lp_by_method(env, lp, ctl, lpmethodtable);
}

int api_primopt_run(localenv *env, lpproblem *lp, void *ctl) {
  return simplex_run(env, lp, ctl, 1, &optengines::primal);
}
int api_dualopt_run(localenv *env, lpproblem *lp, void *ctl) { return simplex_run(env, lp, ctl, 2, &optengines::dual); }

int api_primopt_worker(localenv *env, lpproblem *lp, void *ctl) {
  return top_or_nested(env, lp, simplex_threads(env, lp), [&](localenv *e) { return api_primopt_run(e, lp, ctl); });
}
int api_dualopt_worker(localenv *env, lpproblem *lp, void *ctl) {
  return top_or_nested(env, lp, simplex_threads(env, lp), [&](localenv *e) { return api_dualopt_run(e, lp, ctl); });
}
int api_siftopt_worker(localenv *env, lpproblem *lp, void *ctl) {
  return top_or_nested(env, lp, thread_count_optimizer(env), [&](localenv *e) { return opt_engines()->sift(e, lp, ctl); });
}

int api_strongbranch_worker(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downobj,
                            double *upobj, int itlim) {
  prob_apply_advind(env, lp);
  const optengines *e = opt_engines();
  if (!env_is_idle(env)) return e->strongbranch(env, lp, indices, cnt, downobj, upobj, itlim);
  int threads = thread_count_optimizer(env);
  if (cnt < threads) threads = cnt;
  return run_as_job(env, lp, threads, [&](localenv *je) {
    return in_limit_frame(je, [&] { return opt_engines()->strongbranch(je, lp, indices, cnt, downobj, upobj, itlim); });
  });
}

namespace {
int pivot_nested(localenv *env, lpproblem *lp, const int *list, int len,
                 int (*optengines::*engine)(localenv *, lpproblem *, const int *, int)) {
  env_nesting_add(env, 1);
  int status = (opt_engines()->*engine)(env, lp, list, len);
  env_nesting_add(env, -1);
  return status;
}
} // namespace

int api_pivotin_worker(localenv *env, lpproblem *lp, const int *rlist, int rlen) {
  return pivot_nested(env, lp, rlist, rlen, &optengines::pivotin);
}
int api_pivotout_worker(localenv *env, lpproblem *lp, const int *clist, int clen) {
  return pivot_nested(env, lp, clist, clen, &optengines::pivotout);
}

// ---- the optimizer frame ------------------------------------------------------------------------

int opt_frame_before(localenv *env, lpproblem *lp) {
  if (env_is_idle(env)) {
    int status = param_print_changed(env, env->channels[CHAN_RESULTS], 1, 0, nullptr);
    if (status != 0) return status;
  }
  return api_datacheck_before(env, lp);
}

int opt_frame_after(localenv *env, lpproblem *lp, int status) {
  if (status != 0) return status;
  return api_datacheck_after(env, lp);
}
