// The L stage of the sparse solves: a heap-driven walk over the pivot indices that the column
// reaches while they are few, a full-length sweep from the smallest pending one after that, then
// the update etas from the first one that can touch the pattern.
#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

namespace {
constexpr int32_t kNoEta = 2100000000;
}

template <class V, class P>
void lusolve_etas_sparse(etafilerec<V, P> *e, V *work, int32_t *work_mark, int32_t *list, int32_t *count,
                         tickcounter *tc, uint64_t *counted) {
  const int32_t k = e->eta_count;
  if (k == 0) return;
  const int64_t entries = eta_entries(e);
  const int32_t s = *count;
  int32_t b = 0;
  int64_t scanned = 0;
  if (s < 2 * entries) {
    b = kNoEta;
    scanned = s;
    for (int32_t m = 0; m < s; ++m) {
      const int32_t f = e->eta_mark[list[m]];
      if (f < b) b = f;
      if (f == 0) {
        scanned = m;
        break;
      }
    }
  }
  int32_t c = s;
  for (int32_t j = b; j < k; ++j) {
    const V v = eta_dot(e->eta_val, e->eta_idx, work, e->eta_start[j], e->eta_start[j + 1]);
    const int32_t t = e->eta_pos[j];
    work[t] = v;
    if (counted != nullptr) *counted += static_cast<uint64_t>(e->eta_start[j + 1] - e->eta_start[j]) + 1;
    if (work_mark[t] == 0 && !(v == 0)) {
      work_mark[t] = 1;
      list[c++] = t;
    }
  }
  *count = c;
  tick_charge(tc, 2 * static_cast<uint64_t>(scanned) + 3 * static_cast<uint64_t>(entries) +
                      (b < k ? (counted != nullptr ? 4 : 5) * static_cast<uint64_t>(k - b) : 0));
}

template <class V, class P>
void lusolve_lsweep_sparse(factorrec<V, P> *f, const packedvec *in, V *row_work, V *work, int32_t *work_mark,
                           int32_t *row_mark, int32_t *list, int32_t *count, intheap *heap, tickcounter *tc,
                           uint64_t *counted) {
  const int32_t n = f->dim;
  const int32_t m = in->count;
  const int32_t t = f->l_lead;
  int32_t i = 0;
  uint64_t w = 6 * static_cast<uint64_t>(m > 0 ? m : 0);
  int32_t c = n;
  heap->count = 0;
  auto trivial = [&](int32_t p, V v) {
    work[p] = v * f->rpivot[p];
    work_mark[p] = 1;
    list[i++] = p;
  };
  uint64_t lw = 0;  // entries touched, for the counted twin
  auto llen = [&](int32_t p) { return static_cast<uint64_t>(f->l_end[p] - f->l_start[p]) + 1; };
  if (f->dense_solve == 0 && static_cast<double>(n) > 50.0 * m) {
    for (int32_t e = 0; e < m; ++e) {
      const int32_t r = in->index[e];
      const int32_t p = f->row_piv[r];
      const V v = static_cast<V>(in->value[e]);
      if (p < t) {
        trivial(p, v);
        continue;
      }
      row_work[r] = v;
      if (row_mark[r] == 0) {
        row_mark[r] = 1;
        lusolve_minheap_push(heap, p);
      }
    }
    if (heap->count > 0) {
      const int32_t first = i;
      do {
        const int32_t p = lusolve_minheap_pop(heap);
        const int32_t r = f->piv_row[p];
        row_mark[r] = 0;
        const V g = row_work[r];
        if (!(g == 0)) {
          row_work[r] = 0;
          lw += llen(p);
          for (P q = f->l_start[p]; q < f->l_end[p]; ++q) {
            const int32_t r2 = f->l_idx[q];
            row_work[r2] += f->l_val[q] * g;
            if (row_mark[r2] == 0) {
              row_mark[r2] = 1;
              lusolve_minheap_push(heap, f->row_piv[r2]);
            }
          }
          work[p] = f->rpivot[p] * g;
          work_mark[p] = 1;
          list[i++] = p;
        }
      } while (heap->count > 0 && 50.0 * heap->count < static_cast<double>(n) - heap->items[0]);
      int32_t h = 0;
      if (heap->count > 0) {
        c = heap->items[0];
        h = heap->count;
        for (int32_t s = 0; s < h; ++s) row_mark[f->piv_row[heap->items[s]]] = 0;
        heap->count = 0;
      }
      if (counted != nullptr)
        w += 4 * lw + 10 * static_cast<uint64_t>(i - first) + 3 * static_cast<uint64_t>(h);
      else
        w += 9 * static_cast<uint64_t>(i - first) + lterm(f, 4, i - first) + 1 + 3 * static_cast<uint64_t>(h);
    }
  } else {
    if (counted != nullptr) w -= static_cast<uint64_t>(m > 0 ? m : 0);
    for (int32_t e = 0; e < m; ++e) {
      const int32_t r = in->index[e];
      const int32_t p = f->row_piv[r];
      const V v = static_cast<V>(in->value[e]);
      if (p < t) {
        trivial(p, v);
        continue;
      }
      row_work[r] = v;
      if (p < c) c = p;
    }
  }
  // Full-length stage from the smallest pending pivot index.
  const int32_t before = i;
  for (int32_t p = c; p < n; ++p) {
    const V g = row_work[f->piv_row[p]];
    if (g == 0) continue;
    lw += llen(p);
    for (P q = f->l_start[p]; q < f->l_end[p]; ++q) row_work[f->l_idx[q]] += f->l_val[q] * g;
    work[p] = g * f->rpivot[p];
    list[i++] = p;
  }
  const int32_t a = i - before;
  w += 5 * static_cast<uint64_t>(a) + (c < n ? 2 * static_cast<uint64_t>(n - c) : 0) + lterm(f, 3, a) + 1;
  for (int32_t s = before; s < i; ++s) {
    work_mark[list[s]] = 1;
    row_work[f->piv_row[list[s]]] = 0;
  }
  w += 3 * static_cast<uint64_t>(a);
  *count = i;
  lusolve_etas_sparse(&f->eta, work, work_mark, list, count, tc, counted);
  if (counted != nullptr) *counted += lw;
  tick_charge(tc, w);
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                           \
  template void lusolve_etas_sparse<V, P>(etafilerec<V, P> *, V *, int32_t *, int32_t *, int32_t *,            \
                                          tickcounter *, uint64_t *);                                          \
  template void lusolve_lsweep_sparse<V, P>(factorrec<V, P> *, const packedvec *, V *, V *, int32_t *,         \
                                            int32_t *, int32_t *, int32_t *, intheap *, tickcounter *,         \
                                            uint64_t *);                                                       \
  void pre##_etas_sparse_v##n(etafilerec<V, P> *e, V *work, int32_t *work_mark, int32_t *list, int32_t *count, \
                              tickcounter *tc) {                                                               \
    lusolve_etas_sparse(e, work, work_mark, list, count, tc);                                                  \
  }                                                                                                            \
  void pre##_lsweep_sparse_v##n(factorrec<V, P> *f, const packedvec *in, V *row_work, V *work,                 \
                                int32_t *work_mark, int32_t *row_mark, int32_t *list, int32_t *count,          \
                                intheap *heap, tickcounter *tc) {                                              \
    lusolve_lsweep_sparse(f, in, row_work, work, work_mark, row_mark, list, count, heap, tc);                  \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
