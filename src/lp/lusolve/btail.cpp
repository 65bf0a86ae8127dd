// BTRAN tails that add into a caller's dense vector (the row carried by the last row eta, or a
// row of inv(B) right after a factorization), the views of the last eta they use, and the
// structural count FTRAN behind the dual pricing weights.
#include <algorithm>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

template <class V, class P>
void lusolve_btran_lsweep_add(factorrec<V, P> *f, double *acc, V *x, int32_t count, const int32_t *list, V *work,
                              int32_t *mark, intheap *heap, tickcounter *tc) {
  const int32_t n = f->dim;
  const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
  if (f->dense_solve != 0 || 10.0 * count >= static_cast<double>(n)) {
    lusolve_btran_etas(&f->eta, x, tc);
    int32_t i = n - 1;
    while (i >= 0 && x[i] == 0) --i;
    for (int32_t p = i; p >= d; --p) {
      V h = x[p] * f->rpivot[p];
      for (P e = f->l_start[p]; e < f->l_end[p]; ++e) h += work[f->l_idx[e]] * f->l_val[e];
      x[p] = 0;
      const int32_t r = f->piv_row[p];
      work[r] = h;
      acc[r] += static_cast<double>(h);
    }
    for (int32_t p = i; p >= d; --p) work[f->piv_row[p]] = 0;
    for (int32_t p = 0; p < d && p < n; ++p) {
      acc[f->piv_row[p]] += static_cast<double>(x[p] * f->rpivot[p]);
      x[p] = 0;
    }
    const int64_t np = i - d + 1 > 0 ? i - d + 1 : 0;
    tick_charge(tc, static_cast<uint64_t>(n - 1 - i) + 8 * static_cast<uint64_t>(np) + lterm(f, 3, np) +
                        5 * static_cast<uint64_t>(d) + 1);
    return;
  }
  int32_t *items = heap->items;
  const int32_t a0 = count > 0 ? count : 0;
  uint64_t g = 3 * static_cast<uint64_t>(a0);
  for (int32_t t = 0; t < a0; ++t) {
    items[t] = list[t];
    mark[list[t]] = 1;
  }
  int32_t m = a0;
  lusolve_btran_etas_listed(&f->eta, x, mark, items, &m, tc);
  int32_t a = -1;
  if (static_cast<double>(n) > 30.0 * m) {
    const int32_t j = lusolve_btran_lqueue(f, x, heap, m, n, d);
    int32_t k = n - j;
    g += 4 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(j);
    if (heap->count > 0 && heap->items[0] > 30.0 * m) {
      int32_t pops = 0, u = 0;
      while (heap->count > 0) {
        const int32_t p = lusolve_maxheap_pop(heap);
        ++pops;
        mark[p] = 0;
        const V v = x[p];
        x[p] = 0;
        if (kept<V, P>(v)) {
          ++u;
          acc[f->piv_row[p]] += static_cast<double>(v);
          for (P e = f->lrow_start[p]; e < f->lrow_end[p]; ++e) {
            const int32_t q = f->lrow_piv[e];
            x[q] += f->lrow_val[e] * v;
            if (mark[q] != 0) continue;
            mark[q] = 1;
            if (q < d)
              items[--k] = q;
            else
              lusolve_maxheap_push(heap, q);
          }
        }
        if (heap->count == 0 || 20.0 * heap->count >= heap->items[0]) break;
      }
      g += 2 * static_cast<uint64_t>(pops) + 4 * static_cast<uint64_t>(u) + lterm(f, 4, u) + 1;
    }
    if (heap->count == 0) {
      for (int32_t t = k; t < n; ++t) {
        const int32_t p = items[t];
        mark[p] = 0;
        const V v = x[p];
        if (kept<V, P>(v)) acc[f->piv_row[p]] += static_cast<double>(v);
        x[p] = 0;
      }
      tick_charge(tc, g + 5 * static_cast<uint64_t>(n - k));
      return;
    }
    for (int32_t t = 0; t < heap->count; ++t) mark[heap->items[t]] = 0;
    for (int32_t t = k; t < n; ++t) mark[items[t]] = 0;
    g += 2 * static_cast<uint64_t>(heap->count + (n - k));
    a = heap->items[0];
  } else {
    for (int32_t t = 0; t < m; ++t) {
      const int32_t p = items[t];
      mark[p] = 0;
      x[p] = x[p] * f->rpivot[p];
      a = std::max(a, p);
    }
    g += 4 * static_cast<uint64_t>(m);
  }
  if (a < 0) {
    tick_charge(tc, g);
    return;
  }
  int32_t u2 = 0, r = 0;
  for (int32_t p = a; p >= d; --p) {
    const V v = x[p];
    if (v == 0) continue;
    if (kept<V, P>(v)) {
      ++u2;
      acc[f->piv_row[p]] += static_cast<double>(v);
      for (P e = f->lrow_start[p]; e < f->lrow_end[p]; ++e) x[f->lrow_piv[e]] += f->lrow_val[e] * v;
    }
    x[p] = 0;
  }
  for (int32_t p = 0; p <= std::min(a, d - 1); ++p) {
    ++r;
    const V v = x[p];
    if (v == 0) continue;
    x[p] = 0;
    if (kept<V, P>(v)) acc[f->piv_row[p]] += static_cast<double>(v);
  }
  const int64_t s = a - d + 1 > 0 ? a - d + 1 : 0;
  tick_charge(tc, g + 2 * static_cast<uint64_t>(s) + 4 * static_cast<uint64_t>(u2) + lterm(f, 3, u2) + 1 +
                      2 * static_cast<uint64_t>(r));
}

template <class V, class P> void lusolve_eta_last_view(etafilerec<V, P> *e, etaview<V> *view) {
  const P s = e->eta_start[e->eta_count - e->eta_laststored];
  view->count = e->eta_lastlen;
  view->index = e->eta_idx + s;
  view->value = e->eta_val + s;
}

template <class V, class P> int32_t lusolve_eta_hide_last(etafilerec<V, P> *e) {
  e->eta_count -= e->eta_laststored;
  return e->eta_laststored;
}

template <class V, class P> int32_t lusolve_eta_show_last(etafilerec<V, P> *e) {
  e->eta_count += e->eta_laststored;
  return e->eta_laststored;
}

template <class V, class P>
void lusolve_btran_unit_add(factorrec<V, P> *f, double *acc, int32_t c, tickcounter *tc, double scale) {
  V *x = lusolve_row_work(f);
  if (f->nupdates != 0) {
    etaview<V> last;
    lusolve_eta_last_view(&f->eta, &last);
    for (int32_t i = 0; i < last.count; ++i) x[last.index[i]] = last.value[i] * static_cast<V>(scale);
    lusolve_eta_hide_last(&f->eta);
    lusolve_btran_lsweep_add(f, acc, x, last.count, last.index, lusolve_sparse_work(f), lusolve_sparse_mark(f),
                             &f->heap, tc);
    lusolve_eta_show_last(&f->eta);
    tick_charge(tc, static_cast<uint64_t>(last.count > 0 ? last.count : 0));
    return;
  }
  // The kept row's arrays serve as the result (n entries each; the extended value slots hold a
  // double each). What they held is gone, so the row is no longer kept for any position.
  lupackedvec<V> &kr = f->urow_saved;
  kr.count = 0;
  f->urow_key = -1;
  int32_t *idx = kr.index;
  double *val = reinterpret_cast<double *>(kr.value);
  double one = 1.0;
  idx[0] = c;
  const packedvec in{1, idx, &one};
  packedvec y{0, idx, val};
  int32_t m = 0;
  lusolve_btran_usweep(f, &in, x, idx, lusolve_sparse_work(f), lusolve_sparse_mark(f), &m, &f->heap, tc);
  lusolve_btran_lsweep(f, &y, x, m, idx, lusolve_sparse_work(f), lusolve_sparse_mark(f), &f->heap, tc);
  for (int32_t i = 0; i < y.count; ++i) acc[idx[i]] += val[i];
  tick_charge(tc, 3 * static_cast<uint64_t>(y.count));
}

template <class V, class P> void lusolve_ftran_count(factorrec<V, P> *f, double *x, const double *src, tickcounter *tc) {
  const int32_t n = f->dim;
  const double cap = n;
  uint64_t c = 0;
  if (x != src) {
    std::copy(src, src + (n > 0 ? n : 0), x);
    c = 2 * static_cast<uint64_t>(n > 0 ? n : 0);
  }
  V *w = f->work_dense;
  const int32_t lt = f->l_lead > 0 ? f->l_lead : 0;
  const int32_t ut = f->u_lead > 0 ? f->u_lead : 0;
  for (int32_t p = 0; p < lt && p < n; ++p) w[p] = static_cast<V>(x[f->piv_row[p]]);
  for (int32_t p = lt; p < n; ++p) {
    const double v = x[f->piv_row[p]];
    w[p] = static_cast<V>(v);
    for (P e = f->l_start[p]; e < f->l_end[p]; ++e) {
      const double s = x[f->l_idx[e]] + v;
      x[f->l_idx[e]] = s > cap ? cap : s;
    }
  }
  for (int32_t k = n - 1; k >= ut; --k) {
    const V v = w[f->upos_piv[k]];
    const int32_t b = f->piv_col[k];
    for (P e = f->u_start[b]; e < f->u_end[b]; ++e) {
      const V s = w[f->u_idx[e]] + v;
      w[f->u_idx[e]] = s > static_cast<V>(cap) ? static_cast<V>(cap) : s;
    }
    x[b] = static_cast<double>(v);
  }
  for (int32_t k = 0; k < ut && k < n; ++k) x[f->piv_col[k]] = static_cast<double>(w[f->upos_piv[k]]);
  const int64_t pl = n - lt > 0 ? n - lt : 0;
  const int64_t pu = n - ut > 0 ? n - ut : 0;
  tick_charge(tc, c + 3 * static_cast<uint64_t>(lt) + 5 * static_cast<uint64_t>(pl) + lterm(f, 3, pl) +
                      5 * static_cast<uint64_t>(pu) + 2 + uterm(f, 3, pu) + 4 * static_cast<uint64_t>(ut));
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                            \
  template void lusolve_btran_lsweep_add<V, P>(factorrec<V, P> *, double *, V *, int32_t, const int32_t *, V *, \
                                               int32_t *, intheap *, tickcounter *);                            \
  template void lusolve_eta_last_view<V, P>(etafilerec<V, P> *, etaview<V> *);                                  \
  template int32_t lusolve_eta_hide_last<V, P>(etafilerec<V, P> *);                                             \
  template int32_t lusolve_eta_show_last<V, P>(etafilerec<V, P> *);                                             \
  template void lusolve_btran_unit_add<V, P>(factorrec<V, P> *, double *, int32_t, tickcounter *, double);     \
  template void lusolve_ftran_count<V, P>(factorrec<V, P> *, double *, const double *, tickcounter *);         \
  void pre##_btran_lsweep_add_v##n(factorrec<V, P> *f, double *acc, V *x, int32_t count, const int32_t *list,  \
                                   V *work, int32_t *mark, intheap *heap, tickcounter *tc) {                    \
    lusolve_btran_lsweep_add(f, acc, x, count, list, work, mark, heap, tc);                                     \
  }                                                                                                             \
  void pre##_eta_last_view_v##n(etafilerec<V, P> *e, etaview<V> *view) { lusolve_eta_last_view(e, view); }     \
  int32_t pre##_eta_hide_last_v##n(etafilerec<V, P> *e) { return lusolve_eta_hide_last(e); }                   \
  int32_t pre##_eta_show_last_v##n(etafilerec<V, P> *e) { return lusolve_eta_show_last(e); }                   \
  void pre##_btran_unit_add_v##n(factorrec<V, P> *f, double *acc, int32_t c, tickcounter *tc, double scale) {  \
    lusolve_btran_unit_add(f, acc, c, tc, scale);                                                               \
  }                                                                                                             \
  void pre##_ftran_count_v##n(factorrec<V, P> *f, double *x, const double *src, tickcounter *tc) {             \
    lusolve_ftran_count(f, x, src, tc);                                                                         \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
