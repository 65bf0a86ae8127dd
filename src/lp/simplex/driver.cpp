// The dual simplex driver: everything around the iterations of one run (scaling, work records,
// starting basis, pricing and perturbation set-up, the main loop with its limits, logs and
// callbacks, the decisions at the end of a pass, the unscaled rerun and the saved start).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/random.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/threads/callbacks.h"
#include "lp/dual/dual.h"
#include "lp/simplex/runshared.h"
#include "lp/simplex/simplex.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/lusolve.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kNoLimit = 1e75;
constexpr int32_t kRecomputeAll = 2100000000;
constexpr int32_t kTabuFixedRow = 32;
constexpr double kElapsedEvery = -10000.0;

using lpcallbackfn = int (*)(ZRVCENVptr, void *, int, void *);


// Values of one driver call.
struct dualrun {
  localenv *env;
  lpproblem *p;
  timerrec *timer;
  int pricing;
  double *markowitz;
  int useraborted;
  int *rerunok;
  int extended;
  int scalemode;
  int perturb;
  int64_t itlimit;
  double feastol, opttol;
  lpcallbackfn callback;
  void *cbhandle;
  double objlimit;
  int64_t counters[3];
  int64_t xcounters[4];
  int passes = 0;
  int decisions = 0;
  int retries = 0;
  int attempts = 0;
  int rerunmode = 0;
  double cleanuptol = 1e-10;
  int crossover = 0;
  int64_t tolref = -1;
  int64_t setonce = -1;
  bool basisbuilt = false;
  int callbackstop = 0;
  // values saved at the rerun decision
  double savedmarkowitz = 0;
  double savedtol[4] = {0, 0, 0, 0};
  int savedretries = 0, savedattempts = 0;
  int64_t rerunlimit = 0;
  double rerunobj = 0;
  int64_t itsatentry = 0;
};

tickcounter *ticks(const dualrun &r) { return tick_env_counter(r.env); }

bool display_on(const localenv *env) { return env->gen->Simplex_Display != 0; }

int64_t iterations(const lpproblem *p) { return p->soln->counters[SOLN_ITCOUNT]; }

bool perturbed_or_shifted(const lpproblem *p) {
  const dualstate *ds = p->dual;
  return ds != nullptr && (ds->pert.perturbed != 0 || ds->pert.shifts > 0);
}

bool factor_has_updates(const lpproblem *p) { return lpq_prob_has_factor(p) && factor_update_count(p) > 0; }

// Check level above 0 with the working tolerances at the parameters: the final checks are skipped.
bool checks_skipped(const dualrun &r, int above) {
  return r.env->gen->h1017 > above && lpq_prob_tolerances_hold(r.env, r.p);
}

void set_status(lpproblem *p, int32_t status) { splx_run_set_status(p, status); }
void set_feasibility(lpproblem *p, int pfeas, int dfeas) { splx_run_set_feasibility(p, pfeas, dfeas); }

int refactor_reload_if_updated(dualrun &r, bool orfresh) {
  lpproblem *p = r.p;
  if (!(factor_has_updates(p) || orfresh)) return 0;
  const int st = splx_refactor_reload(r.env, p);
  if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  dual_recompute_primal_values(p, ticks(r));
  return 0;
}

int call_lp_callback(dualrun &r) {
  if (r.callback == nullptr) return 0;
  callbackguard guard;
  env_callback_enter(&guard, r.env);
  const int rc = r.callback(env_handle(r.env), r.p, 2, r.cbhandle);
  env_callback_leave(&guard);
  return rc;
}

// Steps 7 to 15: scaling, records, starting basis, pricing and perturbation set-up.
int setup_run(dualrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  genparams *g = env->gen;
  prob_scale(env, p, r.rerunmode == 1 ? -1 : r.scalemode);
  const lpdata *d = p->lp;
  int st = prob_simplex_work_init(env, p, d->basecols + d->rows, *r.markowitz);
  if (st != 0) return st;
  p->splx->singcount = 0;
  p->splx->leavetol = 0.0;
  st = r.extended ? factor_switch_extended(env, p) : factor_create(env, p);
  if (st != 0) return st;
  st = prob_solution_init(env, p, 2);
  if (st != 0) return st;
  set_status(p, 0);
  st = dual_state_init(env, p);
  if (st != 0) return st;
  dual_state_setup_run(env, p, r.pricing);
  solnrec *s = p->soln;
  s->counters[SOLN_ITCOUNT] = r.counters[0];
  s->counters[SOLN_ITCOUNT + 1] = r.counters[1];
  s->counters[SOLN_ITCOUNT + 2] = r.counters[2];
  for (int k = 0; k < 4; ++k) s->counters[6 + k] = r.xcounters[k];
  dualstate *ds = p->dual;
  if (r.rerunmode != 0) {
    ds->ta = r.savedtol[2];
    ds->td = r.savedtol[3];
    if (r.rerunmode == 1) p->splx->itlimit = r.itlimit;
    if (r.rerunmode == 2) {
      ds->feastol = r.savedtol[0];
      ds->opttol = r.savedtol[1];
    }
  }
  simplexwork *w = p->splx;
  st = splx_classify_bounds(env, p, w->marks);
  if (st != 0) {
    prob_simplex_work_clear_a(p);
    return st;
  }
  st = splx_shift_fixed_columns(env, p, p->lp->lb, p->lp->ub, p->lp->rhs, p->lp->objoffset);
  if (st != 0) return st;
  dual_starting_basis(env, p, s->cstat, s->head, g->Advance);
  r.basisbuilt = true;
  // A start from primal and dual values alone needs the dual crossover, which is not offered:
  // such a run starts from the basis just built.
  st = primal_rowwise_build(env, p);
  if (st != 0) return st;
  switch (r.pricing) {
    case 1:
    case 6: st = dual_plainrec_create(env, p); break;
    case 0:
    case 2:
    case 3:
    case 4:
    case 5: st = dual_normrec_create(env, p); break;
    default: return ZRVERR_BAD_PRICING_USE;
  }
  if (st != 0) return st;
  splx_ratio_setup_dual(env, ds->ratio, p);
  if (r.perturb != 0) {
    st = dual_setup_basic_solution(env, p);
    if (st != 0) return st;
    splx_dual_perturb(&ds->pert, env, p);
  }
  return 0;
}

// Steps 16 to 18.
int enter_main_loop(dualrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  set_feasibility(p, -1, -1);
  int st = dual_setup_basic_solution(env, p);
  if (st != 0) return st;
  if (env->gen->h1137 == 0) env->gen->h1137 = -1;
  if (r.rerunmode == 1) {
    double kappa = -1;
    if (lpq_basis_condition_estimate(env, p, &kappa) == 0 && kappa * r.rerunobj > 1e11)
      p->splx->itlimit = r.rerunlimit;
  }
  if (iterations(p) == r.itsatentry) {
    int stop = r.useraborted;
    dual_norms_init(env, p, &stop, env->gen->Advance);
    r.useraborted = stop;
  }
  splx_stall_control_init(&p->dual->stall, env, p);
  splx_stall_mark(&p->dual->stall, p);
  if (r.passes > 0 && r.objlimit < kInf)
    p->splx->objlimit = r.objlimit + (std::fabs(r.objlimit) + 1) * env->gen->Simplex_Tolerances_Feasibility;
  ++r.passes;
  return 0;
}

// Objective limit test of step 23: 12 set (or a failing status), 0 to go on.
int objective_limit_test(dualrun &r, bool *stop) {
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  *stop = false;
  if (p->dual->phase != 2 || s->list1.length > 0 || s->list2.length > 0) return 0;
  const double sense = p->lp->objsen;
  if (!(s->objval * sense > p->splx->objlimit)) return 0;
  *stop = true;
  if (p->solstat == 3) return 0;
  if (!checks_skipped(r, 0)) {
    if (factor_has_updates(p)) {
      const int st = refactor_reload_if_updated(r, false);
      if (st != 0) return st;
    }
    s->objval = dual_current_objective(p, 1, 2, ticks(r));
    if (!(s->objval * sense > p->splx->objlimit)) {
      *stop = false;
      return 0;
    }
    for (int32_t i = 0; i < p->lp->rows; ++i) s->pi[i] = s->cost[i];
    splx_factor_ops()->btran(r.env, p, s->pi, ticks(r));
  }
  set_status(p, ZRV_STATUS_OBJECTIVE_LIMIT);
  set_feasibility(p, 0, 1);
  return 0;
}

// Steps 19 to 31: the main loop of one pass.
int main_loop(dualrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  int abort = 0;
  int64_t refmark = w->refactors;
  int32_t phasemark = ds->phase;
  const double passlimit = w->objlimit;
  for (;;) {
    abort = env_check_abort(env);
    if (iterations(p) >= w->itlimit || r.useraborted || r.callbackstop || abort != 0) break;
    if (env->gen->h1054 == 3 && !factor_has_updates(p) && ds->phase > w->startupmark) {
      const int sp = dual_startup_passes(env, p, r.timer);
      if (sp != 0) return sp;
    }
    int st = dual_iterate(env, p);
    if (st != 0) return st;
    if (p->soln->status != 0) p->solstat = p->soln->status;
    if (perturbed_or_shifted(p)) w->objlimit = passlimit;
    bool stop = false;
    st = objective_limit_test(r, &stop);
    if (st != 0) return st;
    if (stop || p->solstat != 0) return 0;
    st = dual_iteration_upkeep(env, p, r.timer, &refmark, &phasemark);
    if (st != 0) return st;
    if (call_lp_callback(r) != 0) r.callbackstop = 1;
  }
  if (!checks_skipped(r, 0)) {
    const int st = refactor_reload_if_updated(r, iterations(p) == r.itsatentry);
    if (st != 0) {
      p->soln->present = 0;
      return st;
    }
  }
  if (r.callbackstop) return ZRV_STOP_ABORTED;
  if (iterations(p) >= w->itlimit) return ZRV_STOP_IT_LIMIT;
  if (abort != 0) return abort;
  return ZRV_STOP_ABORTED;
}

// Step 1 of the pass decisions: superbasic clean-up. True when a loop ran and the run goes back to
// the main loop; an error of a loop becomes the pass's status.
bool superbasic_cleanup(dualrun &r, int *status) {
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  bool ran = false;
  int st = 0;
  auto widen = [&r, p, s]() {
    if (s->list2.length > 0 && p->dual != nullptr) r.cleanuptol = std::fmin(10 * r.cleanuptol, p->dual->opttol);
  };
  if (s->list2.length > 0) {
    st = splx_dual_cleanup_loop(r.env, p, r.timer, -r.cleanuptol);
    ran = true;
    widen();
  }
  if (std::abs(st) < 1000 && s->list1.length > 0) {
    st = splx_primal_cleanup_loop(r.env, p, r.timer, -r.cleanuptol);
    ran = true;
    widen();
  }
  if (!ran) return false;
  if (std::abs(st) < 1000) return true;
  *status = st;
  return false;
}

// The primal switch decision on the basis a perturbed run left at its optimum: the primal phase
// pays when few columns price out wrongly and many rows are degenerate.
bool primal_switch_chosen(dualrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  const int h1096 = env->gen->h1096;
  if (h1096 < 0) return false;
  if (h1096 > 0) {
    r.decisions = -1;
    return true;
  }
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  tickcounter *tc = ticks(r);
  if (!lpq_prob_has_factor(p) || (checks_skipped(r, 0) && factor_has_updates(p))) {
    const int st = splx_refactor_reload(env, p);
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return false;
  }
  if (!ds->keysvalid) primal_dual_keys_refresh(p, tc);
  if (!s->basicdata) dual_load_basic_costs_bounds(p, d->lb, d->ub, tc);
  if (dual_compute_duals(env, p, tc) != 0) return false;
  int64_t wrong = 0, small = 0, fixed = 0;
  for (int32_t j = 0; j < d->basecols; ++j) {
    const bool isfixed = j < d->colswithranges && (splx_excluded(p, j) || d->lb[j] == d->ub[j]);
    if (isfixed) ++fixed;
    if (s->cstat[j] == 1 || isfixed) continue;
    const double rc = s->dj[j];
    const bool free = s->cstat[j] == 3;
    if (rc < -ds->opttol || (free && std::fabs(rc) > ds->opttol))
      ++wrong;
    else if (std::fabs(rc) <= ds->opttol)
      ++small;
  }
  splx_charge(tc, 2 * int64_t{d->basecols});
  if (wrong == 0) return false;
  int64_t atbound = 0;
  for (int32_t i = 0; i < d->rows; ++i) {
    const double x = s->value[i];
    if ((s->blo[i] > -kInf && x <= s->blo[i] + ds->feastol) || (s->bup[i] < kInf && x >= s->bup[i] - ds->feastol))
      ++atbound;
  }
  splx_charge(tc, 2 * int64_t{d->rows});
  ++r.decisions;
  const double n = static_cast<double>(d->basecols) - d->rows - static_cast<double>(fixed);
  if (static_cast<double>(atbound) / r.decisions * n < static_cast<double>(d->rows) * static_cast<double>(small - 10)) {
    r.decisions = -1;
    return true;
  }
  return false;
}

// Primal iterations from the dual run's basis (they return as soon as the primal would need its
// phase 1); the dual then judges the basis they leave.
void primal_phase(dualrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  tickcounter *tc = ticks(r);
  const genparams *g = env->gen;
  ds->feastol = g->Simplex_Tolerances_Feasibility;
  ds->ta = std::fmin(ds->ta, ds->opttol);
  ds->td = std::fmin(ds->td, ds->ta);
  ds->p1tol = std::fmin(ds->p1tol, 1e-7);
  const double objlimit = w->objlimit;
  s->method = 1;
  int st = primal_pass_setup(env, p, g->Simplex_PGradient >= -1 && g->Simplex_PGradient <= 4 ? g->Simplex_PGradient : 0);
  if (st == 0) {
    primalstate *ps = p->primal;
    primal_weights_reset(p, tc);
    // priced with the dual's working tolerance, the basis handed back is as close to optimal
    // as the dual's own (with t_o alone pilot87 came back 5e-6 short)
    ps->opttol = std::fmin(ds->opttol, ds->td);
    ps->feastol = ds->feastol;
    ps->basefeas = ps->ratiofeas = ds->feastol / 100;
    ps->dualrun = 1;
    if (ps->se != nullptr) primal_norms_init(env, p, nullptr, 0);
    st = primal_pricing_start(env, p);
    w->entering = w->leavepos = -1;
    ps->entering = kRecomputeAll;
    if (st == 0) {
      int stop = r.useraborted;
      primal_pass_for_dual(env, p, r.timer, &stop);
      r.useraborted = stop;
    }
  }
  if (ds->normrec != nullptr) {
    dual_norms_mark_invalid(p);
    const int32_t warm = ds->warmstart;
    ds->warmstart = 1;
    dual_norms_init(env, p, nullptr, 0);
    ds->warmstart = warm;
  }
  s->method = 2;
  s->basicdata = 0;
  ds->keysvalid = 0;
  splx_dual_pricing_stale(ds, 1);
  w->objlimit = objlimit;
  set_status(p, 0);
  set_feasibility(p, 0, 0);
  primal_state_free(env, p);
  dual_recompute_primal_values(p, tc);
  dual_tolerance_restart(env, p, &r.retries, 0);
  primal_rowwise_build(env, p);
}

// Step 2: perturbation removal, then dual iterations again or, on a degenerate optimum, the
// primal phase.
bool perturbation_and_primal_switch(dualrun &r, int status) {
  lpproblem *p = r.p;
  if (!perturbed_or_shifted(p)) return false;
  const int32_t before = p->solstat;
  splx_remove_perturbation(&p->dual->stall, r.env, p);
  if (status != 0 || before == 3 || before == ZRV_STOP_ABORTED || r.crossover == 1) return false;
  set_status(p, 0);
  set_feasibility(p, 0, 0);
  if (before == 1 && r.decisions != -1 && primal_switch_chosen(r)) primal_phase(r);
  return true;
}

// Step 4: rows whose duals a singular basis fixed.
int fixed_rows_check(dualrun &r, int *status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  if (w == nullptr || s == nullptr || ds == nullptr) return 0;
  if (w->singcount <= 0 || (p->solstat != 1 && p->solstat != 2) || *status != 0) return 0;
  const lpdata *d = p->lp;
  const double t = ds->phase == 1 ? ds->p1tol : ds->feastol;
  auto violation = [&](int32_t i) {
    const double v = s->value[i];
    if (s->blo[i] > -kInf && v < -t) return v;
    if (s->bup[i] < kInf && -v < -t) return -v;
    return 0.0;
  };
  // Up to the size level repairs are tolerated without a look at the fixed rows, but a fixed row
  // that is violated must not end as an optimum: the rows are freed then too.
  if (w->singcount <= w->sizelevel) {
    bool any = false;
    for (int32_t i = 0; i < d->rows && !any; ++i) any = ds->tabu[i] == kTabuFixedRow && violation(i) != 0.0;
    splx_charge(ticks(r), int64_t{d->rows});
    if (!any) return 0;
  }
  const bool show = display_on(env);
  int64_t freed = 0, violations = 0;
  for (int32_t i = 0; i < d->rows; ++i) {
    if (ds->tabu[i] != kTabuFixedRow) continue;
    ds->tabu[i] = 0;
    ++freed;
    const double bad = violation(i);
    if (bad == 0.0) continue;
    ++violations;
    if (show) {
      const int32_t j = s->head[i];
      const int32_t row = j >= d->colswithranges ? d->slackrow[j - d->colswithranges] : i;
      char buf[64];
      const char *name = prob_rowname_or_default(d->rowname, d->rows, row, buf);
      chan_printf(env, env->channels[CHAN_WARNING],
                  lpq_prob_is_scaled(p) ? "Scaled reduced cost of fixed row '%.255s' %g\n"
                                        : "Reduced cost of fixed row '%.255s' %g\n",
                  name, bad);
    }
  }
  splx_charge(ticks(r), 3 * int64_t{d->rows});
  if (freed == 0) return 0;
  if (violations == 0) {
    if (show) chan_printf(env, env->channels[CHAN_WARNING], "Fixed rows satisfy optimality criteria.\n");
    return 0;
  }
  if (r.attempts == 0) {
    if (show) chan_printf(env, env->channels[CHAN_WARNING], "Attempting to free fixed rows.\n");
    r.attempts = 1;
    set_status(p, 0);
    set_feasibility(p, 0, 0);
    ds->recompute = kRecomputeAll;
    ds->hold = 0;
    return 1;
  }
  if (show)
    chan_printf(env, env->channels[CHAN_WARNING], "There are %lld violations to optimality.\n",
                static_cast<long long>(violations));
  set_status(p, ZRV_STATUS_NONOPTIMAL);
  const int f = ds->phase == 1 ? 0 : 1;
  set_feasibility(p, f, f);
  return 0;
}

const double *edge_weights(const lpproblem *p) {
  const dualstate *ds = p->dual;
  if (ds == nullptr || ds->normrec == nullptr || !ds->normrec->valid) return nullptr;
  return ds->normrec->norms;
}

// Step 41 (rerun decision): true when the run restarts unscaled.
bool unscaled_rerun(dualrun &r, int status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  if (status != 0 || env->gen->h1017 != 0 || p->solstat != ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE || *r.rerunok == 0 ||
      r.rerunmode != 0)
    return false;
  double kappa = -1;
  if (!lpq_prob_is_scaled(p) || p->soln == nullptr || p->dual == nullptr ||
      lpq_basis_condition_estimate(env, p, &kappa) != 0)
    return false;
  const int dg = env->gen->Simplex_DGradient;
  const double *weights = (dg == 2 || dg == 3) && dg != r.pricing ? nullptr : edge_weights(p);
  if (splx_save_start(env, p, weights) != 0) return false;
  r.rerunobj = std::fabs(p->soln->objval) + 1;
  r.rerunlimit = static_cast<int64_t>(1.025 * static_cast<double>(iterations(p))) + 20;
  r.itlimit = env->gen->Simplex_Limits_Iterations;
  if (kappa * r.rerunobj >= 1e11 && r.rerunlimit < env->gen->Simplex_Limits_Iterations) r.itlimit = r.rerunlimit;
  r.savedmarkowitz = *r.markowitz;
  const dualstate *ds = p->dual;
  r.savedtol[0] = ds->feastol;
  r.savedtol[1] = ds->opttol;
  r.savedtol[2] = ds->ta;
  r.savedtol[3] = ds->td;
  r.savedretries = r.retries;
  r.savedattempts = r.attempts;
  for (int k = 0; k < 3; ++k) r.counters[k] = p->soln->counters[SOLN_ITCOUNT + k];
  r.pricing = ds->pricing;
  env->gen->Advance = 1;
  r.perturb = 0;
  r.attempts = 0;
  r.retries = 0;
  lpq_invalidate_on_change(env, p, DUAL_CHANGE_RUN);
  r.rerunmode = 1;
  return true;
}

// Step 42: back to scaling after an unscaled rerun that hit a limit or a singular basis.
bool back_to_scaling(dualrun &r, int status) {
  lpproblem *p = r.p;
  if (r.rerunmode != 1) return false;
  const int32_t s = p->solstat;
  const bool limit = s == ZRV_STOP_IT_LIMIT || s == ZRV_STOP_TIME_LIMIT || s == ZRV_STOP_ABORTED ||
                     s == ZRV_STOP_DETTIME_LIMIT;
  if (!(limit || status == ZRVERR_SINGULAR_BASIS)) return false;
  *r.rerunok = 0;
  *r.markowitz = r.savedmarkowitz;
  r.retries = r.savedretries;
  r.attempts = r.savedattempts;
  if (p->soln != nullptr)
    for (int k = 0; k < 3; ++k) r.counters[k] = p->soln->counters[SOLN_ITCOUNT + k];
  lpq_invalidate_on_change(r.env, p, DUAL_CHANGE_RUN);
  r.rerunmode = 2;
  return true;
}

// Steps 38 to 40 of the finish.
void finish_solution(dualrun &r, int status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  genparams *g = env->gen;
  if (s == nullptr) return;
  if (status == 0 && lpq_prob_has_factor(p)) {
    if (!factor_has_updates(p) && p->dual != nullptr) {
      dual_recompute_primal_values(p, ticks(r));
      if (p->dual->phase == 2) splx_refine_basic_values(env, p);
    }
    s->present = 1;
  }
  if (p->solstat == ZRV_STATUS_OBJECTIVE_LIMIT && g->h1017 == 2) g->h1017 = 1;
  const bool hasstat = sol_has_simplex_solution_status(p);
  if (g->h1017 < 2 && hasstat && lpq_prob_has_factor(p) && (factor_has_updates(p) || s->dualstale)) {
    s->dualstale = 0;
    for (int32_t i = 0; i < p->lp->rows; ++i) s->pi[i] = s->cost[i];
    splx_factor_ops()->btran(env, p, s->pi, ticks(r));
  }
  if (p->splx == nullptr) return;
  if (hasstat && !checks_skipped(r, 1)) {
    dual_place_fixed_columns(p, s->dj, 0, ticks(r));
    if (p->dual != nullptr) s->objval = dual_current_objective(p, 1, 2, ticks(r));
  } else {
    dual_place_fixed_columns(p, s->dj, 1, ticks(r));
  }
  *r.markowitz = p->splx->markowitz;
  if (!checks_skipped(r, 0)) splx_check_unscaled_infeas(env, p);
  splx_unshift_fixed_columns(p, g->h1017, ticks(r));
}

// Saving the start at the end of the run.
int save_start(dualrun &r, int status) {
  return splx_run_save_start(r.env, r.p, status, r.basisbuilt, edge_weights(r.p), dual_state_free);
}

}  // namespace

int dual_limit_status(lpproblem *p, int status) {
  if (status != ZRV_STOP_IT_LIMIT && status != ZRV_STOP_TIME_LIMIT && status != ZRV_STOP_ABORTED &&
      status != ZRV_STOP_DETTIME_LIMIT)
    return status;
  set_status(p, status);
  if (p->soln != nullptr && p->dual != nullptr) {
    p->soln->dfeas = p->dual->phase == 1 ? 0 : 1;
    p->soln->pfeas = 0;
  }
  return 0;
}

void dual_state_setup_run(localenv *env, lpproblem *p, int pricing) {
  const genparams *g = env->gen;
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  const int32_t m = p->lp->rows;
  w->itlimit = g->Simplex_Limits_Iterations;
  w->timelimit = g->TimeLimit;
  w->singtol = g->Internal_singtol;
  w->singlimit = g->Simplex_Limits_Singularity;
  int32_t level = m < 10 ? 0 : m < 100 ? 1 : m < 1000 ? 2 : m < 10000 ? 3 : 4;
  if (w->singlimit != 0 && w->singlimit <= level) level = w->singlimit - 1;
  w->sizelevel = level;
  w->objlimit = p->lp->objsen > 0 ? g->Simplex_Limits_UpperObj : -g->Simplex_Limits_LowerObj;
  ds->feastol = g->Simplex_Tolerances_Feasibility;
  ds->opttol = g->Simplex_Tolerances_Optimality;
  ds->ta = ds->td = std::fmin(ds->opttol, p->lp->dualtol > 0 ? p->lp->dualtol : ds->opttol);
  ds->warmstart = p->start != nullptr && g->Advance != 0 ? 1 : 0;
  ds->pricing = pricing;
}

void dual_recompute_primal_values(lpproblem *p, tickcounter *tc) {
  const dualstate *ds = p->dual;
  double *rhs = p->splx->rowarr;
  if (ds->phase == 1)
    dual_nonbasic_activity(p, rhs, tc);
  else
    primal_basic_rhs(p, rhs, tc);
  double *x = p->soln->value;
  for (int32_t i = 0; i < p->lp->rows; ++i) x[i] = rhs[i];
  splx_factor_ops()->ftran(p->rootenv, p, x, tc);
}

void dual_place_fixed_columns(lpproblem *p, double *dj, int onlyzero, tickcounter *tc) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  simplexwork *w = p->splx;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t j = s->head[i];
    if (j >= 0 && j < d->basecols) dj[j] = 0.0;
  }
  int64_t work = d->rows;
  if (w != nullptr && w->savecols != nullptr && w->fixedvalid) {
    for (int32_t k = 0; k < w->nfixed; ++k) {
      const int32_t j = w->savecols[k];
      if (onlyzero) {
        dj[j] = 0.0;
        continue;
      }
      columnview col;
      splx_matrix_column(p, j, &col);
      double r = p->dual != nullptr ? p->dual->cost[j] * d->objsen : d->obj[j] * d->objsen;
      for (int32_t t = 0; t < col.length; ++t) r -= s->pi[col.row[t]] * col.value[t];
      work += 2 * int64_t{col.length};
      dj[j] = std::fabs(r);
      s->cstat[j] = r < 0 ? 2 : 0;
    }
  }
  splx_charge(tc, work);
}

int dual_tolerance_restart(localenv *env, lpproblem *p, int *retries, int status) {
  dualstate *ds = p->dual;
  if (status != 0 || ds == nullptr || *retries > 0) return 0;
  const genparams *g = env->gen;
  bool restart = false;
  if (p->solstat == 2)
    restart = ds->p1tol > 1e-7;
  else if (p->solstat == 1)
    restart = ds->feastol > g->Simplex_Tolerances_Feasibility || ds->opttol > g->Simplex_Tolerances_Optimality;
  if (!restart) return 0;
  ++*retries;
  ds->feastol = g->Simplex_Tolerances_Feasibility;
  ds->opttol = g->Simplex_Tolerances_Optimality;
  ds->p1tol = std::fmin(ds->p1tol, 1e-7);
  ds->ta = std::fmin(ds->ta, ds->opttol);
  ds->td = std::fmin(ds->td, ds->ta);
  ds->recompute = kRecomputeAll;
  ds->hold = 0;
  set_status(p, 0);
  set_feasibility(p, 0, 0);
  return 1;
}

int dual_simplex_driver(localenv *env, lpproblem *p, int64_t itstart, int64_t ph1start, int64_t degstart,
                        timerrec *timer, int pricing, double *markowitz, int useraborted, int *rerunok, int extended) {
  splxsavedparams saved(env);
  rand_reset(env);
  genparams *g = env->gen;
  dualrun r{};
  r.env = env;
  r.p = p;
  r.timer = timer;
  r.pricing = pricing;
  r.markowitz = markowitz;
  r.useraborted = useraborted;
  r.rerunok = rerunok;
  r.extended = extended;
  r.scalemode = g->Read_Scale;
  r.perturb = g->Simplex_Perturbation_Indicator;
  r.itlimit = g->Simplex_Limits_Iterations;
  r.feastol = g->Simplex_Tolerances_Feasibility;
  r.opttol = g->Simplex_Tolerances_Optimality;
  r.callback = reinterpret_cast<lpcallbackfn>(g->lpcallback.func);
  r.cbhandle = g->lpcallback.handle;
  r.counters[0] = itstart;
  r.counters[1] = ph1start;
  r.counters[2] = degstart;
  r.objlimit = p->lp->objsen > 0 ? g->Simplex_Limits_UpperObj : -g->Simplex_Limits_LowerObj;
  // Symmetry aggregation belongs to presolve, which does not offer it for simplex runs yet.
  splx_sync_tolerances(&r.tolref, env, p);
  if (p->soln != nullptr && p->soln->list1.length > 0 && g->Advance != 0 && display_on(env))
    chan_printf(env, env->channels[CHAN_RESULTS], "%lld primal superbasics exist.\n",
                static_cast<long long>(p->soln->list1.length));
  // Sifting is not offered: wide models run the dual simplex as well.
  lpq_invalidate_on_change(env, p, DUAL_CHANGE_RUN);
  splx_startup_reset(env, p);
  if (saved.h1137 == 0) g->h1137 = 1;

  int status = 0;
  for (;;) {  // restart point (step 7)
    g->h1017 = saved.h1017;
    status = setup_run(r);
    if (status == 0 && p->solstat == 0) {
      r.itsatentry = iterations(p);
      bool enter = true;
      for (;;) {
        if (enter) {
          status = enter_main_loop(r);
          if (status == 0) status = main_loop(r);
        }
        enter = true;
        // end of a pass
        status = dual_limit_status(p, status);
        if (p->splx != nullptr) p->splx->objlimit = r.objlimit;
        if (status == 0 && p->solstat == 1 && superbasic_cleanup(r, &status)) continue;
        splx_set_once(&r.setonce, iterations(p));
        if (perturbation_and_primal_switch(r, status)) continue;
        if (dual_tolerance_restart(env, p, &r.retries, status)) continue;
        if (fixed_rows_check(r, &status)) continue;
        break;
      }
    }
    finish_solution(r, lpq_code_is_error(status) ? status : 0);
    if (unscaled_rerun(r, status)) continue;
    if (back_to_scaling(r, status)) {
      r.scalemode = g->Read_Scale;
      continue;
    }
    break;
  }
  status = save_start(r, status);
  chan_flush(env->channels[CHAN_RESULTS]);
  if (p->soln != nullptr && sol_has_simplex_solution_status(p) && p->soln->list2.length > 0 && display_on(env))
    chan_printf(env, env->channels[CHAN_RESULTS], "Dual superbasis exists (%lld).\n",
                static_cast<long long>(p->soln->list2.length));
  factor_saved_vectors_reset(p);
  splx_adapt_tolerance_after_run(r.tolref, env, p);
  if (status == ZRVERR_INTERNAL_CONTRADICTORY) {
    set_status(p, ZRV_STATUS_INFEASIBLE);
    if (p->soln != nullptr) p->soln->present = 0;
    status = 0;
  }
  splx_charge(tick_env_counter(env), 2 * int64_t{r.passes} + 1);
  return status;
}
