// Dense FTRAN: the L sweep in pivot order into the dense work array, the update etas in creation
// order, then the U back substitution in descending U position into the caller's array.
#include <cstring>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

template <class V, class P> uint64_t lusolve_etas_dense(etafilerec<V, P> *e, V *w, tickcounter *tc) {
  const int32_t k = e->eta_count;
  const int64_t entries = eta_entries(e);
  for (int32_t i = 0; i < k; ++i) {
    w[e->eta_pos[i]] = eta_dot(e->eta_val, e->eta_idx, w, e->eta_start[i], e->eta_start[i + 1]);
  }
  tick_charge(tc, 3 * static_cast<uint64_t>(entries) + 4 * static_cast<uint64_t>(k));
  return 3 * static_cast<uint64_t>(entries);
}

template <class V, class P> void lusolve_ftran(factorrec<V, P> *f, double *x, const double *a, tickcounter *tc) {
  const int32_t n = f->dim;
  const int32_t lt = f->l_lead;
  const int32_t ut = f->u_lead;
  uint64_t copy = 0;
  if (x != a) {
    if (n > 0) std::memcpy(x, a, static_cast<size_t>(n) * sizeof(double));
    copy = 2 * static_cast<uint64_t>(n);
  }
  V *w = f->work_dense;
  const int32_t *prow = f->piv_row;
  for (int32_t p = 0; p < lt && p < n; ++p) w[p] = static_cast<V>(x[prow[p]]) * f->rpivot[p];
  for (int32_t p = lt; p < n; ++p) {
    const V g = static_cast<V>(x[prow[p]]);
    if (!kept<V, P>(g)) {
      w[p] = 0;
      continue;
    }
    w[p] = f->rpivot[p] * g;
    // Products are formed in the factor's precision and added into the caller's doubles.
    for (P q = f->l_start[p]; q < f->l_end[p]; ++q) x[f->l_idx[q]] += static_cast<double>(f->l_val[q] * g);
  }
  const int64_t lswept = lt < n ? n - lt : 0;
  tick_charge(tc, copy + 4 * static_cast<uint64_t>(lt > n ? lt : n) + 1 + lterm(f, 3, lswept));
  lusolve_etas_dense(&f->eta, w, tc);
  for (int32_t k = n - 1; k >= ut; --k) {
    const V h = w[f->upos_piv[k]];
    const int32_t c = f->piv_col[k];
    if (!kept<V, P>(h)) {
      x[c] = 0;
      continue;
    }
    for (P q = f->u_start[c]; q < f->u_end[c]; ++q) w[f->u_idx[q]] -= f->u_val[q] * h;
    x[c] = static_cast<double>(h);
  }
  for (int32_t k = 0; k < ut && k < n; ++k) x[f->piv_col[k]] = static_cast<double>(w[f->upos_piv[k]]);
  const int64_t uswept = ut < n ? n - ut : 0;
  tick_charge(tc, 4 * static_cast<uint64_t>(uswept) + 1 + uterm(f, 3, uswept) + 3 * static_cast<uint64_t>(ut));
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                    \
  template void lusolve_ftran<V, P>(factorrec<V, P> *, double *, const double *, tickcounter *);       \
  template uint64_t lusolve_etas_dense<V, P>(etafilerec<V, P> *, V *, tickcounter *);                  \
  void pre##_ftran_v##n(factorrec<V, P> *f, double *x, const double *a, tickcounter *tc) {             \
    lusolve_ftran(f, x, a, tc);                                                                         \
  }                                                                                                     \
  uint64_t pre##_etas_dense_v##n(etafilerec<V, P> *e, V *w, tickcounter *tc) { return lusolve_etas_dense(e, w, tc); }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE

void lusolve_ftran_any(factorobj *f, double *x, const double *a, tickcounter *tc) {
  lusolve_with_variant(f, [&](auto *r) { lusolve_ftran(r, x, a, tc); });
}
