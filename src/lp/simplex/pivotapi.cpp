// Single pivots chosen by a caller: the preparation that brings a problem into a state where a pivot
// can be made (records, fixed columns taken out, basis, factor, basic values, duals), the closing
// step that puts the problem back (fixed columns, objective, saved start), the ratio queries and
// the pivot itself. Each call rebuilds what it reads, so a problem may change between calls.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualquery.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr int32_t kMethodPivoting = 10;
// A basis whose optimality is not established (after single pivots).
constexpr int32_t kStatusSingleBasis = ZRV_STATUS_USER_ABORT;
constexpr double kInfBound = 1e20;
constexpr double kUnlimited = 1e75;
constexpr double kQueryPivotTol = 1e-8;
// Smallest |pivot element| of a pivot the caller names outright: a smaller one would leave a
// numerically singular basis behind.
constexpr double kSmallestPivot = 1e-9;

bool basis_method(int32_t m) { return m == 1 || m == 2 || m == 8 || m == 9 || m == kMethodPivoting; }

// The problem holds no basis of a finished run to pivot on: the preparation builds a start.
bool needs_start(const lpproblem *p) {
  const solnrec *s = p->soln;
  return s == nullptr || !basis_method(s->method) ||
         !(p->solstat == ZRV_STATUS_OPTIMAL || p->solstat == ZRV_STATUS_OPTIMAL_UNSCALED_INFEASIBLE);
}

void set_status(lpproblem *p, int32_t status) {
  p->solstat = status;
  if (p->soln != nullptr) p->soln->status = status;
}

// Basic costs, bounds and values, keys and duals of the current basis.
int load_basis_data(localenv *env, lpproblem *p, tickcounter *tc) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  if (p->dual != nullptr) {
    dual_enter_phase2(p, tc);
    dual_load_basic_costs_bounds(p, d->lb, d->ub, tc);
  }
  if (p->primal != nullptr) {
    p->primal->phase = 2;
    primal_load_basic_costs_bounds(p, tc);
  }
  s->basicdata = 1;
  int st = splx_rebuild_basic_values(env, p, tc);
  if (st != 0) return st;
  primal_keys_refresh(p, tc);
  primal_dual_keys_refresh(p, tc);
  if (p->dual != nullptr) return dual_compute_duals(env, p, tc);
  st = primal_refresh_duals(env, p);
  if (st != 0) return st;
  primal_compute_reduced_costs(p, s->dj, 0, tc);
  return 0;
}

int prepare(localenv *env, lpproblem *p, int primal, int dual, bool api) {
  genparams *g = env->gen;
  const int32_t saved1120 = g->h1120;
  if (!api) g->h1120 = -1;
  tickcounter *tc = tick_env_counter(env);
  if (api) prob_scale(env, p, g->Read_Scale);
  const lpdata *d = p->lp;
  bool shifted = false;
  int st = 0;
  auto run = [&]() -> int {
    const bool needstart = needs_start(p);
    int rc = prob_simplex_work_init(env, p, d->basecols + d->rows, g->Simplex_Tolerances_Markowitz);
    if (rc != 0) return rc;
    if (needstart || !sol_has_simplex_solution(p)) {
      rc = prob_solution_init(env, p, kMethodPivoting);
      if (rc != 0) return rc;
    }
    solnrec *s = p->soln;
    if (dual || needstart) {
      rc = dual_state_init(env, p);
      if (rc != 0) return rc;
      dual_state_setup_run(env, p, 1);
    }
    if (primal && p->primal == nullptr) {
      rc = primal_state_create(env, p);
      if (rc != 0) return rc;
      primal_state_settings(env, p, g->Simplex_PGradient);
    }
    rc = factor_create(env, p);
    if (rc != 0) return rc;
    if (p->primal != nullptr && p->primal->ratio != nullptr) splx_ratio_setup_primal(env, p->primal->ratio, p);
    dualstate *ds = p->dual;
    if (ds != nullptr) {
      if (ds->ratio == nullptr) {
        ds->ratio = splx_ratio_create(env, d->basecols, &rc);
        if (rc != 0) return rc;
      }
      ds->opttol = g->Simplex_Tolerances_Optimality;
      splx_shift_reset(&ds->pert, 0);
    }
    simplexwork *w = p->splx;
    rc = splx_classify_bounds(env, p, w->marks);
    if (rc != 0 && rc != ZRVERR_INTERNAL_CONTRADICTORY) return rc;
    if (api || needstart) {
      rc = splx_shift_fixed_columns(env, p, p->lp->lb, p->lp->ub, p->lp->rhs, p->lp->objoffset);
      if (rc != 0) return rc;
      shifted = true;
    }
    if (primalstate *ps = p->primal) {
      for (int32_t j = 0; j < d->colswithranges; ++j) {
        ps->lb[j] = d->lb[j];
        ps->ub[j] = d->ub[j];
      }
      for (int32_t i = 0; i < d->rows; ++i) ps->rhs[i] = d->rhs[i];
    }
    if (needstart) dual_starting_basis(env, p, s->cstat, s->head, g->Advance);
    rc = primal_rowwise_build(env, p);
    if (rc != 0) return rc;
    if (ds != nullptr) splx_ratio_setup_dual(env, ds->ratio, p);
    // a start just built has no factor of its own (an old one may hold other positions)
    if (needstart || !lpq_prob_has_factor(p)) {
      rc = splx_factor_ops()->factor(env, p, &w->markowitz, 1, nullptr, w->tol2);
      if (rc != 0 && rc != ZRVERR_INTERNAL_FACTOR_REPAIRED) return rc;
    }
    s->method = kMethodPivoting;
    rc = load_basis_data(env, p, tc);
    if (rc != 0) return rc;
    if (needstart) {
      rc = splx_save_start(env, p, nullptr);
      if (rc != 0) return rc;
      set_status(p, kStatusSingleBasis);
    } else {
      dual_place_fixed_columns(p, s->dj, 1, tc);
    }
    s->present = 1;
    return 0;
  };
  st = run();
  tick_charge(tc, 1);
  if (!api) g->h1120 = saved1120;
  if (st != 0 && shifted) splx_unshift_fixed_columns(p, g->h1017, tc);
  return st;
}

// An API index as an internal column (a row's logical found, or appended when the row has none);
// SPLX_API_NONE for none or an index outside the problem.
int32_t api_to_internal(lpproblem *p, int32_t j, tickcounter *tc) {
  const lpdata *d = p->lp;
  if (j == SPLX_API_NONE || j >= d->cols || j <= -d->rows - 1) return SPLX_API_NONE;
  if (j >= 0) return j;
  const int32_t k = splx_find_or_add_row_logical(p, -j - 1, tc);
  return k < 0 ? SPLX_API_NONE : k;
}

bool is_logical(const lpproblem *p, int32_t k) { return k >= p->lp->colswithranges; }
double logical_coef(const lpproblem *p, int32_t k) { return p->lp->slackcoef[k - p->lp->colswithranges]; }

int test_status(int st) { return st == ZRVERR_INTERNAL_PIVOT_REJECTED ? ZRVERR_BAD_PIVOT : st; }

template <class T> void put(T *arr, int32_t k, T v) {
  if (arr != nullptr) arr[k] = v;
}

// Direction and step limit of a primal query on column j (down: up = false).
void primal_query_direction(const lpproblem *p, int32_t j, bool up, char *dir, double *limit) {
  const solnrec *s = p->soln;
  const primalstate *ps = p->primal;
  const bool logical = is_logical(p, j);
  const bool lplus = logical && logical_coef(p, j) >= 0;
  const double lo = logical ? 0.0 : ps->lb[j], hi = logical ? kInfBound : ps->ub[j];
  const int32_t at = splx_indexlist_find(&s->list1, j);
  const bool listed = at >= 0;
  const double v = listed ? s->list1.values[at] : 0.0;
  *limit = kUnlimited;
  switch (s->cstat[j]) {
    case 3:
      if (!up) {
        *dir = !logical ? 'D' : (lplus ? 'I' : 'D');
        if (listed) *limit = v - lo;
      } else {
        *dir = !logical ? 'I' : (lplus ? 'D' : 'I');
        if (!logical && listed && hi < kInfBound) *limit = hi - v;
      }
      break;
    case 2:
      if (!up) {
        *dir = !logical ? 'D' : (lplus ? 'I' : 'D');
        if (!logical && lo > -kInfBound) *limit = hi - lo;
      } else {
        *dir = !logical ? 'I' : (lplus ? 'D' : 'I');
        if (lplus) *limit = 0.0;
      }
      break;
    default:
      if (!up) {
        *dir = !logical ? 'D' : (lplus ? 'I' : 'D');
        if (!logical || !lplus) *limit = 0.0;
      } else {
        *dir = !logical ? 'I' : (lplus ? 'D' : 'I');
        if (!logical && hi < kInfBound) *limit = hi - lo;
      }
      break;
  }
}

// The outputs of one direction of a query.
struct queryout {
  double *ratio;
  int32_t *index;
  int32_t *leavestat;
  int32_t *status;
  bool wanted() const { return ratio != nullptr || index != nullptr || leavestat != nullptr || status != nullptr; }
  void fail(int32_t k) const {
    put(index, k, SPLX_API_NONE);
    put(status, k, int32_t{ZRVERR_BAD_PIVOT});
  }
};

// The feasibility tolerance, pivot tolerance and flipping of a ratio record and the shift limit of
// a state, set for the queries and put back on every path.
class querysettings {
 public:
  querysettings(localenv *env, ratiowork *r, perturbstate *ps)
      : r_(r), ps_(ps), flip_(r->flipping), piv_(r->pivtol), feas_(r->feastol), removal_(ps->removal) {
    r->flipping = 0;
    r->pivtol = kQueryPivotTol;
    r->feastol = env->gen->Simplex_Tolerances_Feasibility;
    ps->removal = 0;
  }
  ~querysettings() {
    r_->flipping = flip_;
    r_->pivtol = piv_;
    r_->feastol = feas_;
    ps_->removal = removal_;
  }
  querysettings(const querysettings &) = delete;
  querysettings &operator=(const querysettings &) = delete;

 private:
  ratiowork *r_;
  perturbstate *ps_;
  int32_t flip_;
  double piv_, feas_;
  int64_t removal_;
};

int dual_leave_ratios_run(localenv *env, lpproblem *p, const int32_t *pos, int32_t cnt, const queryout &down,
                          const queryout &up) {
  dualstate *ds = p->dual;
  if (ds == nullptr || ds->ratio == nullptr) return ZRVERR_NO_FACTOR;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  querysettings keep(env, ds->ratio, &ds->pert);
  const bool scaled = lpq_prob_is_scaled(p) != 0;
  for (int32_t k = 0; k < cnt; ++k) {
    const int32_t r = pos[k];
    if (r < 0 || r >= p->lp->rows) {
      down.fail(k);
      up.fail(k);
      continue;
    }
    const int32_t basic = p->soln->head[r];
    int st = ops->btran_unit(env, p, &ds->rho, r, tc);
    if (st != 0) {
      down.fail(k);
      up.fail(k);
      continue;
    }
    const bool swap = is_logical(p, basic) && logical_coef(p, basic) > 0;
    for (int side = 0; side < 2; ++side) {
      const queryout &out = side == 0 ? down : up;
      if (!out.wanted()) continue;
      const char dir = (side == 0) != swap ? 'D' : 'I';
      splx_sparsevec_clear(&ds->trow, tc);
      st = splx_dual_ratio_phase2(env, ds->ratio, p, dir, &ds->rho, &ds->trow, kUnlimited, 0.0, nullptr);
      put(out.status, k, test_status(st));
      if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
        put(out.index, k, SPLX_API_NONE);
        continue;
      }
      const int32_t q = ds->ratio->chosen;
      put(out.index, k, q >= 0 ? q : SPLX_API_NONE);
      double step = ds->ratio->step;
      if (scaled && step < kUnlimited) step *= dualq_unscale_factor(p, basic);
      put(out.ratio, k, step);
    }
  }
  return 0;
}

int primal_enter_ratios_run(localenv *env, lpproblem *p, const int32_t *cols, int32_t cnt, const queryout &down,
                            const queryout &up) {
  primalstate *ps = p->primal;
  if (ps == nullptr || ps->ratio == nullptr) return ZRVERR_NO_FACTOR;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  querysettings keep(env, ps->ratio, &ps->pert);
  for (int32_t k = 0; k < cnt; ++k) {
    const int32_t j = cols[k];
    if (j == SPLX_API_NONE || j < 0 || j >= p->lp->curcols || s->cstat[j] == 1) {
      down.fail(k);
      up.fail(k);
      continue;
    }
    const double dj = primal_price_column(p, j, nullptr, s->pi, tc);
    columnview cv;
    splx_matrix_column(p, j, &cv);
    const packedvec col{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
    int st = ops->ftran_sparse(env, p, &w->svec, &col, tc);
    if (st != 0) {
      down.fail(k);
      up.fail(k);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const queryout &out = side == 0 ? down : up;
      if (!out.wanted()) continue;
      char dir;
      double limit;
      primal_query_direction(p, j, side == 1, &dir, &limit);
      st = splx_primal_ratio_phase2(env, ps->ratio, p, dir, &w->svec, j, dj, limit);
      put(out.status, k, test_status(st));
      if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
        put(out.index, k, SPLX_API_NONE);
        continue;
      }
      put(out.index, k, ps->ratio->chosen >= 0 ? ps->ratio->chosen : -1);
      put(out.leavestat, k, ps->ratio->leavestatus);
      put(out.ratio, k, ps->ratio->step);
    }
  }
  return 0;
}

void list_empty(localenv *env) { chan_printf(env, env->channels[CHAN_WARNING], "Variable list empty.\n"); }

// The caller's list converted to internal columns in a list of our own (the caller's stays as
// given); 1001 when it cannot be allocated.
int internal_list(localenv *env, lpproblem *p, const int *indices, int cnt, mem_array<int32_t> *out) {
  if (out->resize(cnt) != 0) return ZRVERR_NO_MEMORY;
  tickcounter *tc = tick_env_counter(env);
  for (int k = 0; k < cnt; ++k) (*out)[k] = api_to_internal(p, indices[k], tc);
  splx_charge(tc, cnt);
  return 0;
}

// Position of every basic column (-1 for the others).
int position_map(localenv *env, const lpproblem *p, mem_array<int32_t> *map) {
  const lpdata *d = p->lp;
  const int32_t n = std::max(d->curcols, d->basecols);
  if (map->resize(n) != 0) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < n; ++j) (*map)[j] = -1;
  for (int32_t i = 0; i < d->rows; ++i) {
    const int32_t k = p->soln->head[i];
    if (k >= 0 && k < n) (*map)[k] = i;
  }
  splx_charge(tick_env_counter(env), n + d->rows);
  return 0;
}

// Which of two ratio tests decides: -1 none, 0 down, 1 up.
int choose_side(int downst, double downratio, int upst, double upratio) {
  if (downst != 0 && upst != 0) return -1;
  if (downst != 0) return 1;
  if (upst != 0) return 0;
  return downratio > upratio ? 1 : 0;
}

}  // namespace

int32_t splx_api_index(const lpproblem *p, int32_t k) {
  if (k == SPLX_API_NONE || k < 0) return SPLX_API_NONE;
  const lpdata *d = p->lp;
  return k < d->cols ? k : -dualq_logical_row(d, k) - 1;
}

int splx_refuse_kind(const lpproblem *p) {
  if (lpq_prob_is_mip(p)) return ZRVERR_NOT_FOR_MIP;
  if (lpq_prob_has_qobj(p)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(p)) return ZRVERR_NOT_FOR_QCP;
  return 0;
}

int splx_prepare_pivoting(localenv *env, lpproblem *p, int primal, int dual) {
  return prepare(env, p, primal, dual, false);
}

int splx_prepare_pivot_api(localenv *env, lpproblem *p, int primal, int dual) {
  return prepare(env, p, primal, dual, true);
}

int splx_pivot_finish(localenv *env, lpproblem *p) {
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  if (s == nullptr || w == nullptr) return ZRVERR_NO_SOLUTION;
  tickcounter *tc = tick_env_counter(env);
  int st = 0;
  if (lpq_prob_has_factor(p)) {
    if (p->dual != nullptr) {
      primal_dual_keys_refresh(p, tc);
      st = dual_compute_duals(env, p, tc);
    } else if (p->primal != nullptr) {
      st = primal_refresh_duals(env, p);
      if (st == 0) primal_compute_reduced_costs(p, s->dj, 0, tc);
    }
    if (st == 0) dual_place_fixed_columns(p, s->dj, 0, tc);
    if (st == 0) s->objval = primal_current_objective(p, 0, 2, tc);
  }
  splx_unshift_fixed_columns(p, env->gen->h1017, tc);
  s->present = 1;
  s->method = kMethodPivoting;
  w->classified = 0;
  w->nfixed = 0;
  const double *norms = p->dual != nullptr && p->dual->normrec != nullptr && p->dual->normrec->valid
                            ? dual_position_weights(p)
                            : nullptr;
  const int saved = splx_save_start(env, p, norms);
  return st != 0 ? st : saved;
}

int splx_dual_leave_ratios(localenv *env, lpproblem *p, const int32_t *pos, int32_t count, double *downratio,
                           double *upratio, int32_t *downenter, int32_t *upenter, int32_t *downstatus,
                           int32_t *upstatus) {
  return dual_leave_ratios_run(env, p, pos, count, queryout{downratio, downenter, nullptr, downstatus},
                               queryout{upratio, upenter, nullptr, upstatus});
}

int splx_primal_enter_ratios(localenv *env, lpproblem *p, const int32_t *cols, int32_t count, double *downratio,
                             double *upratio, int32_t *downleave, int32_t *upleave, int32_t *downleavestat,
                             int32_t *upleavestat, int32_t *downstatus, int32_t *upstatus) {
  return primal_enter_ratios_run(env, p, cols, count, queryout{downratio, downleave, downleavestat, downstatus},
                                 queryout{upratio, upleave, upleavestat, upstatus});
}

int splx_mdleave(localenv *env, lpproblem *p, const int *cols, int cnt, double *downratio, double *upratio) {
  if (cnt < 0) return ZRVERR_BAD_ARGUMENT;
  if (cnt == 0) {
    list_empty(env);
    return 0;
  }
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  const bool shifts = needs_start(p);
  st = splx_prepare_pivoting(env, p, 0, 1);
  if (st != 0) return st;
  mem_array<int32_t> map(env);
  st = position_map(env, p, &map);
  for (int k = 0; k < cnt && st == 0; ++k) {
    const int j = cols[k];
    if (j < 0 || j >= p->lp->cols) {
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_COL_INDEX_RANGE), static_cast<long long>(j));
      st = -ZRVERR_COL_INDEX_RANGE;
      break;
    }
    const int32_t r = map[j];
    if (r < 0) {
      st = ZRVERR_NOT_BASIC;
      break;
    }
    st = splx_dual_leave_ratios(env, p, &r, 1, downratio + k, upratio + k, nullptr, nullptr, nullptr, nullptr);
  }
  // The queries change nothing, but a start built by the preparation took the fixed columns out:
  // they go back so that the problem's bounds and values stay the caller's.
  if (shifts && p->splx != nullptr) {
    splx_unshift_fixed_columns(p, env->gen->h1017, tick_env_counter(env));
    p->splx->classified = 0;
    p->splx->nfixed = 0;
  }
  return st;
}

int splx_pratio(localenv *env, lpproblem *p, const int *indices, int cnt, double *downratio, double *upratio,
                int *downleave, int *upleave, int *downleavestat, int *upleavestat, int *upstatus, int *downstatus) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (cnt == 0) {
    list_empty(env);
    return 0;
  }
  if (downratio == nullptr && upratio == nullptr && downleave == nullptr && upleave == nullptr) return 0;
  st = splx_prepare_pivot_api(env, p, 1, 0);
  if (st != 0) return st;
  mem_array<int32_t> cols(env);
  st = internal_list(env, p, indices, cnt, &cols);
  if (st == 0)
    st = splx_primal_enter_ratios(env, p, cols.get(), cnt, downratio, upratio, downleave, upleave, downleavestat,
                                  upleavestat, downstatus, upstatus);
  if (st == 0) {
    const int32_t *head = p->soln->head;
    for (int k = 0; k < cnt; ++k) {
      for (int *out : {downleave, upleave}) {
        if (out == nullptr || out[k] == SPLX_API_NONE) continue;
        out[k] = out[k] < 0 ? splx_api_index(p, cols[k]) : splx_api_index(p, head[out[k]]);
      }
    }
  }
  const int fin = splx_pivot_finish(env, p);
  return st != 0 ? st : fin;
}

int splx_dratio(localenv *env, lpproblem *p, const int *indices, int cnt, double *downratio, double *upratio,
                int *downenter, int *upenter, int *downstatus, int *upstatus) {
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  if (cnt == 0) {
    list_empty(env);
    return 0;
  }
  if (downratio == nullptr && upratio == nullptr && downenter == nullptr && upenter == nullptr) return 0;
  st = splx_prepare_pivot_api(env, p, 0, 1);
  if (st != 0) return st;
  mem_array<int32_t> cols(env), map(env);
  st = internal_list(env, p, indices, cnt, &cols);
  if (st == 0) st = position_map(env, p, &map);
  if (st == 0) {
    const int32_t n = std::max(p->lp->curcols, p->lp->basecols);
    for (int k = 0; k < cnt; ++k) cols[k] = cols[k] == SPLX_API_NONE || cols[k] >= n ? -1 : map[cols[k]];
    st = splx_dual_leave_ratios(env, p, cols.get(), cnt, downratio, upratio, downenter, upenter, downstatus,
                                upstatus);
  }
  if (st == 0) {
    for (int k = 0; k < cnt; ++k)
      for (int *out : {downenter, upenter})
        if (out != nullptr && out[k] != SPLX_API_NONE) out[k] = splx_api_index(p, out[k]);
  }
  const int fin = splx_pivot_finish(env, p);
  return st != 0 ? st : fin;
}

int splx_pivot_indices(localenv *env, lpproblem *p, int32_t q, int32_t r, int32_t lstat) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  const int32_t ncols = d->curcols;
  if ((q == SPLX_API_NONE && r == SPLX_API_NONE) || s == nullptr || w == nullptr)
    return ZRVERR_INTERNAL_PIVOT_REJECTED;
  if (q != SPLX_API_NONE && (q < 0 || q >= ncols || s->cstat[q] == 1)) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  int32_t pos = -1;
  if (q != SPLX_API_NONE && q == r) {
    // a bound flip
    if (is_logical(p, q)) {
      if (lstat != 0) return ZRVERR_INTERNAL_PIVOT_REJECTED;
    } else {
      if ((lstat == 2 && d->ub[q] >= kInfBound) || (lstat == 0 && d->lb[q] <= -kInfBound))
        return ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
    if (lstat == s->cstat[q]) return 0;
  } else {
    if (r != SPLX_API_NONE) {
      for (int32_t i = 0; i < d->rows && pos < 0; ++i)
        if (s->head[i] == r) pos = i;
      splx_charge(tick_env_counter(env), d->rows);
      if (pos < 0) return ZRVERR_INTERNAL_PIVOT_REJECTED;
    }
    if (q == SPLX_API_NONE) {
      // the leaving variable decides
      const double lo = s->blo[pos], hi = s->bup[pos], x = s->value[pos];
      bool wantdown = false, wantup = false;
      if (lo > -kInfBound && hi < kInfBound) {
        if (hi - lo < 1e-10) {
          lstat = 0;
          (x < lo ? wantup : wantdown) = true;
        } else {
          (lstat == 0 ? wantup : wantdown) = true;
        }
      } else if (hi < kInfBound) {
        lstat = 2;
        wantdown = true;
      } else if (lo > -kInfBound) {
        lstat = 0;
        wantup = true;
      } else {
        lstat = 3;
        wantdown = wantup = true;
      }
      double ratio[2] = {kUnlimited, kUnlimited};
      int32_t enter[2] = {SPLX_API_NONE, SPLX_API_NONE}, status[2] = {ZRVERR_BAD_PIVOT, ZRVERR_BAD_PIVOT};
      const int st = dual_leave_ratios_run(env, p, &pos, 1,
                                           wantdown ? queryout{&ratio[0], &enter[0], nullptr, &status[0]} : queryout{},
                                           wantup ? queryout{&ratio[1], &enter[1], nullptr, &status[1]} : queryout{});
      if (st != 0) return st;
      const int side = choose_side(status[0], ratio[0], status[1], ratio[1]);
      if (side < 0 || enter[side] == SPLX_API_NONE) return ZRVERR_INTERNAL_PIVOT_REJECTED;
      q = enter[side];
    } else if (r == SPLX_API_NONE) {
      // the entering variable decides
      const int32_t qs = s->cstat[q];
      if (qs != 0 && qs != 2 && qs != 3) return ZRVERR_INTERNAL_PIVOT_REJECTED;
      double ratio[2] = {kUnlimited, kUnlimited};
      int32_t leave[2] = {SPLX_API_NONE, SPLX_API_NONE}, lst[2] = {0, 0};
      int32_t status[2] = {ZRVERR_BAD_PIVOT, ZRVERR_BAD_PIVOT};
      const bool wantdown = qs != 0, wantup = qs != 2;
      const int st = primal_enter_ratios_run(
          env, p, &q, 1, wantdown ? queryout{&ratio[0], &leave[0], &lst[0], &status[0]} : queryout{},
          wantup ? queryout{&ratio[1], &leave[1], &lst[1], &status[1]} : queryout{});
      if (st != 0) return st;
      const int side = choose_side(status[0], ratio[0], status[1], ratio[1]);
      if (side < 0 || leave[side] == SPLX_API_NONE) return ZRVERR_INTERNAL_PIVOT_REJECTED;
      pos = leave[side];
      lstat = lst[side];
    }
  }
  if (pos >= 0 && s->head[pos] >= d->colswithranges) lstat = 0;
  if (lstat < 0 || lstat > 3 || lstat == 1) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  sparsevec *ftran = nullptr;
  if (pos >= 0) {
    // the entering column's solve, also the spike of the update; a vanishing pivot is refused
    tickcounter *tc = tick_env_counter(env);
    columnview cv;
    splx_matrix_column(p, q, &cv);
    const packedvec col{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
    const int st = splx_factor_ops()->ftran_spike(env, p, &w->svec, &col, tc);
    if (st != 0) return st;
    if (!(std::fabs(w->svec.value[pos]) >= kSmallestPivot)) return ZRVERR_INTERNAL_PIVOT_REJECTED;
    ftran = &w->svec;
  }
  return splx_pivot(env, p, pos, lstat, q, nullptr, nullptr, ftran, nullptr, nullptr);
}

int splx_api_pivot(localenv *env, lpproblem *p, int a, int b, int lstat) {
  int st = prob_refresh(env, p);
  if (st == 0) st = splx_refuse_kind(p);
  if (st != 0) return st;
  if (!sol_has_simplex_solution(p)) {
    set_status(p, 0);
    st = splx_prepare_pivot_api(env, p, 1, 1);
    if (st != 0) return st;
    set_status(p, kStatusSingleBasis);
    st = splx_pivot_finish(env, p);
    if (st != 0) return st;
  }
  const lpdata *d = p->lp;
  if (a == SPLX_API_NONE && b == SPLX_API_NONE) return ZRVERR_BAD_PIVOT;
  for (int j : {a, b})
    if (j != SPLX_API_NONE && (j < -d->rows || j >= d->cols)) return ZRVERR_BAD_PIVOT;
  // A leaving status the head would contradict (1, or no status at all) is refused before anything
  // changes; without a leaving variable the ratio test decides it.
  if (b != SPLX_API_NONE && lstat != 0 && lstat != 2 && lstat != 3) return ZRVERR_BAD_PIVOT;
  tickcounter *tc = tick_env_counter(env);
  const int32_t q = api_to_internal(p, a, tc), r = api_to_internal(p, b, tc);
  if ((a != SPLX_API_NONE && q == SPLX_API_NONE) || (b != SPLX_API_NONE && r == SPLX_API_NONE))
    return ZRVERR_BAD_PIVOT;
  if (q != SPLX_API_NONE && p->soln->cstat[q] == 1) return ZRVERR_BAD_PIVOT;
  st = splx_prepare_pivot_api(env, p, 1, 1);
  if (st != 0) return st;
  set_status(p, kStatusSingleBasis);
  p->soln->pfeas = 0;
  p->soln->dfeas = 0;
  st = splx_pivot_indices(env, p, q, r, lstat);
  const int fin = splx_pivot_finish(env, p);
  if (st == 0) st = fin;
  if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) st = ZRVERR_BAD_PIVOT;
  if (st == ZRVERR_INTERNAL_FACTOR_REPAIRED) st = ZRVERR_SINGULAR_BASIS;
  if (st != 0 && p->splx != nullptr) p->splx->classified = 0;
  return st;
}

int splx_setphase2(localenv *env, lpproblem *p) {
  int st = prob_refresh(env, p);
  if (st == 0) st = splx_refuse_kind(p);
  if (st != 0) return st;
  set_status(p, 0);
  st = splx_prepare_pivot_api(env, p, 1, 1);
  if (st != 0) return st;
  set_status(p, kStatusSingleBasis);
  return splx_pivot_finish(env, p);
}
