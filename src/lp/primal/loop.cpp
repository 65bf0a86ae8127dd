// Primal pass and iteration: a pass starts by pricing (duals refreshed when due) and, when no
// candidate is left, makes the end-of-phase decisions; its rounds try candidates one after
// another through the iteration (solve, ratio test, pivot check, pivot step), reject the ones
// whose pivots are refused, raise the Markowitz threshold, re-price the rejected ones and at last
// force the best of them. The pass starts again while the answer is 9003.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/primal/primal.h"

namespace {

constexpr int32_t kNone = 2100000000;
constexpr double kInf = 1e20;
constexpr double kUnlimited = 1e75;
constexpr double kExcluded = 1e37;
// Longest rejected list of one round (the largest candidate-list length).
constexpr int32_t kRejectedMax = 35;

void set_status(lpproblem *p, int32_t status, int32_t pfeas, int32_t dfeas) {
  p->solstat = status;
  p->soln->status = status;
  p->soln->pfeas = pfeas;
  p->soln->dfeas = dfeas;
}

bool keyed(const primalstate *ps) {
  return ps->partial == nullptr && (ps->devex != nullptr || ps->full != nullptr || ps->se != nullptr);
}

// Check level above 0 with the tolerances at the parameters: the extra checks are skipped.
bool checks_skipped(localenv *env, const lpproblem *p) {
  return env->gen->h1017 > 0 && lpq_prob_tolerances_hold(env, p);
}

bool has_dropped(const lpproblem *p) {
  const simplexwork *w = p->splx;
  if (w->marks == nullptr) return false;
  for (int32_t j = 0; j < p->lp->basecols; ++j)
    if (w->marks[j] == 32) return true;
  return false;
}

// x_B afresh from the right-hand side of the bound copies.
int recompute_values(localenv *env, lpproblem *p, tickcounter *tc) {
  simplexwork *w = p->splx;
  primal_basic_rhs(p, w->rowarr, tc);
  for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->value[i] = w->rowarr[i];
  splx_charge(tc, p->lp->rows);
  return splx_factor_ops()->ftran(env, p, p->soln->value, tc);
}

// A tolerance re-derived from a residual; after more than two such events a value that did not
// grow by more than 1e-10 is put back and loosened instead.
void settle_tolerance(double *slot, double old, int32_t events) {
  if (events > 2 && *slot - old <= 1e-10) {
    *slot = old;
    splx_tol_loosen(slot);
  }
}

void refresh_opttol(lpproblem *p, simplexwork *w, tickcounter *tc) {
  primalstate *ps = p->primal;
  const double old = ps->opttol;
  splx_tol_from_dual_residual(p, &ps->opttol, tc);
  settle_tolerance(&ps->opttol, old, w->adjust[1]);
}

// Rejects candidate q until the marks are cleared: mark 33, key excluded, the record told.
void reject(localenv *env, lpproblem *p, int32_t q, tickcounter *tc) {
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  if (w->marks != nullptr && w->marks[q] != 33) {
    ++ps->rejected;
    w->marks[q] = 33;
  }
  primal_keys_refresh_one(p, q);
  if (keyed(ps)) {
    p->soln->dj[q] = kExcluded;
    if (ps->devex != nullptr)
      primal_devex_keys_update(env, p, 1, &q, tc);
    else if (ps->full != nullptr)
      primal_fullprice_keys_update(env, p, 1, &q, tc);
    else
      primal_se_keys_update(env, p, 1, &q, tc);
  }
}

// Releases the rejected candidates of a round and prices them again.
void release(localenv *env, lpproblem *p, const int32_t *list, int32_t count, tickcounter *tc) {
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t j = list[k];
    if (w->marks != nullptr && w->marks[j] == 33) {
      w->marks[j] = 0;
      if (ps->rejected > 0) --ps->rejected;
    }
    primal_keys_refresh_one(p, j);
    if (keyed(ps)) primal_price_column(p, j, &p->soln->dj[j], p->soln->pi, tc);
  }
  if (keyed(ps)) {
    if (ps->devex != nullptr)
      primal_devex_keys_update(env, p, count, list, tc);
    else if (ps->full != nullptr)
      primal_fullprice_keys_update(env, p, count, list, tc);
    else
      primal_se_keys_update(env, p, count, list, tc);
  }
}

bool attractive(const lpproblem *p, int32_t j, double d, double tol) {
  const int32_t st = p->soln->cstat[j];
  if (st == 1 || d >= kExcluded) return false;
  return st == 3 ? std::fabs(d) > tol : d < -tol;
}

}  // namespace

double primal_reduced_cost(localenv *env, lpproblem *p, int32_t j) {
  primalstate *ps = p->primal;
  if (keyed(ps)) return p->soln->dj[j];
  return primal_price_column(p, j, nullptr, p->soln->pi, tick_env_counter(env));
}

int primal_refresh_duals(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  tickcounter *tc = tick_env_counter(env);
  ps->pv.count = 0;
  int st;
  if (ps->partial != nullptr)
    st = primal_partial_reprice(env, p, tc);
  else if (ps->devex != nullptr)
    st = primal_devex_reprice(env, p, tc);
  else if (ps->full != nullptr)
    st = primal_fullprice_reprice(env, p, tc);
  else if (ps->se != nullptr)
    st = primal_se_reprice(env, p, tc);
  else {
    for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->pi[i] = p->soln->cost[i];
    st = splx_factor_ops()->btran(env, p, p->soln->pi, tc);
  }
  if (st != 0) return st;
  ps->entering = -1;
  p->soln->dualstale = 0;
  return 0;
}

int32_t primal_next_entering(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  tickcounter *tc = tick_env_counter(env);
  const double tol = ps->opttol;
  int32_t j;
  if (ps->partial != nullptr)
    return primal_partial_select(env, p, tol, tc);
  if (ps->devex != nullptr)
    j = primal_devex_select(env, p, tol, tc);
  else if (ps->full != nullptr)
    j = primal_fullprice_select(env, p, tol, tc);
  else if (ps->se != nullptr)
    j = primal_se_select(env, p, tol, tc);
  else
    return -1;
  if (j < 0 || j >= p->lp->basecols || !attractive(p, j, p->soln->dj[j], tol)) return -1;
  return j;
}

int primal_entering_direction(const lpproblem *p, int32_t j, char *dir, double *value) {
  const int32_t st = p->soln->cstat[j];
  if (st == 2) {
    *dir = 'D';
  } else if (st == 3 && *value > 0) {
    *dir = 'D';
    *value = -*value;
  } else {
    *dir = 'I';
  }
  return st;
}

void primal_entering_range(const lpproblem *p, int32_t j, char dir, double *range) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  double l = 0.0, u = kInf;
  if (j < d->colswithranges) {
    l = p->primal->lb[j];
    u = p->primal->ub[j];
  }
  const int32_t at = s->cstat[j] == 3 ? splx_indexlist_find(&s->list1, j) : -1;
  if (at >= 0) {
    const double v = s->list1.values[at];
    if (dir == 'I')
      *range = u < kInf ? std::max(0.0, u - v) : kUnlimited;
    else
      *range = l > -kInf ? std::max(0.0, v - l) : kUnlimited;
    return;
  }
  *range = l > -kInf && u < kInf ? u - l : kUnlimited;
}

void primal_compute_reduced_costs(lpproblem *p, double *out, int, tickcounter *tc) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  for (int32_t j = 0; j < d->basecols; ++j) {
    if (s->cstat[j] == 1) {
      out[j] = 0.0;
      continue;
    }
    primal_price_column(p, j, &out[j], s->pi, tc);
    // a fixed column sits at whichever of its equal bounds makes its reduced cost right
    if (j < d->colswithranges && d->lb[j] == d->ub[j] && (s->cstat[j] == 0 || s->cstat[j] == 2) && out[j] < 0) {
      s->cstat[j] = 2 - s->cstat[j];
      out[j] = -out[j];
      primal_rowwise_flip_column(p, j, tc);
      primal_keys_refresh_one(p, j);
    }
  }
  splx_charge(tc, 2 * int64_t{d->basecols});
}

int primal_iteration_loop(localenv *env, lpproblem *p, int forced, char dir, double *step, double dj) {
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  const int32_t q = w->entering;
  if (q < 0 || q >= p->lp->basecols) return ZRVERR_INDEX_RANGE;
  columnview cv;
  splx_matrix_column(p, q, &cv);
  const packedvec col{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
  int st;
  if (primal_pricing_sample_due(p) && ops->ftran_spike_counted != nullptr) {
    uint64_t work = 0;
    st = ops->ftran_spike_counted(env, p, &w->svec, &col, &work, tc);
    if (st == 0) primal_pricing_note_ftran(p, static_cast<int64_t>(work));
  } else {
    st = ops->ftran_spike(env, p, &w->svec, &col, tc);
  }
  if (st != 0) return st;

  double range;
  primal_entering_range(p, q, dir, &range);
  ratiowork *rw = ps->ratio;
  rw->feastol = ps->ratiofeas;
  rw->pivtol = 1e-8;
  const int res = ps->phase == 1 ? splx_primal_ratio_phase1(env, rw, p, dir, &w->svec, dj, range)
                                 : splx_primal_ratio_phase2(env, rw, p, dir, &w->svec, q, dj, range);
  if (step != nullptr) *step = rw->step;
  const int32_t r = rw->chosen;
  w->leavepos = r;
  w->leaving = r >= 0 ? s->head[r] : -1;
  if (res == 2) {
    set_status(p, 2, 1, 0);
    s->lastleaving = q;  // the ray runs along the entering column
    return 0;
  }
  if (res != 0 && !(forced && res == ZRVERR_INTERNAL_PIVOT_REJECTED)) return res;
  if (res != 0 && r < 0) return res;
  if (!forced && r >= 0) {
    int check = 0;
    ops->check_pivot(p, 0, &check, tc, std::fabs(w->svec.value[r]));
    if (check == ZRVERR_INTERNAL_PIVOT_REJECTED) return check;
    if (check != 0) return check;
    // a step past the objective limit is not taken while the checks are trusted
    if (env->gen->h1017 > 2 && lpq_prob_tolerances_hold(env, p) && ps->phase == 2 && !ps->pert.perturbed &&
        p->lp->objsen * s->objval + rw->objchange < w->objlimit) {
      s->objval += p->lp->objsen * rw->objchange;
      return 0;
    }
  }
  const int32_t lstat = r >= 0 ? rw->leavestatus : (rw->leavestatus == 3 ? 0 : rw->leavestatus);
  st = splx_pivot_primal(env, p, r, lstat, q, &rw->objchange, &w->svec, nullptr, nullptr);
  if (st != 0) {
    w->svec.count = -1;
    splx_sparsevec_clear(&w->svec, tc);
  }
  return st;
}

int primal_pass_start(localenv *env, lpproblem *p, int32_t *entering) {
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  const lpdata *d = p->lp;
  *entering = -1;
  int st;
  if (ps->entering == kNone) {
    st = primal_refresh_duals(env, p);
    if (st != 0) return st;
  }
  const double threshold = d->rows * ps->feastol;
  const bool p1done = ps->phase == 1 && s->objval < threshold && primal_basic_feasible(p, tc, ps->ratiofeas);
  if (!p1done) {
    *entering = primal_next_entering(env, p);
    if (*entering >= 0) return 0;
  }
  bool refactored = false, released = false;
  if (!(checks_skipped(env, p) && ps->rejected == 0 && ps->phase == 2)) {
    if (ops->updates(p) > 0) {
      st = primal_refactor_reload(env, p);
      if (st != 0) return st;
      refactored = true;
      if (ps->phase == 1) primal_phase_decide(p, 1, tc, ps->feastol);
    }
    if (ps->rejected != 0) {
      primal_clear_rejected_marks(p, tc);
      released = true;
    }
  }
  if (ps->phase == 2 && !lpq_prob_simplex_modified(p) && !has_dropped(p) &&
      !primal_basic_feasible(p, tc, ps->feastol)) {
    if (!refactored) {
      st = recompute_values(env, p, tc);
      if (st != 0) return st;
    }
    const double old = ps->feastol;
    splx_tol_from_residual(p, &ps->feastol, tc);
    ++w->adjust[1];
    settle_tolerance(&ps->feastol, old, w->adjust[1]);
    refresh_opttol(p, w, tc);
    primal_phase_decide(p, 0, tc, ps->feastol);
    st = primal_refresh_duals(env, p);
    if (st != 0) return st;
    *entering = primal_next_entering(env, p);
    if (*entering >= 0) return 0;
  } else if (ps->phase != 1 && (refactored || released)) {
    st = primal_refresh_duals(env, p);
    if (st != 0) return st;
    *entering = primal_next_entering(env, p);
    if (*entering >= 0) {
      ++w->adjust[1];
      refresh_opttol(p, w, tc);
      return 0;
    }
  }
  if (ps->phase == 1) {
    if (!refactored) {
      st = recompute_values(env, p, tc);
      if (st != 0) return st;
    }
    if (!primal_basic_feasible(p, tc, ps->feastol)) {
      splx_tol_from_residual(p, &ps->feastol, tc);
      if (!primal_basic_feasible(p, tc, ps->feastol)) {
        if (ps->ratiofeas > 1e-13)
          splx_tol_tighten(&ps->ratiofeas);
        else
          splx_tol_loosen(&ps->feastol);
      }
      for (int32_t i = 0; i < d->rows; ++i) primal_phase1_position(p, i);
      splx_charge(tc, 4 * int64_t{d->rows});
      primal_keys_refresh(p, tc);
      s->objval = primal_current_objective(p, 1, 1, tc);
      st = primal_refresh_duals(env, p);
      if (st != 0) return st;
      const double old = ps->p1tol;
      ++w->adjust[0];
      splx_tol_from_residual(p, &ps->p1tol, tc);
      if (w->adjust[0] > 2 && ps->p1tol - old <= 1e-10) ps->p1tol = old;
      *entering = primal_next_entering(env, p);
      if (*entering >= 0) return 0;
    }
  }
  if (ps->phase == 2) {
    set_status(p, 1, 1, 1);
    return 0;
  }
  primal_phase_decide(p, 0, tc, ps->feastol);
  if (ps->phase == 1) {
    set_status(p, 3, 0, 0);
    return 0;
  }
  primal_pricing_switch(env, p);
  st = primal_refresh_duals(env, p);
  if (st != 0) return st;
  *entering = primal_next_entering(env, p);
  if (*entering < 0) set_status(p, 1, 1, 1);
  return 0;
}

int primal_iterate_pass(localenv *env, lpproblem *p, int32_t q) {
  primalstate *ps = p->primal;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  splxremovalguard removal(&ps->pert);
  int32_t rejected[kRejectedMax];
  const int32_t maxlist = std::clamp(w->candlen, 1, kRejectedMax);
  int32_t nrej = 0, retry = -1, best = -1;
  bool good = false, repriced = false;
  double bestscaled = -1.0, beststep = 0.0;
  double d = 0.0;
  int st = ZRVERR_INTERNAL_PIVOT_REJECTED;
  char dir = 'I';
  int64_t tried = 0;
  for (;;) {
    while (q >= 0) {
      ++tried;
      w->entering = q;
      d = primal_reduced_cost(env, p, q);
      primal_entering_direction(p, q, &dir, &d);
      double step = 0.0;
      bool withpivot = false;
      if (std::fabs(d) > ps->opttol && d < kExcluded) {
        st = primal_iteration_loop(env, p, 0, dir, &step, d);
        if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) break;
        withpivot = ps->ratio->chosen >= 0;
      }
      st = ZRVERR_INTERNAL_PIVOT_REJECTED;
      reject(env, p, q, tc);
      if (retry < 0 && nrej < maxlist) rejected[nrej++] = q;
      if (withpivot) {
        const ratiowork *rw = ps->ratio;
        const double piv = std::fabs(w->svec.value[rw->chosen]);
        const double scaled = rw->maxmag > 0 ? piv / rw->maxmag : 0.0;
        const bool acceptable = piv >= 1e-8 && scaled >= 1e-8;
        if (acceptable && (!good || step < beststep)) {
          good = true;
          best = q;
          beststep = step;
        } else if (!good && scaled > bestscaled) {
          best = q;
          bestscaled = scaled;
        }
      }
      if (retry >= 0)
        q = retry < nrej ? rejected[retry++] : -1;
      else
        q = primal_next_entering(env, p);
    }
    if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) break;
    // round end
    splx_charge(tc, 3 * tried);
    const double old = w->markowitz;
    if (w->markowitz < 0.1) {
      splx_markowitz_raise(&w->markowitz);
      if (w->markowitz - old > 0.01) splx_markowitz_message(env, w->markowitz);
    }
    if (good && !repriced && ps->pert.shiftok && ps->pert.shifts >= ps->pert.removal && nrej > 0) {
      release(env, p, rejected, nrej, tc);
      ps->pert.removal = SPLX_NO_LIMIT;
      repriced = true;
      retry = 0;
      q = rejected[retry++];
      best = -1;
      good = false;
      bestscaled = -1.0;
      continue;
    }
    // more than one update since the factorization: a fresh one may be all the pivots lacked
    if (ops->updates(p) > 1 || (!good && ops->updates(p) > 0) || best < 0) {
      if (ops->updates(p) > 0 || !lpq_prob_has_factor(p)) {
        st = primal_refactor_reload(env, p);
        if (st != 0) return st;
        if (ps->phase == 1) primal_phase_decide(p, 1, tc, ps->feastol);
      }
      st = primal_refresh_duals(env, p);
      return st != 0 ? st : ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
    if (ps->phase == 2 && w->lastshift < s->counters[SOLN_ITCOUNT] &&
        !primal_basic_feasible(p, tc, ps->feastol)) {
      splx_primal_shift_bounds(&ps->pert, p, tc);
      primal_phase_decide(p, 0, tc, ps->feastol);
      if (ps->phase == 1) {
        w->lastshift = s->counters[SOLN_ITCOUNT];
        return ZRVERR_INTERNAL_PIVOT_REJECTED;
      }
      st = primal_refresh_duals(env, p);
      if (st != 0) return st;
    }
    q = best;
    w->entering = q;
    d = primal_price_column(p, q, nullptr, s->pi, tc);
    if (keyed(ps)) s->dj[q] = d;
    primal_entering_direction(p, q, &dir, &d);
    double step = 0.0;
    st = primal_iteration_loop(env, p, 1, dir, &step, d);
    break;
  }
  removal.restore();
  if (st == 0 && s->status == 2) {
    const bool recheck = ps->phase == 1 || env->gen->h1017 == 0 || ps->opttol > env->gen->Simplex_Tolerances_Optimality ||
                         std::fabs(d) < 5e-4;
    if (recheck) {
      set_status(p, 0, 0, 0);
      if (ops->updates(p) > 0) {
        st = primal_refactor_reload(env, p);
        if (st != 0) return st;
      }
      if (ps->phase == 1) {
        const double old = ps->p1tol;
        ++w->adjust[0];
        splx_tol_from_residual(p, &ps->p1tol, tc);
        if (w->adjust[0] > 2 && ps->p1tol - old <= 1e-10) ps->p1tol = 2 * old;
      }
      const int32_t before = ps->phase;
      primal_phase_decide(p, 1, tc, ps->feastol);
      st = primal_refresh_duals(env, p);
      if (st != 0) return st;
      if (before == 1 || ps->phase == 1) return ZRVERR_INTERNAL_PIVOT_REJECTED;
      refresh_opttol(p, w, tc);
      w->entering = q;
      d = primal_reduced_cost(env, p, q);
      primal_entering_direction(p, q, &dir, &d);
      if (d >= -0.9999999999999 * ps->opttol || s->cstat[q] == 1) return ZRVERR_INTERNAL_PIVOT_REJECTED;
      double step = 0.0;
      st = primal_iteration_loop(env, p, 0, dir, &step, d);
    }
  }
  return st;
}

int primal_pass_retry(localenv *env, lpproblem *p) {
  solnrec *s = p->soln;
  tickcounter *tc = tick_env_counter(env);
  int st;
  do {
    int32_t q = -1;
    st = primal_pass_start(env, p, &q);
    if (st != 0 || s->status != 0 || q < 0) return st;
    st = primal_iterate_pass(env, p, q);
    if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
      // a model that keeps refusing pivots must still obey the limits: charge the repeat and poll
      splx_charge(tc, 2);
      if (env_check_abort(env) != 0) return 0;
    }
  } while (st == ZRVERR_INTERNAL_PIVOT_REJECTED);
  return st;
}

int primal_iteration_upkeep(localenv *env, lpproblem *p, timerrec *timer, int64_t *refmark, int32_t *phasemark) {
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  tickcounter *tc = tick_env_counter(env);
  const int64_t it = s->counters[SOLN_ITCOUNT];
  const bool fresh = w->refactors != *refmark || ps->phase != *phasemark;
  if (ps->pricing == 0 && fresh) primal_pricing_switch(env, p);
  const int64_t every = env->gen->h1004;
  if (every > 0 && it > 0 && it % every == 0) splx_write_basis_snapshot(env, p, 'x');
  if (timer != nullptr && env->gen->Simplex_Display != 0 && clock_timer_every(env, timer, -10000.0))
    clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Elapsed time = ", timer, it, "iterations");
  const int64_t perturbations = ps->pert.count, shifts = ps->pert.shifts;
  const int st = splx_stall_control_step(&ps->stall, env, p);
  if (st != 0) return st;
  if (ps->pert.count != perturbations || ps->pert.shifts != shifts) {
    // new bound copies: the basic bounds, the phase and the duals follow
    primal_phase_decide(p, 1, tc, ps->feastol);
    splx_stall_mark(&ps->stall, p);
  }
  if (env->gen->Simplex_Display >= 2)
    primal_log_detail(env, p);
  else if (env->gen->Simplex_Display == 1 && fresh)
    primal_log_line(env, p);
  *refmark = w->refactors;
  *phasemark = ps->phase;
  return 0;
}
