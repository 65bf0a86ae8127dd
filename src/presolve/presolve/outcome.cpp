// Presolve outcomes: mapping to solution statuses, the progress and abort point, the decision to
// hand the optimizer the dual.
#include <cmath>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/threads/callbacks.h"
#include "lp/splx/splx.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"

namespace {

// Solution statuses of MIP solves.
enum mipsolstat : int {
  ZRV_MIPSTAT_OPTIMAL = 101,
  ZRV_MIPSTAT_INFEASIBLE = 103,
  ZRV_MIPSTAT_NODE_LIMIT = 105,
  ZRV_MIPSTAT_NODE_LIMIT_NO_INT = 106,
  ZRV_MIPSTAT_TIME_LIMIT = 107,
  ZRV_MIPSTAT_TIME_LIMIT_NO_INT = 108,
  ZRV_MIPSTAT_ERROR = 109,
  ZRV_MIPSTAT_ERROR_NO_INT = 110,
  ZRV_MIPSTAT_MEM_LIMIT = 111,
  ZRV_MIPSTAT_MEM_LIMIT_NO_INT = 112,
  ZRV_MIPSTAT_ABORT = 113,
  ZRV_MIPSTAT_ABORT_NO_INT = 114,
  ZRV_MIPSTAT_FAIL = 116,
  ZRV_MIPSTAT_FAIL_NO_TREE = 117,
  ZRV_MIPSTAT_UNBOUNDED = 118,
  ZRV_MIPSTAT_INF_OR_UNBD = 119,
  ZRV_MIPSTAT_DETTIME_LIMIT = 131,
  ZRV_MIPSTAT_DETTIME_LIMIT_NO_INT = 132,
  ZRV_MIPSTAT_ITLIM = 203,
  ZRV_MIPSTAT_ITLIM_NO_INT = 204
};

}  // namespace

int presolve_stop_status(int status) {
  switch (status) {
    case ZRV_STATUS_TIME_LIMIT: return ZRVERR_PRESOLVE_TIME_LIM;
    case ZRV_STATUS_DETTIME_LIMIT: return ZRVERR_PRESOLVE_DETTIME_LIM;
    case ZRV_STATUS_USER_ABORT: return ZRVERR_PRESOLVE_ABORTED;
    default: return status;
  }
}

int presolve_outcome_of_status(int status) {
  switch (status) {
    case ZRV_STATUS_UNBOUNDED: return ZRVERR_PRESOLVE_UNBOUNDED;
    case ZRV_STATUS_INFEASIBLE: return ZRVERR_PRESOLVE_INFEASIBLE;
    case ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED: return ZRVERR_PRESOLVE_INF_OR_UNBD;
    default: return presolve_stop_status(status);
  }
}

namespace {

// A column that improves the objective without bound.
bool unbounded_column(const lpproblem *lp, tickcounter *tc) {
  const lpdata *d = lp->lp;
  const double s = d->objsen < 0 ? -1.0 : 1.0;
  uint64_t seen = 0;
  bool found = false;
  for (int32_t j = 0; j < d->cols && !found; ++j, ++seen) {
    const double c = d->obj[j] * s;
    found = (c > 0 && d->lb[j] <= -PROB_INFBOUND) || (c < 0 && d->ub[j] >= PROB_INFBOUND);
  }
  tick_charge(tc, 2 * seen);
  return found;
}

}  // namespace

int presolve_status_to_solstat(localenv *env, lpproblem *lp, int code) {
  if (!lpq_prob_is_valid(lp)) return code;
  int st;
  switch (code) {
    case ZRVERR_PRESOLVE_INF_OR_UNBD:
      st = unbounded_column(lp, tick_env_counter(env)) ? ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED : ZRV_STATUS_INFEASIBLE;
      break;
    case ZRVERR_PRESOLVE_ABORTED: st = ZRV_STATUS_USER_ABORT; break;
    case ZRVERR_PRESOLVE_INFEASIBLE: st = ZRV_STATUS_INFEASIBLE; break;
    case ZRVERR_PRESOLVE_UNBOUNDED: st = ZRV_STATUS_UNBOUNDED; break;
    case ZRVERR_PRESOLVE_TIME_LIM: st = ZRV_STATUS_TIME_LIMIT; break;
    case ZRVERR_PRESOLVE_DETTIME_LIM: st = ZRV_STATUS_DETTIME_LIMIT; break;
    default: return code;
  }
  lp->solstat = st;
  prob_clear_solution_present(lp);
  return 0;
}

int presolve_status_to_mipstat(lpproblem *lp, int code, tickcounter *tc) {
  if (!lpq_prob_is_valid(lp)) return code;
  if (code == 0) return 0;
  const bool inc = node_prob_has_mipincumbent(lp) != 0;
  int st;
  switch (code) {
    case ZRV_MIPSTAT_NODE_LIMIT_NO_INT: st = inc ? ZRV_MIPSTAT_NODE_LIMIT : ZRV_MIPSTAT_NODE_LIMIT_NO_INT; break;
    case ZRV_MIPSTAT_TIME_LIMIT_NO_INT:
    case ZRVERR_PRESOLVE_TIME_LIM: st = inc ? ZRV_MIPSTAT_TIME_LIMIT : ZRV_MIPSTAT_TIME_LIMIT_NO_INT; break;
    case ZRV_MIPSTAT_ERROR_NO_INT: st = inc ? ZRV_MIPSTAT_ERROR : ZRV_MIPSTAT_ERROR_NO_INT; break;
    case ZRV_MIPSTAT_MEM_LIMIT_NO_INT: st = inc ? ZRV_MIPSTAT_MEM_LIMIT : ZRV_MIPSTAT_MEM_LIMIT_NO_INT; break;
    case ZRV_MIPSTAT_ABORT_NO_INT:
    case ZRVERR_PRESOLVE_ABORTED: st = inc ? ZRV_MIPSTAT_ABORT : ZRV_MIPSTAT_ABORT_NO_INT; break;
    case ZRV_MIPSTAT_FAIL_NO_TREE: st = inc ? ZRV_MIPSTAT_FAIL : ZRV_MIPSTAT_FAIL_NO_TREE; break;
    case ZRV_MIPSTAT_DETTIME_LIMIT_NO_INT:
    case ZRVERR_PRESOLVE_DETTIME_LIM: st = inc ? ZRV_MIPSTAT_DETTIME_LIMIT : ZRV_MIPSTAT_DETTIME_LIMIT_NO_INT; break;
    case ZRV_MIPSTAT_ITLIM_NO_INT: st = inc ? ZRV_MIPSTAT_ITLIM : ZRV_MIPSTAT_ITLIM_NO_INT; break;
    case ZRVERR_PRESOLVE_INF_OR_UNBD:
      if (unbounded_column(lp, tc))
        st = inc ? ZRV_MIPSTAT_UNBOUNDED : ZRV_MIPSTAT_INF_OR_UNBD;
      else
        st = inc ? ZRV_MIPSTAT_OPTIMAL : ZRV_MIPSTAT_INFEASIBLE;
      break;
    case ZRVERR_PRESOLVE_INFEASIBLE: st = inc ? ZRV_MIPSTAT_OPTIMAL : ZRV_MIPSTAT_INFEASIBLE; break;
    case ZRVERR_PRESOLVE_UNBOUNDED: st = ZRV_MIPSTAT_UNBOUNDED; break;
    default:
      if (code >= 1000 || code <= -1000) return code;
      st = code;
  }
  lp->solstat = st;
  return 0;
}

bool presolve_reduce_allows_dual(localenv *env) {
  return param_int_or(env, PARAM_Preprocessing_Reduce, 3) >= 2;
}

int presolve_progress_check(localenv *env, lpproblem *lp, timerrec *timer) {
  if (lp == nullptr || lp->presolve == nullptr) return 0;
  const presolverec *pr = lp->presolve;
  if (param_int_or(env, PARAM_h1043, 1) != 0 && clock_timer_every(env, timer, -1.0)) {
    msgchannel *ch = env->channels[CHAN_RESULTS];
    if (pr->substitutions > 0) {
      chan_printf(env, ch, "Aggregator has done %lld substitutions...\n", static_cast<long long>(pr->substitutions));
    } else {
      chan_printf(env, ch, "Presolve has eliminated %lld rows and %lld columns...\n",
                  static_cast<long long>(pr->rows_removed), static_cast<long long>(pr->cols_removed));
      if (pr->mipmode && pr->bound_improvements > 0)
        chan_printf(env, ch, "Presolve has improved bounds %lld times...\n",
                    static_cast<long long>(pr->bound_improvements));
    }
  }
  void *func = nullptr, *handle = nullptr;
  if (env_get_lpcallback(env, &func, &handle) == 0 && func != nullptr) {
    callbackguard guard;
    env_callback_enter(&guard, env);
    auto cb = reinterpret_cast<int (*)(void *, void *, int, void *)>(func);
    const int answer = cb(env, lp, ZRV_CALLBACK_PRESOLVE, handle);
    env_callback_leave(&guard);
    if (answer != 0) return ZRVERR_PRESOLVE_ABORTED;
  }
  const int a = env_check_abort(env);
  return a == 0 ? 0 : presolve_stop_status(a);
}

int presolve_dual_decision(localenv *env, presolverec *pr) {
  int32_t R = 0, C = 0;
  for (int32_t i = 0; i < pr->rows; ++i)
    if (pr->rowcnt[i] > 0) ++R;
  for (int32_t j = 0; j < pr->cols; ++j)
    if (pr->colcnt[j] > 0) ++C;
  tick_env_charge(env, static_cast<uint64_t>(pr->rows) + static_cast<uint64_t>(pr->cols));
  if (pr->method == 1 || pr->method == 2) {
    pr->dualform = R >= 5000 && C <= R / 4 ? 1 : -1;
    if (pr->dualform == 1 && param_int_or(env, PARAM_h1043, 1) != 0)
      chan_printf(env, env->channels[CHAN_RESULTS], "DUAL formed by presolve\n");
    return 0;
  }
  // The barrier's estimate of its two normal-equation factorizations is not available; without
  // it the dual is never formed for the other methods.
  pr->dualform = -1;
  return 0;
}
