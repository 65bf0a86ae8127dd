// Dual basic solution: the costs and bounds of the basic variables, the duals and keys, the phase
// (dual phase 1 on an auxiliary problem while a key is dual infeasible), the right-hand side of the
// basic system and the objective. Indices at or beyond the variable count are artificial.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;

bool infeasible_key(const lpproblem *p, int32_t j, double t) {
  const int32_t st = p->soln->cstat[j];
  if (st == 1 || splx_excluded(p, j)) return false;
  const double k = p->soln->dj[j];
  if (j >= p->lp->colswithranges) return k < -t;
  return st == 3 ? std::fabs(k) > t : k < -t;
}

}  // namespace

int dual_keys_feasible(const lpproblem *p, tickcounter *tc, double t) {
  const int32_t nv = p->lp->basecols;
  for (int32_t j = 0; j < nv; ++j)
    if (infeasible_key(p, j, t)) {
      splx_charge(tc, 2 * int64_t{j + 1});
      return 0;
    }
  splx_charge(tc, 2 * int64_t{nv});
  return 1;
}

void dual_phase1_mark(lpproblem *p, int32_t j, double C) {
  dualstate *ds = p->dual;
  const int32_t st = p->soln->cstat[j];
  ds->p1feas[j] = ds->p1infeas[j] = 0;
  ds->p1value[j] = 0.0;
  if (st == 1 || splx_excluded(p, j)) return;
  const double k = p->soln->dj[j];
  if (st == 3) {
    if (k < -C) {
      ds->p1value[j] = 1.0;
      ds->p1infeas[j] = 1;
    } else {
      ds->p1value[j] = -1.0;
      ds->p1feas[j] = 1;
    }
  } else if (k < -C) {
    ds->p1value[j] = st == 2 ? -1.0 : 1.0;
    ds->p1infeas[j] = 1;
  } else {
    ds->p1feas[j] = 1;
  }
}

void dual_rhs_sub_column(lpproblem *p, int32_t j, tickcounter *tc, double x) {
  columnview col;
  splx_matrix_column(p, j, &col);
  double *r = p->splx->rowarr;
  for (int32_t t = 0; t < col.length; ++t) r[col.row[t]] -= x * col.value[t];
  splx_charge(tc, 3 * int64_t{col.length});
}

void dual_nonbasic_activity(lpproblem *p, double *row, tickcounter *tc) {
  const lpdata *d = p->lp;
  const dualstate *ds = p->dual;
  for (int32_t i = 0; i < d->rows; ++i) row[i] = 0.0;
  columnview col;
  for (int32_t j = 0; j < d->basecols; ++j) {
    const double v = ds->p1value[j];
    if (v == 0.0) continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) row[col.row[t]] -= v * col.value[t];
    splx_charge(tc, 3 * int64_t{col.length});
  }
  splx_charge(tc, d->rows + int64_t{d->basecols});
}

void dual_enter_phase2(lpproblem *p, tickcounter *tc) {
  primal_basic_rhs(p, p->splx->rowarr, tc);
  p->dual->phase = 2;
}

double dual_current_objective(lpproblem *p, int flag, int32_t phase, tickcounter *tc) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const int32_t nm = d->colswithranges, nv = d->basecols;
  if (phase == 1) {
    const bool unscale = flag == 0 && lpq_prob_is_scaled(p);
    double z = 0.0;
    for (int32_t j = 0; j < nv; ++j) {
      const int32_t st = s->cstat[j];
      if (st == 1) continue;
      if (j < nm && splx_excluded(p, j)) continue;
      const double k = s->dj[j];
      double v = st == 3 ? std::fabs(k) : (k < 0 ? -k : 0.0);
      if (v == 0.0) continue;
      if (unscale) v = j < nm ? v * d->colscale_inuse[j] : v / d->rowscale_inuse[d->slackrow[j - nm]];
      z += v;
    }
    splx_charge(tc, 2 * int64_t{nv});
    return z;
  }
  if (s->dualstale) {
    for (int32_t i = 0; i < d->rows; ++i) s->pi[i] = s->cost[i];
    if (splx_factor_ops()->btran(p->rootenv, p, s->pi, tc) == 0) s->dualstale = 0;
  }
  double z = 0.0;
  for (int32_t i = 0; i < d->rows; ++i) z += s->pi[i] * d->rhs[i];
  for (int32_t j = 0; j < nm; ++j) {
    if (splx_excluded(p, j)) continue;
    const double k = s->dj[j];
    switch (s->cstat[j]) {
      case 2: z -= k * d->ub[j]; break;
      case 0: z += k * d->lb[j]; break;
      case 3: {
        const int32_t at = splx_indexlist_find(&s->list1, j);
        if (at >= 0) z += k * s->list1.values[at];
        break;
      }
      default: break;
    }
  }
  for (int32_t q = 0; q < s->list2.length; ++q) {
    const int32_t pos = s->list2.indices[q], j = s->head[pos];
    const double w = s->list2.values[q];
    if (j < nm) z += w > 0 ? d->lb[j] * w : w < 0 ? d->ub[j] * w : 0.0;
  }
  splx_charge(tc, 2 * int64_t{d->rows} + 2 * int64_t{nm});
  return d->objsen * z + (p->splx != nullptr ? p->splx->objoffset : 0.0);
}

double dual_phase_and_objective(lpproblem *p, int keeptol, tickcounter *tc, double t) {
  dualstate *ds = p->dual;
  if (dual_keys_feasible(p, tc, t)) {
    dual_enter_phase2(p, tc);
  } else {
    double C;
    if (ds->phase == 2 && keeptol == 0) {
      if (ds->ta > 1e-13)
        splx_tol_tighten(&ds->ta);
      else
        splx_tol_loosen(&ds->opttol);
      C = ds->ta;
      ds->td = C;
    } else {
      C = ds->td;
    }
    for (int32_t j = 0; j < p->lp->basecols; ++j) dual_phase1_mark(p, j, C);
    dual_nonbasic_activity(p, p->splx->rowarr, tc);
    ds->phase = 1;
  }
  ds->recompute = 2100000000;
  const double z = dual_current_objective(p, 1, ds->phase, tc);
  p->soln->objval = z;
  return z;
}

void dual_load_basic_costs_bounds(lpproblem *p, const double *lb, const double *ub, tickcounter *tc) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const dualstate *ds = p->dual;
  const bool alt = ds->phase == 2 && d->altlb != nullptr && d->altub != nullptr;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t j = s->head[i];
    if (j >= d->basecols) {
      s->cost[i] = 0.0;
      s->blo[i] = s->bup[i] = 0.0;
    } else if (j < d->colswithranges) {
      s->cost[i] = ds->cost[j] * d->objsen;
      s->blo[i] = alt ? d->altlb[j] : lb[j];
      s->bup[i] = alt ? d->altub[j] : ub[j];
    } else {
      s->cost[i] = ds->cost[j] * d->objsen;
      s->blo[i] = 0.0;
      s->bup[i] = kInf;
    }
  }
  splx_indexlist_subtract(&s->list2, s->cost, tc);
  s->basicdata = 1;
  splx_charge(tc, 4 * int64_t{d->rows});
}

int dual_compute_duals(localenv *env, lpproblem *p, tickcounter *tc) {
  p->soln->dualstale = 0;
  int st = primal_rowwise_build(env, p);
  if (st != 0) return st;
  return primal_duals_reduced_costs(env, p, p->soln->pi, p->soln->dj, p->dual->keys, tc);
}

int splx_refactor_reload(localenv *env, lpproblem *p) {
  const splxfactorops *ops = splx_factor_ops();
  simplexwork *w = p->splx;
  tickcounter *tc = tick_env_counter(env);
  int st = ops->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
  if (st == ZRVERR_INTERNAL_FACTOR_REPAIRED) {
    if (env->gen->h1093 == 0 && !ops->is_extended(p)) {
      int sw = ops->switch_extended(env, p);
      if (sw != 0) return sw;
      int again = ops->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
      if (again != 0 && again != ZRVERR_INTERNAL_FACTOR_REPAIRED) return again;
    }
    primal_dual_keys_refresh(p, tc);
    dual_load_basic_costs_bounds(p, p->lp->lb, p->lp->ub, tc);
  } else if (st != 0) {
    return st;
  }
  const int cs = dual_compute_duals(env, p, tc);
  if (cs != 0) return cs;
  if (st == ZRVERR_INTERNAL_FACTOR_REPAIRED) {
    dual_phase_and_objective(p, 1, tc, p->dual->opttol);
    splx_stall_mark(&p->dual->stall, p);
  }
  return 0;
}

int dual_setup_basic_solution(localenv *env, lpproblem *p) {
  tickcounter *tc = tick_env_counter(env);
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  if (!lpq_prob_has_factor(p)) {
    int st = splx_factor_ops()->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  }
  if (!ds->keysvalid) primal_dual_keys_refresh(p, tc);
  if (!s->basicdata) dual_load_basic_costs_bounds(p, p->lp->lb, p->lp->ub, tc);
  int st = dual_compute_duals(env, p, tc);
  if (st != 0) return st;
  if (w->fliprequest) {
    w->fliprequest = 0;
    const lpdata *d = p->lp;
    ds->flipped.count = 0;
    for (int32_t j = 0; j < d->colswithranges; ++j) {
      if (splx_excluded(p, j) || s->cstat[j] == 3 || s->cstat[j] == 1) continue;
      if (!(s->dj[j] < -ds->opttol) || d->lb[j] <= -kInf || d->ub[j] >= kInf) continue;
      s->cstat[j] = s->cstat[j] == 0 ? 2 : 0;
      s->dj[j] = -s->dj[j];
      primal_keys_refresh_one(p, j);
      splx_packedvec_push(&ds->flipped, j, 0.0);
    }
    primal_rowwise_flip_columns(p, ds->flipped.count, ds->flipped.index, ds->iwork, tc);
  }
  dual_phase_and_objective(p, 1, tc, ds->opttol);
  return 0;
}
