// Solves with a problem's current factorization, for callers that hold the problem, and the
// simplex kit's entries to them.
#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/lusolve/lusolve.h"
#include "lp/splx/splx.h"

int factor_ftran(localenv *env, lpproblem *lp, double *x) {
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  lusolve_ftran_any(lp->factor, x, x, tick_env_counter(env));
  return 0;
}

int factor_btran(localenv *env, lpproblem *lp, double *y) {
  if (!lpq_prob_has_factor(lp)) return ZRVERR_NO_FACTOR;
  lusolve_btran_any(lp->factor, y, y, tick_env_counter(env));
  return 0;
}

namespace {

int kit_ftran(localenv *, lpproblem *p, double *x, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  lusolve_ftran_any(p->factor, x, x, tc);
  return 0;
}

int kit_btran(localenv *, lpproblem *p, double *y, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  lusolve_btran_any(p->factor, y, y, tc);
  return 0;
}

int kit_is_extended(const lpproblem *p) { return p != nullptr && p->factor != nullptr && p->factor->extended != 0; }

// A packed column by row against the factor: rows in range and the result vector of dimension m.
int packed_status(const lpproblem *p, const sparsevec *out, const packedvec *in) {
  if (out == nullptr || in == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t m = p->factor->dim;
  if (out->dim < m || out->value == nullptr || out->index == nullptr || in->count > m) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < in->count; ++k)
    if (in->index[k] < 0 || in->index[k] >= m) return ZRVERR_ROW_INDEX_RANGE;
  return 0;
}

int kit_ftran_sparse(localenv *, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  const int st = packed_status(p, out, in);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_ftran_sparse(f, out, in, tc); });
  return 0;
}

int kit_ftran_spike(localenv *, lpproblem *p, sparsevec *out, const packedvec *in, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  const int st = packed_status(p, out, in);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_ftran_spike(f, out, in, tc); });
  return 0;
}

int kit_ftran_spike_counted(localenv *, lpproblem *p, sparsevec *out, const packedvec *in, uint64_t *work,
                            tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (work == nullptr) return ZRVERR_NULL_POINTER;
  const int st = packed_status(p, out, in);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_ftran_spike_counted(f, out, in, work, tc); });
  return 0;
}

int kit_check_pivot(lpproblem *p, int discard, int *status, tickcounter *tc, double pivot) {
  if (!lpq_prob_has_factor(p)) {
    *status = ZRVERR_NO_FACTOR;
    return *status;
  }
  const simplexwork *w = p->splx;
  if (w == nullptr || w->leavepos < 0 || w->leavepos >= p->factor->dim || w->entering < 0 ||
      w->entering >= p->lp->curcols) {
    *status = ZRVERR_INDEX_RANGE;
    return *status;
  }
  return luupd_check_pivot_any(p, discard, status, tc, pivot);
}

int kit_btran_unit(localenv *, lpproblem *p, packedvec *out, int32_t pos, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (out == nullptr || out->index == nullptr || out->value == nullptr) return ZRVERR_NULL_POINTER;
  if (pos < 0 || pos >= p->factor->dim) return ZRVERR_INDEX_RANGE;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_unit_stored(f, out, pos, tc); });
  return 0;
}

int kit_btran_unit_counted(localenv *, lpproblem *p, packedvec *out, int32_t pos, uint64_t *work, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (out == nullptr || out->index == nullptr || out->value == nullptr || work == nullptr) return ZRVERR_NULL_POINTER;
  if (pos < 0 || pos >= p->factor->dim) return ZRVERR_INDEX_RANGE;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_unit_stored_counted(f, out, pos, work, tc); });
  return 0;
}

int kit_btran_sparse(localenv *, lpproblem *p, packedvec *y, const packedvec *c, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (y == nullptr || c == nullptr || y->index == nullptr || y->value == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t m = p->factor->dim;
  if (c->count > m) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < c->count; ++k)
    if (c->index[k] < 0 || c->index[k] >= m) return ZRVERR_INDEX_RANGE;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_sparse(f, y, c, tc); });
  return 0;
}

int32_t kit_updates(const lpproblem *p) {
  if (!lpq_prob_has_factor(p)) return 0;
  return lusolve_with_variant(p->factor, [](auto *f) { return f->nupdates; });
}

// Packed rows in range (distinct rows are the caller's promise).
int rows_status(const packedvec *v, int32_t m) {
  if (v->count > m) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < v->count; ++k)
    if (v->index[k] < 0 || v->index[k] >= m) return ZRVERR_ROW_INDEX_RANGE;
  return 0;
}

int kit_ftran_pair(localenv *, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2, const packedvec *rho,
                   tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (a == nullptr || rho == nullptr || x2 == nullptr) return ZRVERR_NULL_POINTER;
  int st = packed_status(p, out1, a);
  if (st == 0) st = rows_status(rho, p->factor->dim);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_ftran_pair_packed(f, out1, a, x2, rho, tc); });
  return 0;
}

int kit_ftran_pair_rows(localenv *, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2, int gather,
                        tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (a == nullptr || x2 == nullptr) return ZRVERR_NULL_POINTER;
  const int st = packed_status(p, out1, a);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) {
    if (gather != 0)
      lusolve_ftran_pair_gather(f, x2, x2, out1, a, tc);
    else
      lusolve_ftran_pair_dense(f, x2, x2, out1, a, tc);
  });
  return 0;
}

int kit_ftran_pair_counted(localenv *, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2,
                           const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (a == nullptr || rho == nullptr || x2 == nullptr || shared == nullptr || second == nullptr)
    return ZRVERR_NULL_POINTER;
  int st = packed_status(p, out1, a);
  if (st == 0) st = rows_status(rho, p->factor->dim);
  if (st != 0) return st;
  lusolve_with_variant(p->factor,
                       [&](auto *f) { lusolve_ftran_pair_counted(f, out1, a, x2, rho, shared, second, tc); });
  return 0;
}

// The arguments of a pair BTRAN against the factor.
int pair_btran_status(const lpproblem *p, const packedvec *y, int32_t c, const double *dst, const sparsevec *a) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (y == nullptr || y->index == nullptr || y->value == nullptr || dst == nullptr || a == nullptr)
    return ZRVERR_NULL_POINTER;
  const int32_t m = p->factor->dim;
  if (c < 0 || c >= m || a->count > m || (a->count > 0 && a->dim < m)) return ZRVERR_INDEX_RANGE;
  for (int32_t k = 0; k < a->count; ++k)
    if (a->index[k] < 0 || a->index[k] >= m) return ZRVERR_INDEX_RANGE;
  return 0;
}

int kit_btran_pair(localenv *, lpproblem *p, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                   tickcounter *tc) {
  const int st = pair_btran_status(p, y, c, dst, a);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_pair(f, y, c, dst, a, tc); });
  return 0;
}

int kit_btran_pair_counted(localenv *, lpproblem *p, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                           uint64_t *work1, uint64_t *work2, tickcounter *tc) {
  const int st = work1 == nullptr || work2 == nullptr ? ZRVERR_NULL_POINTER : pair_btran_status(p, y, c, dst, a);
  if (st != 0) return st;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_pair_counted(f, y, c, dst, a, work1, work2, tc); });
  return 0;
}

int kit_row_add(localenv *, lpproblem *p, double *acc, int32_t c, double scale, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (acc == nullptr) return ZRVERR_NULL_POINTER;
  if (kit_updates(p) == 0 && (c < 0 || c >= p->factor->dim)) return ZRVERR_INDEX_RANGE;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_btran_unit_add(f, acc, c, tc, scale); });
  return 0;
}

int kit_count_estimate(lpproblem *p, const double *in, double *out, tickcounter *tc) {
  if (!lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (in == nullptr || out == nullptr) return ZRVERR_NULL_POINTER;
  lusolve_with_variant(p->factor, [&](auto *f) { lusolve_ftran_count(f, out, in, tc); });
  return 0;
}

void kit_sizes(const lpproblem *p, int64_t *first, int64_t *second) {
  *first = *second = 0;
  if (!lpq_prob_has_factor(p)) return;
  lusolve_with_variant(p->factor, [&](auto *f) {
    *first = lusolve_prev_updates(f);
    *second = lusolve_update_stat(f);
  });
}


// The entries not built here keep the kit's own answers.
const splxfactorops *kit_table() {
  static splxfactorops ops = [] {
    splxfactorops t = *splx_factor_ops();
    t.ftran = kit_ftran;
    t.btran = kit_btran;
    t.switch_extended = factor_switch_extended;
    t.is_extended = kit_is_extended;
    t.ftran_sparse = kit_ftran_sparse;
    t.ftran_spike = kit_ftran_spike;
    t.check_pivot = kit_check_pivot;
    t.update = luupd_update_any;
    t.updates = kit_updates;
    t.btran_unit = kit_btran_unit;
    t.btran_sparse = kit_btran_sparse;
    t.ftran_pair = kit_ftran_pair;
    t.btran_pair = kit_btran_pair;
    t.btran_row_add = kit_row_add;
    t.btran_unit_counted = kit_btran_unit_counted;
    t.ftran_pair_counted = kit_ftran_pair_counted;
    t.ftran_pair_rows = kit_ftran_pair_rows;
    t.ftran_spike_counted = kit_ftran_spike_counted;
    t.btran_pair_counted = kit_btran_pair_counted;
    t.count_estimate = kit_count_estimate;
    t.sizes = kit_sizes;
    return t;
  }();
  return &ops;
}

[[maybe_unused]] const bool installed = splx_factor_ops_install(kit_table()) != nullptr;

}  // namespace
