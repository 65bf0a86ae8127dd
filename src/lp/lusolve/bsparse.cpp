// Sparse BTRAN (y' B = c' for a packed c) and rows of inv(B): the U' sweep in ascending U order,
// heap-driven while the reached positions are few, then the etas and the L' sweep in descending
// pivot order, heap-driven or a full-length push (or gathers through the L columns when the
// vector is dense or L has no row file). Values at or below the drop tolerance (and NaNs) are
// dropped.
#include <algorithm>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

template <class V, class P>
void lusolve_btran_usweep(factorrec<V, P> *f, const packedvec *c, V *x, int32_t *list, V *work, int32_t *mark,
                          int32_t *count, intheap *heap, tickcounter *tc) {
  const int32_t n = f->dim;
  const int32_t z = c->count > 0 ? c->count : 0;
  int32_t out = 0;
  int32_t s = n;
  uint64_t d = 0;
  // Row p of U against the value v of its pivot.
  auto eliminate = [&](int32_t p, V v, auto &&reached) {
    for (P q = f->row_start[p]; q < f->row_end[p]; ++q) {
      const int32_t b = f->row_idx[q];
      work[b] -= f->row_val[q] * v;
      reached(b);
    }
  };
  if (n > 30LL * z) {
    for (int32_t e = 0; e < z; ++e) {
      const int32_t b = c->index[e];
      work[b] = static_cast<V>(c->value[e]);
      mark[b] = 1;
      const int32_t k = f->col_upos[b];
      heap->items[e] = k;
      s = std::min(s, k);
    }
    d = 6 * static_cast<uint64_t>(z);
    if (n - s > 20LL * z) {
      heap->count = 0;
      for (int32_t e = 0; e < z; ++e) lusolve_minheap_push(heap, heap->items[e]);
      int32_t h = 0;
      while (heap->count > 0) {
        const int32_t k = lusolve_minheap_pop(heap);
        const int32_t b = f->piv_col[k];
        mark[b] = 0;
        const V v = work[b];
        work[b] = 0;
        if (!kept<V, P>(v)) continue;
        const int32_t p = f->upos_piv[k];
        x[p] = v;
        list[out++] = p;
        ++h;
        eliminate(p, v, [&](int32_t b2) {
          if (mark[b2] == 0) {
            mark[b2] = 1;
            lusolve_minheap_push(heap, f->col_upos[b2]);
          }
        });
        if (heap->count == 0 || 10LL * heap->count >= heap->items[0]) break;
      }
      d += static_cast<uint64_t>(z) + 10 * static_cast<uint64_t>(h) + uterm(f, 4, h) + 1;
      s = heap->count > 0 ? heap->items[0] : n;
    } else {
      heap->count = z;
    }
    for (int32_t t = 0; t < heap->count; ++t) mark[f->piv_col[heap->items[t]]] = 0;
    d += 3 * static_cast<uint64_t>(heap->count);
  } else {
    for (int32_t e = 0; e < z; ++e) {
      const int32_t b = c->index[e];
      work[b] = static_cast<V>(c->value[e]);
      s = std::min(s, f->col_upos[b]);
    }
    d = 4 * static_cast<uint64_t>(z);
  }
  const int32_t before = out;
  for (int32_t k = s; k < n; ++k) {
    const int32_t b = f->piv_col[k];
    const V v = work[b];
    work[b] = 0;
    if (!kept<V, P>(v)) continue;
    const int32_t p = f->upos_piv[k];
    x[p] = v;
    list[out++] = p;
    eliminate(p, v, [](int32_t) {});
  }
  const int32_t h2 = out - before;
  *count = out;
  tick_charge(tc, d + 3 * static_cast<uint64_t>(n - s) + 5 * static_cast<uint64_t>(h2) + uterm(f, 3, h2) + 1);
}

namespace {

// The etas and the L' sweep, plain or counted: the same paths and values; `work` (null for the
// plain sweep) receives the entries touched, and the charges follow the counted formulas then.
template <class V, class P>
void lsweep_run(factorrec<V, P> *f, packedvec *y, V *x, int32_t a, const int32_t *list, V *work, int32_t *mark,
                intheap *heap, tickcounter *tc, uint64_t *counted) {
  const int32_t n = f->dim;
  const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
  int32_t out = 0;
  uint64_t F = 0, G = 0, w = 0;
  auto append = [&](int32_t p, V v) {
    y->index[out] = f->piv_row[p];
    y->value[out] = static_cast<double>(v);
    ++out;
  };
  auto lrow_len = [&](int32_t p) { return static_cast<uint64_t>(f->lrow_end[p] - f->lrow_start[p]); };
  if (f->dense_solve != 0 || 10LL * a >= n) {
    if (counted != nullptr)
      w += lusolve_btran_etas_counted(&f->eta, x, tc);
    else
      lusolve_btran_etas(&f->eta, x, tc);
    int32_t j = n - 1;
    while (j >= 0 && x[j] == 0) --j;
    G = static_cast<uint64_t>(n - 1 - j);
    int32_t u = 0;
    for (int32_t p = j; p >= d; --p) {
      V v = x[p] * f->rpivot[p];
      for (P q = f->l_start[p]; q < f->l_end[p]; ++q) v += work[f->l_idx[q]] * f->l_val[q];
      w += static_cast<uint64_t>(f->l_end[p] - f->l_start[p]) + 1;
      x[p] = 0;
      if (kept<V, P>(v)) {
        work[f->piv_row[p]] = v;
        y->index[out++] = f->piv_row[p];
        ++u;
      }
    }
    for (int32_t t = 0; t < out; ++t) {
      const int32_t r = y->index[t];
      y->value[t] = static_cast<double>(work[r]);
      work[r] = 0;
    }
    const int32_t pulled = out;
    for (int32_t p = 0; p < d && p < n; ++p) {
      const V v = x[p];
      if (v == 0) continue;
      x[p] = 0;
      if (kept<V, P>(v)) append(p, f->rpivot[p] * v);
    }
    const int64_t np = j - d + 1 > 0 ? j - d + 1 : 0;
    if (counted != nullptr) {
      *counted += w + static_cast<uint64_t>(out - pulled);
      F = 7 * static_cast<uint64_t>(np) + lterm(f, 3, np) + 1 + 4 * static_cast<uint64_t>(u) +
          2 * static_cast<uint64_t>(d);
    } else {
      F = 5 * static_cast<uint64_t>(np) + lterm(f, 3, np) + 1 + 4 * static_cast<uint64_t>(u) +
          3 * static_cast<uint64_t>(d);
    }
  } else {
    int32_t *items = heap->items;
    G = 3 * static_cast<uint64_t>(a);
    for (int32_t t = 0; t < a; ++t) {
      items[t] = list[t];
      mark[list[t]] = 1;
    }
    int32_t m = a;
    uint64_t c0 = 0;
    if (counted != nullptr) {
      c0 = lusolve_btran_etas_listed_counted(&f->eta, x, mark, items, &m, tc);
      if (m > 0) c0 += static_cast<uint64_t>(m);
    } else {
      lusolve_btran_etas_listed(&f->eta, x, mark, items, &m, tc);
    }
    int32_t s = -1;
    bool push = true;
    if (n > 30LL * m) {
      // Listed indices below d wait on a leading list at the end of the item array, in order.
      const int32_t lead = lusolve_btran_lqueue(f, x, heap, m, n, d);
      int32_t k = n - lead;
      G += 4 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(lead);
      if (heap->count > 0 && heap->items[0] > 30LL * m) {
        int32_t h = 0;
        uint64_t rows = 0;
        while (heap->count > 0) {
          const int32_t p = lusolve_maxheap_pop(heap);
          mark[p] = 0;
          const V v = x[p];
          x[p] = 0;
          if (kept<V, P>(v)) {
            append(p, v);
            ++h;
            rows += lrow_len(p);
            for (P q = f->lrow_start[p]; q < f->lrow_end[p]; ++q) {
              const int32_t p2 = f->lrow_piv[q];
              x[p2] += f->lrow_val[q] * v;
              if (mark[p2] != 0) continue;
              mark[p2] = 1;
              if (p2 < d)
                items[--k] = p2;
              else
                lusolve_maxheap_push(heap, p2);
            }
          }
          if (heap->count == 0 || 20LL * heap->count >= heap->items[0]) break;
        }
        if (counted != nullptr) {
          G += 9 * static_cast<uint64_t>(h) + 4 * rows;
          c0 += rows;
        } else {
          G += 9 * static_cast<uint64_t>(h) + lterm(f, 6, h) + 1;
        }
      }
      if (heap->count == 0) {
        for (int32_t t = k; t < n; ++t) {
          const int32_t p = items[t];
          mark[p] = 0;
          const V v = x[p];
          if (kept<V, P>(v)) append(p, v);
          x[p] = 0;
        }
        G += (counted != nullptr ? 5 : 7) * static_cast<uint64_t>(n - k);
        push = false;
      } else {
        for (int32_t t = 0; t < heap->count; ++t) mark[heap->items[t]] = 0;
        for (int32_t t = k; t < n; ++t) mark[items[t]] = 0;
        G += 2 * static_cast<uint64_t>(heap->count + (n - k));
        s = heap->items[0];
      }
    } else {
      for (int32_t t = 0; t < m; ++t) {
        const int32_t p = items[t];
        mark[p] = 0;
        x[p] = x[p] * f->rpivot[p];
        s = std::max(s, p);
      }
      G += (counted != nullptr ? 3 : 4) * static_cast<uint64_t>(m);
      push = s >= 0;
    }
    if (push) {
      int32_t u = 0, r = 0, u2 = 0;
      uint64_t rows = 0;
      for (int32_t p = s; p >= d; --p) {
        const V v = x[p];
        if (v == 0) continue;
        x[p] = 0;
        if (!kept<V, P>(v)) continue;
        append(p, v);
        ++u;
        rows += lrow_len(p);
        for (P q = f->lrow_start[p]; q < f->lrow_end[p]; ++q) x[f->lrow_piv[q]] += f->lrow_val[q] * v;
      }
      const int32_t top = std::min(s, d - 1);
      for (int32_t p = 0; p <= top; ++p) {
        ++r;
        const V v = x[p];
        if (v == 0) continue;
        x[p] = 0;
        if (kept<V, P>(v)) {
          append(p, v);
          ++u2;
        }
      }
      const int64_t sw = s - d + 1 > 0 ? s - d + 1 : 0;
      if (counted != nullptr) {
        *counted += rows;
        F = 4 * static_cast<uint64_t>(u) + static_cast<uint64_t>(s - top) + lterm(f, 3, u) + 1 +
            4 * static_cast<uint64_t>(top + 1);
      } else {
        F = 5 * static_cast<uint64_t>(u) + 2 * static_cast<uint64_t>(sw) + lterm(f, 3, u) + 1 +
            2 * static_cast<uint64_t>(r) + 3 * static_cast<uint64_t>(u2);
      }
    }
    if (counted != nullptr) *counted += c0;
  }
  y->count = out;
  tick_charge(tc, F);
  tick_charge(tc, G);
}

}  // namespace

template <class V, class P>
void lusolve_btran_lsweep(factorrec<V, P> *f, packedvec *y, V *x, int32_t a, const int32_t *list, V *work,
                          int32_t *mark, intheap *heap, tickcounter *tc) {
  lsweep_run(f, y, x, a, list, work, mark, heap, tc, nullptr);
}

template <class V, class P>
void lusolve_btran_lsweep_counted(factorrec<V, P> *f, packedvec *y, V *x, int32_t a, const int32_t *list, V *work,
                                  int32_t *mark, intheap *heap, uint64_t *counted, tickcounter *tc) {
  lsweep_run(f, y, x, a, list, work, mark, heap, tc, counted);
}

template <class V, class P> void lusolve_btran_sparse(factorrec<V, P> *f, packedvec *y, const packedvec *c, tickcounter *tc) {
  int32_t a = 0;
  lusolve_btran_usweep(f, c, lusolve_row_work(f), y->index, lusolve_sparse_work(f), lusolve_sparse_mark(f), &a,
                       &f->heap, tc);
  lusolve_btran_lsweep(f, y, lusolve_row_work(f), a, y->index, lusolve_sparse_work(f), lusolve_sparse_mark(f),
                       &f->heap, tc);
}

template <class V, class P> void lusolve_btran_unit(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc) {
  double one = 1.0;
  y->index[0] = i;
  const packedvec c{1, y->index, &one};
  lusolve_btran_sparse(f, y, &c, tc);
}

template <class V, class P>
void lusolve_btran_unit_stored(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc) {
  lusolve_update_row(f, i, tc);
  const lupackedvec<V> &kr = f->urow_saved;
  V *x = lusolve_row_work(f);
  for (int32_t k = 0; k < kr.count; ++k) x[kr.index[k]] = kr.value[k];
  lusolve_btran_lsweep(f, y, x, kr.count, kr.index, lusolve_sparse_work(f), lusolve_sparse_mark(f), &f->heap, tc);
  tick_charge(tc, 3 * static_cast<uint64_t>(kr.count));
}

template <class V, class P>
void lusolve_btran_unit_stored_counted(factorrec<V, P> *f, packedvec *y, int32_t i, uint64_t *counted,
                                       tickcounter *tc) {
  lusolve_update_row_counted(f, i, counted, tc);
  const lupackedvec<V> &kr = f->urow_saved;
  V *x = lusolve_row_work(f);
  for (int32_t k = 0; k < kr.count; ++k) x[kr.index[k]] = kr.value[k];
  tick_charge(tc, 3 * static_cast<uint64_t>(kr.count));
  lusolve_btran_lsweep_counted(f, y, x, kr.count, kr.index, lusolve_sparse_work(f), lusolve_sparse_mark(f), &f->heap,
                               counted, tc);
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                            \
  template void lusolve_btran_usweep<V, P>(factorrec<V, P> *, const packedvec *, V *, int32_t *, V *, int32_t *, \
                                           int32_t *, intheap *, tickcounter *);                                 \
  template void lusolve_btran_lsweep<V, P>(factorrec<V, P> *, packedvec *, V *, int32_t, const int32_t *, V *,   \
                                           int32_t *, intheap *, tickcounter *);                                 \
  template void lusolve_btran_sparse<V, P>(factorrec<V, P> *, packedvec *, const packedvec *, tickcounter *);    \
  template void lusolve_btran_unit<V, P>(factorrec<V, P> *, packedvec *, int32_t, tickcounter *);               \
  template void lusolve_btran_unit_stored<V, P>(factorrec<V, P> *, packedvec *, int32_t, tickcounter *);        \
  template void lusolve_btran_lsweep_counted<V, P>(factorrec<V, P> *, packedvec *, V *, int32_t, const int32_t *, \
                                                   V *, int32_t *, intheap *, uint64_t *, tickcounter *);        \
  template void lusolve_btran_unit_stored_counted<V, P>(factorrec<V, P> *, packedvec *, int32_t, uint64_t *,      \
                                                        tickcounter *);                                           \
  void pre##_btran_lsweep_counted_v##n(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list, \
                                       V *work, int32_t *mark, intheap *heap, uint64_t *counted, tickcounter *tc) { \
    lusolve_btran_lsweep_counted(f, y, x, count, list, work, mark, heap, counted, tc);                           \
  }                                                                                                             \
  void pre##_btran_unit_stored_counted_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, uint64_t *counted,       \
                                            tickcounter *tc) {                                                  \
    lusolve_btran_unit_stored_counted(f, y, i, counted, tc);                                                    \
  }                                                                                                             \
  void pre##_btran_usweep_v##n(factorrec<V, P> *f, const packedvec *c, V *x, int32_t *list, V *work,            \
                               int32_t *mark, int32_t *count, intheap *heap, tickcounter *tc) {                 \
    lusolve_btran_usweep(f, c, x, list, work, mark, count, heap, tc);                                           \
  }                                                                                                             \
  void pre##_btran_lsweep_v##n(factorrec<V, P> *f, packedvec *y, V *x, int32_t count, const int32_t *list,     \
                               V *work, int32_t *mark, intheap *heap, tickcounter *tc) {                        \
    lusolve_btran_lsweep(f, y, x, count, list, work, mark, heap, tc);                                           \
  }                                                                                                             \
  void pre##_btran_sparse_v##n(factorrec<V, P> *f, packedvec *y, const packedvec *c, tickcounter *tc) {        \
    lusolve_btran_sparse(f, y, c, tc);                                                                          \
  }                                                                                                             \
  void pre##_btran_unit_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc) {                    \
    lusolve_btran_unit(f, y, i, tc);                                                                            \
  }                                                                                                             \
  void pre##_btran_unit_stored_v##n(factorrec<V, P> *f, packedvec *y, int32_t i, tickcounter *tc) {             \
    lusolve_btran_unit_stored(f, y, i, tc);                                                                     \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
