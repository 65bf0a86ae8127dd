// The pivot step of a primal run: after the ratio test chose the leaving position (or a bound flip
// of the entering variable), update the pricing weights on the old basis, change the basis and the
// statuses, update the factor, then the basic values, the phase-1 costs, the duals and keys, and
// the objective. Every solve is reused: the entering column's FTRAN from the iteration, rho and
// the tableau row from the weight update when it made them.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kExcluded = 1e37;

// Value of a nonbasic variable: its superbasic value when listed, else the bound copy of its
// status (0 for a free column and for logicals).
double nonbasic_value(const lpproblem *p, int32_t q) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  const int32_t at = splx_indexlist_find(&s->list1, q);
  if (at >= 0) return s->list1.values[at];
  if (q >= d->colswithranges) return 0.0;
  if (s->cstat[q] == 0) return p->primal->lb[q];
  if (s->cstat[q] == 2) return p->primal->ub[q];
  return 0.0;
}

// The value a variable takes at the bound of status st (0 lower, 2 upper; logicals at 0).
double bound_value(const lpproblem *p, int32_t j, int32_t st) {
  if (j >= p->lp->colswithranges) return 0.0;
  if (st == 0) return p->primal->lb[j];
  if (st == 2) return p->primal->ub[j];
  return 0.0;
}

// Basic cost and bounds at position r for the variable there (phase 2).
void load_position(lpproblem *p, int32_t r) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const int32_t j = s->head[r];
  if (j < d->colswithranges) {
    s->cost[r] = d->objsen * d->obj[j];
    s->blo[r] = p->primal->lb[j];
    s->bup[r] = p->primal->ub[j];
  } else if (j < d->basecols) {
    s->cost[r] = 0.0;
    s->blo[r] = 0.0;
    s->bup[r] = kInf;
  } else {
    s->cost[r] = 0.0;
    s->blo[r] = s->bup[r] = 0.0;
  }
}

// The signed reduced costs of the keyed records live in the solution record.
bool keyed(const primalstate *ps) { return ps->partial == nullptr && (ps->devex != nullptr || ps->full != nullptr || ps->se != nullptr); }

// The sparse vector over the variables a keyed record uses for products (tableau rows).
sparsevec *record_row(primalstate *ps) {
  if (ps->devex != nullptr) return &ps->devex->row;
  if (ps->full != nullptr) return &ps->full->row;
  if (ps->se != nullptr) return &ps->se->vn;
  return nullptr;
}

// Tells the record in force which variables' keys changed.
void keys_changed(localenv *env, lpproblem *p, int32_t count, const int32_t *list, tickcounter *tc) {
  primalstate *ps = p->primal;
  if (count <= 0) return;
  if (ps->devex != nullptr)
    primal_devex_keys_update(env, p, count, list, tc);
  else if (ps->full != nullptr)
    primal_fullprice_keys_update(env, p, count, list, tc);
  else if (ps->se != nullptr)
    primal_se_keys_update(env, p, count, list, tc);
}

// Weight update of the record in force on the old basis; hands back the tableau row and rho it
// made (or found). Full pricing keeps no weights but needs both for its keys.
void weights_update(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, int32_t leaving, int32_t q,
                    const sparsevec **row, const packedvec **rho, tickcounter *tc) {
  primalstate *ps = p->primal;
  if (ps->devex != nullptr) {
    primal_devex_update(env, p, alpha, r, leaving, q, row, rho, tc);
  } else if (ps->se != nullptr) {
    primal_se_update(env, p, alpha, r, leaving, q, row, rho, tc);
  } else if (ps->full != nullptr && *row == nullptr) {
    if (*rho == nullptr) {
      if (splx_factor_ops()->btran_unit(env, p, &ps->full->pv, r, tc) != 0) return;
      *rho = &ps->full->pv;
    }
    if (p->rowwise == nullptr || !p->rowwise->valid) return;
    splx_row_of_tableau(&ps->full->row, *rho, p->rowwise, p->soln->cstat, nullptr, tc);
    *row = &ps->full->row;
  }
}

// Phase-1 costs of the positions the ratio test passed, changes into the primal state's packed
// vector (position r, whose cost the dual step covers, excluded). A step far below zero may have
// moved any position: all are recomputed then.
void phase1_changes(lpproblem *p, int32_t r, tickcounter *tc) {
  primalstate *ps = p->primal;
  solnrec *s = p->soln;
  ratiowork *rw = ps->ratio;
  packedvec *dc = &ps->pv;
  auto visit = [&](int32_t i) {
    if (i == r || i < 0 || i >= p->lp->rows) return;
    const double old = s->cost[i];
    primal_phase1_position(p, i);
    const double change = s->cost[i] - old;
    if (std::fabs(change) > 1e-10) splx_packedvec_push(dc, i, change);
  };
  if (rw->step < -10 * ps->feastol) {
    for (int32_t i = 0; i < p->lp->rows; ++i) visit(i);
    splx_charge(tc, 4 * int64_t{p->lp->rows});
    return;
  }
  for (int32_t k = 0; k < rw->npassed; ++k) visit(rw->passed[k]);
  splx_charge(tc, 4 * int64_t{rw->npassed});
}

// Keyed records: the cost changes of basic positions solved and multiplied out into y and the
// reduced costs; the changed columns are appended to the list. 0 or a solve's status.
int fold_cost_changes(localenv *env, lpproblem *p, sparsevec *work, int32_t *list, int32_t *count, int32_t cap,
                      tickcounter *tc) {
  primalstate *ps = p->primal;
  packedvec *dc = &ps->pv;
  if (dc->count == 0) return 0;
  const int st = splx_factor_ops()->btran_sparse(env, p, dc, dc, tc);
  if (st != 0) {
    dc->count = 0;
    return st;
  }
  // dy a_j lowers each reduced cost: the tableau-row product gives -dy a_j with the status sign
  splx_packedvec_scatter_add(p->soln->pi, dc, tc);
  if (work == nullptr || p->rowwise == nullptr || !p->rowwise->valid) {
    dc->count = 0;
    return ZRVERR_NO_FACTOR;
  }
  splx_row_of_tableau(work, dc, p->rowwise, p->soln->cstat, nullptr, tc);
  dc->count = 0;
  splx_sparsevec_add(p->soln->dj, work, tc);
  if (work->count >= 0 && *count >= 0 && int64_t{*count} + work->count + 2 <= cap) {
    for (int32_t t = 0; t < work->count && *count >= 0; ++t) list[(*count)++] = work->index[t];
  } else {
    *count = -1;
  }
  return 0;
}

}  // namespace

int splx_pivot_primal(localenv *env, lpproblem *p, int32_t r, int32_t lstat, int32_t q, const double *objchange,
                      sparsevec *ftran, const packedvec *rho, const sparsevec *prow) {
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  primalstate *ps = p->primal;
  if (s == nullptr || w == nullptr || ps == nullptr || p->lp == nullptr) return ZRVERR_NO_PROBLEM;
  const lpdata *d = p->lp;
  if ((q < 0 && r < 0) || r >= d->rows || q >= d->basecols || lstat < 0 || lstat > 3) return ZRVERR_INDEX_RANGE;
  if (q < 0) {
    // the position is released, its variable staying basic with its own cost
    const int32_t j = s->head[r];
    s->cost[r] = j < d->colswithranges ? d->objsen * d->obj[j] : 0.0;
    splx_indexlist_remove(&s->list2, r);
    return 0;
  }
  if (s->cstat[q] == 1) return ZRVERR_INDEX_RANGE;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  const int32_t leaving = r >= 0 ? s->head[r] : -1;
  const int32_t phase = ps->phase;
  const bool counting = s->method != 10;
  w->entering = q;
  w->leavepos = r;
  w->leaving = leaving;

  const double u = nonbasic_value(p, q);
  int st;
  if (ftran == nullptr) {
    columnview cv;
    splx_matrix_column(p, q, &cv);
    const packedvec col{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
    st = ops->ftran_spike(env, p, &w->svec, &col, tc);
    if (st != 0) return st;
    ftran = &w->svec;
  }

  double alpha = 0.0, dq = 0.0, thetap;
  if (r >= 0) {
    if (ftran->value[r] == 0.0) {
      // an exact zero never divides: it becomes the smallest pivot, listed once
      ftran->value[r] = 1e-13;
      bool listed = ftran->count < 0;
      for (int32_t k = 0; k < ftran->count && !listed; ++k) listed = ftran->index[k] == r;
      if (!listed) ftran->index[ftran->count++] = r;
    }
    alpha = ftran->value[r];
    const double key = primal_reduced_cost(env, p, q);
    dq = s->cstat[q] == 2 ? -key : key;
    thetap = (bound_value(p, leaving, lstat) - s->value[r]) / alpha;
    w->errprimal += 1e-13 * std::fabs(thetap * alpha);
  } else {
    thetap = u - bound_value(p, q, lstat);
  }
  double entering_value = u - thetap;

  splx_indexlist_remove(&s->list1, q);
  if (r >= 0) splx_indexlist_remove(&s->list2, r);

  // weights follow the basis: on the old statuses, before the head changes
  const sparsevec *row = prow;
  const packedvec *rowinv = rho;
  if (r >= 0) {
    if (w->marks != nullptr && w->marks[q] == 33) {
      w->marks[q] = 0;
      if (ps->rejected > 0) --ps->rejected;
    }
    weights_update(env, p, ftran, r, leaving, q, &row, &rowinv, tc);
  }

  const int32_t wasfree = s->cstat[q] == 3;
  bool refactored = false;
  double newcost = 0.0;
  if (r < 0) {
    s->cstat[q] = lstat;
    if (!(wasfree && lstat != 2)) primal_rowwise_flip_column(p, q, tc);
    primal_keys_refresh_one(p, q);
  } else {
    s->cstat[leaving] = lstat == 1 ? 0 : lstat;
    primal_rowwise_remove_column(p, q, tc);
    s->cstat[q] = 1;
    s->head[r] = q;
    primal_rowwise_insert_column(p, leaving, tc);
    primal_keys_refresh_one(p, q);
    primal_keys_refresh_one(p, leaving);
    // Everything kept by position is set before the update: a refactorization inside it may
    // renumber the positions.
    if (ps->pert.perturbed) {
      const double before = s->value[r];
      splx_primal_perturb_column(&ps->pert, env, p, q);
      entering_value += s->value[r] - before;
    }
    s->value[r] = entering_value;
    if (phase == 1)
      primal_phase1_position(p, r);
    else
      load_position(p, r);
    newcost = s->cost[r];
    if (ftran != &w->svec) {
      splx_sparsevec_clear(&w->svec, tc);
      if (ftran->count < 0) {
        for (int32_t i = 0; i < d->rows; ++i) w->svec.value[i] = ftran->value[i];
        splx_sparsevec_rebuild(&w->svec, tc);
      } else {
        for (int32_t k = 0; k < ftran->count; ++k) splx_sparsevec_push(&w->svec, ftran->index[k], ftran->value[ftran->index[k]]);
      }
    }
    st = ops->update(env, p);
    if (st != 0) {
      w->svec.count = -1;
      splx_sparsevec_clear(&w->svec, tc);
      ps->entering = 2100000000;
      return st;
    }
    refactored = ops->updates(p) == 0;
  }

  if (counting) {
    const bool fixedleaving = leaving >= 0 && splx_excluded(p, leaving);
    const double degtol = ps->pert.perturbed ? ps->pert.magnitude : ps->feastol;
    if (r >= 0 && !fixedleaving && leaving < d->basecols && std::fabs(thetap * alpha) < degtol) ++w->degsteps;
    ++s->counters[SOLN_ITCOUNT];
    if (phase == 1) ++s->counters[SOLN_CTR_PHASE1];
  }

  // basic values (a refactorization inside the update has reloaded them)
  if (!refactored) {
    if (ftran->count >= 0 && thetap != 0.0)
      splx_sparsevec_axpy(s->value, ftran, thetap, tc);
    else if (ftran->count < 0 && thetap != 0.0)
      for (int32_t i = 0; i < d->rows; ++i) s->value[i] += thetap * ftran->value[i];
    if (r >= 0) s->value[r] = entering_value;
  }

  // duals and reduced costs
  double thetad = r >= 0 ? dq / alpha : 0.0;
  if (phase == 1 && r >= 0) thetad = (dq + newcost) / alpha;
  w->errdual += 1e-13 * std::fabs(thetad * alpha);
  if (refactored && p->dual != nullptr) {
    // beside a dual state the factor's refactorization may have reloaded the dual's values
    // instead: the primal ones afresh
    primal_basic_rhs(p, w->rowarr, tc);
    for (int32_t i = 0; i < d->rows; ++i) s->value[i] = w->rowarr[i];
    st = ops->ftran(env, p, s->value, tc);
    if (st != 0) return st;
    primal_phase_decide(p, 1, tc, ps->feastol);
  }
  if (refactored || ps->phase != phase) {
    if (ps->phase == 1)
      for (int32_t i = 0; i < d->rows; ++i) primal_phase1_position(p, i);
    ps->pv.count = 0;
    st = primal_refresh_duals(env, p);
  } else {
    if (phase == 1) phase1_changes(p, r, tc);
    st = 0;
    if (ps->partial != nullptr) {
      // rho of the old basis is gone with the update: row r of the new inverse is rho / alpha
      st = primal_partial_duals_update(env, p, q, r, leaving, thetad * alpha, nullptr, tc);
    } else if (keyed(ps)) {
      int32_t *list = ps->ratio->second;  // 2n entries: room for two rows of the tableau
      int32_t count = 0;
      if (r < 0) {
        // no basis change: only the moved column's key changes sign
        if (!(wasfree && lstat != 2) && s->dj[q] < kExcluded) s->dj[q] = -s->dj[q];
        list[count++] = q;
      } else if (row != nullptr && rowinv != nullptr && (row->count > 0 || rowinv->count > 0) &&
                 (row->count >= 0 || row->dim <= 2 * d->basecols)) {
        if (thetad != 0.0) {
          splx_packedvec_scatter_axpy(s->pi, rowinv, thetad, tc);
          splx_sparsevec_axpy(s->dj, row, thetad, tc);
        }
        if (row->count >= 0) {
          for (int32_t t = 0; t < row->count; ++t) list[count++] = row->index[t];
        } else {
          count = -1;
        }
      } else {
        // no row to update with: from scratch at the next pass start
        ps->entering = 2100000000;
        ps->pv.count = 0;
        count = -1;
      }
      if (ps->entering != 2100000000) {
        st = fold_cost_changes(env, p, record_row(ps), list, &count, 2 * ps->ratio->capacity, tc);
        if (st == ZRVERR_NO_FACTOR) {
          ps->entering = 2100000000;
          st = 0;
        }
      }
      if (r >= 0) {
        s->dj[q] = kExcluded;
        double lk;
        if (splx_excluded(p, leaving) || leaving >= d->basecols) {
          lk = kExcluded;
        } else if (phase == 1) {
          lk = primal_price_column(p, leaving, nullptr, s->pi, tc);
        } else {
          lk = lstat == 2 ? thetad : -thetad;
        }
        if (leaving < d->basecols) s->dj[leaving] = lk;
        if (count >= 0) {
          list[count++] = q;
          if (leaving < d->basecols) list[count++] = leaving;
        }
      }
      if (ps->entering == 2100000000 || count < 0) {
        primal_devex_mark_stale(p);
        primal_fullprice_mark_stale(p);
        primal_se_mark_stale(p);
      } else {
        keys_changed(env, p, count, list, tc);
      }
    }
  }
  s->dualstale = 0;

  // objective
  if (objchange != nullptr && !(*objchange > 1e-6) && counting) {
    const double c = *objchange;
    s->objval += (d->objsen < 0 && phase != 1) ? -c : c;
    if (phase == 1 && s->objval < 0) s->objval = primal_current_objective(p, 1, phase, tc);
  } else {
    s->objval = primal_current_objective(p, 1, phase == 1 ? 1 : 2, tc);
  }
  splx_sparsevec_clear(&w->svec, tc);
  return st;
}
