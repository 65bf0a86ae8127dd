// The update driver the simplex drivers call once the basis header holds the entering variable:
// one Forrest-Tomlin update, or a refactorization when the average solve cost starts to rise,
// the interval is reached or the files have no room, with the simplex values reloaded by the
// running method.
#include "core/env/env.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lu/luentry.h"
#include "lp/lusolve/lusolve.h"
#include "lp/primal/primal.h"
#include "lp/splx/states.h"
#include "quadratic/qp/qp.h"

namespace {

packedvec column_of(const lpproblem *lp, int32_t j) {
  columnview cv;
  splx_matrix_column(lp, j, &cv);
  return packedvec{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
}

// Weight of the basis part of an iteration's work: lower while steepest-edge norms are kept
// (primal: only the steepest-edge record; dual: the norm record without its special rows).
double cost_weight(const lpproblem *lp) {
  if (lp->primal != nullptr) {
    const primalstate *ps = lp->primal;
    return ps->partial == nullptr && ps->full == nullptr && ps->devex == nullptr && ps->se != nullptr ? 10.0 : 20.0;
  }
  if (lp->dual != nullptr) {
    const dualstate *ds = lp->dual;
    return ds->plain == nullptr && ds->normrec != nullptr && ds->normrec->special == 0 ? 12.0 : 20.0;
  }
  return 20.0;
}

// The refactor-and-reload of the running method after a refused update.
int refactor_refused(localenv *env, lpproblem *lp) {
  if (lp->qpwork != nullptr) return qp_refactor_reload(env, lp);
  if (lp->dual != nullptr) return splx_refactor_reload(env, lp);
  return primal_refactor_reload(env, lp);
}

// The refactorization the cost rule asks for; a repaired basis has its values reloaded here
// when no method's routine does it.
int refactor_by_cost(localenv *env, lpproblem *lp, tickcounter *tc) {
  const int32_t method = lp->soln->method;
  if (lpq_prob_is_qp_class(lp) && (method == 1 || method == 2)) return qp_refactor_reload(env, lp);
  // The dual's reload works on its state: without one only the factors are renewed below.
  if (method == 2 && lp->dual != nullptr) return splx_refactor_reload(env, lp);
  if (method == 1) return primal_refactor_reload(env, lp);
  simplexwork *w = lp->splx;
  const int st = lu_factor_basis(env, lp, &w->markowitz, 1, nullptr, w->tol2);
  if (st != ZRVERR_INTERNAL_FACTOR_REPAIRED) return st;
  if (lp->dual != nullptr) {
    primal_dual_keys_refresh(lp, tc);
    dual_load_basic_costs_bounds(lp, lp->lp->lb, lp->lp->ub, tc);
  }
  primal_basic_rhs(lp, w->rowarr, tc);
  lusolve_ftran_any(lp->factor, lp->soln->value, w->rowarr, tc);
  return 0;
}

// After a refactorization the kept vectors belong to the old factors. The object may have been
// replaced (another variant), so it is reached afresh.
int forget_kept(lpproblem *lp, int status) {
  if (lp->factor != nullptr)
    lusolve_with_variant(lp->factor, [](auto *f) {
      f->urow_key = -1;
      f->urow_saved.count = 0;
      f->spike.count = 0;
    });
  return status;
}

template <class V, class P> int update_driver(localenv *env, lpproblem *lp, factorrec<V, P> *f) {
  tickcounter *tc = env != nullptr ? tick_env_counter(env) : tick_dummy_counter();
  simplexwork *w = lp->splx;
  lpdata *d = lp->lp;
  const int32_t m = f->dim;
  const int32_t r = w->leavepos;
  const int32_t p = f->upos_piv[f->col_upos[r]];
  const packedvec entering = column_of(lp, w->entering);
  lusolve_update_row(f, r, tc);
  if (f->spike.count <= 0) lusolve_update_spike(f, &entering, tc);
  f->nnz_total += static_cast<double>(f->urow_saved.count) - static_cast<double>(f->u_end[r] - f->u_start[r]) -
                  static_cast<double>(f->row_end[p] - f->row_start[p]) + static_cast<double>(f->spike.count);
  if (f->eta.eta_auto != 0) {
    const double ratio =
        f->nnz_basis > 0 ? static_cast<double>(f->lu_size) / static_cast<double>(f->nnz_basis) : 1.0;
    const double b = 2.0 * m + static_cast<double>(f->nnz_running) * ratio;
    f->nnz_running += static_cast<P>(entering.count - column_of(lp, w->leaving).count);
    const double v =
        (cost_weight(lp) * (b + 0.1 * static_cast<double>(w->keptnz)) + f->upd_cost) / (f->nupdates + 1.0);
    const double previous = f->upd_avgcost;
    f->upd_avgcost = v;
    if (v > previous && f->nupdates > 60) {
      tick_charge(tc, 1);
      return forget_kept(lp, refactor_by_cost(env, lp, tc));
    }
    f->upd_cost += f->nnz_total;
  }
  const int core = luupd_update_core(env, f, r, &d->u_room_hint, &d->rfilemul, w->svec.value[r], tc);
  d->eta_entries_hint = static_cast<int64_t>(f->eta.eta_entcap);
  if (core != 0) {
    tick_charge(tc, 1);
    return forget_kept(lp, refactor_refused(env, lp));
  }
  if (lp->dual != nullptr) splx_weights_after_update(&lp->dual->weights, lp, r, w->entering, lp->dual->rho.count, tc);
  f->urow_key = -1;
  f->urow_saved.count = 0;
  f->spike.count = 0;
  tick_charge(tc, 1);
  return 0;
}

}  // namespace

int luupd_update_any(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->splx == nullptr || lp->soln == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  const simplexwork *w = lp->splx;
  const int32_t m = lp->factor->dim;
  const int32_t ncols = lp->lp->curcols;
  if (w->leavepos < 0 || w->leavepos >= m || w->svec.value == nullptr || w->svec.dim < m || w->entering < 0 ||
      w->entering >= ncols || w->leaving < 0 || w->leaving >= ncols)
    return ZRVERR_INDEX_RANGE;
  return lusolve_with_variant(lp->factor, [&](auto *f) { return update_driver(env, lp, f); });
}

// Every variant's driver works on the factor object in whichever variant it is held.
#define LUSOLVE_DEFINE(pre, n, V, P) \
  int luupd_update_v##n(localenv *env, lpproblem *lp) { return luupd_update_any(env, lp); }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
