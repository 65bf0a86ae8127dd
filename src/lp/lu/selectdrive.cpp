// Drivers of the selecting factorization: the restart loop, the starting-basis and repair driver
// with its retries (compression once after a memory shortage, threshold raises after ill
// conditioning, prepared lists again after other failures), the variant dispatch, the weighted
// trial driver and the dependent equality rows found with it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/factor/factorrec.h"
#include "lp/lu/luentry.h"
#include "lp/lu/luselect.h"
#include "lp/lu/luwork.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

namespace {

tickcounter *counter_of(localenv *env) { return env != nullptr ? tick_env_counter(env) : tick_dummy_counter(); }

bool ends_the_retries(int st) {
  return st == ZRV_STOP_TIME_LIMIT || st == ZRV_STOP_ABORTED || st == ZRV_STOP_DETTIME_LIMIT ||
         st == ZRVERR_INTERNAL_NO_RANGE_ROOM || st == ZRVERR_INTERNAL_INTERRUPTED || st == ZRVERR_SINGULAR_BASIS;
}

// The problem's factor object in variant N.
template <int N> int ensure_variant(localenv *env, lpproblem *lp) { return lu_factor_object_in_variant(env, lp, N); }

struct selectcall {
  localenv *env;
  lpproblem *lp;
  luselectargs *a;
};

int select_attempt(void *ctx, int *restart) {
  selectcall *c = static_cast<selectcall *>(ctx);
  c->a->restart = restart;
  return lu_factor_select(c->env, c->lp, c->a);
}

}  // namespace

int lu_select_restart_loop(localenv *env, lpproblem *lp, int (*attempt)(void *ctx, int *restart), void *ctx,
                           bool with_flag) {
  (void)env;
  if (lp != nullptr) primal_rowwise_mark_stale(lp);
  if (!with_flag) return attempt(ctx, nullptr);
  int flag = 0;
  int st = attempt(ctx, &flag);
  for (int32_t restarts = 0; st == 0 && flag != 0;) {
    flag = 0;
    if (++restarts > 4) return attempt(ctx, nullptr);
    st = attempt(ctx, &flag);
  }
  return st;
}

int lu_factor_select_restart(localenv *env, lpproblem *lp, luselectargs *a) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  selectcall c{env, lp, a};
  int *const keep = a->restart;
  const int st = lu_select_restart_loop(env, lp, select_attempt, &c, a->row_mask == nullptr);
  a->restart = keep;
  return st;
}

namespace {

template <int N> int restart_vn(localenv *env, lpproblem *lp, luselectargs *a) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  const int st = ensure_variant<N>(env, lp);
  return st != 0 ? st : lu_factor_select_restart(env, lp, a);
}

template <int N> int select_vn(localenv *env, lpproblem *lp, luselectargs *a) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  const int st = ensure_variant<N>(env, lp);
  return st != 0 ? st : lu_factor_select(env, lp, a);
}

// The record-form driver over the problem's factor object (already in the wanted variant).
int repair_driver(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold, double *threshold,
                  int allow_repair) {
  if (a->active_count == nullptr || threshold == nullptr) return ZRVERR_NULL_POINTER;
  tickcounter *tc = counter_of(env);
  lpdata *d = lp->lp;
  const int32_t m = d->rows;
  simplexwork *w = lp->splx;
  solnrec *sol = lp->soln;
  const int32_t na0 = *a->active_count;
  const int32_t nr0 = a->reserve_count != nullptr && a->reserve != nullptr ? *a->reserve_count : 0;
  const int32_t nl0 = a->late_count != nullptr && a->late != nullptr ? *a->late_count : 0;
  // The active array receives the chosen basis: it must exist even for an empty list.
  if (a->active == nullptr) return ZRVERR_NULL_POINTER;
  if (na0 < 0 || nr0 < 0 || nl0 < 0) return ZRVERR_BAD_ARGUMENT;
  const double rm0 = d->rfilemul, cm0 = d->cfilemul;
  bool compressed = false, changed = false;
  double growth = 1e60;
  // 2. Working copies: the caller's lists stay as given unless the call succeeds.
  const int64_t cap = std::max<int64_t>({std::min<int64_t>(int64_t{na0} + nr0 + nl0 + m, static_cast<int64_t>(1.5 * m)),
                                         int64_t{na0}, int64_t{m}});
  mem_array<int32_t> act(env, cap + m + 1), res(env, int64_t{nr0} + na0 + 1), late(env, int64_t{nl0} + 1);
  if (!act || !res || !late) return ZRVERR_NO_MEMORY;
  int32_t na = 0, nr = 0, nl = 0;
  auto prepare = [&]() {
    na = na0;
    nr = nr0;
    nl = nl0;
    if (na0 > 0) std::memcpy(act.get(), a->active, static_cast<size_t>(na0) * sizeof(int32_t));
    if (nr0 > 0) std::memcpy(res.get(), a->reserve, static_cast<size_t>(nr0) * sizeof(int32_t));
    if (nl0 > 0) std::memcpy(late.get(), a->late, static_cast<size_t>(nl0) * sizeof(int32_t));
    tick_charge(tc, 2 * (static_cast<uint64_t>(na0) + nr0 + nl0));
    // Pooling the lists needs the row mask that says which rows the crash may use.
    return lu_repair_candidates(env, lp, &na, act.get(), &nr, res.get(), weight_threshold, a->pivot_tol,
                                a->row_weights, a->var_weights, a->row_mask,
                                a->large_draw != 0 && a->row_mask != nullptr);
  };
  int s = prepare();
  if (s != 0) return s;
  // 4. A new cycle of updates.
  primal_clear_rejected_marks(lp, tc);
  factor_visit(lp->factor, [](auto *f) {
    f->prev_nupdates = f->nupdates;
    etafile_clear(&f->eta);
    f->nupdates = 0;
  });
  luselectargs sub = *a;
  sub.active_count = &na;
  sub.active = act.get();
  sub.capacity = static_cast<int32_t>(cap);
  sub.reserve_count = &nr;
  sub.reserve = res.get();
  sub.late_count = &nl;
  sub.late = late.get();
  sub.col_mult = &d->cfilemul;
  sub.row_mult = &d->rfilemul;
  auto run = [&]() {
    sub.threshold = *threshold;
    sub.growth_limit = growth;
    return lu_factor_select_restart(env, lp, &sub);
  };
  auto raise = [&]() {
    const double old = splx_markowitz_raise(threshold);
    if (sol == nullptr || (sol->counters[4] != 0 && std::fabs(*threshold - old) > 0.01)) changed = true;
    return old;
  };
  s = run();
  int32_t others = 0;
  while (s != 0) {
    if (ends_the_retries(s)) break;
    if (s == ZRVERR_NO_MEMORY) {
      if (compressed || d->rfilemul != rm0 || d->cfilemul != cm0 || !(d->rfilemul > 1.1)) break;
      lu_warn(env, "Compressing row and column files.\n");
      d->rfilemul = 1.1;
      d->cfilemul = 1.1;
      factor_visit(lp->factor, [](auto *f) { f->compress_files = 1; });
      compressed = true;
    } else if (s == ZRVERR_INTERNAL_ILL_CONDITIONED) {
      const double old = raise();
      if (!(*threshold > old)) growth = 0;
    } else {
      if (lp->qpwork != nullptr) {
        if (w != nullptr) ++w->singcount;
        s = ZRVERR_INTERNAL_FACTOR_REPAIRED;
        break;
      }
      if (allow_repair != 0) {
        if (w != nullptr && w->singcount >= w->singlimit) {
          ++w->singcount;
          break;
        }
        if (w != nullptr) ++w->singcount;
        raise();
        if (param_int_or(env, PARAM_Simplex_Display, 1) != 0) lu_warn(env, "Repairing bad factors.\n");
      } else if (++others >= 10) {
        // Without the repair counter nothing else bounds these retries.
        break;
      }
      const int ps = prepare();
      if (ps != 0) {
        s = ps;
        break;
      }
    }
    s = run();
  }
  if (changed) lu_threshold_raised(env, lp, *threshold);
  if (s == 0 && a->row_mask == nullptr) {
    std::memcpy(a->active, act.get(), static_cast<size_t>(m) * sizeof(int32_t));
    *a->active_count = m;
    if (sol != nullptr && sol->head != nullptr) {
      std::memcpy(sol->head, act.get(), static_cast<size_t>(m) * sizeof(int32_t));
      lu_head_factored(lp, tc);
    }
  }
  lu_saved_vectors_reset(lp->factor);
  return s;
}

template <int N>
int repair_vn(localenv *env, lpproblem *lp, luselectargs *a, double weight_threshold, double *threshold,
              int allow_repair) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  const int st = ensure_variant<N>(env, lp);
  return st != 0 ? st : repair_driver(env, lp, a, weight_threshold, threshold, allow_repair);
}

template <int N> int basis_vn(ZRV_LU_SELECT_BASIS_ARGS) {
  luselectargs a;
  a.active_count = active_count;
  a.active = active;
  a.late_count = late_count;
  a.late = late;
  a.score_bound = score_bound;
  a.pivot_tol = pivot_tol;
  a.reserve_count = reserve_count;
  a.reserve = reserve;
  a.scores = scores;
  a.pivots_out = pivots_out;
  a.row_weights = row_weights;
  a.var_weights = var_weights;
  a.spread_out = spread_out;
  a.short_columns = short_columns;
  return repair_vn<N>(env, lp, &a, weight_threshold, threshold, allow_repair);
}

}  // namespace

int lu_factor_select_v1(localenv *env, lpproblem *lp, luselectargs *a) { return select_vn<1>(env, lp, a); }
int lu_factor_select_v2(localenv *env, lpproblem *lp, luselectargs *a) { return select_vn<2>(env, lp, a); }
int lu_factor_select_v3(localenv *env, lpproblem *lp, luselectargs *a) { return select_vn<3>(env, lp, a); }
int lu_factor_select_v4(localenv *env, lpproblem *lp, luselectargs *a) { return select_vn<4>(env, lp, a); }
int lu_factor_select_restart_v1(localenv *env, lpproblem *lp, luselectargs *a) { return restart_vn<1>(env, lp, a); }
int lu_factor_select_restart_v2(localenv *env, lpproblem *lp, luselectargs *a) { return restart_vn<2>(env, lp, a); }
int lu_factor_select_restart_v3(localenv *env, lpproblem *lp, luselectargs *a) { return restart_vn<3>(env, lp, a); }
int lu_factor_select_restart_v4(localenv *env, lpproblem *lp, luselectargs *a) { return restart_vn<4>(env, lp, a); }

int lu_factor_select_repair(localenv *env, lpproblem *lp, luselectargs *a, double wt, double *u, int allow) {
  if (lp == nullptr || lp->lp == nullptr || a == nullptr) return ZRVERR_NO_PROBLEM;
  if (lp->factor == nullptr || lp->factor->dim != lp->lp->rows) {
    const int st = factor_create(env, lp);
    if (st != 0) return st;
  }
  return repair_driver(env, lp, a, wt, u, allow);
}
int lu_factor_select_repair_v1(localenv *env, lpproblem *lp, luselectargs *a, double wt, double *u, int allow) {
  return repair_vn<1>(env, lp, a, wt, u, allow);
}
int lu_factor_select_repair_v2(localenv *env, lpproblem *lp, luselectargs *a, double wt, double *u, int allow) {
  return repair_vn<2>(env, lp, a, wt, u, allow);
}
int lu_factor_select_repair_v3(localenv *env, lpproblem *lp, luselectargs *a, double wt, double *u, int allow) {
  return repair_vn<3>(env, lp, a, wt, u, allow);
}
int lu_factor_select_repair_v4(localenv *env, lpproblem *lp, luselectargs *a, double wt, double *u, int allow) {
  return repair_vn<4>(env, lp, a, wt, u, allow);
}

#define ZRV_LU_SELECT_BASIS_CALL                                                                              \
  env, lp, active_count, active, late_count, late, score_bound, pivot_tol, weight_threshold, reserve_count, \
      reserve, scores, pivots_out, row_weights, var_weights, threshold, allow_repair, spread_out, short_columns
int lu_factor_select_basis_v1(ZRV_LU_SELECT_BASIS_ARGS) { return basis_vn<1>(ZRV_LU_SELECT_BASIS_CALL); }
int lu_factor_select_basis_v2(ZRV_LU_SELECT_BASIS_ARGS) { return basis_vn<2>(ZRV_LU_SELECT_BASIS_CALL); }
int lu_factor_select_basis_v3(ZRV_LU_SELECT_BASIS_ARGS) { return basis_vn<3>(ZRV_LU_SELECT_BASIS_CALL); }
int lu_factor_select_basis_v4(ZRV_LU_SELECT_BASIS_ARGS) { return basis_vn<4>(ZRV_LU_SELECT_BASIS_CALL); }

int lu_select_basis_dispatch(ZRV_LU_SELECT_BASIS_ARGS) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int extended = 0, pos32 = 1;
  if (lp->factor != nullptr) {
    extended = lp->factor->extended;
    pos32 = lp->factor->pos32;
  } else {
    factor_get_variant(env, lp, &extended, &pos32);
  }
  int (*const members[])(ZRV_LU_SELECT_BASIS_ARGS) = {lu_factor_select_basis_v1, lu_factor_select_basis_v2,
                                                       lu_factor_select_basis_v3, lu_factor_select_basis_v4};
  const int variant = 1 + (extended ? 2 : 0) + (pos32 ? 1 : 0);
  int st = members[variant - 1](ZRV_LU_SELECT_BASIS_CALL);
  if (st == ZRVERR_INTERNAL_NO_RANGE_ROOM) {
    // Counts beyond 32-bit positions: once more with 64-bit positions.
    if (!pos32) return ZRVERR_NO_MEMORY;
    st = factor_switch_wide(env, lp);
    if (st != 0) return st;
    st = members[variant - 2](ZRV_LU_SELECT_BASIS_CALL);
    if (st == ZRVERR_INTERNAL_NO_RANGE_ROOM) st = ZRVERR_NO_MEMORY;
  }
  return st;
}

// ---- the weighted trial driver and dependent rows ---------------------------------------------

namespace {

int trial_driver(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *row_weights,
                 const double *var_weights, double threshold, double tolerance, int32_t *marks_out,
                 const int32_t *row_flags, int32_t *trial_list = nullptr) {
  lpdata *d = lp->lp;
  const int32_t m = d->rows;
  if (count < 0 || (count > 0 && columns == nullptr)) return ZRVERR_BAD_ARGUMENT;
  tickcounter *tc = counter_of(env);
  // Scores start at 1.0, as the selecting factorization's own.
  mem_array<double> scores(env, int64_t{d->curcols} + m + 1);
  mem_array<int32_t> marks(env, int64_t{m} + 1), act(env, int64_t{std::max(count, m)} + 1);
  if (!scores || !marks || !act) return ZRVERR_NO_MEMORY;
  for (int64_t j = 0; j < int64_t{d->curcols} + m; ++j) scores[j] = 1.0;
  int32_t empty = 0, pivots = 0;
  luselectargs a;
  a.active_count = &count;
  a.active = act.get();
  a.late_count = &empty;
  a.score_bound = 0;
  a.pivot_tol = tolerance;
  a.scores = scores.get();
  a.row_mask = row_flags;
  a.pivots_out = &pivots;
  a.marks = marks.get();
  a.row_weights = row_weights;
  a.var_weights = var_weights;
  a.large_draw = 1;
  a.trial_list = trial_list;
  const int32_t n0 = count;
  int st = 0;
  bool singular = false;
  int32_t calls = 0;
  for (;;) {
    int32_t n = n0;
    a.active_count = &n;
    if (n0 > 0) std::memcpy(act.get(), columns, static_cast<size_t>(n0) * sizeof(int32_t));
    empty = 0;
    double u = threshold;
    // Every row outside a mask counts as pivoted; with a mask the marks say which rows are left.
    st = lu_factor_select_repair(env, lp, &a, 0, &u, 0);
    ++calls;
    if (st == 0 || ends_the_retries(st) || st == ZRVERR_NO_MEMORY || calls >= 10) {
      if (st == ZRVERR_SINGULAR_BASIS) {
        singular = true;
        st = 0;
      }
      break;
    }
  }
  if (st == 0) {
    if (row_flags == nullptr) {
      // Without a mask every row is covered by a logical when needed: singular means that
      // pivots were missing among the given columns.
      singular = pivots < m;
    }
    if (marks_out != nullptr) {
      for (int32_t i = 0; i < m; ++i) marks_out[i] = marks[i];
      tick_charge(tc, 2 * static_cast<uint64_t>(m));
    }
  }
  tick_charge(tc, static_cast<uint64_t>(calls - 1));
  if (st != 0) return st;
  return singular ? ZRVERR_INTERNAL_FACTOR_REPAIRED : 0;
}

template <int N>
int trial_vn(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw, const double *vw,
             double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  const int st = ensure_variant<N>(env, lp);
  return st != 0 ? st : trial_driver(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}

}  // namespace

int lu_select_driver(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                     const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  if (lp->factor == nullptr || lp->factor->dim != lp->lp->rows) {
    const int st = factor_create(env, lp);
    if (st != 0) return st;
  }
  return trial_driver(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}
int lu_select_driver_v1(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                        const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  return trial_vn<1>(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}
int lu_select_driver_v2(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                        const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  return trial_vn<2>(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}
int lu_select_driver_v3(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                        const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  return trial_vn<3>(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}
int lu_select_driver_v4(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                        const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  return trial_vn<4>(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}
int lu_factor_columns_weighted(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const double *rw,
                               const double *vw, double u, double tol, int32_t *marks_out, const int32_t *row_flags) {
  return lu_select_driver(env, lp, count, columns, rw, vw, u, tol, marks_out, row_flags);
}

namespace {

template <int N>
int deprows_vn(localenv *env, lpproblem *lp, int32_t *ndep_out, int32_t *row_flag, double *residual, double tol) {
  if (lp == nullptr || lp->lp == nullptr || !lpq_prob_is_valid(lp) || row_flag == nullptr || residual == nullptr)
    return ZRVERR_NO_PROBLEM;
  tickcounter *tc = counter_of(env);
  lpdata *d = lp->lp;
  const int32_t m = d->rows, n = d->cols;
  // The problem's own factor object stands aside while the trial one is used.
  factorobj *saved = lp->factor;
  lp->factor = nullptr;
  int st = 0;
  int32_t ndep = 0;
  uint64_t ticks = static_cast<uint64_t>(m);
  do {
    int32_t e = 0;
    for (int32_t i = 0; i < m; ++i) {
      row_flag[i] = d->sense[i] == 'E' ? 1 : 0;
      e += row_flag[i];
    }
    if (e == 0) break;
    mem_array<int32_t> cand(env, int64_t{n} + 1), marks(env, int64_t{m} + 1), tlist(env, int64_t{n} + 2 * int64_t{m} + 1);
    mem_array<double> vw(env, int64_t{d->curcols} + m + 1), rw(env, int64_t{m} + 1, true);
    if (!cand || !marks || !tlist || !vw || !rw) {
      st = ZRVERR_NO_MEMORY;
      break;
    }
    // Candidates: the structural columns meeting an equality row, each weighted by its length;
    // rows by their structural entries.
    int32_t nc = 0;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t len = d->matcnt[j];
      bool meets = false;
      for (int64_t q = d->matbeg[j]; q < d->matbeg[j] + len; ++q) {
        const int32_t r = d->matind[q];
        meets = meets || row_flag[r] != 0;
        if (row_flag[r] != 0) rw[r] += 1;
      }
      ticks += 2 * static_cast<uint64_t>(len);
      vw[j] = 1.0 / std::max(1, len);
      if (meets) cand[nc++] = j;
    }
    for (int32_t j = n; j < d->curcols + m; ++j) vw[j] = 1.0;
    for (int32_t i = 0; i < m; ++i) rw[i] = row_flag[i] != 0 ? 1.0 / std::max(1.0, rw[i]) : 0.0;
    st = lu_factor_object_in_variant(env, lp, N);
    if (st != 0) break;
    st = trial_driver(env, lp, nc, cand.get(), rw.get(), vw.get(), 0.01, tol, marks.get(), row_flag, tlist.get());
    if (st != 0 && st != ZRVERR_INTERNAL_FACTOR_REPAIRED) break;
    st = 0;
    for (int32_t i = 0; i < m; ++i) {
      row_flag[i] = row_flag[i] != 0 && marks[i] == 0 ? 1 : 0;
      ndep += row_flag[i];
    }
    ticks += 2 * static_cast<uint64_t>(m);
    for (int32_t i = 0; i < m && ndep > 0; ++i) residual[i] = d->rhs[i];
    if (ndep == 0 || nc == 0) break;
    mem_array<double> range(env, n);
    if (!range) {
      st = ZRVERR_NO_MEMORY;
      break;
    }
    for (int32_t j = 0; j < n; ++j) range[j] = d->ub[j] - d->lb[j];
    ticks += 2 * static_cast<uint64_t>(m) + 3 * static_cast<uint64_t>(n);
    factor_visit(lp->factor, [&](auto *f) {
      ticks += lu_deprows_residual(env, d, f, e - ndep, tlist.get(), row_flag, residual, range.get());
    });
  } while (false);
  tick_charge(tc, ticks);
  if (lp->factor != nullptr) factor_free_any(env, lp);
  lp->factor = saved;
  if (st == 0 && ndep_out != nullptr) *ndep_out = ndep;
  return st;
}

}  // namespace

int lu_dependent_rows_select_v1(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  return deprows_vn<1>(env, lp, ndep, flag, res, tol);
}
int lu_dependent_rows_select_v2(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  return deprows_vn<2>(env, lp, ndep, flag, res, tol);
}
int lu_dependent_rows_select_v3(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  return deprows_vn<3>(env, lp, ndep, flag, res, tol);
}
int lu_dependent_rows_select_v4(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  return deprows_vn<4>(env, lp, ndep, flag, res, tol);
}
int lu_dependent_rows_select(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  int extended = 0, pos32 = 1;
  if (lp != nullptr && lp->lp != nullptr) factor_get_variant(env, lp, &extended, &pos32);
  int (*const members[])(localenv *, lpproblem *, int32_t *, int32_t *, double *, double) = {
      lu_dependent_rows_select_v1, lu_dependent_rows_select_v2, lu_dependent_rows_select_v3,
      lu_dependent_rows_select_v4};
  return members[(extended ? 2 : 0) + (pos32 ? 1 : 0)](env, lp, ndep, flag, res, tol);
}
int lu_dependent_rows_weighted(localenv *env, lpproblem *lp, int32_t *ndep, int32_t *flag, double *res, double tol) {
  return deprows_vn<2>(env, lp, ndep, flag, res, tol);
}
