// Dense BTRAN: the U' sweep in ascending U position from the first non-zero input, the update
// etas newest first, then the L' sweep down from the highest non-zero pivot value. No value is
// dropped; a NaN counts as non-zero in every zero test and so propagates.
#include <cstring>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

namespace {
// Exact zero (a NaN is not zero).
template <class V> inline bool is_zero(V v) { return v == 0; }
}  // namespace

namespace {
// The transposed etas, newest first from the newest whose target is non-zero (or from the newest
// of all when listing): the entries of the applied etas are returned; `last` gets the number of
// etas up to that newest one.
template <class V, class P>
uint64_t btran_etas_run(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count, int32_t *last) {
  const int32_t k = e->eta_count;
  int32_t top = k;
  if (list == nullptr)
    while (top > 0 && is_zero(x[e->eta_pos[top - 1]])) --top;
  int32_t c = list != nullptr ? *count : 0;
  uint64_t applied = 0;
  for (int32_t i = top - 1; i >= 0; --i) {
    const int32_t t = e->eta_pos[i];
    const V v = x[t];
    if (is_zero(v)) continue;
    x[t] = 0;
    applied += static_cast<uint64_t>(e->eta_start[i + 1] - e->eta_start[i]);
    for (P q = e->eta_start[i]; q < e->eta_start[i + 1]; ++q) {
      const int32_t r = e->eta_idx[q];
      x[r] += e->eta_val[q] * v;
      if (list != nullptr && mark[r] == 0) {
        mark[r] = 1;
        list[c++] = r;
      }
    }
  }
  if (list != nullptr) *count = c;
  *last = top;
  return applied;
}
}  // namespace

template <class V, class P> void lusolve_btran_etas(etafilerec<V, P> *e, V *x, tickcounter *tc) {
  int32_t last = 0;
  btran_etas_run(e, x, nullptr, nullptr, nullptr, &last);
  tick_charge(tc, 3 * static_cast<uint64_t>(eta_entries(e)) + 2 * static_cast<uint64_t>(last) +
                      static_cast<uint64_t>(e->eta_count));
}

template <class V, class P>
void lusolve_btran_etas_listed(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count,
                               tickcounter *tc) {
  int32_t last = 0;
  btran_etas_run(e, x, mark, list, count, &last);
  tick_charge(tc, 3 * static_cast<uint64_t>(e->eta_count) + 4 * static_cast<uint64_t>(eta_entries(e)));
}

template <class V, class P> uint64_t lusolve_btran_etas_counted(etafilerec<V, P> *e, V *x, tickcounter *tc) {
  int32_t last = 0;
  const uint64_t applied = btran_etas_run(e, x, nullptr, nullptr, nullptr, &last);
  if (e->eta_count > 0)
    tick_charge(tc, 3 * static_cast<uint64_t>(eta_entries(e)) + 2 * static_cast<uint64_t>(e->eta_count) +
                        static_cast<uint64_t>(last));
  return applied;
}

template <class V, class P>
uint64_t lusolve_btran_etas_listed_counted(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count,
                                           tickcounter *tc) {
  int32_t last = 0;
  const uint64_t applied = btran_etas_run(e, x, mark, list, count, &last);
  tick_charge(tc, 3 * static_cast<uint64_t>(e->eta_count) + 4 * static_cast<uint64_t>(eta_entries(e)));
  return applied;
}

template <class V, class P> void lusolve_btran(factorrec<V, P> *f, double *y, const double *c, tickcounter *tc) {
  const int32_t n = f->dim;
  uint64_t copy = 0;
  if (y != c) {
    if (n > 0) std::memcpy(y, c, static_cast<size_t>(n) * sizeof(double));
    copy = 2 * static_cast<uint64_t>(n);
  }
  V *w = f->work_dense;
  // U' sweep.
  int32_t z = 0;
  while (z < n && is_zero(y[f->piv_col[z]])) {
    w[f->upos_piv[z]] = 0;
    ++z;
  }
  for (int32_t k = z; k < f->u_lead && k < n; ++k) w[f->upos_piv[k]] = static_cast<V>(y[f->piv_col[k]]);
  const int32_t s = z > f->u_lead ? z : f->u_lead;
  for (int32_t k = s; k < n; ++k) {
    const int32_t b = f->piv_col[k];
    V sum = 0;
    for (P q = f->u_start[b]; q < f->u_end[b]; ++q) sum += w[f->u_idx[q]] * f->u_val[q];
    w[f->upos_piv[k]] = static_cast<V>(y[b]) - sum;
  }
  {
    const int64_t rest = s < n ? n - s : 0;
    const double nu = n >= 1 ? u_entries(f) : 0.0;
    const double ru = static_cast<double>(share(rest, n));
    tick_charge(tc, 4 * static_cast<uint64_t>(s) + 5 * static_cast<uint64_t>(rest) + truncated(nu * 3.0 * ru) + 1);
  }
  lusolve_btran_etas(&f->eta, w, tc);
  // L' sweep.
  const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
  int32_t j = n - 1;
  while (j >= 0 && is_zero(w[j])) {
    y[f->piv_row[j]] = 0;
    --j;
  }
  if (f->dense_solve != 0) {
    for (int32_t p = j; p >= d; --p) {
      V t = w[p] * f->rpivot[p];
      for (P q = f->l_start[p]; q < f->l_end[p]; ++q) t += static_cast<V>(y[f->l_idx[q]]) * f->l_val[q];
      y[f->piv_row[p]] = static_cast<double>(t);
    }
  } else {
    for (int32_t p = j; p >= d; --p) w[p] = w[p] * f->rpivot[p];
    for (int32_t p = j; p >= d; --p) {
      const V v = w[p];
      const double out = static_cast<double>(v);
      y[f->piv_row[p]] = out;
      if (is_zero(out)) continue;
      for (P q = f->lrow_start[p]; q < f->lrow_end[p]; ++q) w[f->lrow_piv[q]] += f->lrow_val[q] * v;
    }
  }
  for (int32_t p = 0; p < d && p < n; ++p) y[f->piv_row[p]] = static_cast<double>(w[p] * f->rpivot[p]);
  const int64_t swept = j - d + 1 > 0 ? j - d + 1 : 0;
  const float tl = static_cast<float>(3 * static_cast<int64_t>(f->l_nnz)) * share(swept, n);
  tick_charge(tc, 3 * static_cast<uint64_t>(n - 1 - j) + 6 * static_cast<uint64_t>(swept) + truncated(tl) + 1 +
                      4 * static_cast<uint64_t>(d) + copy);
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                         \
  template void lusolve_btran<V, P>(factorrec<V, P> *, double *, const double *, tickcounter *);            \
  template void lusolve_btran_etas<V, P>(etafilerec<V, P> *, V *, tickcounter *);                            \
  template void lusolve_btran_etas_listed<V, P>(etafilerec<V, P> *, V *, int32_t *, int32_t *, int32_t *,    \
                                                tickcounter *);                                              \
  template uint64_t lusolve_btran_etas_counted<V, P>(etafilerec<V, P> *, V *, tickcounter *);              \
  template uint64_t lusolve_btran_etas_listed_counted<V, P>(etafilerec<V, P> *, V *, int32_t *, int32_t *,   \
                                                            int32_t *, tickcounter *);                       \
  uint64_t pre##_btran_etas_counted_v##n(etafilerec<V, P> *e, V *x, tickcounter *tc) {                       \
    return lusolve_btran_etas_counted(e, x, tc);                                                             \
  }                                                                                                          \
  uint64_t pre##_btran_etas_listed_counted_v##n(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list,     \
                                                int32_t *count, tickcounter *tc) {                           \
    return lusolve_btran_etas_listed_counted(e, x, mark, list, count, tc);                                   \
  }                                                                                                          \
  void pre##_btran_v##n(factorrec<V, P> *f, double *y, const double *c, tickcounter *tc) {                  \
    lusolve_btran(f, y, c, tc);                                                                              \
  }                                                                                                          \
  void pre##_btran_etas_v##n(etafilerec<V, P> *e, V *x, tickcounter *tc) { lusolve_btran_etas(e, x, tc); } \
  void pre##_btran_etas_listed_v##n(etafilerec<V, P> *e, V *x, int32_t *mark, int32_t *list, int32_t *count, \
                                    tickcounter *tc) {                                                       \
    lusolve_btran_etas_listed(e, x, mark, list, count, tc);                                                  \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE

void lusolve_btran_any(factorobj *f, double *y, const double *c, tickcounter *tc) {
  lusolve_with_variant(f, [&](auto *r) { lusolve_btran(r, y, c, tc); });
}
