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
#include "presolve/postsolve/postsolve.h"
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

// The simplex driver of the method on a problem, from whatever start it holds; its/ph1 carry the
// iteration counts of an earlier run on the presolved problem.
int run_driver(localenv *env, lpproblem *p, int method, int64_t its, int64_t ph1, timerrec *timer,
               double *markowitz, int *rerunok) {
  const genparams *g = env->gen;
  if (method == kMethodPrimal)
    return primal_simplex_driver(env, p, its, ph1, 0, timer, g->Simplex_PGradient, markowitz, 0, rerunok, 0);
  return dual_simplex_driver(env, p, its, ph1, 0, timer, g->Simplex_DGradient, markowitz, 0, rerunok, 0);
}

// The presolved road of a simplex method: presolve, solve the presolved problem, carry the result
// back: the restore under memory emphasis, else the uncrushed basis as the start of a clean-up run
// on the problem itself. *done tells whether the problem is settled; otherwise the caller runs the
// driver on the problem (from the uncrushed start when one was stored), passing the presolved
// run's counters on through *its and *ph1.
int presolved_run(localenv *env, lpproblem *p, int method, timerrec *timer, double *markowitz, int *rerunok,
                  bool *done, int64_t *its, int64_t *ph1) {
  genparams *g = env->gen;
  *done = false;
  if (g->Preprocessing_Presolve == 0 || p->presolve != nullptr) return 0;
  // A start of the problem's own is used on the problem itself.
  if (g->Advance != 0 && (lpq_prob_has_basis(p) || lpq_prob_has_primal_start(p))) return 0;
  int st = presolve_lp_driver(env, p, method);
  if (st == ZRVERR_PRESOLVE_INFEASIBLE || st == ZRVERR_PRESOLVE_UNBOUNDED || st == ZRVERR_PRESOLVE_INF_OR_UNBD)
    return 0;  // the simplex on the problem itself settles the verdict with its proof or ray
  if (st != 0) {
    *done = true;
    return presolve_status_to_solstat(env, p, st);
  }
  if (p->presolve == nullptr) return 0;  // nothing reduced
  lpproblem *red = presolve_reduced_problem(p);
  if (red != nullptr) {
    st = prob_refresh(env, red);
    if (st == 0) st = run_driver(env, red, method, 0, 0, timer, markowitz, rerunok);
    if (st != 0 || red->soln == nullptr) {
      presolve_free(env, p);
      return 0;
    }
    const int rs = red->solstat;
    if (rs == ZRV_STATUS_INFEASIBLE || rs == ZRV_STATUS_UNBOUNDED || rs == ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED) {
      // The verdict and its certificate come from a run on the problem itself.
      presolve_free(env, p);
      return 0;
    }
    // The presolved run's work counts on the problem: a limit it reached stops the run there too.
    *its = red->soln->counters[SOLN_CTR_SIMPLEX];
    *ph1 = red->soln->counters[SOLN_CTR_PHASE1];
    if (rs == ZRV_STATUS_USER_ABORT) {
      // Stopped by the caller: the problem gets the basis and the values reached, and the status.
      int64_t counters[10];
      for (int k = 0; k < 10; ++k) counters[k] = red->soln->counters[k];
      st = postsolve_uncrush_basis(env, p, 0);
      if (st == 0) st = postsolve_uncrush_basis(env, p, 1);
      presolve_free(env, p);
      if (st != 0 || p->soln == nullptr) return 0;
      for (int k = 0; k < 10; ++k) p->soln->counters[k] = counters[k];
      p->solstat = rs;
      *done = true;
      return 0;
    }
    // Other outcomes are settled on the problem itself, from the uncrushed basis.
    if (red->solstat == ZRV_STATUS_OPTIMAL && postsolve_restore_solution(env, p, method) == 0) {
      presolve_free(env, p);
      *done = true;
      return 0;
    }
  }
  // The uncrushed basis (with everything eliminated, the replay's own) starts the clean-up run.
  st = postsolve_uncrush_basis(env, p, 0);
  presolve_free(env, p);
  if (st == 0) g->Advance = 1;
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
  // A kept record is not reused yet: it is released and presolve runs afresh.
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
    case kMethodPrimal:
    case kMethodDual: {
      bool done = false;
      int64_t its = 0, ph1 = 0;
      status = presolved_run(env, p, method, &timer, &markowitz, &rerunok, &done, &its, &ph1);
      if (status == 0 && !done) status = run_driver(env, p, method, its, ph1, &timer, &markowitz, &rerunok);
      break;
    }
    case kMethodBenders:
    default:
      // The Benders solve is not offered by this library yet.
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

int primal_optimize(localenv *env, lpproblem *lp, timerrec *caller) {
  return splx_optimize(env, lp, kMethodPrimal, caller);
}
