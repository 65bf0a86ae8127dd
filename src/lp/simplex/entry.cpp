// The simplex optimize entry: refuses problems that are not plain linear programs, settles the
// run's settings, runs the chosen simplex driver and puts every parameter it changed back.
#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/threads/callbacks.h"
#include "lp/dual/dual.h"
#include "lp/simplex/simplex.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr int kMethodPrimal = 1;
constexpr int kMethodDual = 2;
constexpr int kMethodBenders = 13;
constexpr int kProfileBefore = 2;
constexpr int kProfileAfter = 3;

using profilefn = int (*)(ZRVCENVptr, int, void *);

void call_profile(localenv *env, int code) {
  const paramcallback &cb = env->gen->profcallback;
  if (cb.func == nullptr) return;
  callbackguard guard;
  env_callback_enter(&guard, env);
  (void)reinterpret_cast<profilefn>(cb.func)(env_handle(env), code, cb.handle);
  env_callback_leave(&guard);
}

// The four parameters an optimization may change for its own length.
struct entryparams {
  localenv *env;
  int32_t advance, perturb, h1043, h1137;
  explicit entryparams(localenv *e) : env(e) {
    const genparams *g = env->gen;
    advance = g->Advance;
    perturb = g->Simplex_Perturbation_Indicator;
    h1043 = g->h1043;
    h1137 = g->h1137;
  }
  ~entryparams() {
    genparams *g = env->gen;
    g->Advance = advance;
    g->Simplex_Perturbation_Indicator = perturb;
    g->h1043 = h1043;
    g->h1137 = h1137;
  }
  entryparams(const entryparams &) = delete;
  entryparams &operator=(const entryparams &) = delete;
};

int refuse_by_type(const lpproblem *p) {
  if (lpq_prob_is_mip(p)) return ZRVERR_NOT_FOR_MIP;
  if (lpq_prob_is_qp_class(p) || lpq_prob_has_qobj(p)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(p) || lpq_prob_has_qconstrs(p)) return ZRVERR_NOT_FOR_QCP;
  return 0;
}

int run(localenv *env, lpproblem *caller, int method, timerrec *callertimer) {
  genparams *g = env->gen;
  lpproblem *p = caller;
  if (!lpq_prob_resolve(caller, &p)) return ZRVERR_NO_PROBLEM;
  int status = prob_refresh(env, p);
  if (status != 0) return status;
  status = refuse_by_type(p);
  if (status != 0) return status;
  double markowitz = g->Simplex_Tolerances_Markowitz;
  if (g->Emphasis_Numerical != 0 && markowitz == 0.01) markowitz = 0.9;
  if (g->Advance == 0) prob_free_presolve_and_start(env, p);
  // The LP presolve offers no reductions yet: a kept record is released and the method runs on
  // the problem itself.
  if (p->presolve != nullptr) presolve_free(env, p);
  timerrec timer;
  clock_timer_clear(&timer);
  if (g->Simplex_Display == 0) {
    g->h1043 = 0;
  } else {
    clock_timer_start(env, &timer);
    if (callertimer != nullptr && clock_timer_is_valid(callertimer)) {
      double pair[2] = {0, 0};
      clock_timer_accumulate(env, pair, callertimer);
      timer.seconds -= pair[0];
      timer.ticks -= pair[1];
    }
  }
  if (g->h1041 != 0 && !(g->Advance != 0 && (lpq_prob_has_basis(p) || lpq_prob_has_primal_start(p))) &&
      bas_load_restart(env, p, kMethodPrimal) == 0)
    g->Advance = 1;
  int rerunok = 1;
  switch (method) {
    case kMethodDual:
      status = dual_simplex_driver(env, p, 0, 0, 0, &timer, g->Simplex_DGradient, &markowitz, 0, &rerunok, 0);
      break;
    case kMethodPrimal:
    case kMethodBenders:
    default:
      // The primal simplex driver and the Benders solve are not offered by this library yet.
      status = ZRVERR_UNSUPPORTED_OPERATION;
      break;
  }
  return status;
}

}  // namespace

int splx_optimize(localenv *env, lpproblem *lp, int method, timerrec *caller) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  call_profile(env, kProfileBefore);
  int status;
  {
    entryparams saved(env);
    status = run(env, lp, method, caller);
  }
  // Presolve outcomes would become solution statuses here; without presolve runs none occur.
  call_profile(env, kProfileAfter);
  return status;
}

int dual_simplex_entry(localenv *env, lpproblem *lp, timerrec *caller) {
  return splx_optimize(env, lp, kMethodDual, caller);
}
