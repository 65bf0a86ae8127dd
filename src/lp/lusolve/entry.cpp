// Solves with a problem's current factorization, for callers that hold the problem, and the
// simplex kit's entries to them.
#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/lusolve/lusolve.h"
#include "lp/splx/splx.h"

int factor_ftran(localenv *env, lpproblem *lp, double *x) {
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  lusolve_ftran_any(lp->factor, x, x, tick_env_counter(env));
  return 0;
}

int factor_btran(localenv *env, lpproblem *lp, double *y) {
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  lusolve_btran_any(lp->factor, y, y, tick_env_counter(env));
  return 0;
}

namespace {

int kit_ftran(localenv *, lpproblem *p, double *x, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  lusolve_ftran_any(p->factor, x, x, tc);
  return 0;
}

int kit_btran(localenv *, lpproblem *p, double *y, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  lusolve_btran_any(p->factor, y, y, tc);
  return 0;
}

int kit_is_extended(const lpproblem *p) { return p != nullptr && p->factor != nullptr && p->factor->extended != 0; }

// The entries not built here keep the kit's own answers.
const splxfactorops *kit_table() {
  static splxfactorops ops = [] {
    splxfactorops t = *splx_factor_ops();
    t.ftran = kit_ftran;
    t.btran = kit_btran;
    t.switch_extended = factor_switch_extended;
    t.is_extended = kit_is_extended;
    return t;
  }();
  return &ops;
}

[[maybe_unused]] const bool installed = splx_factor_ops_install(kit_table()) != nullptr;

}  // namespace
