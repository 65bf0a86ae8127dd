// Dual iteration loops: choose a leaving row (or, in dual phase 1, a column to move), pivot on it
// through the ratio test with the numerical safeguards (rejected rows become tabu, the best
// rejected row is pivoted with force, the Markowitz threshold rises, an early refactorization), and
// verify an infeasibility verdict before it stands. `dual_iterate` is one iteration of the
// driver's loop; `dual_loop` is the loop the primal driver runs.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/threads/callbacks.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"

namespace {

constexpr int32_t kRecompute = 2100000000;

bool tolerances_at_parameters(const localenv *env, const dualstate *ds) {
  return ds->feastol <= env->gen->Simplex_Tolerances_Feasibility &&
         ds->opttol <= env->gen->Simplex_Tolerances_Optimality;
}

int32_t check_level(const localenv *env) { return env->gen->h1017; }

// The right-hand side of the current phase, then x_B by a solve.
int resolve_basic_values(localenv *env, lpproblem *p, tickcounter *tc) {
  return splx_rebuild_basic_values(env, p, tc);
}

void mark_status(lpproblem *p, int32_t status, int32_t pfeas, int32_t dfeas) {
  p->soln->status = status;
  p->soln->pfeas = pfeas;
  p->soln->dfeas = dfeas;
}

// The ratio test and the pivot for one leaving row. Force is fixed at compile time for the two
// members the safeguarded pivot uses and read from the argument in the general form.
template <int Fixed>
int pivot_row_impl(localenv *env, lpproblem *p, int32_t r, int forcearg, char dir, double *step, double amount) {
  const bool force = Fixed < 0 ? forcearg != 0 : Fixed == 1;
  dualstate *ds = p->dual;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  double limit = 1e75;
  const int32_t lstat = dual_superbasic_leave_status(p, r, dir, &limit);
  const bool sample = dual_sample_iteration(p);
  // a sampled iteration counts the factor entries its row solve touches
  uint64_t rowsolve = 0;
  int st = sample ? splx_factor_ops()->btran_unit_counted(env, p, &ds->rho, r, &rowsolve, tc)
                  : splx_factor_ops()->btran_unit(env, p, &ds->rho, r, tc);
  if (st == ZRVERR_UNSUPPORTED_OPERATION && sample) st = splx_factor_ops()->btran_unit(env, p, &ds->rho, r, tc);
  if (st != 0) return st;
  if (sample) {
    ds->normrec->samples[1] += 1;
    ds->normrec->sums[2] += static_cast<int64_t>(rowsolve);
  }
  splx_sparsevec_clear(&ds->trow, tc);
  ratiowork *rw = ds->ratio;
  rw->feastol = ds->td;
  rw->pivtol = w->worktol;
  int64_t rowwork = 0;
  if (ds->phase == 1) {
    st = splx_dual_ratio_phase1(env, rw, p, dir, &ds->rho, &ds->trow, limit, amount, sample ? &rowwork : nullptr);
  } else {
    rw->flipping = ds->flipmode != 0 ? 1 : 0;
    st = splx_dual_ratio_phase2(env, rw, p, dir, &ds->rho, &ds->trow, limit, amount, sample ? &rowwork : nullptr);
  }
  if (sample) {
    ds->normrec->samples[2] += 1;
    ds->normrec->sums[3] += rowwork;
    ds->normrec->sums[4] += ds->trow.count > 0 ? ds->trow.count : 0;
  }
  if (step != nullptr) *step = rw->step;
  if (st == 2) {
    mark_status(p, 3, 0, 1);
    return 0;
  }
  if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
    if (!force) return st;
  } else if (st != 0) {
    return st;
  }
  const int32_t q = rw->chosen;
  if (!force && check_level(env) >= 3 && tolerances_at_parameters(env, ds) && ds->phase == 2 &&
      ds->pert.shifts == 0 && !lpq_prob_simplex_modified(p)) {
    const double sense = p->lp->objsen;
    if (sense * (s->objval + sense * rw->step) > w->objlimit) {
      s->objval += sense * rw->step;
      return 0;
    }
  }
  if (q >= 0) {
    st = splx_ftran_entering(env, ds, &w->svec, p, q, &ds->rho, &ds->trow, tc);
    if (st != 0) return st;
    double alpha = w->svec.value[r];
    if (!force) {
      w->leavepos = r;
      w->entering = q;
      w->leaving = s->head[r];
      int check = 0;
      splx_factor_ops()->check_pivot(p, 0, &check, tc, std::fabs(alpha));
      if (check == ZRVERR_INTERNAL_PIVOT_REJECTED) return check;
      if (std::fabs(alpha) <= 1e-13 || std::fabs(alpha) < w->worktol) return ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
    splx_pivot_zero_to_tiny(&w->svec, r);
  }
  ds->flipped.count = 0;
  if (ds->phase == 2) ds->flipped.count = splx_ratio_flip_list(rw, ds->flipped.index, tc);
  return splx_pivot(env, p, r, lstat, q, ds->phase == 2 ? &ds->flipped : nullptr, &rw->objchange,
                    q >= 0 ? &w->svec : nullptr, &ds->rho, &ds->trow);
}

int pivot_row_checked(localenv *env, lpproblem *p, int32_t r, char dir, double *step, double amount) {
  return pivot_row_impl<0>(env, p, r, 0, dir, step, amount);
}

int pivot_row_forced(localenv *env, lpproblem *p, int32_t r, char dir, double *step, double amount) {
  return pivot_row_impl<1>(env, p, r, 1, dir, step, amount);
}

// Moves a dual-infeasible column of phase 1 to its other bound without a basis change.
int move_column(localenv *env, lpproblem *p, int32_t q) {
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  int32_t to;
  if (s->cstat[q] == 3) {
    const bool lower = q >= d->colswithranges || d->ub[q] >= 1e20 || (s->dj[q] >= 0 && d->lb[q] > -1e20);
    to = lower ? 0 : 2;
  } else {
    to = 2 - s->cstat[q];
  }
  return splx_pivot(env, p, -1, to, q, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int dual_pivot_row(localenv *env, lpproblem *p, int32_t r, int force, char dir, double *step, double amount) {
  if (p == nullptr || p->dual == nullptr || p->soln == nullptr || r < 0 || r >= p->lp->rows)
    return ZRVERR_INDEX_RANGE;
  return pivot_row_impl<-1>(env, p, r, force, dir, step, amount);
}

bool dual_sample_iteration(const lpproblem *p) {
  const dualstate *ds = p->dual;
  if (ds == nullptr || ds->normrec == nullptr || ds->pricing != 0) return false;
  const lpdata *d = p->lp;
  if (d->unitclass == 1 || d->rows < 5000 || d->cols > 10 * int64_t{d->rows}) return false;
  const int64_t it = p->soln->counters[SOLN_ITCOUNT];
  return it % (ds->normrec->special ? 101 : 23) == 0;
}

int dual_select_leaving(localenv *env, lpproblem *p, int32_t *row, int32_t *col) {
  dualstate *ds = p->dual;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  *row = *col = -1;
  const bool shortcut = ds->phase == 1 && s->objval < p->lp->rows * ds->opttol && dual_keys_feasible(p, tc, ds->td);
  int st;
  if (!shortcut) {
    if (ds->recompute != 0 && ds->hold == 0) {
      ds->recompute = 0;
      st = resolve_basic_values(env, p, tc);
      if (st != 0) return st;
    }
    if (splx_dual_choose_leaving(env, p, ds, row, col, tc)) return 0;
  }
  // no candidate
  bool refreshed = false;
  if (!(check_level(env) > 0 && tolerances_at_parameters(env, ds) && ds->tabucount == 0 && ds->phase != 1)) {
    if (splx_factor_ops()->updates(p) > 0) {
      st = splx_refactor_reload(env, p);
      if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
      refreshed = true;
    }
    if (ds->tabucount != 0) {
      primal_clear_rejected_marks(p, tc);
      refreshed = true;
    }
  }
  if (ds->phase == 2 && !lpq_prob_simplex_modified(p) && w->singcount == 0 && !dual_keys_feasible(p, tc, ds->opttol)) {
    const double old = ds->opttol;
    splx_tol_from_dual_residual(p, &ds->opttol, tc);
    ++w->adjust[1];
    if (w->adjust[1] > 2 && ds->opttol - old <= 1e-10) {
      ds->opttol = old;
      splx_tol_loosen(&ds->opttol);
    }
    if (ds->opttol > old && old > 0) {
      ds->td *= ds->opttol / old;
      sort_minselect_reset(&ds->colsel);
    }
    primal_basic_rhs(p, w->rowarr, tc);
    splx_tol_from_residual(p, &ds->feastol, tc);
    dual_phase_and_objective(p, 0, tc, ds->opttol);
    st = resolve_basic_values(env, p, tc);
    if (st != 0) return st;
    ds->recompute = 0;
    if (splx_dual_choose_leaving(env, p, ds, row, col, tc)) return 0;
  } else if (ds->phase == 1 && !dual_keys_feasible(p, tc, ds->opttol)) {
    splx_tol_from_dual_residual(p, &ds->opttol, tc);
    if (!dual_keys_feasible(p, tc, ds->opttol)) {
      if (ds->td <= 1e-13)
        splx_tol_loosen(&ds->opttol);
      else
        splx_tol_tighten(&ds->td);
    }
    for (int32_t j = 0; j < p->lp->basecols; ++j) dual_phase1_mark(p, j, ds->td);
    splx_charge(tc, p->lp->basecols);
    st = resolve_basic_values(env, p, tc);
    if (st != 0) return st;
    ds->recompute = 0;
    splx_tol_from_residual(p, &ds->p1tol, tc);
    if (splx_dual_choose_leaving(env, p, ds, row, col, tc)) return 0;
  } else if (refreshed) {
    st = resolve_basic_values(env, p, tc);
    if (st != 0) return st;
    ds->recompute = 0;
    if (splx_dual_choose_leaving(env, p, ds, row, col, tc)) {
      const double old = ds->feastol;
      ++w->adjust[1];
      splx_tol_from_residual(p, &ds->feastol, tc);
      if (w->adjust[1] > 2 && ds->feastol - old <= 1e-10) {
        ds->feastol = old;
        splx_tol_loosen(&ds->feastol);
      }
      return 0;
    }
  }
  if (ds->phase != 2) {
    dual_phase_and_objective(p, 0, tc, ds->opttol);
    if (ds->phase == 1) {
      mark_status(p, 2, 0, 0);
      return 0;
    }
    dual_switch_to_steepest_edge(env, p);
    st = resolve_basic_values(env, p, tc);
    if (st != 0) return st;
    ds->recompute = 0;
    if (splx_dual_choose_leaving(env, p, ds, row, col, tc)) return 0;
  }
  mark_status(p, 1, 1, 1);
  return 0;
}

int dual_pivot_safeguarded(localenv *env, lpproblem *p, int32_t r, int32_t q) {
  dualstate *ds = p->dual;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  splxremovalguard removal(&ds->pert);
  const bool hadtabu = ds->tabucount != 0;
  int32_t nrejected = 0, retry = -1, best = -1;
  double bestrel = -1.0, bestabs = -1.0, beststep = -1e75, lastrel = 1e75;
  bool released = false, took_best = false;
  int64_t passes = 0;
  int st = 0;
  char dir = 0;
  double amount = 0.0;
  while (r >= 0) {
    ++passes;
    dual_position_infeasibility(p, r, &dir, &amount);
    double rel = -1.0, absv = -1.0, step = 0.0;
    bool withcol = false;
    if (amount > w->leavetol) {
      step = 0.0;
      st = pivot_row_checked(env, p, r, dir, &step, amount);
      if (st == 0) {
        if (s->status == 0) {
          const ratiowork *rw = ds->ratio;
          lastrel = rw->chosen >= 0 && rw->maxmag > 0 ? std::fabs(ds->trow.value[rw->chosen]) / rw->maxmag : 1e75;
        }
        break;
      }
      if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) break;
      const ratiowork *rw = ds->ratio;
      if (rw->chosen >= 0) {
        withcol = true;
        absv = std::fabs(ds->trow.value[rw->chosen]);
        rel = rw->maxmag > 0 ? absv / rw->maxmag : 0.0;
        lastrel = rel;
      }
    }
    st = 0;
    // the row becomes tabu
    if (ds->tabu[r] != 33) {
      ++ds->tabucount;
      ds->tabu[r] = 33;
    }
    if (retry < 0) ds->tabulist[nrejected++] = r;
    if (withcol) {
      const bool had = best >= 0;
      if (!had || rel > 2 * bestrel || (rel >= 0.99 * bestrel && absv > 2 * bestabs) ||
          (absv >= 0.99 * bestabs && step > beststep)) {
        best = r;
        bestrel = rel;
        bestabs = absv;
        beststep = step;
      }
      if (had) {
        if (w->worktol > 1e-9) w->worktol *= 0.5;
        if (w->worktol <= bestabs && w->worktol <= bestrel) {
          took_best = true;
          r = -1;
          break;
        }
      }
    }
    // next row
    int32_t nr = -1, nc = -1;
    if (retry >= 0) {
      nr = retry < nrejected ? ds->tabulist[retry++] : -1;
    } else {
      splx_dual_choose_leaving(env, p, ds, &nr, &nc, tc);
      if (nc >= 0) nr = -1;
    }
    if (nr < 0) {
      if (hadtabu && retry < 0 && !released) {
        primal_clear_rejected_marks(p, tc);
        for (int32_t k = 0; k < nrejected; ++k) ds->tabu[ds->tabulist[k]] = 33;
        ds->tabucount = nrejected;
        released = true;
        splx_dual_choose_leaving(env, p, ds, &nr, &nc, tc);
        if (nc >= 0) nr = -1;
      }
      if (nr < 0 && !released && ds->pert.shiftok && ds->pert.shifts >= ds->pert.removal && retry < 0) {
        for (int32_t k = 0; k < nrejected; ++k)
          if (ds->tabu[ds->tabulist[k]] == 33) {
            ds->tabu[ds->tabulist[k]] = 0;
            --ds->tabucount;
          }
        ds->pert.removal = SPLX_NO_LIMIT;
        released = true;
        retry = 0;
        nr = retry < nrejected ? ds->tabulist[retry++] : -1;
      }
    }
    r = nr;
  }
  if (r < 0 && q >= 0 && nrejected == 0) {
    st = move_column(env, p, q);
    splx_charge(tc, 3 * passes);
    return st;
  }
  if (r < 0 && st == 0 && (took_best || nrejected > 0)) {
    // end of rejection
    splx_charge(tc, 3 * passes);
    const double old = w->markowitz;
    if (w->markowitz < 0.1) {
      splx_markowitz_raise(&w->markowitz);
      if (w->markowitz - old > 0.01) {
        splx_markowitz_message(env, w->markowitz);
        splx_weights_mode_after_factor(&ds->weights);
      }
    }
    const double t = ds->phase == 1 ? ds->p1tol : ds->feastol;
    if (factor_should_refactor(env, p) || (best < 0 && w->leavetol > t)) {
      if (splx_factor_ops()->updates(p) > 0 || !lpq_prob_has_factor(p)) {
        st = splx_refactor_reload(env, p);
        if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
      }
      st = resolve_basic_values(env, p, tc);
      if (st != 0) return st;
      w->leavetol = 0.0;
      return ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
    if (ds->phase == 2 && w->lastshift < s->counters[SOLN_ITCOUNT] && !dual_keys_feasible(p, tc, ds->opttol)) {
      splx_dual_shift_costs(&ds->pert, p, tc);
      dual_phase_and_objective(p, 0, tc, ds->opttol);
      if (ds->phase == 1) {
        w->lastshift = s->counters[SOLN_ITCOUNT];
        return ZRVERR_INTERNAL_PIVOT_REJECTED;
      }
    }
    r = best >= 0 ? best : (nrejected > 0 ? ds->tabulist[0] : -1);
    if (r >= 0) {
      dual_position_infeasibility(p, r, &dir, &amount);
      st = pivot_row_forced(env, p, r, dir, nullptr, amount);
    }
  }
  s->lastleaving = r >= 0 ? s->head[r] : -1;
  removal.restore();
  if (nrejected > 0) w->worktol = std::max(1e-9, std::min(1e-7, lastrel));
  if (st == 0 && s->status == 3 && r >= 0) {
    const double tf = ds->phase == 1 ? ds->p1tol : ds->feastol;
    if (!(ds->phase == 2 && check_level(env) > 0 && w->leavetol <= tf && amount >= 0.0005)) {
      mark_status(p, 0, 0, 0);
      if (splx_factor_ops()->updates(p) > 0 || tf < w->leavetol) {
        if (splx_factor_ops()->updates(p) > 0) {
          st = splx_refactor_reload(env, p);
          if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
        }
      }
      st = resolve_basic_values(env, p, tc);
      if (st != 0) return st;
      if (ds->phase == 1) {
        const double old = ds->p1tol;
        ++w->adjust[0];
        splx_tol_from_residual(p, &ds->p1tol, tc);
        if (w->adjust[0] > 2 && ds->p1tol - old <= 1e-10) ds->p1tol = 2 * old;
      }
      dual_phase_and_objective(p, 0, tc, ds->opttol);
      st = resolve_basic_values(env, p, tc);
      if (st != 0) return st;
      ds->recompute = 0;
      if (ds->phase == 2) {
        splx_tol_from_residual(p, &ds->feastol, tc);
        dual_position_infeasibility(p, r, &dir, &amount);
        if (amount > 0.9999999999 * ds->feastol) return pivot_row_checked(env, p, r, dir, nullptr, amount);
      }
      return ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
  }
  return st;
}

int dual_iterate(localenv *env, lpproblem *p) {
  tickcounter *tc = tick_env_counter(env);
  int st;
  for (;;) {
    int32_t r = -1, q = -1;
    st = dual_select_leaving(env, p, &r, &q);
    if (st != 0 || p->soln->status != 0) return st;
    if (r < 0 && q < 0) return 0;
    st = dual_pivot_safeguarded(env, p, r, q);
    if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) return st;
    // a model that keeps refusing pivots must still obey the limits: charge the repeat and poll
    splx_charge(tc, 2);
    if (env_check_abort(env) != 0) return 0;  // the caller's own poll ends the run
  }
}

int dual_iteration_upkeep(localenv *env, lpproblem *p, timerrec *timer, int64_t *refmark, int32_t *phasemark) {
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  const int64_t it = s->counters[SOLN_ITCOUNT];
  const bool fresh = w->refactors != *refmark || ds->phase != *phasemark;
  if (ds->pricing == 6 && it > 99) dual_switch_to_steepest_edge(env, p);
  if (ds->pricing == 0 && fresh) dual_auto_edge_choice(env, p);
  const int64_t every = env->gen->h1004;
  if (every > 0 && it > 0 && it % every == 0) splx_write_basis_snapshot(env, p, 'x');
  if (timer != nullptr && env->gen->Simplex_Display != 0 && clock_timer_every(env, timer, -10000.0))
    clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Elapsed time = ", timer, it, "iterations");
  const int st = splx_stall_control_step(&ds->stall, env, p);
  if (st != 0) return st;
  if (env->gen->Simplex_Display >= 2)
    dual_log_detail(env, p);
  else if (env->gen->Simplex_Display == 1 && fresh)
    dual_log_line(env, p);
  *refmark = w->refactors;
  *phasemark = ds->phase;
  return 0;
}

int dual_state_prepare(localenv *env, lpproblem *p, int32_t pricing) {
  if (pricing < 0 || pricing > 6) return ZRVERR_BAD_PRICING_USE;
  int st = dual_state_init(env, p);
  if (st != 0) return st;
  dualstate *ds = p->dual;
  simplexwork *w = p->splx;
  primal_work_settings(env, p);
  // the dual objective rises (minimisation) towards the upper limit
  w->objlimit = p->lp->objsen > 0 ? env->gen->Simplex_Limits_UpperObj : -env->gen->Simplex_Limits_LowerObj;
  w->leavetol = 0.0;
  w->singcount = 0;
  ds->feastol = env->gen->Simplex_Tolerances_Feasibility;
  ds->opttol = env->gen->Simplex_Tolerances_Optimality;
  ds->ta = ds->td = ds->opttol;
  ds->pricing = pricing;
  st = primal_rowwise_build(env, p);
  if (st != 0) return st;
  if (pricing == 1 || pricing == 6)
    st = dual_plainrec_create(env, p);
  else
    st = dual_normrec_create(env, p);
  if (st != 0) return st;
  splx_ratio_setup_dual(env, ds->ratio, p);
  return 0;
}

int dual_loop(localenv *env, lpproblem *p, int64_t, timerrec *timer, int *aborted) {
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  tickcounter *tc = tick_env_counter(env);
  int64_t refmark = w->refactors;
  int32_t phasemark = ds->phase;
  int code = 0, st = 0;
  bool cbstop = false;
  const int64_t itstart = s->counters[SOLN_ITCOUNT];
  for (;;) {
    splx_charge(tc, 2);
    if (ds->p1return != 0 && ds->phase == 1) break;
    void *func = nullptr, *handle = nullptr;
    if (env_get_lpcallback(env, &func, &handle) == 0 && func != nullptr) {
      callbackguard guard;
      env_callback_enter(&guard, env);
      auto cb = reinterpret_cast<int (*)(void *, void *, int, void *)>(func);
      const int answer = cb(env, p, 2, handle);
      env_callback_leave(&guard);
      if (answer != 0) cbstop = true;
    }
    code = env_check_abort(env);
    if (s->counters[SOLN_ITCOUNT] >= w->itlimit || (aborted != nullptr && *aborted) || cbstop || code != 0) break;
    st = dual_iterate(env, p);
    if (st != 0) {
      if (st >= 1000 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
      code = st;
      break;
    }
    if (s->status != 0) return 0;
    if (ds->phase == 2 && p->lp->objsen * s->objval > w->objlimit && s->list1.length == 0 && s->list2.length == 0) {
      mark_status(p, 12, 0, 1);
      return 0;
    }
    st = dual_iteration_upkeep(env, p, timer, &refmark, &phasemark);
    if (st != 0) return st;
  }
  if (code >= 1000) return code;
  if (!(check_level(env) > 0 && tolerances_at_parameters(env, ds))) {
    if (splx_factor_ops()->updates(p) > 0 || s->counters[SOLN_ITCOUNT] == itstart) {
      st = splx_refactor_reload(env, p);
      if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) {
        s->present = 0;
        return st;
      }
    }
    st = resolve_basic_values(env, p, tc);
    if (st != 0) return st;
  }
  int32_t status = 0;
  if (cbstop)
    status = 13;
  else if (s->counters[SOLN_ITCOUNT] >= w->itlimit)
    status = 10;
  else if (code != 0)
    status = code;
  else if (aborted != nullptr && *aborted)
    status = 13;
  if (status == 10 || status == 11 || status == 13 || status == 25) mark_status(p, status, 0, ds->phase == 1 ? 0 : 1);
  if (aborted != nullptr && cbstop) *aborted = 1;
  return 0;
}
