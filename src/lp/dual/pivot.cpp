// The pivot step: once the leaving row and the entering column are chosen, complete the missing
// solves, compute the primal and dual steps, change the basis and the bound statuses, update the
// factor, and bring the basic values, the keys, the pricing data and the objective up to date. The
// two degenerate forms are here too: a bound flip of the entering column (no leaving position) and
// the release of a position without an entering column.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/util/sort.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kBasic = 1e37;

double superbasic_value(const indexlist *l, int32_t index) {
  const int32_t at = splx_indexlist_find(l, index);
  return at >= 0 ? l->values[at] : 0.0;
}

// Value of a nonbasic column at its bound (or its superbasic value).
double nonbasic_value(const lpproblem *p, int32_t q) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  if (p->dual != nullptr && p->dual->phase == 1) return p->dual->p1value[q];
  const int32_t at = splx_indexlist_find(&s->list1, q);
  if (at >= 0) return s->list1.values[at];
  if (q >= d->colswithranges) return 0.0;
  if (s->cstat[q] == 0) return d->lb[q];
  if (s->cstat[q] == 2) return d->ub[q];
  return 0.0;
}

void refresh_key(lpproblem *p, int32_t j) { primal_keys_refresh_one(p, j); }

// The factor's update reads the entering column's solve from the work record.
void copy_solve(sparsevec *to, const sparsevec *from, tickcounter *tc) {
  splx_sparsevec_clear(to, tc);
  if (from->count < 0) {
    for (int32_t i = 0; i < to->dim; ++i) to->value[i] = from->value[i];
    splx_sparsevec_rebuild(to, tc);
    return;
  }
  for (int32_t k = 0; k < from->count; ++k) splx_sparsevec_push(to, from->index[k], from->value[from->index[k]]);
  splx_charge(tc, 2 * int64_t{from->count});
}

}  // namespace

void splx_flip_amounts(packedvec *flips, const lpproblem *p, tickcounter *tc) {
  sort_int(flips->count, flips->index, tc);
  const lpdata *d = p->lp;
  for (int32_t k = 0; k < flips->count; ++k) {
    const int32_t j = flips->index[k];
    const double range = d->ub[j] - d->lb[j];
    flips->value[k] = p->soln->cstat[j] == 2 ? range : -range;
  }
  splx_charge(tc, 2 * int64_t{flips->count});
}

double splx_recompute_basic_values(localenv *env, lpproblem *p, const double *rhs, tickcounter *tc) {
  solnrec *s = p->soln;
  const int32_t m = p->lp->rows;
  if (s->value != rhs) std::memcpy(s->value, rhs, static_cast<size_t>(m) * sizeof(double));
  splx_charge(tc, m);
  if (splx_factor_ops()->ftran(env, p, s->value, tc) != 0) return -1.0;
  double norm = 0.0;
  for (int32_t i = 0; i < m; ++i) norm = std::max(norm, std::fabs(s->value[i]));
  splx_charge(tc, m);
  if (p->dual != nullptr && s->method == 2) {
    splx_dual_pricing_stale(p->dual, 1);
    p->dual->refactormark = p->splx->refactors;
  }
  return norm;
}

int splx_rebuild_basic_values(localenv *env, lpproblem *p, tickcounter *tc) {
  double *row = p->splx->rowarr;
  if (p->dual != nullptr && p->dual->phase == 1)
    dual_nonbasic_activity(p, row, tc);
  else
    primal_basic_rhs(p, row, tc);
  return splx_recompute_basic_values(env, p, row, tc) < 0 ? ZRVERR_NO_FACTOR : 0;
}

void splx_update_primal_values(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, packedvec *flips,
                               double thetap, double entering) {
  tickcounter *tc = tick_env_counter(env);
  solnrec *s = p->soln;
  dualstate *ds = p->dual;
  const int32_t m = p->lp->rows;
  if (alpha != nullptr && alpha->count >= 0 && thetap != 0.0) splx_sparsevec_axpy(s->value, alpha, thetap, tc);
  if (r >= 0) s->value[r] = entering;
  bool dense = alpha == nullptr || alpha->count < 0;
  const sparsevec *flipsolve = nullptr;
  if (flips != nullptr && flips->count > 0 && ds != nullptr) {
    // x_B -= inv(B) sum of amount_j a_j
    ds->pm.count = 0;
    splx_columns_product(p, &ds->pm, flips, ds->iwork, tc);
    const int st = splx_factor_ops()->ftran_sparse(env, p, &ds->vm, &ds->pm, tc);
    if (st == 0) {
      splx_sparsevec_add(s->value, &ds->vm, tc);
      flipsolve = &ds->vm;
    } else {
      double *v = ds->vm.value;
      splx_sparsevec_clear(&ds->vm, tc);
      splx_packedvec_scatter(v, &ds->pm, tc);
      if (splx_factor_ops()->ftran(env, p, v, tc) == 0)
        for (int32_t i = 0; i < m; ++i) s->value[i] += v[i];
      std::memset(v, 0, static_cast<size_t>(m) * sizeof(double));
      ds->vm.count = 0;
      splx_charge(tc, 3 * int64_t{m});
      dense = true;
    }
  }
  if (ds == nullptr || s->method != 2) return;
  const int64_t changed = (alpha != nullptr && alpha->count > 0 ? alpha->count : 0) +
                          (flipsolve != nullptr && flipsolve->count > 0 ? flipsolve->count : 0);
  if (!dense && (flipsolve == nullptr || flipsolve->count >= 0) && m > 3 * changed) {
    if (alpha != nullptr) splx_dual_pricing_update_rows(env, p, ds, alpha->count, alpha->index, tc);
    if (flipsolve != nullptr) splx_dual_pricing_update_rows(env, p, ds, flipsolve->count, flipsolve->index, tc);
    if (r >= 0) splx_dual_pricing_update_rows(env, p, ds, 1, &r, tc);
  } else {
    splx_dual_pricing_stale(ds, 1);
  }
  if (flipsolve != nullptr) splx_sparsevec_clear(&ds->vm, tc);
}

void splx_update_dual_values(localenv *env, lpproblem *p, int32_t q, packedvec *flips, int32_t r, int32_t leaving,
                             double thetad, double leavingkey, int32_t wasfree, const sparsevec *prow) {
  tickcounter *tc = tick_env_counter(env);
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  if (r < 0) {
    if (q >= 0 && q < d->basecols && (!wasfree || s->cstat[q] == 2)) s->dj[q] = -s->dj[q];
  } else {
    if (thetad != 0.0 && prow != nullptr) splx_sparsevec_axpy(s->dj, prow, thetad, tc);
    if (q >= 0) s->dj[q] = kBasic;
    if (leaving >= 0 && leaving < d->basecols) s->dj[leaving] = splx_excluded(p, leaving) ? kBasic : leavingkey;
  }
  if (flips != nullptr)
    for (int32_t k = 0; k < flips->count; ++k) s->dj[flips->index[k]] = -s->dj[flips->index[k]];
  s->dualstale = 1;
}

void splx_pivot_zero_to_tiny(sparsevec *column, int32_t r) {
  if (column->value[r] != 0.0) return;
  column->value[r] = 1e-13;
  if (column->count < 0) return;
  for (int32_t k = 0; k < column->count; ++k)
    if (column->index[k] == r) return;
  column->index[column->count++] = r;
}

int splx_pivot(localenv *env, lpproblem *p, int32_t r, int32_t lstat, int32_t q, packedvec *flips,
               const double *objchange, sparsevec *ftran, packedvec *rho, sparsevec *prow) {
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  const lpdata *d = p->lp;
  if (s == nullptr || w == nullptr) return ZRVERR_NO_PROBLEM;
  // a primal run keeps its own bound copies, phase-1 costs and pricing records
  if (s->method != 2 && p->primal != nullptr) {
    return splx_pivot_primal(env, p, r, lstat, q, objchange, ftran, rho, prow);
  }
  if (s->method != 2 || ds == nullptr) return ZRVERR_UNSUPPORTED_OPERATION;
  // the pivoting entries pass these on from the caller: a basic entering column or a status
  // outside 0..3 would break the basis
  if ((r < 0 && q < 0) || r >= d->rows || q >= d->basecols || lstat < 0 || lstat > 3) return ZRVERR_INDEX_RANGE;
  if (q >= 0 && s->cstat[q] == 1) return ZRVERR_INDEX_RANGE;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  const int32_t nm = d->colswithranges;
  const int32_t leaving = r >= 0 ? s->head[r] : -1;
  w->entering = q;
  w->leavepos = r;
  w->leaving = leaving;
  const int32_t phase = ds->phase;

  double u = q >= 0 ? nonbasic_value(p, q) : 0.0;
  int st = 0;
  if (q >= 0 && r >= 0 && ftran == nullptr) {
    ftran = &w->svec;
    st = splx_ftran_entering(env, ds, ftran, p, q, rho, prow, tc);
    if (st != 0) return st;
  }
  if (r >= 0 && rho == nullptr) {
    rho = &ds->rho;
    st = ops->btran_unit(env, p, rho, r, tc);
    if (st != 0) return st;
  }
  if (r >= 0 && prow == nullptr) {
    prow = &ds->trow;
    if (rho->count == 0 || p->rowwise == nullptr) {
      splx_sparsevec_clear(prow, tc);
    } else {
      splx_row_of_tableau(prow, rho, p->rowwise, s->cstat, nullptr, tc);
    }
  }

  double thetad = 0.0, thetap = 0.0, dq = 0.0, leavingkey = 0.0, alpha = 0.0;
  if (r >= 0 && q >= 0) {
    if (ftran->value[r] == 0.0) splx_pivot_zero_to_tiny(ftran, r);
    alpha = ftran->value[r];
    const double key = s->dj[q];
    dq = s->cstat[q] == 2 ? -key : key;
    const double a = prow != nullptr ? prow->value[q] : 0.0;
    thetad = std::fabs(a) > 1e-10 && q < d->basecols ? -key / a : dq / alpha;
    leavingkey = thetad - superbasic_value(&s->list2, r);
    if (lstat != 2) leavingkey = -leavingkey;
    double bound = 0.0;
    if (leaving < nm && phase != 1 && (lstat == 0 || lstat == 2)) bound = lstat == 0 ? s->blo[r] : s->bup[r];
    thetap = (bound - s->value[r]) / alpha;
    w->errdual += 1e-13 * std::fabs(thetad * alpha);
    w->errprimal += 1e-13 * std::fabs(thetap * alpha);
  }
  const double entering_value = u - thetap;

  // entering data
  double ecost = 0.0, elo = 0.0, eup = kInf;
  if (q >= 0) {
    ecost = ds->cost[q] * d->objsen;
    if (q < nm) {
      const bool alt = phase == 2 && d->altlb != nullptr && d->altub != nullptr && q < d->cols;
      elo = alt ? d->altlb[q] : d->lb[q];
      eup = alt ? d->altub[q] : d->ub[q];
    }
    splx_indexlist_remove(&s->list1, q);
  }
  if (r >= 0) splx_indexlist_remove(&s->list2, r);

  if (r >= 0 && q >= 0) {
    if (w->marks != nullptr && w->marks[q] == 33) {
      w->marks[q] = 0;
      if (p->primal != nullptr && p->primal->rejected > 0) --p->primal->rejected;
    }
    if (ds->tabu[r] == 33 && ds->tabucount > 0) --ds->tabucount;
    ds->tabu[r] = 0;
    splx_dual_weights_update(ds, q, ftran, r, rho, prow, p, tc);
  }

  if (flips != nullptr && flips->count > 0) {
    for (int32_t k = 0; k < flips->count; ++k) {
      const int32_t j = flips->index[k];
      s->cstat[j] = 2 - s->cstat[j];
      refresh_key(p, j);
    }
    primal_rowwise_flip_columns(p, flips->count, flips->index, ds->iwork, tc);
  }

  const int32_t wasfree = q >= 0 && s->cstat[q] == 3;
  if (r < 0) {
    s->cstat[q] = lstat;
    if (!(wasfree && lstat != 2)) primal_rowwise_flip_column(p, q, tc);
    refresh_key(p, q);
  } else if (q < 0) {
    s->cost[r] = leaving < d->basecols ? ds->cost[leaving] * d->objsen : 0.0;
  } else {
    s->cstat[leaving] = lstat;
    primal_rowwise_remove_column(p, q, tc);
    s->cstat[q] = 1;
    s->head[r] = q;
    s->cost[r] = ecost;
    s->blo[r] = elo;
    s->bup[r] = eup;
    if (ds->pert.perturbed && leaving < d->basecols) {
      s->dj[leaving] = leavingkey;
      splx_dual_perturb_column(&ds->pert, env, p, leaving);
      leavingkey = s->dj[leaving];
    }
    primal_rowwise_insert_column(p, leaving, tc);
    refresh_key(p, q);
    refresh_key(p, leaving);
    if (ftran != &w->svec) copy_solve(&w->svec, ftran, tc);
    st = ops->update(env, p);
    if (st != 0) {
      ds->rho.count = 0;
      w->svec.count = -1;
      return st;
    }
  }

  if (!(lstat == 3) && q >= 0 && q < d->basecols && std::fabs(dq) < (ds->pert.perturbed ? ds->pert.magnitude : ds->td)) ++w->degsteps;
  ++s->counters[SOLN_ITCOUNT];
  if (phase == 1) ++s->counters[SOLN_CTR_PHASE1];

  // after a refactorization inside the update the keys are already those of the new basis
  const bool refactored = r >= 0 && q >= 0 && ops->updates(p) == 0;
  if (phase == 1) {
    if (!refactored) splx_update_dual_values(env, p, q, nullptr, r, leaving, thetad, leavingkey, wasfree, prow);
    // phase-1 values of the columns whose keys moved, then the basic values afresh
    if (q >= 0) dual_phase1_mark(p, q, ds->td);
    if (leaving >= 0 && leaving < d->basecols) dual_phase1_mark(p, leaving, ds->td);
    if (prow != nullptr && r >= 0)
      for (int32_t k = 0; k < prow->count; ++k) dual_phase1_mark(p, prow->index[k], ds->td);
    splx_charge(tc, prow != nullptr ? 2 * int64_t{prow->count} : 0);
    st = splx_rebuild_basic_values(env, p, tc);
    if (st != 0) return st;
  } else {
    if (flips != nullptr && flips->count > 0) splx_flip_amounts(flips, p, tc);
    if (refactored) {
      st = splx_rebuild_basic_values(env, p, tc);
      if (st != 0) return st;
    } else {
      splx_update_primal_values(env, p, ftran, r, flips, thetap, entering_value);
      splx_update_dual_values(env, p, q, flips, r, leaving, thetad, leavingkey, wasfree, prow);
    }
  }

  if (objchange != nullptr && !(*objchange < -1e-6)) {
    const double c = *objchange;
    s->objval += (d->objsen < 0 || phase == 1) ? -c : c;
    if (phase == 1 && s->objval < 0) s->objval = dual_current_objective(p, 1, phase, tc);
  } else {
    s->objval = dual_current_objective(p, 1, phase, tc);
  }
  ds->rho.count = 0;
  if (ftran == &w->svec) splx_sparsevec_clear(&w->svec, tc);
  return 0;
}
