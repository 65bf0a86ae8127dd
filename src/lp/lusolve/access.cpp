// Small accessors of the factor object for the simplex start-up and the pricing checks.
#include <cstring>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"

template <class V, class P> int32_t lusolve_singleton_end(const factorrec<V, P> *f) {
  return f->l_lead > f->tri_count ? f->l_lead : f->tri_count;
}

template <class V, class P> int32_t lusolve_nucleus_size(const factorrec<V, P> *f) {
  // The flags of the object decide, not the instance.
  const int32_t s = lusolve_with_variant(const_cast<factorrec<V, P> *>(f),
                                         [](auto *r) { return lusolve_singleton_end(r); });
  return f->dim - s > 0 ? f->dim - s : 0;
}

template <class V, class P> int64_t lusolve_prev_updates(const factorrec<V, P> *f) {
  return static_cast<int64_t>(f->nnz_basis);
}

template <class V, class P> int64_t lusolve_update_stat(const factorrec<V, P> *f) {
  return static_cast<int64_t>(f->lu_size);
}

template <class V, class P> void lusolve_scale_by_col(const factorrec<V, P> *f, double *out, tickcounter *tc) {
  const int32_t n = f->dim;
  if (n > 0) std::memset(out, 0, static_cast<size_t>(n) * sizeof(double));
  for (int32_t i = 0; i < n; ++i) out[f->piv_col[i]] = static_cast<double>(f->rpivot[i]);
  tick_charge(tc, 4 * static_cast<uint64_t>(n > 0 ? n : 0));
}

template <class V, class P>
void lusolve_perm_arrays(const factorrec<V, P> *f, const int32_t **pivot_row, const int32_t **upos_col,
                         const int32_t **col_upos) {
  if (pivot_row != nullptr) *pivot_row = f->piv_row;
  if (upos_col != nullptr) *upos_col = f->piv_col;
  if (col_upos != nullptr) *col_upos = f->col_upos;
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                            \
  template int32_t lusolve_singleton_end<V, P>(const factorrec<V, P> *);                                        \
  template int32_t lusolve_nucleus_size<V, P>(const factorrec<V, P> *);                                         \
  template int64_t lusolve_prev_updates<V, P>(const factorrec<V, P> *);                                         \
  template int64_t lusolve_update_stat<V, P>(const factorrec<V, P> *);                                          \
  template void lusolve_scale_by_col<V, P>(const factorrec<V, P> *, double *, tickcounter *);                   \
  template void lusolve_perm_arrays<V, P>(const factorrec<V, P> *, const int32_t **, const int32_t **,          \
                                          const int32_t **);                                                    \
  int32_t pre##_singleton_end_v##n(const factorrec<V, P> *f) { return lusolve_singleton_end(f); }               \
  int32_t pre##_nucleus_size_v##n(const factorrec<V, P> *f) { return lusolve_nucleus_size(f); }                 \
  int64_t pre##_prev_updates_v##n(const factorrec<V, P> *f) { return lusolve_prev_updates(f); }                 \
  int64_t pre##_update_stat_v##n(const factorrec<V, P> *f) { return lusolve_update_stat(f); }                   \
  void pre##_scale_by_col_v##n(const factorrec<V, P> *f, double *out, tickcounter *tc) {                        \
    lusolve_scale_by_col(f, out, tc);                                                                           \
  }                                                                                                             \
  void pre##_perm_arrays_v##n(const factorrec<V, P> *f, const int32_t **a, const int32_t **b, const int32_t **c) { \
    lusolve_perm_arrays(f, a, b, c);                                                                            \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
