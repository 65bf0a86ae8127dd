// Primal basic solution: the right-hand side of the basic system, refactor and reload, the phase
// decision with the phase-1 costs and working bounds, and the objective or infeasibility sum.
// Indices at or beyond the variable count are artificial variables fixed at 0.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;

const double *lower_of(const lpproblem *p) { return p->primal != nullptr ? p->primal->lb : p->lp->lb; }
const double *upper_of(const lpproblem *p) { return p->primal != nullptr ? p->primal->ub : p->lp->ub; }

bool infeasible(const lpproblem *p, int32_t j, double x, double t) {
  const lpdata *d = p->lp;
  if (j >= d->basecols) return std::fabs(x) > t;
  if (j >= d->colswithranges) return -t > x;
  const double l = lower_of(p)[j], u = upper_of(p)[j];
  return (l > -kInf && l - x > t) || (u < kInf && x - u > t);
}

}  // namespace

void primal_basic_rhs(const lpproblem *p, double *out, tickcounter *tc) {
  const lpdata *d = p->lp;
  const double *rhs = p->primal != nullptr ? p->primal->rhs : d->rhs;
  const double *lb = lower_of(p), *ub = upper_of(p);
  const int32_t *st = p->soln->cstat;
  for (int32_t i = 0; i < d->rows; ++i) out[i] = rhs[i];
  columnview col;
  int64_t visited = 0;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    double b;
    if (st[j] == 0 && lb[j] != 0.0)
      b = lb[j];
    else if (st[j] == 2 && ub[j] != 0.0)
      b = ub[j];
    else
      continue;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) out[col.row[t]] -= b * col.value[t];
    visited += col.length;
  }
  const indexlist &sb = p->soln->list1;
  for (int32_t q = 0; q < sb.length; ++q) {
    splx_matrix_column(p, sb.indices[q], &col);
    for (int32_t t = 0; t < col.length; ++t) out[col.row[t]] -= sb.values[q] * col.value[t];
    visited += col.length;
  }
  splx_charge(tc, d->rows + int64_t{d->colswithranges} + 3 * visited);
}

int primal_basic_feasible(const lpproblem *p, tickcounter *tc, double tol) {
  const solnrec *s = p->soln;
  const int32_t m = p->lp->rows;
  int32_t i = 0;
  for (; i < m; ++i)
    if (infeasible(p, s->head[i], s->value[i], tol)) break;
  splx_charge(tc, 3 * int64_t{i});
  return i == m;
}

void primal_phase1_position(lpproblem *p, int32_t pos) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const int32_t j = s->head[pos];
  const double x = s->value[pos];
  const double t = p->primal != nullptr ? p->primal->ratiofeas : 0.0;
  s->blo[pos] = -kInf;
  s->bup[pos] = kInf;
  if (j < d->colswithranges) {
    const double l = lower_of(p)[j], u = upper_of(p)[j];
    if (d->lb[j] > -kInf && x < l - t) {
      s->cost[pos] = -1;
      s->bup[pos] = l;
    } else if (d->ub[j] < kInf && x > u + t) {
      s->cost[pos] = 1;
      s->blo[pos] = u;
    } else {
      s->cost[pos] = 0;
      s->blo[pos] = l;
      s->bup[pos] = u;
    }
  } else if (x < -t) {
    s->cost[pos] = -1;
    s->bup[pos] = 0.0;
  } else {
    s->cost[pos] = j < d->basecols ? 0.0 : 1.0;
    s->blo[pos] = 0.0;
  }
}

void primal_load_basic_costs_bounds(lpproblem *p, tickcounter *tc) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const double *lb = lower_of(p), *ub = upper_of(p);
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t j = s->head[i];
    if (j >= d->basecols) {
      s->cost[i] = 0;
      s->blo[i] = s->bup[i] = 0.0;
    } else if (j < d->colswithranges) {
      s->cost[i] = d->objsen * d->obj[j];
      s->blo[i] = lb[j];
      s->bup[i] = ub[j];
    } else {
      s->cost[i] = 0;
      s->blo[i] = 0.0;
      s->bup[i] = kInf;
    }
  }
  splx_indexlist_subtract(&s->list2, s->cost, tc);
  s->basicdata = 1;
  if (p->primal != nullptr) p->primal->phase = 2;
  splx_charge(tc, 4 * int64_t{d->rows});
}

double primal_current_objective(const lpproblem *p, int32_t internal, int32_t phase, tickcounter *tc) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const double *lb = lower_of(p), *ub = upper_of(p);
  const bool unscale = internal == 0 && lpq_prob_is_scaled(p);
  const int32_t nm = d->colswithranges;
  double z = 0.0;
  if (phase == 1) {
    for (int32_t i = 0; i < d->rows; ++i) {
      const int32_t j = s->head[i];
      const double x = s->value[i];
      double v = 0.0;
      if (j < nm) {
        if (x < lb[j] && lb[j] > -kInf)
          v = lb[j] - x;
        else if (ub[j] < kInf && x > ub[j])
          v = x - ub[j];
        if (unscale) v /= d->colscale_inuse[j];
      } else {
        const int32_t row = d->slackrow[j - nm];
        if (j >= d->basecols)
          v = std::fabs(x);
        else if (x < 0)
          v = -x;
        if (unscale) v *= d->rowscale_inuse[row];
      }
      z += v;
    }
    splx_charge(tc, 3 * int64_t{d->rows});
    return z;
  }
  for (int32_t i = 0; i < d->rows; ++i)
    if (s->head[i] < nm) z += d->obj[s->head[i]] * s->value[i];
  for (int32_t j = 0; j < nm; ++j) {
    if (s->cstat[j] == 0 && lb[j] > -kInf && lb[j] != 0.0) z += d->obj[j] * lb[j];
    if (s->cstat[j] == 2 && ub[j] < kInf && ub[j] != 0.0) z += d->obj[j] * ub[j];
  }
  z += splx_indexlist_dot(&s->list1, d->obj, nm, tc);
  for (int32_t q = 0; q < s->list2.length; ++q) {
    const int32_t pos = s->list2.indices[q], j = s->head[pos];
    const double w = s->list2.values[q];
    if (j < nm) z += w > 0 ? lb[j] * w : ub[j] * w;
  }
  if (p->splx != nullptr) z += p->splx->objoffset;
  splx_charge(tc, 2 * int64_t{d->rows} + nm);
  return z;
}

double primal_phase_decide(lpproblem *p, int32_t fresh, tickcounter *tc, double tol) {
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  const int32_t nm = d->colswithranges;
  if (primal_basic_feasible(p, tc, tol)) {
    if (ps->partial != nullptr && ps->partial->cost != nullptr)
      for (int32_t j = 0; j < nm; ++j) ps->partial->cost[j] = d->objsen * d->obj[j];
    primal_load_basic_costs_bounds(p, tc);
  } else {
    if (ps->partial != nullptr && ps->partial->cost != nullptr)
      for (int32_t j = 0; j < nm; ++j) ps->partial->cost[j] = 0.0;
    if (ps->phase == 2 && fresh == 0) {
      splx_tol_tighten(&ps->basefeas);
      ps->ratiofeas = ps->basefeas;
    }
    for (int32_t i = 0; i < d->rows; ++i) primal_phase1_position(p, i);
    ps->phase = 1;
    splx_charge(tc, 4 * int64_t{d->rows});
  }
  ps->entering = 2100000000;
  primal_keys_refresh(p, tc);
  if (ps->partial != nullptr) ps->partial->next = ps->partial->sections;
  const double v = primal_current_objective(p, 1, ps->phase, tc);
  s->objval = v;
  return v;
}

int primal_refactor_reload(localenv *env, lpproblem *p) {
  const splxfactorops *ops = splx_factor_ops();
  simplexwork *w = p->splx;
  tickcounter *tc = tick_env_counter(env);
  int st = ops->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
  if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  if (st == ZRVERR_INTERNAL_FACTOR_REPAIRED && env->gen->h1093 == 0 && !ops->is_extended(p)) {
    int sw = ops->switch_extended(env, p);
    if (sw != 0) return sw;
    st = ops->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
    st = ZRVERR_INTERNAL_FACTOR_REPAIRED;
  }
  primal_basic_rhs(p, w->rowarr, tc);
  for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->value[i] = w->rowarr[i];
  int fs = ops->ftran(env, p, p->soln->value, tc);
  if (fs != 0) return fs;
  if (st == ZRVERR_INTERNAL_FACTOR_REPAIRED) {
    primal_phase_decide(p, 1, tc, p->primal->feastol);
    splx_stall_mark(&p->primal->stall, p);
  }
  return 0;
}

int primal_pass_setup(localenv *env, lpproblem *p, int32_t pricing) {
  int st = primal_state_create(env, p);
  if (st != 0) return st;
  primal_work_settings(env, p);
  primalstate *ps = p->primal;
  const lpdata *d = p->lp;
  const double feas = env->gen->Simplex_Tolerances_Feasibility;
  ps->opttol = env->gen->Simplex_Tolerances_Optimality;
  ps->feastol = feas;
  ps->basefeas = ps->ratiofeas = std::min(feas, d->primaltol);
  ps->pricing = pricing;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    ps->lb[j] = d->lb[j];
    ps->ub[j] = d->ub[j];
  }
  for (int32_t i = 0; i < d->rows; ++i) ps->rhs[i] = d->rhs[i];
  switch (pricing) {
    case -1:
    case 0: st = primal_partial_setup(env, p); break;
    case 1: st = primal_devex_setup(env, p); break;
    case 4: st = primal_fullprice_setup(env, p); break;
    case 2:
    case 3: st = primal_sepricer_create(env, p); break;
    default: return ZRVERR_BAD_PRICING_USE;
  }
  return st;
}
