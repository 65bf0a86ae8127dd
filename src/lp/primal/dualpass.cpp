// The dual driver's primal pass: primal passes from the basis the dual run left, with the LP
// callback and the abort poll before every pass, the caller's stop flag, the objective limit and
// the upkeep after it. It returns to the dual as soon as the primal falls into phase 1 while the
// dual-run flag is set; candidates it rejected never survive into the dual run.
#include "core/env/env.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/threads/callbacks.h"
#include "lp/primal/primal.h"

namespace {

void set_status(lpproblem *p, int32_t status, int32_t pfeas, int32_t dfeas) {
  p->solstat = status;
  p->soln->status = status;
  p->soln->pfeas = pfeas;
  p->soln->dfeas = dfeas;
}

using lpcallbackfn = int (*)(void *, void *, int, void *);

int call_lp_callback(localenv *env, lpproblem *p) {
  void *func = nullptr, *handle = nullptr;
  if (env_get_lpcallback(env, &func, &handle) != 0 || func == nullptr) return 0;
  callbackguard guard;
  env_callback_enter(&guard, env);
  const int answer = reinterpret_cast<lpcallbackfn>(func)(env_handle(env), p, 1, handle);
  env_callback_leave(&guard);
  return answer;
}

// Objective limit of phase 2: 1 when the run ends here (status 12 set).
int objective_limit(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  const double sense = p->lp->objsen;
  if (ps->phase != 2 || !(sense * s->objval < w->objlimit)) return 0;
  if (env->gen->h1017 <= 0 || !lpq_prob_tolerances_hold(env, p)) {
    if (splx_factor_ops()->updates(p) > 0 && primal_refactor_reload(env, p) != 0) return 0;
    s->objval = primal_current_objective(p, 1, 2, tick_env_counter(env));
    if (!(sense * s->objval < w->objlimit)) return 0;
    if (primal_refresh_duals(env, p) != 0) return 0;
  }
  set_status(p, ZRV_STATUS_OBJECTIVE_LIMIT, 1, 0);
  return 1;
}

}  // namespace

int primal_pass_for_dual(localenv *env, lpproblem *p, timerrec *timer, int *stop) {
  if (p == nullptr || p->primal == nullptr || p->soln == nullptr || p->splx == nullptr) return ZRVERR_NO_PROBLEM;
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  tickcounter *tc = tick_env_counter(env);
  const int stopin = stop != nullptr ? *stop : 0;
  int64_t refmark = w->refactors;
  int32_t phasemark = ps->phase;
  bool rejected = false, cbstop = false, limited = false;
  int poll = 0, st = 0;
  for (;;) {
    splx_charge(tc, 2);
    // the dual takes over again as soon as the primal needs its phase 1
    if (ps->dualrun != 0 && ps->phase == 1) break;
    if (call_lp_callback(env, p) != 0) cbstop = true;
    poll = env_check_abort(env);
    limited = s->counters[SOLN_ITCOUNT] >= w->itlimit;
    if (limited || stopin != 0 || cbstop || poll != 0) break;
    st = primal_pass_retry(env, p);
    if (ps->rejected > 0) rejected = true;
    if (st != 0) break;
    if (s->status == 0 && objective_limit(env, p)) break;
    if (s->status != 0) break;
    st = primal_iteration_upkeep(env, p, timer, &refmark, &phasemark);
    if (st != 0) break;
  }
  if (st == 0 && (limited || stopin != 0 || cbstop || poll != 0) && s->status == 0) {
    if (poll >= 1000) {
      st = poll;
    } else {
      if (!(env->gen->h1017 > 0 && lpq_prob_tolerances_hold(env, p)) && splx_factor_ops()->updates(p) > 0)
        st = primal_refactor_reload(env, p);
      if (st == 0) st = primal_refresh_duals(env, p);
      const int32_t code = cbstop ? ZRV_STOP_ABORTED : limited ? ZRV_STOP_IT_LIMIT : poll != 0 ? poll : ZRV_STOP_ABORTED;
      if (st == 0 && (code == ZRV_STOP_IT_LIMIT || code == ZRV_STOP_TIME_LIMIT || code == ZRV_STOP_ABORTED ||
                      code == ZRV_STOP_DETTIME_LIMIT))
        set_status(p, code, ps->phase == 1 ? 0 : 1, 0);
    }
  }
  if (rejected || ps->rejected > 0) {
    // marks of this pass must not follow the basis back into the dual run
    if (w->marks != nullptr)
      for (int32_t j = 0; j < p->lp->basecols; ++j)
        if (w->marks[j] == 32 || w->marks[j] == 33) {
          w->marks[j] = 0;
          primal_keys_refresh_one(p, j);
        }
    ps->rejected = 0;
    splx_charge(tc, p->lp->basecols);
  }
  if (stop != nullptr) *stop = stopin;
  return st;
}
