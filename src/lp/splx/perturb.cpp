// Perturbation and stall control: a stalled run perturbs its costs (dual) or bounds (primal), a
// perturbed run that stalls again loosens tolerances and shifts; the end of a run removes all of
// it. Random draws come from the environment's generator, so runs repeat for the same seed.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/random.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

namespace {

// The dual side runs for algorithm code 2, the primal for 1, otherwise the dual when it exists.
bool dual_side(const lpproblem *p) {
  const int32_t code = p->soln != nullptr ? p->soln->method : 0;
  if (code == 2) return true;
  if (code == 1) return false;
  return p->dual != nullptr;
}

int32_t active_phase(const lpproblem *p) {
  if (dual_side(p)) return p->dual != nullptr ? p->dual->phase : 0;
  return p->primal != nullptr ? p->primal->phase : 0;
}

void say(localenv *env, const char *text) {
  if (env == nullptr || env->gen->Simplex_Display == 0) return;
  chan_printf(env, env->channels[CHAN_RESULTS], "%s", text);
}

double objective_limit(localenv *env, const lpproblem *p, bool dual) {
  const bool max = p->lp->objsen < 0;
  if (dual) return max ? -env->gen->Simplex_Limits_LowerObj : env->gen->Simplex_Limits_UpperObj;
  return max ? -env->gen->Simplex_Limits_UpperObj : env->gen->Simplex_Limits_LowerObj;
}

double current_objective(lpproblem *p, tickcounter *tc) {
  return dual_side(p) ? splx_side_ops()->dual_objective(p, 1, active_phase(p), tc)
                      : splx_side_ops()->primal_objective(p, 1, active_phase(p), tc);
}

// The objective passes the reference by more than g.
bool passes(const stallctl *sc, const lpproblem *p, double g) {
  const double obj = p->soln->objval, sense = p->lp->objsen;
  if (active_phase(p) == 1) return sc->reference - g > obj;
  if (dual_side(p)) return sense * obj > sc->reference + g;
  return sc->reference - g > sense * obj;
}

}  // namespace

void splx_perturb_state_init(perturbstate *ps, localenv *env) {
  ps->perturbed = 0;
  ps->count = 0;
  ps->shiftok = 1;
  ps->shifts = 0;
  ps->removal = SPLX_NO_LIMIT;
  ps->magnitude = env->gen->Simplex_Perturbation_Constant;
  ps->savedoffset = 0.0;
}

void splx_stall_control_init(stallctl *sc, localenv *env, lpproblem *p) {
  const lpdata *d = p->lp;
  const int32_t m = d->rows;
  const int32_t code = p->soln != nullptr ? p->soln->method : 0;
  int32_t limit = env->gen->Simplex_Limits_Perturbation;
  if (limit <= 0) {
    if (code == 2) {
      limit = d->colswithranges < 1000 ? 50 : 100;
    } else if (code == 1) {
      limit = m < 1000 ? 400 : m < 5000 ? 500 : m < 7500 ? 600 : m < 10000 ? 700 : m < 15000 ? 900
              : m < 20000 ? 1100 : m < 30000 ? 1600 : m < 40000 ? 2100 : 2600;
    } else {
      limit = m < 1000 ? 50 : 100;
    }
  }
  sc->limit = limit;
  sc->interval = m < 5000 ? 501 : m < 10000 ? 1000 : m < 50000 ? 2000 : m < 100000 ? 10000 : 20000;
  sc->reference = 0.0;
  sc->lastcheck = 0;
  sc->mark = 0;
  sc->markphase = 0;
  sc->rate = 1e-6;
}

void splx_stall_mark(stallctl *sc, lpproblem *p) {
  const double obj = p->soln->objval, sense = p->lp->objsen;
  sc->markphase = active_phase(p);
  sc->mark = p->soln->counters[SOLN_ITCOUNT];
  if (sc->markphase == 1)
    sc->reference = obj - 1e-10;
  else if (dual_side(p))
    sc->reference = sense * obj + 1e-10;
  else
    sc->reference = sense * obj - 1e-10;
}

int splx_stall_progress(stallctl *sc, lpproblem *p, tickcounter *tc) {
  const int64_t it = p->soln->counters[SOLN_ITCOUNT];
  if (sc->lastcheck == it) return 0;
  const double old = p->soln->objval;
  const double obj = current_objective(p, tc);
  p->soln->objval = obj;
  sc->rate = std::fabs(obj - old) / static_cast<double>(it - sc->lastcheck);
  sc->lastcheck = it;
  const double sense = p->lp->objsen;
  bool progress;
  if (active_phase(p) == 1)
    progress = sc->reference > obj;
  else if (dual_side(p))
    progress = sc->reference < sense * obj;
  else
    progress = sc->reference > sense * obj;
  if (!progress) return 0;
  splx_stall_mark(sc, p);
  return 1;
}

int splx_stall_control_step(stallctl *sc, localenv *env, lpproblem *p) {
  tickcounter *tc = tick_env_counter(env);
  solnrec *s = p->soln;
  const int64_t i = s->counters[SOLN_ITCOUNT];
  const int64_t K = sc->interval;
  const double g = static_cast<double>(i - sc->lastcheck) * 10 * sc->rate;
  const bool dual = dual_side(p);
  if ((i - sc->lastcheck) % K == K - 1 && splx_stall_progress(sc, p, tc)) return 0;
  if (active_phase(p) != sc->markphase) {
    splx_stall_mark(sc, p);
    return 0;
  }
  if (sc->mark + sc->limit >= i) return 0;
  simplexwork *w = p->splx;
  const double sense = p->lp->objsen;
  if (!lpq_prob_simplex_modified(p)) {
    if (passes(sc, p, g)) {
      splx_stall_mark(sc, p);
      return 0;
    }
    if (splx_stall_progress(sc, p, tc)) return 0;
    const double dd = 0.01 * std::fabs(s->objval);
    if (active_phase(p) == 2) {
      if (dual && sense * s->objval > w->objlimit - dd) w->objlimit += dd;
      if (!dual && sense * s->objval > w->objlimit + dd) w->objlimit -= dd;
    }
    perturbstate *ps = dual ? &p->dual->pert : &p->primal->pert;
    if (dual)
      splx_dual_perturb(ps, env, p);
    else
      splx_primal_perturb(ps, env, p);
    if (ps->count > 1 && ps->magnitude <= 1e-6) sc->limit *= 2;
    int st = dual ? splx_side_ops()->dual_setup(env, p) : splx_side_ops()->primal_reload(env, p);
    if (st != 0) return st;
    splx_stall_mark(sc, p);
    return 0;
  }
  if (sc->mark + K >= i) return 0;
  if (passes(sc, p, g)) {
    splx_stall_mark(sc, p);
    return 0;
  }
  if (splx_stall_progress(sc, p, tc)) return 0;
  if (dual) {
    dualstate *ds = p->dual;
    if (ds->phase == 1) {
      const double before = ds->opttol;
      if (splx_tol_from_dual_residual(p, &ds->opttol, tc) <= before) {
        splx_tol_loosen(&ds->opttol);
        splx_tol_loosen(&ds->ta);
        ds->td = ds->ta;
        sort_minselect_reset(&ds->colsel);
      }
    } else {
      const double before = ds->feastol;
      if (splx_tol_from_residual(p, &ds->feastol, tc) <= before) splx_tol_loosen(&ds->feastol);
      if (ds->ta > 1e-13) {
        splx_tol_tighten(&ds->ta);
        ds->td = ds->ta;
      } else {
        splx_tol_loosen(&ds->opttol);
      }
      splx_dual_shift_costs(&ds->pert, p, tc);
    }
  } else {
    primalstate *ps = p->primal;
    if (s->pi != nullptr) {
      for (int32_t r = 0; r < p->lp->rows; ++r) s->pi[r] = s->cost[r];
      splx_factor_ops()->btran(env, p, s->pi, tc);
    }
    if (ps->phase == 1) {
      const double before = ps->feastol;
      if (splx_tol_from_residual(p, &ps->feastol, tc) <= before) {
        splx_tol_loosen(&ps->feastol);
        splx_tol_loosen(&ps->ratiofeas);
      }
    } else {
      const double before = ps->opttol;
      if (splx_tol_from_dual_residual(p, &ps->opttol, tc) <= before) splx_tol_loosen(&ps->opttol);
      splx_tol_tighten(&ps->ratiofeas);
      splx_primal_shift_bounds(&ps->pert, p, tc);
    }
  }
  splx_stall_mark(sc, p);
  return 0;
}

void splx_dual_perturb(perturbstate *ps, localenv *env, lpproblem *p) {
  dualstate *ds = p->dual;
  const lpdata *d = p->lp;
  const int32_t *st = p->soln->cstat;
  ++ps->count;
  if (ps->count >= 2) ps->magnitude = std::min(1e-6, ps->magnitude / 10);
  const double mag = ps->magnitude, sense = d->objsen;
  if (mag < 1000 * ds->ta) ds->ta = ds->td = mag / 1000;
  double sum = 0.0;
  const int32_t nm = d->colswithranges, n = std::min(ds->n, d->curcols);
  for (int32_t j = 0; j < nm; ++j) {
    if (splx_excluded(p, j) || st[j] == 1) continue;
    const double r1 = rand_double(env), r2 = rand_double(env);
    const double delta = (r1 + 0.01 * r2) * sense * mag;
    if (st[j] == 2) {
      ds->cost[j] -= delta;
      sum += d->ub[j] * delta;
    } else if (st[j] == 0) {
      ds->cost[j] += delta;
      sum -= d->lb[j] * delta;
    }
  }
  for (int32_t j = nm; j < n; ++j) {
    if (st[j] == 1) continue;
    const double r1 = rand_double(env), r2 = rand_double(env);
    ds->cost[j] += (r1 + 0.01 * r2) * sense * mag;
  }
  splx_charge(tick_env_counter(env), 4 * int64_t{n});
  ps->perturbed = 1;
  ps->removal = SPLX_NO_LIMIT;
  p->splx->objoffset += sum;
  say(env, ps->count == 1 ? "Perturbation started.\n" : "Reperturbation started.\n");
  lpq_invalidate_on_change(env, p, 55);
}

void splx_primal_perturb(perturbstate *ps, localenv *env, lpproblem *p) {
  primalstate *pr = p->primal;
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  ++ps->count;
  if (ps->count >= 2) ps->magnitude = std::min(1e-6, ps->magnitude / 10);
  const double mag = ps->magnitude;
  if (mag < 100 * pr->ratiofeas) pr->basefeas = pr->ratiofeas = mag / 100;
  const int32_t nm = d->colswithranges;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t j = s->head[i];
    if (j < nm) {
      if (pr->lb[j] > -PROB_INFBOUND) pr->lb[j] -= rand_double(env) * mag;
      if (pr->ub[j] < PROB_INFBOUND) pr->ub[j] += rand_double(env) * mag;
    } else if (j < d->curcols) {
      const int32_t k = j - nm;
      pr->rhs[d->slackrow[k]] += d->slackcoef[k] * rand_double(env) * mag;
    }
  }
  splx_charge(tick_env_counter(env), 4 * int64_t{d->rows});
  ps->perturbed = 1;
  ps->removal = SPLX_NO_LIMIT;
  say(env, ps->count == 1 ? "Perturbation started.\n" : "Reperturbation started.\n");
}

namespace {

void reset_after_removal(perturbstate *ps, lpproblem *p) {
  p->splx->objoffset = ps->savedoffset;
  ps->perturbed = 0;
  ps->removal = SPLX_NO_LIMIT;
  ps->shifts = 0;
  if (p->dual != nullptr) p->dual->recompute = 2100000000;
  p->splx->tolraises = 0;
}

void say_removal(localenv *env, const perturbstate *ps) {
  if (env == nullptr || env->gen->Simplex_Display == 0) return;
  if (ps->perturbed)
    chan_printf(env, env->channels[CHAN_RESULTS], "Removing perturbation.\n");
  else
    chan_printf(env, env->channels[CHAN_RESULTS], "Removing shift (%lld).\n", static_cast<long long>(ps->shifts));
}

}  // namespace

void splx_dual_unperturb(perturbstate *ps, localenv *env, lpproblem *p) {
  lpq_invalidate_on_change(env, p, 55);
  dualstate *ds = p->dual;
  const lpdata *d = p->lp;
  const int32_t nm = d->colswithranges;
  for (int32_t j = 0; j < nm; ++j) ds->cost[j] = d->obj[j];
  for (int32_t j = nm; j < ds->n; ++j) ds->cost[j] = 0.0;
  splx_charge(tick_env_counter(env), ds->n);
  say_removal(env, ps);
  if (!ps->perturbed) {
    if (ds->ta > 1e-13)
      splx_tol_tighten_coarse(&ds->ta);
    else
      splx_tol_loosen(&ds->opttol);
    ds->td = ds->ta;
    if (p->solstat == 3) ps->shiftok = 0;
  }
  reset_after_removal(ps, p);
}

void splx_primal_unperturb(perturbstate *ps, localenv *env, lpproblem *p) {
  primalstate *pr = p->primal;
  const lpdata *d = p->lp;
  say_removal(env, ps);
  if (!ps->perturbed) {
    splx_tol_tighten_coarse(&pr->basefeas);
    pr->ratiofeas = pr->basefeas;
    if (p->solstat == 2) ps->shiftok = 0;
  }
  const int32_t nm = d->colswithranges;
  for (int32_t j = 0; j < nm; ++j) {
    pr->lb[j] = d->lb[j];
    pr->ub[j] = d->ub[j];
  }
  for (int32_t i = 0; i < d->rows; ++i) pr->rhs[i] = d->rhs[i];
  solnrec *s = p->soln;
  if (s->list1.length > 0) {
    const int32_t before = s->list1.length;
    for (int32_t q = s->list1.length - 1; q >= 0; --q) {
      const int32_t j = s->list1.indices[q];
      const double x = s->list1.values[q];
      bool out = false;
      if (j < nm) {
        if (x < pr->lb[j]) {
          s->cstat[j] = 0;
          out = true;
        } else if (x > pr->ub[j]) {
          s->cstat[j] = 2;
          out = true;
        }
      } else if (x < 0) {
        s->cstat[j] = 0;
        out = true;
      }
      if (out) splx_indexlist_remove(&s->list1, j);
    }
    (void)before;
  }
  splx_charge(tick_env_counter(env), 2 * int64_t{nm} + d->rows);
  reset_after_removal(ps, p);
}

void splx_remove_perturbation(stallctl *, localenv *env, lpproblem *p) {
  const bool dual = p->soln != nullptr && p->soln->method == 2;
  if (dual)
    splx_dual_unperturb(&p->dual->pert, env, p);
  else
    splx_primal_unperturb(&p->primal->pert, env, p);
  p->splx->objlimit = objective_limit(env, p, dual);
}

void splx_sync_tolerances(int64_t *refcount, localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  *refcount = -1;
  if (env->gen->h1050 != d->seen1050) d->seen1050 = d->primaltol = env->gen->h1050;
  if (env->gen->h1049 != d->seen1049) d->seen1049 = d->dualtol = env->gen->h1049;
}

void splx_set_once(int64_t *slot, int64_t value) {
  if (*slot == -1) *slot = value;
}

void splx_adapt_tolerance_after_run(int64_t a, localenv *env, lpproblem *p) {
  lpdata *d = p->lp;
  if (p->splx != nullptr && p->splx->tail[1] != 0) {
    d->toladapt = 0;
    d->primaltol = env->gen->h1050;
    d->dualtol = env->gen->h1049;
  }
  if (p->primal == nullptr && p->dual == nullptr && p->sift == nullptr) return;
  if (d->toladapt != 1 || a < 100 || p->soln == nullptr) return;
  const int64_t b = p->soln->counters[SOLN_ITCOUNT];
  if (b < 200) return;
  const double c = static_cast<double>(b + 1) / static_cast<double>(a + 1);
  const double div = c >= 50 ? 1000 : c >= 10 ? 100 : c >= 2 ? 10 : 0;
  if (div == 0) return;
  double &t = (p->primal != nullptr || p->sift != nullptr) ? d->primaltol : d->dualtol;
  t = std::max(1e-9, t / div);
}
