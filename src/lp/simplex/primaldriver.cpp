// The primal simplex driver: everything around the primal passes of one run (scaling, work
// records, starting basis, pricing and perturbation set-up, the pass loop with its limits, logs
// and callbacks, the decisions after a pass loop: perturbation removal with the dual finish,
// tolerance retries, dropped columns; the unscaled restart and the saved start).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/random.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/namehelp.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/threads/callbacks.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/lusolve/lusolve.h"
#include "lp/primal/primal.h"
#include "lp/simplex/runshared.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr int32_t kNone = 2100000000;
constexpr int32_t kDropped = 32;
constexpr int32_t kMethodPrimal = 1;
constexpr int32_t kMethodDual = 2;
constexpr int kDualPricingForFinish = 2;
constexpr double kConditionLimit = 1e11;
constexpr double kPolishTolerance = 1e-9;

using lpcallbackfn = int (*)(ZRVCENVptr, void *, int, void *);

int library_pass(localenv *env, lpproblem *p) { return primal_pass_retry(env, p); }
std::atomic<primalpassfn> pass_in_use{library_pass};


// The working tolerances of the primal state, kept across a restart.
struct primaltols {
  double feastol = 0, basefeas = 0, ratiofeas = 0, opttol = 0, p1tol = 0;
};

// Values of one driver call.
struct primalrun {
  localenv *env;
  lpproblem *p;
  timerrec *timer;
  int pricing;
  double *word;
  int stopatstart;
  int *rerunok;
  int extended;
  int scalemode;
  int perturb;
  lpcallbackfn callback;
  void *cbhandle;
  double objlimit = 0;      // the work record's objective limit at set-up
  int64_t counters[3] = {0, 0, 0};
  int restartmode = 0;      // 0 first run, 1 unscaled re-solve, 2 scaled re-solve after a failed one
  int passes = 0;           // entries of the pass loop
  int retries = 0;          // tolerance retries
  int reincluded = 0;       // reinclusions of dropped columns
  int dualtests = 0;        // dual-finish tests done; -1 when switched off
  bool polished = false;    // the optimum was improved under the tight tolerance once
  double cleanuptol = 1e-10;
  int64_t tolref = -1;
  int64_t setonce = -1;
  bool startbuilt = false;
  bool endedshifted = false;  // the last pass loop ended with a perturbation or shift in force
  int callbackstop = 0;
  int64_t itsatentry = 0;
  // saved at the restart decision
  double savedword = 0;
  primaltols savedtols;
  int savedretries = 0, savedreincluded = 0;
  int64_t restartlimit = 0;
  double restartobj = 0;
  bool restartlimited = false;
};

tickcounter *ticks(const primalrun &r) { return tick_env_counter(r.env); }

bool display_on(const localenv *env) { return env->gen->Simplex_Display != 0; }

int64_t iterations(const lpproblem *p) { return p->soln->counters[SOLN_ITCOUNT]; }

bool perturbed_or_shifted(const lpproblem *p) {
  const primalstate *ps = p->primal;
  return ps != nullptr && (ps->pert.perturbed != 0 || ps->pert.shifts > 0);
}

int32_t factor_updates(const lpproblem *p) {
  return lpq_prob_has_factor(p) ? splx_factor_ops()->updates(p) : 0;
}

// Check level above the given one with the working tolerances at the parameters: the final checks
// are skipped.
bool checks_skipped(const primalrun &r, int above) {
  return r.env->gen->h1017 > above && lpq_prob_tolerances_hold(r.env, r.p);
}

void set_status(lpproblem *p, int32_t status) { splx_run_set_status(p, status); }
void set_feasibility(lpproblem *p, int pfeas, int dfeas) { splx_run_set_feasibility(p, pfeas, dfeas); }

bool limit_status(int32_t s) {
  return s == ZRV_STOP_IT_LIMIT || s == ZRV_STOP_TIME_LIMIT || s == ZRV_STOP_ABORTED || s == ZRV_STOP_DETTIME_LIMIT;
}

primaltols tolerances_of(const primalstate *ps) {
  primaltols t;
  t.feastol = ps->feastol;
  t.basefeas = ps->basefeas;
  t.ratiofeas = ps->ratiofeas;
  t.opttol = ps->opttol;
  t.p1tol = ps->p1tol;
  return t;
}

void put_tolerances(primalstate *ps, const primaltols &t) {
  ps->feastol = t.feastol;
  ps->basefeas = t.basefeas;
  ps->ratiofeas = t.ratiofeas;
  ps->opttol = t.opttol;
  ps->p1tol = t.p1tol;
}

// Row duals of the basic costs in force (the phase's), and the reduced costs from them.
int compute_duals(primalrun &r) {
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  for (int32_t i = 0; i < p->lp->rows; ++i) s->pi[i] = s->cost[i];
  const int st = splx_factor_ops()->btran(r.env, p, s->pi, ticks(r));
  if (st != 0) return st;
  s->dualstale = 0;
  primal_compute_reduced_costs(p, s->dj, 0, ticks(r));
  return 0;
}

int call_lp_callback(primalrun &r) {
  if (r.callback == nullptr) return 0;
  callbackguard guard;
  env_callback_enter(&guard, r.env);
  const int rc = r.callback(env_handle(r.env), r.p, 1, r.cbhandle);
  env_callback_leave(&guard);
  return rc;
}

// The pricing record of the state's pricing kind.
int pricing_setup(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  switch (ps->pricing) {
    case -1:
    case 0: return primal_partial_setup(env, p);
    case 1: return primal_devex_setup(env, p);
    case 2:
    case 3: return primal_sepricer_create(env, p);
    case 4: return primal_fullprice_setup(env, p);
    default: return ZRVERR_BAD_PRICING_USE;
  }
}

// Scaling, records, bounds, starting basis, pricing and perturbation set-up of one run.
int setup_run(primalrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  genparams *g = env->gen;
  prob_scale(env, p, r.restartmode == 1 ? -1 : r.scalemode);
  const lpdata *d = p->lp;
  int st = prob_simplex_work_init(env, p, d->basecols + d->rows, *r.word);
  if (st != 0) return st;
  p->splx->singcount = 0;
  p->splx->leavetol = 0.0;
  st = r.extended ? factor_switch_extended(env, p) : factor_create(env, p);
  if (st != 0) return st;
  st = prob_solution_init(env, p, kMethodPrimal);
  if (st != 0) return st;
  set_status(p, 0);
  st = primal_state_create(env, p);
  if (st != 0) return st;
  primal_state_settings(env, p, r.pricing);
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  for (int k = 0; k < 3; ++k) s->counters[SOLN_ITCOUNT + k] = r.counters[k];
  simplexwork *w = p->splx;
  r.objlimit = w->objlimit;
  if (r.restartmode != 0) {
    put_tolerances(ps, r.savedtols);
    if (r.restartmode == 1 && r.restartlimited) w->itlimit = r.restartlimit;
  }
  st = splx_classify_bounds(env, p, w->marks);
  if (st != 0) {
    prob_simplex_work_clear_a(p);
    return st;
  }
  st = splx_shift_fixed_columns(env, p, p->lp->lb, p->lp->ub, p->lp->rhs, p->lp->objoffset);
  if (st != 0) return st;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    ps->lb[j] = d->lb[j];
    ps->ub[j] = d->ub[j];
  }
  for (int32_t i = 0; i < d->rows; ++i) ps->rhs[i] = d->rhs[i];
  dual_starting_basis(env, p, s->cstat, s->head, g->Advance);
  r.startbuilt = true;
  // A start of primal and dual values without a basis would first run the primal crossover,
  // which is not offered: such a run starts from the basis just built.
  st = pricing_setup(env, p);
  if (st != 0) return st;
  if (g->Simplex_PGradient == 0 && ps->pricing == 1) ps->pricing = 0;
  splx_ratio_setup_primal(env, ps->ratio, p);
  if (r.perturb != 0) {
    st = primal_pricing_start(env, p);
    if (st != 0) return st;
    splx_primal_perturb(&ps->pert, env, p);
  }
  return 0;
}

// Entry of the pass loop.
int enter_pass_loop(primalrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  int st = primal_pricing_start(env, p);
  if (st != 0) return st;
  if (env->gen->h1137 == 0) env->gen->h1137 = -1;
  if (r.restartmode == 1) {
    double kappa = -1;
    if (lpq_basis_condition_estimate(env, p, &kappa) == 0 && kappa * r.restartobj > kConditionLimit)
      w->itlimit = r.restartlimit;
  }
  if (iterations(p) == r.itsatentry) {
    primal_weights_reset(p, ticks(r));
    if (ps->se != nullptr) primal_norms_init(env, p, &r.stopatstart, env->gen->Advance);
  }
  splx_stall_mark(&ps->stall, p);
  // After a pass loop that ended perturbed or shifted the limit is loosened by the tolerance.
  if (r.passes > 0 && r.endedshifted && r.objlimit < kInf)
    w->objlimit = r.objlimit - (std::fabs(r.objlimit) + 1) * env->gen->Simplex_Tolerances_Feasibility;
  ++r.passes;
  return 0;
}

// The objective limit after a pass (phase 2 only): *stop when the loop ends.
int objective_limit_test(primalrun &r, bool *stop) {
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  *stop = false;
  if (p->primal->phase != 2) return 0;
  const double sense = p->lp->objsen;
  if (!(s->objval * sense < p->splx->objlimit)) return 0;
  *stop = true;
  if (p->solstat == ZRV_STATUS_UNBOUNDED) return 0;
  if (!checks_skipped(r, 0)) {
    if (factor_updates(p) > 0) {
      const int st = primal_refactor_reload(r.env, p);
      if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
    }
    s->objval = primal_current_objective(p, 1, 2, ticks(r));
    if (!(s->objval * sense < p->splx->objlimit)) {
      *stop = false;
      return 0;
    }
    const int st = compute_duals(r);
    if (st != 0) return st;
  }
  set_status(p, ZRV_STATUS_OBJECTIVE_LIMIT);
  set_feasibility(p, 1, 0);
  return 0;
}

// The pass loop: one pass after another with the checks between them.
int pass_loop(primalrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  simplexwork *w = p->splx;
  primalstate *ps = p->primal;
  const primalpassfn pass = pass_in_use.load(std::memory_order_acquire);
  int abort = 0;
  int64_t refmark = w->refactors;
  int32_t phasemark = ps->phase;
  for (;;) {
    abort = env_check_abort(env);
    if (iterations(p) >= w->itlimit || r.stopatstart || r.callbackstop || abort != 0) break;
    if (env->gen->h1054 > 1 && factor_updates(p) == 0 && ps->phase > w->startupmark) {
      const int sp = primal_startup_passes(env, p, r.timer);
      if (sp != 0) return sp;
      if (ps->se != nullptr) primal_norms_init(env, p, &r.stopatstart, 0);
      ps->entering = kNone;
    }
    int st = pass(env, p);
    if (st != 0) return st;
    if (p->soln->status != 0 && p->solstat == 0) p->solstat = p->soln->status;
    bool stop = false;
    st = objective_limit_test(r, &stop);
    if (st != 0) return st;
    if (stop || p->solstat != 0) return 0;
    // pricing switch, basis snapshot, elapsed time, stall control and the log
    st = primal_iteration_upkeep(env, p, r.timer, &refmark, &phasemark);
    if (st != 0) return st;
    if (call_lp_callback(r) != 0) r.callbackstop = 1;
  }
  if (abort != 0 && lpq_code_is_error(abort)) return abort;
  if (!checks_skipped(r, 0)) {
    if (factor_updates(p) > 0 || iterations(p) == r.itsatentry) {
      const int st = primal_refactor_reload(env, p);
      if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) {
        p->soln->present = 0;
        return st;
      }
    }
    const int st = compute_duals(r);
    if (st != 0) return st;
  }
  if (r.callbackstop) return ZRV_STOP_ABORTED;
  if (iterations(p) >= w->itlimit) return ZRV_STOP_IT_LIMIT;
  if (abort != 0) return abort;
  return ZRV_STOP_ABORTED;
}

// Feasibility of the basic variable at a position against the run's bounds: -1 beyond a bound by
// more than t, 1 within t of a bound, 0 strictly inside.
int position_class(const lpproblem *p, int32_t pos, double t) {
  const lpdata *d = p->lp;
  const primalstate *ps = p->primal;
  const int32_t j = p->soln->head[pos];
  const double x = p->soln->value[pos];
  double lo = 0.0, up = kInf;
  if (j < d->colswithranges) {
    lo = ps->lb[j];
    up = ps->ub[j];
  } else if (j >= d->basecols) {
    up = 0.0;
  }
  if ((lo > -kInf && x < lo - t) || (up < kInf && x > up + t)) return -1;
  if ((lo > -kInf && x <= lo + t) || (up < kInf && x >= up - t)) return 1;
  return 0;
}

// After an optimal end without the perturbation: does the dual simplex finish the run? The basis
// is refactored and its values recomputed; when rows are infeasible, the dual finish is chosen
// when few reduced costs are small against the degenerate rows.
bool dual_finish_wanted(primalrun &r, bool *failed) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  *failed = false;
  const int32_t h1096 = env->gen->h1096;
  if (h1096 == -1 || r.dualtests < 0) return false;
  int st = primal_refactor_reload(env, p);
  if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) {
    *failed = true;
    return false;
  }
  if (h1096 == 1) {
    r.dualtests = -1;
    return true;
  }
  const lpdata *d = p->lp;
  const primalstate *ps = p->primal;
  const solnrec *s = p->soln;
  int64_t infeasible = 0, atbound = 0;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int c = position_class(p, i, ps->feastol);
    if (c < 0) ++infeasible;
    if (c > 0) ++atbound;
  }
  splx_charge(ticks(r), 3 * int64_t{d->rows});
  if (infeasible == 0) return false;
  st = compute_duals(r);
  if (st != 0) {
    *failed = true;
    return false;
  }
  int64_t nonbasic = 0, small = 0;
  for (int32_t j = 0; j < d->basecols; ++j) {
    if (s->cstat[j] == 1 || (j < d->colswithranges && splx_excluded(p, j))) continue;
    if (j < d->colswithranges && ps->ub[j] <= ps->lb[j]) continue;
    ++nonbasic;
    if (std::fabs(s->dj[j]) < ps->opttol) ++small;
  }
  splx_charge(ticks(r), 2 * int64_t{d->basecols});
  const bool wanted = primal_dual_finish_rule(d->rows, r.dualtests, small, atbound, nonbasic);
  if (wanted)
    r.dualtests = -1;
  else
    ++r.dualtests;
  return wanted;
}

// The dual simplex from the primal run's basis, then back to the primal records.
int dual_finish(primalrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  const int64_t itlimit = w->itlimit;
  const double objlimit = w->objlimit;
  s->method = kMethodDual;
  s->basicdata = 0;
  int st = dual_state_init(env, p);
  if (st == 0) {
    dualstate *ds = p->dual;
    ds->feastol = ps->feastol;
    ds->opttol = ps->opttol;
    ds->ta = ds->td = 0.01 * ps->opttol;
    ds->pricing = kDualPricingForFinish;
    st = primal_rowwise_build(env, p);
    if (st == 0) st = dual_normrec_create(env, p);
  }
  if (st == 0) {
    splx_ratio_setup_dual(env, p->dual->ratio, p);
    w->objlimit = p->lp->objsen > 0 ? env->gen->Simplex_Limits_UpperObj : -env->gen->Simplex_Limits_LowerObj;
    st = dual_setup_basic_solution(env, p);
  }
  if (st == 0) {
    int stop = r.stopatstart;
    dual_norms_init(env, p, &stop, 0);
    st = dual_loop(env, p, iterations(p), r.timer, &stop);
    if (stop != 0 && r.callback != nullptr) r.callbackstop = 1;
  }
  dual_state_free(env, p);
  s->method = kMethodPrimal;
  s->basicdata = 0;
  w->itlimit = itlimit;
  w->objlimit = objlimit;
  if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  const int32_t ended = p->solstat;
  set_status(p, 0);
  set_feasibility(p, -1, -1);
  ps->entering = kNone;
  if (limit_status(ended)) {
    // The dual loop stopped at a limit: the run ends there.
    set_status(p, ended);
    return 1;
  }
  // The pass loop's entry recomputes the basic values and the phase from the dual's basis.
  primal_weights_reset(p, ticks(r));
  if (ps->pricing == 3 && ps->se != nullptr) primal_norms_init(env, p, &r.stopatstart, 0);
  primal_tolerance_retry(env, p, &r.retries, 0);
  set_status(p, 0);
  set_feasibility(p, -1, -1);
  if ((ps->devex != nullptr || ps->se != nullptr || ps->full != nullptr) && p->rowwise == nullptr) {
    st = primal_rowwise_build(env, p);
    if (st != 0) return st;
  }
  return 0;
}

enum class afterpass { done, resume, tolerance };

// Perturbation removal after a pass loop, with the dual finish when it pays.
int perturbation_removal(primalrun &r, int status, afterpass *next) {
  lpproblem *p = r.p;
  *next = afterpass::tolerance;
  r.endedshifted = perturbed_or_shifted(p);
  if (!r.endedshifted) return 0;
  const int32_t before = p->solstat;
  splx_remove_perturbation(&p->primal->stall, r.env, p);
  if (status != 0 || limit_status(before) || before == ZRV_STOP_ABORTED) {
    *next = afterpass::done;
    return 0;
  }
  set_status(p, 0);
  set_feasibility(p, 0, 0);
  if (before == ZRV_STATUS_OPTIMAL) {
    bool failed = false;
    if (dual_finish_wanted(r, &failed)) {
      const int st = dual_finish(r);
      if (st == 1) {
        *next = afterpass::done;
        return 0;
      }
      if (st != 0) return st;
      *next = afterpass::resume;
      return 0;
    }
    if (failed) return 0;
  }
  set_feasibility(p, -1, -1);
  p->primal->entering = kNone;
  *next = afterpass::resume;
  return 0;
}

// Dropped columns (set aside by the start-up pass or for singularity) are priced again at an
// optimal or infeasible end: 1 when the pass loop resumes with them.
int reinclude_dropped(primalrun &r) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  const lpdata *d = p->lp;
  simplexwork *w = p->splx;
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  if (w == nullptr || s == nullptr || ps == nullptr || w->marks == nullptr) return 0;
  if (p->solstat != ZRV_STATUS_OPTIMAL && p->solstat != ZRV_STATUS_INFEASIBLE) return 0;
  const int32_t nm = d->colswithranges;
  const bool phase2 = ps->phase != 1;
  const double tol = phase2 ? ps->opttol : ps->p1tol;
  const bool show = display_on(env);
  int64_t dropped = 0, violations = 0, work = 0;
  for (int32_t j = 0; j < d->basecols; ++j) {
    if (w->marks[j] != kDropped) continue;
    ++dropped;
    w->marks[j] = 0;
    columnview col;
    splx_matrix_column(p, j, &col);
    double dj = phase2 && j < nm ? d->obj[j] * d->objsen : 0.0;
    for (int32_t t = 0; t < col.length; ++t) dj -= s->pi[col.row[t]] * col.value[t];
    work += 2 * int64_t{col.length};
    if (s->cstat[j] == 2) dj = -dj;
    if (s->cstat[j] == 3) dj = -std::fabs(dj);
    if (s->cstat[j] != 1) s->dj[j] = dj;
    primal_keys_refresh_one(p, j);
    if (!(dj < -tol)) continue;
    ++violations;
    if (show) {
      char buf[64];
      const char *name = j < d->cols ? prob_colname_or_default(d->colname, d->cols, j, buf) : "";
      chan_printf(env, env->channels[CHAN_WARNING],
                  lpq_prob_is_scaled(p) ? "Scaled reduced cost of dropped variable '%.255s' = %g\n"
                                        : "Reduced cost of dropped variable '%.255s' = %g\n",
                  name, dj);
    }
  }
  splx_charge(ticks(r), int64_t{d->basecols} + work);
  if (dropped == 0) return 0;
  if (violations == 0) {
    if (show) chan_printf(env, env->channels[CHAN_WARNING], "Dropped variables satisfy optimality criteria.\n");
    return 0;
  }
  if (r.reincluded == 0) {
    if (show) chan_printf(env, env->channels[CHAN_WARNING], "Attempting to reinclude dropped variables.\n");
    r.reincluded = 1;
    set_status(p, 0);
    set_feasibility(p, 0, 0);
    ps->entering = kNone;
    return 1;
  }
  if (show)
    chan_printf(env, env->channels[CHAN_WARNING], "There are %lld violations to optimality.\n",
                static_cast<long long>(violations));
  set_status(p, ZRV_STATUS_NONOPTIMAL);
  const int f = phase2 ? 1 : 0;
  set_feasibility(p, f, f);
  return 0;
}

// The final solution of a run: duals, reduced costs, objective, checks, fixed columns back.
void finish_solution(primalrun &r, int status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  genparams *g = env->gen;
  if (s == nullptr) return;
  if (status == 0 && lpq_prob_has_factor(p)) {
    const primalstate *ps = p->primal;
    const bool needscopy = ps != nullptr && (ps->devex != nullptr || ps->se != nullptr || ps->full != nullptr);
    if (iterations(p) == r.itsatentry && p->primal != nullptr && !(needscopy && p->rowwise == nullptr))
      (void)compute_duals(r);
    if (ps != nullptr && ps->phase == 2 && factor_updates(p) == 0 && p->splx != nullptr) {
      // fresh basic values from the final factorization, refined once
      primal_basic_rhs(p, p->splx->rowarr, ticks(r));
      for (int32_t i = 0; i < p->lp->rows; ++i) s->value[i] = p->splx->rowarr[i];
      if (splx_factor_ops()->ftran(env, p, s->value, ticks(r)) == 0) splx_refine_basic_values(env, p);
    }
    s->present = 1;
  }
  if (p->solstat == ZRV_STATUS_OBJECTIVE_LIMIT && g->h1017 == 2) g->h1017 = 1;
  if (p->splx == nullptr) return;
  const bool hasstat = sol_has_simplex_solution_status(p);
  if (hasstat && p->primal != nullptr && lpq_prob_has_factor(p)) {
    // The fixed columns taken out of the run go to the bound their reduced cost asks for.
    if (checks_skipped(r, 1)) {
      primal_compute_reduced_costs(p, s->dj, 1, ticks(r));
      dual_place_fixed_columns(p, s->dj, 1, ticks(r));
    } else {
      if (s->dualstale) (void)compute_duals(r);
      primal_compute_reduced_costs(p, s->dj, 0, ticks(r));
      dual_place_fixed_columns(p, s->dj, 0, ticks(r));
      s->objval = primal_current_objective(p, 1, p->primal->phase == 1 ? 1 : 2, ticks(r));
    }
  }
  *r.word = p->splx->markowitz;
  if (!checks_skipped(r, 0)) splx_check_unscaled_infeas(env, p);
  splx_unshift_fixed_columns(p, g->h1017, ticks(r));
}

// The unscaled re-solve of an optimum with unscaled infeasibilities: true when the run restarts.
bool unscaled_restart(primalrun &r, int status) {
  localenv *env = r.env;
  lpproblem *p = r.p;
  if (status != 0 || env->gen->h1017 != 0 || p->solstat != ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE || *r.rerunok == 0 ||
      r.restartmode != 0)
    return false;
  if (!lpq_prob_is_scaled(p) || p->soln == nullptr || p->primal == nullptr) return false;
  if (splx_save_start(env, p, nullptr) != 0) return false;
  double kappa = -1;
  if (lpq_basis_condition_estimate(env, p, &kappa) != 0) kappa = -1;
  r.restartobj = std::fabs(p->soln->objval) + 1;
  r.restartlimit = static_cast<int64_t>(1.025 * static_cast<double>(iterations(p))) + 20;
  r.restartlimited =
      kappa * r.restartobj >= kConditionLimit && r.restartlimit < env->gen->Simplex_Limits_Iterations;
  r.savedword = *r.word;
  r.savedtols = tolerances_of(p->primal);
  r.savedretries = r.retries;
  r.savedreincluded = r.reincluded;
  for (int k = 0; k < 3; ++k) r.counters[k] = p->soln->counters[SOLN_ITCOUNT + k];
  r.pricing = p->primal->pricing;
  r.perturb = 0;
  env->gen->Advance = 1;
  r.retries = 0;
  r.reincluded = 0;
  lpq_invalidate_on_change(env, p, PRIMAL_CHANGE_RUN);
  r.restartmode = 1;
  return true;
}

// Back to scaling after an unscaled re-solve that hit a limit or a singular basis.
bool back_to_scaling(primalrun &r, int status) {
  lpproblem *p = r.p;
  if (r.restartmode != 1) return false;
  if (!(limit_status(p->solstat) || status == ZRVERR_SINGULAR_BASIS)) return false;
  *r.rerunok = 0;
  *r.word = r.savedword;
  r.retries = r.savedretries;
  r.reincluded = r.savedreincluded;
  if (p->soln != nullptr)
    for (int k = 0; k < 3; ++k) r.counters[k] = p->soln->counters[SOLN_ITCOUNT + k];
  r.scalemode = r.env->gen->Read_Scale;
  lpq_invalidate_on_change(r.env, p, PRIMAL_CHANGE_RUN);
  r.restartmode = 2;
  return true;
}

// Saving the start at the end of the run.
int save_start(primalrun &r, int status) {
  return splx_run_save_start(r.env, r.p, status, r.startbuilt, nullptr, primal_state_free);
}

// Superbasics left after an optimal (primal and dual ones) or unbounded (dual ones) end are cleaned
// up by their loops: true when the pass loop resumes, *status set when a loop failed.
bool superbasic_cleanup(primalrun &r, int *status) {
  lpproblem *p = r.p;
  solnrec *s = p->soln;
  if (s == nullptr || p->primal == nullptr) return false;
  const int32_t sol = p->solstat;
  const bool primal = sol == ZRV_STATUS_OPTIMAL && s->list1.length > 0;
  const bool dual = (sol == ZRV_STATUS_OPTIMAL || sol == ZRV_STATUS_UNBOUNDED) && s->list2.length > 0;
  if (!primal && !dual) return false;
  int st = 0;
  if (primal) st = splx_primal_cleanup_loop(r.env, p, r.timer, -r.cleanuptol);
  if (std::abs(st) < 1000 && s->list2.length > 0 && (sol == ZRV_STATUS_OPTIMAL || sol == ZRV_STATUS_UNBOUNDED))
    st = splx_dual_cleanup_loop(r.env, p, r.timer, -r.cleanuptol);
  if (std::abs(st) >= 1000) {
    *status = st;
    return false;
  }
  if (s->list1.length > 0 || s->list2.length > 0) r.cleanuptol = std::fmin(10 * r.cleanuptol, p->primal->opttol);
  // the pass loop confirms the optimum of the basis the loops left
  set_status(p, 0);
  set_feasibility(p, -1, -1);
  p->primal->entering = kNone;
  return true;
}

// An optimum whose reduced costs still hold attractive values within the optimality tolerance is
// improved once more under a tight tolerance: on badly scaled models many such columns together
// move the objective by more than its accuracy (pilot87 by 6e-6 relative). True when the pass
// loop resumes.
bool polish_optimum(primalrun &r) {
  lpproblem *p = r.p;
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  if (r.polished || ps == nullptr || s == nullptr || p->solstat != ZRV_STATUS_OPTIMAL || ps->phase != 2) return false;
  r.polished = true;
  if (ps->opttol <= kPolishTolerance || compute_duals(r) != 0) return false;
  const lpdata *d = p->lp;
  int64_t attractive = 0;
  for (int32_t j = 0; j < d->basecols; ++j) {
    const int32_t st = s->cstat[j];
    if (st == 1 || (j < d->colswithranges && (splx_excluded(p, j) || ps->ub[j] <= ps->lb[j]))) continue;
    if (st == 3 ? std::fabs(s->dj[j]) > kPolishTolerance : s->dj[j] < -kPolishTolerance) ++attractive;
  }
  splx_charge(ticks(r), 2 * int64_t{d->basecols});
  if (attractive == 0) return false;
  ps->opttol = kPolishTolerance;
  ps->entering = kNone;
  set_status(p, 0);
  set_feasibility(p, -1, -1);
  return true;
}

// One run from its set-up to the final solution (restart modes 0, 1, 2 each run it).
int run_once(primalrun &r) {
  lpproblem *p = r.p;
  int status = setup_run(r);
  if (status != 0 || p->solstat != 0) return status;
  r.itsatentry = iterations(p);
  for (;;) {
    status = enter_pass_loop(r);
    if (status == 0) status = pass_loop(r);
    status = primal_limit_status(p, status);
    if (p->splx != nullptr) p->splx->objlimit = r.objlimit;
    if (lpq_code_is_error(status)) return status;
    if (status == 0 && superbasic_cleanup(r, &status)) continue;
    if (lpq_code_is_error(status)) return status;
    splx_set_once(&r.setonce, iterations(p));
    afterpass next = afterpass::tolerance;
    const int st = perturbation_removal(r, status, &next);
    if (st != 0) return st;
    if (next == afterpass::resume) continue;
    if (next == afterpass::done) return status;
    if (status == 0 && primal_tolerance_retry(r.env, p, &r.retries, 0)) continue;
    if (status == 0 && reinclude_dropped(r)) continue;
    if (status == 0 && polish_optimum(r)) continue;
    return status;
  }
}

}  // namespace

bool primal_dual_finish_rule(int64_t rows, int64_t tests, int64_t small, int64_t atbound, int64_t nonbasic) {
  if (tests < 0) return false;
  return (rows / (tests + 1)) * small < (atbound - 10) * nonbasic;
}

primalpassfn primal_driver_pass_install(primalpassfn pass) {
  return pass_in_use.exchange(pass != nullptr ? pass : library_pass, std::memory_order_acq_rel);
}

int primal_simplex_driver(localenv *env, lpproblem *p, int64_t itstart, int64_t ph1start, int64_t degstart,
                          timerrec *timer, int pricing, double *word, int stopatstart, int *rerunok, int extended) {
  splxsavedparams saved(env);
  rand_reset(env);
  genparams *g = env->gen;
  primalrun r{};
  r.env = env;
  r.p = p;
  r.timer = timer;
  r.pricing = pricing;
  r.word = word;
  r.stopatstart = stopatstart;
  r.rerunok = rerunok;
  r.extended = extended;
  r.scalemode = g->Read_Scale;
  r.perturb = g->Simplex_Perturbation_Indicator;
  r.callback = reinterpret_cast<lpcallbackfn>(g->lpcallback.func);
  r.cbhandle = g->lpcallback.handle;
  r.counters[0] = itstart;
  r.counters[1] = ph1start;
  r.counters[2] = degstart;
  if (pricing < -1 || pricing > 4) return ZRVERR_BAD_PRICING_USE;
  // Symmetry aggregation and sifting belong to presolve and to sifting, which do not offer them
  // for simplex runs yet: every model runs the primal simplex itself.
  if (g->h1120 == 0) g->h1120 = -1;
  splx_sync_tolerances(&r.tolref, env, p);
  if (p->soln != nullptr && p->soln->list2.length > 0 && g->Advance != 0 && display_on(env))
    chan_printf(env, env->channels[CHAN_RESULTS], "%lld dual superbasics exist.\n",
                static_cast<long long>(p->soln->list2.length));
  // A large model may first get a start from a run without its objective.
  const bool ownstart = g->Advance != 0 && (lpq_prob_has_basis(p) || lpq_prob_has_primal_start(p));
  if (g->h1097 == 2 || (g->h1097 >= 0 && g->Preprocessing_Presolve != 0 && g->Preprocessing_Reduce == 3 && !ownstart)) {
    int32_t kind = r.pricing, made = 0;
    int64_t its = 0;
    const int st = splx_zero_objective_start(env, p, &kind, &r.stopatstart, &its, word, &made);
    if (st != 0) return st;
    if (made != 0) {
      g->Advance = 1;
      if (kind >= -1 && kind <= 4) r.pricing = kind;
      r.counters[0] += its;
      r.counters[1] += its;
    }
  }
  lpq_invalidate_on_change(env, p, PRIMAL_CHANGE_RUN);
  splx_startup_reset(env, p);
  if (saved.h1137 == 0) g->h1137 = 1;

  int status = 0;
  for (;;) {
    g->h1017 = saved.h1017;
    status = run_once(r);
    finish_solution(r, lpq_code_is_error(status) ? status : 0);
    if (unscaled_restart(r, status)) continue;
    if (back_to_scaling(r, status)) continue;
    break;
  }
  status = save_start(r, status);
  chan_flush(env->channels[CHAN_RESULTS]);
  if (p->soln != nullptr && sol_has_simplex_solution(p) && p->soln->list1.length > 0 && display_on(env))
    chan_printf(env, env->channels[CHAN_RESULTS], "Primal superbasis exists (%lld).\n",
                static_cast<long long>(p->soln->list1.length));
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
