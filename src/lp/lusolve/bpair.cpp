// Pair BTRAN of the primal steepest-edge update: row c of inv(B) (packed, values above the drop
// tolerance) and a' inv(B) (dense, carried where the row is significant and on its own above a
// keep threshold) with one U' sweep, one eta pass and one L' sweep over both.
#include <algorithm>

#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

template <class V, class P>
void lusolve_btran_pair_lsweep_dense(factorrec<V, P> *f, int32_t j, V *work1, V *x1, packedvec *y, V *work2, V *x2,
                                     double *dst, tickcounter *tc, pairwork *cw) {
  const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
  int32_t out = 0;
  auto emit = [&](int32_t p, V v) {
    y->index[out] = f->piv_row[p];
    y->value[out] = static_cast<double>(v);
    ++out;
  };
  auto gather = [&](int32_t p, const V *work, V h) {
    for (P e = f->l_start[p]; e < f->l_end[p]; ++e) h += work[f->l_idx[e]] * f->l_val[e];
    return h;
  };
  auto llen = [&](int32_t q) { return static_cast<uint64_t>(f->l_end[q] - f->l_start[q]) + 1; };
  int32_t p = j;
  int64_t p1 = 0, p2 = 0;
  const bool first_lead = j >= 0 && x1[j] != 0;
  if (first_lead) {
    for (; p >= d && x2[p] == 0; --p, ++p1) {
      if (cw != nullptr) cw->shared += llen(p);
      const V h = gather(p, work1, x1[p] * f->rpivot[p]);
      x1[p] = 0;
      if (h != 0) {
        emit(p, h);
        work1[f->piv_row[p]] = h;
      }
    }
  } else {
    for (; p >= d && x1[p] == 0; --p, ++p1) {
      if (cw != nullptr) cw->second += llen(p);
      const V h = gather(p, work2, x2[p] * f->rpivot[p]);
      x2[p] = 0;
      work2[f->piv_row[p]] = h;
      dst[f->piv_row[p]] = static_cast<double>(h);
    }
  }
  for (; p >= d; --p, ++p2) {
    if (cw != nullptr) cw->shared += llen(p);
    const V s = f->rpivot[p];
    const V h1 = gather(p, work1, x1[p] * s), h2 = gather(p, work2, x2[p] * s);
    x1[p] = 0;
    x2[p] = 0;
    const int32_t r = f->piv_row[p];
    if (h1 != 0) {
      emit(p, h1);
      work1[r] = h1;
    }
    work2[r] = h2;
    dst[r] = static_cast<double>(h2);
  }
  for (int32_t q = j; q >= d; --q) {
    work1[f->piv_row[q]] = 0;
    work2[f->piv_row[q]] = 0;
  }
  int64_t r = 0;
  for (int32_t q = 0; q <= std::min(j, d - 1); ++q, ++r) {
    const V b1 = x1[q], b2 = x2[q];
    x1[q] = 0;
    x2[q] = 0;
    if (b1 != 0) emit(q, f->rpivot[q] * b1);
    dst[f->piv_row[q]] = static_cast<double>(f->rpivot[q] * b2);
  }
  y->count = out;
  if (cw != nullptr) {
    const uint64_t lead = (first_lead ? 7 : 8) * nonneg(p1) + lterm(f, 3, p1) + 1;
    tick_charge(tc, lead + 10 * nonneg(p2) + lterm(f, 4, p2) + 3 * nonneg(j - d + 1) + 7 * nonneg(r) + 1);
    return;
  }
  tick_charge(tc, 12 * nonneg(p1 + p2) + lterm(f, 3, p1) + lterm(f, 4, p2) + 2 + 8 * nonneg(r));
}

template <class V, class P>
void lusolve_btran_pair_lsweep(factorrec<V, P> *f, packedvec *y, V *x1, int32_t count1, const int32_t *list1,
                               V *work1, double *dst, V *x2, int32_t count2, int32_t *list2, V *work2, intheap *heap,
                               tickcounter *tc, pairwork *cw) {
  const int32_t n = f->dim;
  const int32_t d = f->l_lead > 0 ? f->l_lead : 0;
  int32_t *mark = lusolve_sparse_mark(f);
  uint64_t o = 0;
  if (f->dense_solve != 0 || 20.0 * count1 >= static_cast<double>(n)) {
    for (int32_t t = 0; t < count2; ++t) list2[t] = 0;
    if (cw != nullptr) {
      cw->shared += lusolve_btran_etas_counted(&f->eta, x1, tc);
      cw->second += lusolve_btran_etas_counted(&f->eta, x2, tc);
    } else {
      lusolve_btran_etas(&f->eta, x1, tc);
      lusolve_btran_etas(&f->eta, x2, tc);
    }
    // Both vectors may vanish (a row of inv(B) dropped to nothing): the scan stops below 0.
    int32_t j = n - 1;
    while (j >= 0 && x1[j] == 0 && x2[j] == 0) --j;
    lusolve_btran_pair_lsweep_dense(f, j, work1, x1, y, work2, x2, dst, tc, cw);
    tick_charge(tc, nonneg(count2) / 2 + 2 * nonneg(n - 1 - j));
    return;
  }
  int32_t *items = heap->items;
  int32_t c = 0;
  for (int32_t t = 0; t < count1; ++t) {
    items[c++] = list1[t];
    mark[list1[t]] = 1;
  }
  for (int32_t t = 0; t < count2; ++t) {
    const int32_t p = list2[t];
    if (mark[p] == 0) {
      items[c++] = p;
      mark[p] = 1;
    }
    list2[t] = 0;
  }
  o = 3 * nonneg(count1) + 4 * nonneg(count2);
  if (cw != nullptr) {
    cw->shared += lusolve_btran_etas_listed_counted(&f->eta, x1, mark, items, &c, tc);
    cw->second += lusolve_btran_etas_listed_counted(&f->eta, x2, mark, items, &c, tc);
  } else {
    lusolve_btran_etas_listed(&f->eta, x1, mark, items, &c, tc);
    lusolve_btran_etas_listed(&f->eta, x2, mark, items, &c, tc);
  }
  if (20.0 * (n - d) * c >= static_cast<double>(n) * n) {
    int32_t a = n > 0 ? 0 : -1;
    for (int32_t t = 0; t < c; ++t) {
      mark[items[t]] = 0;
      a = std::max(a, items[t]);
    }
    tick_charge(tc, o + 2 * nonneg(c));
    lusolve_btran_pair_lsweep_dense(f, a, work1, x1, y, work2, x2, dst, tc, cw);
    return;
  }
  int32_t out = 0;
  auto emit = [&](int32_t p, V v) {
    y->index[out] = f->piv_row[p];
    y->value[out] = static_cast<double>(v);
    ++out;
  };
  auto write = [&](int32_t p, V v) { dst[f->piv_row[p]] = static_cast<double>(v); };
  // Distribution: indices below d to a scratch list in y's index array, the rest on the heap.
  heap->count = 0;
  int32_t j = 0;
  for (int32_t t = 0; t < c; ++t) {
    const int32_t p = items[t];
    x1[p] = x1[p] * f->rpivot[p];
    x2[p] = x2[p] * f->rpivot[p];
    if (p < d)
      y->index[j++] = p;
    else
      lusolve_maxheap_push(heap, p);
  }
  for (int32_t t = 0; t < j; ++t) items[n - 1 - t] = y->index[t];
  int32_t k = n - j;
  o += (cw != nullptr ? 5 : 4) * nonneg(c) + 2 * nonneg(j);
  auto lrow = [&](int32_t p) { return static_cast<uint64_t>(f->lrow_end[p] - f->lrow_start[p]) + 1; };
  auto low = [&]() {
    for (int32_t t = k; t < n; ++t) {
      const int32_t p = items[t];
      mark[p] = 0;
      const V a1 = x1[p], a2 = x2[p];
      x1[p] = 0;
      x2[p] = 0;
      if (kept<V, P>(a1)) emit(p, a1);
      write(p, a2);
    }
    o += (cw != nullptr ? 8 : 9) * nonneg(n - k);
  };
  if (heap->count == 0) {
    low();
  } else {
    if (heap->items[0] > 30.0 * heap->count) {
      int64_t u = 0, w = 0;
      uint64_t pops = 0, add1 = 0, add2 = 0;
      while (heap->count > 0) {
        ++pops;
        const int32_t p = lusolve_maxheap_pop(heap);
        mark[p] = 0;
        const V a1 = x1[p], a2 = x2[p];
        x1[p] = 0;
        x2[p] = 0;
        const bool first = kept<V, P>(a1);
        if (first || above_keep(a2)) {
          if (first) {
            emit(p, a1);
            ++u;
            add1 += lrow(p);
          } else {
            ++w;
            add2 += lrow(p);
          }
          write(p, a2);
          for (P e = f->lrow_start[p]; e < f->lrow_end[p]; ++e) {
            const int32_t q = f->lrow_piv[e];
            const V v = f->lrow_val[e];
            if (mark[q] != 0) {
              if (first) x1[q] += a1 * v;
              x2[q] += v * a2;
              continue;
            }
            if (first) x1[q] = a1 * v;
            x2[q] = v * a2;
            mark[q] = 1;
            if (q < d)
              items[--k] = q;
            else
              lusolve_maxheap_push(heap, q);
          }
        }
        if (heap->count == 0 || 10.0 * heap->count >= heap->items[0]) break;
      }
      if (cw != nullptr) {
        o += 8 * pops + 6 * add1 + 4 * add2;
        cw->shared += add1;
        cw->second += add2;
      } else {
        o += 7 * nonneg(w) + 10 * nonneg(u) + lterm(f, 6, u) + lterm(f, 5, w) + 2;
      }
    }
    if (heap->count == 0) {
      low();
    } else {
      const int32_t h = heap->count;
      for (int32_t t = 0; t < h; ++t) mark[heap->items[t]] = 0;
      for (int32_t t = k; t < n; ++t) mark[items[t]] = 0;
      const int32_t a = heap->items[0];
      int64_t u1 = 0, w1 = 0, r = 0;
      uint64_t add1 = 0, add2 = 0;
      for (int32_t p = a; p >= d; --p) {
        const V a1 = x1[p], a2 = x2[p];
        x1[p] = 0;
        x2[p] = 0;
        const bool first = kept<V, P>(a1);
        if (!first && !above_keep(a2)) continue;
        if (first) {
          emit(p, a1);
          ++u1;
          add1 += lrow(p);
        } else {
          ++w1;
          add2 += lrow(p);
        }
        write(p, a2);
        for (P e = f->lrow_start[p]; e < f->lrow_end[p]; ++e) {
          if (first) x1[f->lrow_piv[e]] += a1 * f->lrow_val[e];
          x2[f->lrow_piv[e]] += f->lrow_val[e] * a2;
        }
      }
      for (int32_t p = 0; p <= std::min(a, d - 1); ++p, ++r) {
        const V a1 = x1[p], a2 = x2[p];
        x1[p] = 0;
        x2[p] = 0;
        if (kept<V, P>(a1)) emit(p, a1);
        write(p, a2);
      }
      const int64_t s = a - d + 1 > 0 ? a - d + 1 : 0;
      if (cw != nullptr) {
        o += 10 * nonneg(s) + 4 * add1 + 3 * add2 + 6 * nonneg(r) + 2 * nonneg(h + n - k);
        cw->shared += add1;
        cw->second += add2;
      } else {
        o += 9 * nonneg(s) + lterm(f, 4, u1) + lterm(f, 3, w1) + 2 + 2 * nonneg(h + n - k) + 8 * nonneg(r);
      }
    }
  }
  y->count = out;
  tick_charge(tc, o);
}

namespace {
template <class V, class P>
void btran_pair_run(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a, tickcounter *tc,
                    pairwork *cw) {
  const int32_t n = f->dim;
  for (int32_t r = 0; r < n; ++r) dst[r] = 0;
  V *t1 = lusolve_sparse_work(f), *t2 = lusolve_sparse_work2(f);
  V *z1 = lusolve_row_work(f), *z2 = lusolve_row_work2(f);
  int32_t *mark = lusolve_sparse_mark(f);
  int32_t *plist = lusolve_row_mark(f);
  intheap *heap = &f->heap;
  int32_t *items = heap->items;
  t1[c] = 1;
  mark[c] = 1;
  items[0] = f->col_upos[c];
  int32_t s = std::min(f->col_upos[c], n);
  int32_t j = 1;
  const int32_t na = a->count > 0 ? a->count : 0;
  for (int32_t t = 0; t < na; ++t) {
    const int32_t b = a->index[t];
    t2[b] = static_cast<V>(a->value[b]);
    if (mark[b] != 0) continue;
    mark[b] = 1;
    items[j++] = f->col_upos[b];
    s = std::min(s, f->col_upos[b]);
  }
  uint64_t d = 5 * nonneg(na) + 6;
  int32_t i = 0, l = 0, h;
  uint64_t b1 = 0, b2 = 0;  // U row entries of the stored values of each vector (counted twin)
  auto urow = [&](int32_t p) { return static_cast<uint64_t>(f->row_end[p] - f->row_start[p]); };
  // Row p of U on both right-hand sides (the first only when significant there).
  auto eliminate = [&](int32_t p, V g1, V g2, bool first, bool reach) {
    for (P e = f->row_start[p]; e < f->row_end[p]; ++e) {
      const int32_t b = f->row_idx[e];
      const V u = f->row_val[e];
      if (first) t1[b] -= g1 * u;
      t2[b] -= u * g2;
      if (reach && mark[b] == 0) {
        mark[b] = 1;
        lusolve_minheap_push(heap, f->col_upos[b]);
      }
    }
  };
  if (n - s <= 30) {
    heap->count = j;
    h = j;
  } else {
    heap->count = 0;
    for (int32_t t = 0; t < j; ++t) lusolve_minheap_push(heap, items[t]);
    int64_t v = 0;
    int32_t i0 = 0;
    while (heap->count > 0) {
      const int32_t k = lusolve_minheap_pop(heap);
      const int32_t b = f->piv_col[k];
      mark[b] = 0;
      const V g1 = t1[b], g2 = t2[b];
      t1[b] = 0;
      t2[b] = 0;
      const bool first = kept<V, P>(g1);
      if (!first && !above_keep(g2)) continue;
      ++v;
      const int32_t p = f->upos_piv[k];
      if (first) {
        z1[p] = g1;
        y->index[i++] = p;
        b1 += urow(p) + 1;
      } else {
        b2 += urow(p) + 1;
      }
      z2[p] = g2;
      plist[l++] = p;
      eliminate(p, g1, g2, first, true);
      if (heap->count == 0 || 10.0 * heap->count >= heap->items[0]) break;
    }
    if (cw != nullptr)
      d += nonneg(j) + 5 * b1 + 4 * b2 + 9 * nonneg(v) + 11 * nonneg(i - i0);
    else
      d += 1 + nonneg(j) + 13 * nonneg(v) + 2 * nonneg(i) + uterm(f, 5, v);
    h = heap->count;
    s = h > 0 ? heap->items[0] : n;
  }
  for (int32_t t = 0; t < h; ++t) mark[f->piv_col[items[t]]] = 0;
  const int32_t l0 = l, i6 = i;
  uint64_t f1 = 0, f2 = 0;
  for (int32_t k = s; k < n; ++k) {
    const int32_t b = f->piv_col[k];
    const V g1 = t1[b], g2 = t2[b];
    t1[b] = 0;
    t2[b] = 0;
    const bool first = kept<V, P>(g1);
    if (!first && !above_keep(g2)) continue;
    const int32_t p = f->upos_piv[k];
    eliminate(p, g1, g2, first, false);
    (first ? f1 : f2) += urow(p);
    if (first) {
      z1[p] = g1;
      y->index[i++] = p;
    }
    z2[p] = g2;
    plist[l++] = p;
  }
  const int32_t q2 = l - l0;
  if (cw != nullptr) {
    tick_charge(tc, d + 3 * nonneg(h + (n - s)) + 3 * f2 + 4 * f1 + 5 * nonneg(q2) + 7 * nonneg(i - i6));
    cw->shared += b1 + f1;
    cw->second += b2 + f2;
  } else {
    tick_charge(tc, d + 3 * nonneg(h + (n - s)) + 7 * nonneg(q2) + uterm(f, 3, q2) + 1);
  }
  lusolve_btran_pair_lsweep(f, y, z1, i, y->index, t1, dst, z2, l, plist, t2, heap, tc, cw);
  tick_charge(tc, nonneg(n));
}
}  // namespace

template <class V, class P>
void lusolve_btran_pair(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                        tickcounter *tc) {
  btran_pair_run(f, y, c, dst, a, tc, nullptr);
}

template <class V, class P>
void lusolve_btran_pair_counted(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,
                                uint64_t *work1, uint64_t *work2, tickcounter *tc) {
  pairwork cw;
  btran_pair_run(f, y, c, dst, a, tc, &cw);
  *work1 = cw.shared;
  *work2 = cw.second;
}

#define LUSOLVE_DEFINE(pre, n, V, P) \
  template void lusolve_btran_pair_lsweep_dense<V, P>(factorrec<V, P> *, int32_t, V *, V *, packedvec *, V *, V *, \
                                                      double *, tickcounter *, pairwork *);                         \
  template void lusolve_btran_pair_lsweep<V, P>(factorrec<V, P> *, packedvec *, V *, int32_t, const int32_t *, V *, \
                                                double *, V *, int32_t, int32_t *, V *, intheap *, tickcounter *,   \
                                                pairwork *);                                                        \
  template void lusolve_btran_pair_counted<V, P>(factorrec<V, P> *, packedvec *, int32_t, double *,                \
                                                 const sparsevec *, uint64_t *, uint64_t *, tickcounter *);         \
  void pre##_btran_pair_counted_v##n(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a, \
                                     uint64_t *work1, uint64_t *work2, tickcounter *tc) {                           \
    lusolve_btran_pair_counted(f, y, c, dst, a, work1, work2, tc);                                                  \
  }                                                                                                                 \
  template void lusolve_btran_pair<V, P>(factorrec<V, P> *, packedvec *, int32_t, double *, const sparsevec *,     \
                                         tickcounter *); \
\
  void pre##_btran_pair_lsweep_dense_v##n(factorrec<V, P> *f, int32_t j, V *work1, V *x1, packedvec *y, V *work2, \
                                          V *x2, double *dst, tickcounter *tc) {                                  \
    lusolve_btran_pair_lsweep_dense(f, j, work1, x1, y, work2, x2, dst, tc);                                      \
  }                                                                                                               \
  void pre##_btran_pair_lsweep_v##n(factorrec<V, P> *f, packedvec *y, V *x1, int32_t count1, const int32_t *list1, \
                                    V *work1, double *dst, V *x2, int32_t count2, int32_t *list2, V *work2,       \
                                    intheap *heap, tickcounter *tc) {                                             \
    lusolve_btran_pair_lsweep(f, y, x1, count1, list1, work1, dst, x2, count2, list2, work2, heap, tc);           \
  }                                                                                                               \
  void pre##_btran_pair_v##n(factorrec<V, P> *f, packedvec *y, int32_t c, double *dst, const sparsevec *a,       \
                             tickcounter *tc) {                                                                   \
    lusolve_btran_pair(f, y, c, dst, a, tc);                                                                      \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
