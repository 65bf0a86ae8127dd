// Factor entry of the simplex basis and the trial driver: variant choice, renumbering of the
// basis positions, and the retries around the core (compression, dense switch-off, threshold
// raise, singular-basis repair). Written once: the core dispatches on the factor's own variant,
// and the few factor fields the entry reads are reached through one visitor.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "core/util/sort.h"
#include "lp/dual/dual.h"
#include "lp/factor/factorrec.h"
#include "lp/lu/lu.h"
#include "lp/lu/luentry.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

void lu_warn(localenv *env, const char *text) {
  if (env != nullptr && env->channels[CHAN_WARNING] != nullptr) chan_printf(env, env->channels[CHAN_WARNING], "%s", text);
}

int lu_factor_object_in_variant(localenv *env, lpproblem *lp, int variant) {
  if (lp->factor != nullptr && lp->factor->dim == lp->lp->rows && factor_variant(lp->factor) == variant) return 0;
  int (*const create[])(localenv *, lpproblem *) = {factor_create_v1, factor_create_v2, factor_create_v3,
                                                    factor_create_v4};
  return create[variant - 1](env, lp);
}

void lu_threshold_raised(localenv *env, lpproblem *lp, double threshold) {
  if (lp->dual != nullptr) splx_weights_mode_after_factor(&lp->dual->weights);
  if (param_int_or(env, PARAM_Simplex_Display, 1) != 0 && env != nullptr && env->channels[CHAN_WARNING] != nullptr)
    chan_printf(env, env->channels[CHAN_WARNING], "Markowitz threshold set to %g\n", threshold);
}

void lu_head_factored(lpproblem *lp, tickcounter *tc) {
  if (lp->splx != nullptr) ++lp->splx->refactors;
  if (lp->primal != nullptr) {
    splx_weights_check_primal(&lp->primal->weights, lp, tc);
  } else if (lp->dual != nullptr) {
    splx_weights_refresh_dual(&lp->dual->weights, lp, tc);
  }
}

void lu_saved_vectors_reset(factorobj *f) {
  if (f == nullptr) return;
  factor_visit(f, [](auto *r) {
    using V = std::remove_reference_t<decltype(r->rpivot[0])>;
    if constexpr (std::is_same_v<V, double>) {
      splx_factor_saved_reset(&r->spike);
      splx_factor_saved_reset(&r->urow_saved);
    } else {
      splx_factor_saved_reset_ld(&r->spike);
      splx_factor_saved_reset_ld(&r->urow_saved);
    }
  });
}

namespace {


bool is_stop(int st) {
  return st == ZRV_STOP_TIME_LIMIT || st == ZRV_STOP_ABORTED || st == ZRV_STOP_DETTIME_LIMIT ||
         st == ZRVERR_INTERNAL_NO_RANGE_ROOM || st == ZRVERR_INTERNAL_INTERRUPTED;
}

// One compression per call, and only while neither multiplier moved and the row multiplier can
// still shrink.
bool may_compress(localenv *env, lpproblem *lp, bool *compressed, double rm0, double cm0) {
  lpdata *d = lp->lp;
  if (*compressed || d->rfilemul != rm0 || d->cfilemul != cm0 || !(d->rfilemul > 1.1)) return false;
  lu_warn(env, "Compressing row and column files.\n");
  d->rfilemul = 1.1;
  d->cfilemul = 1.1;
  factor_visit(lp->factor, [](auto *f) { f->compress_files = 1; });
  *compressed = true;
  return true;
}

void dense_off(localenv *env, lpproblem *lp) {
  lu_warn(env, "Not enough memory for dense factorization.\n");
  factor_visit(lp->factor, [](auto *f) { f->dense_ratio = 10; });
}

// Renumbers the basis positions so that the basic variables ascend; every per-position array
// of the simplex follows its variable. Scratch comes from one allocation; without it nothing
// moves (renumbering is an optimisation only).
void renumber_positions(localenv *env, lpproblem *lp, tickcounter *tc) {
  solnrec *s = lp->soln;
  const int32_t m = lp->lp->rows;
  if (m <= 1 || s->head == nullptr) return;
  mem_array<int32_t> perm(env, m);
  mem_array<int32_t> ikeys(env, m);
  mem_array<double> dscratch(env, m);
  if (!perm || !ikeys || !dscratch) return;
  for (int32_t i = 0; i < m; ++i) perm[i] = i;
  sort_index_by_int(m, s->head, perm.get(), tc);
  bool moved = false;
  for (int32_t i = 0; i < m && !moved; ++i) moved = perm[i] != i;
  if (!moved) return;
  auto permute_int = [&](int32_t *a) {
    if (a == nullptr) return;
    std::memcpy(ikeys.get(), a, static_cast<size_t>(m) * sizeof(int32_t));
    for (int32_t i = 0; i < m; ++i) a[i] = ikeys[perm[i]];
    tick_charge(tc, 5 * static_cast<uint64_t>(m));
  };
  auto permute_dbl = [&](double *a) {
    if (a != nullptr) lu_permute_items8(m, a, perm.get(), dscratch.get(), tc);
  };
  permute_int(s->head);
  dualstate *ds = lp->dual;
  if (ds != nullptr) {
    permute_dbl(dual_position_weights(lp));
    dual_pricing_positions_moved(lp, tc);
    permute_int(ds->tabu);
  }
  permute_int(primal_position_keys(lp));
  permute_dbl(s->value);
  // The dual superbasic list is keyed by position.
  indexlist *l2 = &s->list2;
  for (int32_t k = 0; k < l2->length; ++k) {
    const int32_t old = l2->indices[k];
    if (old >= 0 && old < m) l2->indices[k] = -1 - old;
  }
  if (l2->length > 0) {
    int32_t *inv = ikeys.get();
    for (int32_t i = 0; i < m; ++i) inv[perm[i]] = i;
    for (int32_t k = 0; k < l2->length; ++k) {
      if (l2->indices[k] >= 0) continue;
      const int32_t now = inv[-1 - l2->indices[k]];
      l2->indices[k] = now;
      if (l2->position != nullptr && now < l2->mapsize) l2->position[now] = k;
    }
    tick_charge(tc, 8 * static_cast<uint64_t>(l2->length));
  }
  // Costs and bounds not loaded yet are loaded for the new order (the dual superbasic list, by
  // position, is already in place); loaded ones move, keeping any shift or perturbation.
  if (ds != nullptr && !splx_soln_basic_loaded(s)) {
    dual_load_basic_costs_bounds(lp, lp->lp->lb, lp->lp->ub, tc);
  } else {
    permute_dbl(s->cost);
    permute_dbl(s->blo);
    permute_dbl(s->bup);
  }
}

}  // namespace

void lu_permute_items8(int32_t n, double *items, const int32_t *perm, double *scratch, tickcounter *ticks) {
  if (n <= 0) return;
  std::memcpy(scratch, items, static_cast<size_t>(n) * sizeof(double));
  for (int32_t i = 0; i < n; ++i) items[i] = scratch[perm[i]];
  tick_charge(ticks, 5 * static_cast<uint64_t>(n));
}

int lu_factor_basis_run(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                        double pivot_tol) {
  tickcounter *tc = env != nullptr ? tick_env_counter(env) : tick_dummy_counter();
  solnrec *s = lp->soln;
  simplexwork *w = lp->splx;
  lpdata *d = lp->lp;
  const int32_t m = d->rows;
  if (s == nullptr || s->head == nullptr) return ZRVERR_NO_PROBLEM;
  // 2. Rejected candidates and the steps' error accumulators belong to the old basis.
  primal_clear_rejected_marks(lp, tc);
  splx_work_errors_reset(w);
  // 3. The update file starts afresh.
  factor_visit(lp->factor, [](auto *f) {
    f->prev_nupdates = f->nupdates;
    etafile_clear(&f->eta);
    f->nupdates = 0;
  });
  // 4. Renumbering.
  {
    const int64_t it = s->counters[4];
    const int64_t fit = factor_visit(lp->factor, [](auto *f) { return f->factor_iter; });
    if (param_int_or(env, PARAM_h1120, 0) >= 0 && !splx_soln_renumber_suppressed(s) &&
        static_cast<double>(it - fit) > 0.1 * static_cast<double>(lp->factor->dim) + 50) {
      renumber_positions(env, lp, tc);
      factor_visit(lp->factor, [it](auto *f) { f->factor_iter = it; });
    }
  }
  const double rm0 = d->rfilemul, cm0 = d->cfilemul;
  bool compressed = false, changed = false;
  double limit = 1e60;
  int32_t *block = nullptr, *rmarks = nullptr, *pmarks = nullptr;
  auto attempt = [&]() {
    return lu_factor_core(env, lp, s->head, m, &block, &rmarks, *threshold, pivot_tol, limit, &pmarks, 0, nullptr,
                          cond_out, &d->cfilemul, &d->rfilemul);
  };
  auto raise = [&]() {
    const double old = splx_markowitz_raise(threshold);
    if (*threshold - old > 0.01 && s->counters[4] != 0) changed = true;
    return old;
  };
  int st = attempt();
  int32_t repairs = 0;
  while (st != 0) {
    if (is_stop(st)) break;
    if (st == ZRVERR_NO_MEMORY) {
      if (!may_compress(env, lp, &compressed, rm0, cm0)) break;
    } else if (st == ZRVERR_INTERNAL_DENSE_NO_MEMORY) {
      dense_off(env, lp);
    } else if (st == ZRVERR_INTERNAL_ILL_CONDITIONED) {
      const double old = raise();
      if (!(*threshold > old)) limit = 0;
    } else {
      if (lp->qpwork != nullptr) {
        if (w != nullptr) ++w->singcount;
        st = ZRVERR_INTERNAL_FACTOR_REPAIRED;
        break;
      }
      if (repairs == 0 && allow_repair != 0 && w != nullptr) {
        if (w->singcount >= w->singlimit) {
          ++w->singcount;
          break;
        }
        ++w->singcount;
        raise();
        if (param_int_or(env, PARAM_Simplex_Display, 1) != 0) lu_warn(env, "Repairing basis singularity.\n");
      }
      const int rs = lu_repair_singular_basis(env, lp, rmarks, pmarks, allow_repair);
      if (rs != 0) {
        st = rs;
        break;
      }
      ++repairs;
    }
    st = attempt();
    if (repairs >= 10) break;
  }
  // 7. Ticks and the threshold's news.
  tick_charge(tc, static_cast<uint64_t>(repairs));
  if (changed) lu_threshold_raised(env, lp, *threshold);
  mem_env_free(env, &block);
  if (st == 0) {
    if (repairs > 0) st = ZRVERR_INTERNAL_FACTOR_REPAIRED;
    lu_head_factored(lp, tc);
  }
  lu_saved_vectors_reset(lp->factor);
  return st;
}

namespace {

template <int V>
int basis_entry(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out, double pivot_tol) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  const int st = lu_factor_object_in_variant(env, lp, V);
  if (st != 0) return st;
  return lu_factor_basis_run(env, lp, threshold, allow_repair, cond_out, pivot_tol);
}

}  // namespace

int lu_factor_basis_v1(localenv *env, lpproblem *lp, double *u, int repair, double *cond, double tol) {
  return basis_entry<1>(env, lp, u, repair, cond, tol);
}
int lu_factor_basis_v2(localenv *env, lpproblem *lp, double *u, int repair, double *cond, double tol) {
  return basis_entry<2>(env, lp, u, repair, cond, tol);
}
int lu_factor_basis_v3(localenv *env, lpproblem *lp, double *u, int repair, double *cond, double tol) {
  return basis_entry<3>(env, lp, u, repair, cond, tol);
}
int lu_factor_basis_v4(localenv *env, lpproblem *lp, double *u, int repair, double *cond, double tol) {
  return basis_entry<4>(env, lp, u, repair, cond, tol);
}

int lu_factor_basis(localenv *env, lpproblem *lp, double *threshold, int allow_repair, double *cond_out,
                    double pivot_tol) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  int extended = 0, pos32 = 1;
  factor_get_variant(env, lp, &extended, &pos32);
  int (*const entries[])(localenv *, lpproblem *, double *, int, double *, double) = {
      lu_factor_basis_v1, lu_factor_basis_v2, lu_factor_basis_v3, lu_factor_basis_v4};
  const int variant = 1 + (extended ? 2 : 0) + (pos32 ? 1 : 0);
  int st = entries[variant - 1](env, lp, threshold, allow_repair, cond_out, pivot_tol);
  if (st == ZRVERR_INTERNAL_NO_RANGE_ROOM) {
    // A count beyond 32-bit positions: once more with 64-bit positions; a 64-bit variant that
    // still finds no room has run out of memory.
    if (!pos32) return ZRVERR_NO_MEMORY;
    st = factor_switch_wide(env, lp);
    if (st != 0) return st;
    st = entries[variant - 2](env, lp, threshold, allow_repair, cond_out, pivot_tol);
    if (st == ZRVERR_INTERNAL_NO_RANGE_ROOM) st = ZRVERR_NO_MEMORY;
  }
  return st;
}

int lu_factor_driver(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, int32_t *pos_marks_out,
                     int32_t *row_marks_out, double threshold, double pivot_tol, const int32_t *row_mask) {
  if (lp == nullptr || lp->lp == nullptr || columns == nullptr || count < 1) return ZRVERR_NO_PROBLEM;
  tickcounter *tc = env != nullptr ? tick_env_counter(env) : tick_dummy_counter();
  lpdata *d = lp->lp;
  const int32_t m = d->rows;
  if (lp->factor == nullptr || lp->factor->dim != m) {
    const int st = factor_create(env, lp);
    if (st != 0) return st;
  }
  const double rm0 = d->rfilemul, cm0 = d->cfilemul;
  bool compressed = false, singular = false;
  int32_t retries = 0;
  int32_t *block = nullptr, *rmarks = nullptr, *pmarks = nullptr;
  auto attempt = [&]() {
    return lu_factor_core(env, lp, columns, count, &block, &rmarks, threshold, pivot_tol, 1e60, &pmarks, 1, row_mask,
                          nullptr, &d->cfilemul, &d->rfilemul);
  };
  int st = attempt();
  while (st != 0) {
    if (is_stop(st)) break;
    if (st == ZRVERR_SINGULAR_BASIS) {
      // Under a mask the core counts the rows left out as missing pivots: the answer is
      // singular only when a masked row or a listed column went without one.
      singular = row_mask == nullptr || rmarks == nullptr || pmarks == nullptr;
      for (int32_t i = 0; i < m && !singular; ++i) singular = row_mask[i] != 0 && rmarks[i] == 0;
      for (int32_t l = 0; l < count && !singular; ++l) singular = pmarks[l] == 0;
      st = 0;
      break;
    }
    if (st == ZRVERR_NO_MEMORY) {
      if (!may_compress(env, lp, &compressed, rm0, cm0)) break;
    } else if (st == ZRVERR_INTERNAL_DENSE_NO_MEMORY) {
      dense_off(env, lp);
    } else {
      ++retries;
    }
    st = attempt();
    if (retries >= 10) break;
  }
  uint64_t copied = 0;
  if (st == 0) {
    if (pos_marks_out != nullptr && pmarks != nullptr) {
      for (int32_t l = 0; l < count; ++l) pos_marks_out[l] = pmarks[l] != 0 ? 1 : 0;
      copied += static_cast<uint64_t>(count);
    }
    if (row_marks_out != nullptr && rmarks != nullptr) {
      for (int32_t i = 0; i < m; ++i) row_marks_out[i] = rmarks[i] != 0 ? 1 : 0;
      copied += static_cast<uint64_t>(m);
    }
  }
  tick_charge(tc, static_cast<uint64_t>(retries) + 2 * copied);
  mem_env_free(env, &block);
  if (st != 0) return st;
  return singular ? ZRVERR_INTERNAL_FACTOR_REPAIRED : 0;
}

namespace {

int kit_factor(localenv *env, lpproblem *p, double *markowitz, int flag, double *ratio, double tol2) {
  return lu_factor_basis(env, p, markowitz, flag, ratio, tol2);
}

// The kit's other entries keep whatever the solves installed.
const splxfactorops *kit_table() {
  static splxfactorops ops = [] {
    splxfactorops t = *splx_factor_ops();
    t.factor = kit_factor;
    return t;
  }();
  return &ops;
}

[[maybe_unused]] const bool installed = splx_factor_ops_install(kit_table()) != nullptr;

}  // namespace
