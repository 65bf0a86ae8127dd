// Sparse FTRAN: the sparse L stage and etas, then the U stage by a max-heap over the U positions
// that the column reaches while they are few, handing over to the full-length back substitution.
#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

namespace {
inline void append(sparsevec *out, int32_t *m, int32_t c, double v) {
  out->index[(*m)++] = c;
  out->value[c] = v;
}
}  // namespace

template <class V, class P>
void lusolve_usweep(factorrec<V, P> *f, sparsevec *out, int32_t from, int32_t *count, V *work, tickcounter *tc,
                    uint64_t *counted) {
  const int32_t t = f->u_lead;
  const int32_t a = *count;
  // The factor's arrays in locals: the stores into work and out cannot then make the compiler
  // read them again on every position.
  const int32_t *const upos_piv = f->upos_piv;
  const int32_t *const piv_col = f->piv_col;
  const P *const u_start = f->u_start;
  const P *const u_end = f->u_end;
  const int32_t *const u_idx = f->u_idx;
  const V *const u_val = f->u_val;
  int32_t *const out_index = out->index;
  double *const out_value = out->value;
  int32_t i = a;
  uint64_t applied = 0;
  for (int32_t k = from; k >= t; --k) {
    const int32_t p = upos_piv[k];
    const V h = work[p];
    work[p] = 0;
    if (!kept<V, P>(h)) continue;
    const int32_t c = piv_col[k];
    const P e0 = u_start[c], e1 = u_end[c];
    for (P w = e0; w < e1; ++w) work[u_idx[w]] -= u_val[w] * h;
    out_index[i++] = c;
    out_value[c] = static_cast<double>(h);
    applied += static_cast<uint64_t>(e1 - e0) + 1;
  }
  if (counted != nullptr) *counted += applied;
  const int32_t z = from < t - 1 ? from : t - 1;
  uint64_t work_count = (counted != nullptr ? 2 : 3) * static_cast<uint64_t>(from - z) +
                        5 * static_cast<uint64_t>(i - a) + uterm(f, 3, i - a) + 1;
  if (z >= 0) {
    const int32_t before = i;
    for (int32_t k = 0; k <= z; ++k) {
      const int32_t p = upos_piv[k];
      const V v = work[p];
      work[p] = 0;
      if (kept<V, P>(v)) append(out, &i, piv_col[k], static_cast<double>(v));
    }
    work_count += counted != nullptr ? 6 * static_cast<uint64_t>(z + 1)
                                     : 3 * static_cast<uint64_t>(z + 1) + 3 * static_cast<uint64_t>(i - before);
  }
  *count = i;
  tick_charge(tc, work_count);
}

template <class V, class P>
void lusolve_usweep_hyper(factorrec<V, P> *f, sparsevec *out, int32_t *top, int32_t *count, V *work,
                          int32_t *work_mark, intheap *heap, tickcounter *tc, uint64_t *counted) {
  const int32_t n = f->dim;
  const int32_t t = f->u_lead;
  const int32_t big = *top;
  const int32_t s = *count;
  int32_t *list = heap->items;
  int32_t m = 0;
  // U positions whose columns are not applied (the trivial part of U): their values only move.
  auto gather = [&](int32_t k) {
    const int32_t p = f->upos_piv[k];
    work_mark[p] = 0;
    const V v = work[p];
    work[p] = 0;
    if (kept<V, P>(v)) append(out, &m, f->piv_col[k], static_cast<double>(v));
  };
  if (big < t) {
    for (int32_t e = 0; e < s; ++e) gather(list[e]);
    *top = -1;
    *count = m;
    tick_charge(tc, 8 * static_cast<uint64_t>(s));
    return;
  }
  if (!(static_cast<double>(big) > 30.0 * s)) {
    for (int32_t e = 0; e < s; ++e) work_mark[f->upos_piv[list[e]]] = 0;
    *count = 0;
    tick_charge(tc, 3 * static_cast<uint64_t>(s));
    return;
  }
  // Heap case. Trivial positions wait in out.index, then in the parking area at the top of items.
  heap->count = 0;
  int32_t ntriv = 0;
  for (int32_t e = 0; e < s; ++e) {
    const int32_t k = list[e];
    if (k < t) {
      out->index[ntriv++] = k;
    } else {
      lusolve_maxheap_push(heap, k);
    }
  }
  int32_t l = n - ntriv;
  for (int32_t e = 0; e < ntriv; ++e) list[l + e] = out->index[e];
  uint64_t w = 3 * static_cast<uint64_t>(s) + 2 * static_cast<uint64_t>(ntriv);
  if (heap->count > 0) {
    for (;;) {
      const int32_t v = lusolve_maxheap_pop(heap);
      const int32_t p = f->upos_piv[v];
      work_mark[p] = 0;
      const V x = work[p];
      work[p] = 0;
      if (!kept<V, P>(x)) {
        if (heap->count > 0) continue;
        break;
      }
      const int32_t c = f->piv_col[v];
      if (static_cast<double>(f->u_end[c] - f->u_start[c]) >= v / 20.0) {
        // A long column: the full-length sweep takes over from here.
        work[p] = x;
        list[heap->count] = list[0];
        list[0] = v;
        ++heap->count;
        break;
      }
      append(out, &m, c, static_cast<double>(x));
      if (counted != nullptr) *counted += static_cast<uint64_t>(f->u_end[c] - f->u_start[c]) + 1;
      for (P q = f->u_start[c]; q < f->u_end[c]; ++q) {
        const int32_t r = f->u_idx[q];
        work[r] -= f->u_val[q] * x;
        if (work_mark[r] == 0) {
          work_mark[r] = 1;
          const int32_t k2 = f->piv_upos[r];
          if (k2 < t) {
            list[--l] = k2;
          } else {
            lusolve_maxheap_push(heap, k2);
          }
        }
      }
      if (heap->count == 0 || 20.0 * heap->count >= static_cast<double>(list[0])) break;
    }
    w += 11 * static_cast<uint64_t>(m) + uterm(f, 5, m) + 1;
  }
  if (heap->count == 0) {
    for (int32_t e = l; e < n; ++e) gather(list[e]);
    w += 8 * static_cast<uint64_t>(n - l);
    *top = -1;
  } else {
    *top = list[0];
    for (int32_t e = 0; e < heap->count; ++e) work_mark[f->upos_piv[list[e]]] = 0;
    for (int32_t e = l; e < n; ++e) work_mark[f->upos_piv[list[e]]] = 0;
    w += 3 * static_cast<uint64_t>(heap->count + n - l);
  }
  *count = m;
  tick_charge(tc, w);
}

namespace {
// The sparse FTRAN with or without keeping the spike.
template <class V, class P> int32_t ftran_sparse_run(factorrec<V, P> *f, sparsevec *out, const packedvec *in,
                                                     bool keep_spike, tickcounter *tc, uint64_t *counted) {
  splx_sparsevec_clear(out, tc);
  V *work = lusolve_sparse_work(f);
  int32_t *mark = lusolve_sparse_mark(f);
  lupackedvec<V> &sp = f->spike;
  int32_t *list = sp.index;
  int32_t listed = 0;
  lusolve_lsweep_sparse(f, in, lusolve_row_work(f), work, mark, lusolve_row_mark(f), list, &listed, &f->heap, tc,
                        counted);
  int32_t top = -1, j = 0;
  int32_t k = 0;
  if (f->dense_solve != 0) {
    for (int32_t e = 0; e < listed; ++e) {
      const int32_t p = list[e];
      mark[p] = 0;
      const V v = work[p];
      if (kept<V, P>(v)) {
        if (keep_spike) {
          sp.value[k] = v;
          sp.index[k++] = p;
        }
        top = top > f->piv_upos[p] ? top : f->piv_upos[p];
      } else {
        work[p] = 0;
      }
    }
    sp.count = keep_spike ? k : 0;
  } else {
    for (int32_t e = 0; e < listed; ++e) {
      const int32_t p = list[e];
      const V v = work[p];
      if (kept<V, P>(v)) {
        if (keep_spike) {
          sp.value[k] = v;
          sp.index[k] = p;
        }
        f->heap.items[k++] = f->piv_upos[p];
        top = top > f->piv_upos[p] ? top : f->piv_upos[p];
      } else {
        work[p] = 0;
        mark[p] = 0;
      }
    }
    sp.count = keep_spike ? k : 0;
    j = k;
    lusolve_usweep_hyper(f, out, &top, &j, work, mark, &f->heap, tc, counted);
  }
  if (top >= 0) lusolve_usweep(f, out, top, &j, work, tc, counted);
  out->count = j;
  const uint64_t per = f->dense_solve != 0 ? (keep_spike ? 5 : 4) : (keep_spike ? 6 : 4);
  tick_charge(tc, per * static_cast<uint64_t>(listed));
  return j;
}
}  // namespace

template <class V, class P>
void lusolve_ftran_sparse(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc) {
  ftran_sparse_run(f, out, in, false, tc, nullptr);
}

template <class V, class P>
int32_t lusolve_ftran_spike(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc) {
  return ftran_sparse_run(f, out, in, true, tc, nullptr);
}

template <class V, class P>
void lusolve_ftran_spike_counted(factorrec<V, P> *f, sparsevec *out, const packedvec *in, uint64_t *work,
                                 tickcounter *tc) {
  ftran_sparse_run(f, out, in, true, tc, work);
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                              \
  template void lusolve_usweep<V, P>(factorrec<V, P> *, sparsevec *, int32_t, int32_t *, V *, tickcounter *,      \
                                     uint64_t *);                                                                 \
  template void lusolve_usweep_hyper<V, P>(factorrec<V, P> *, sparsevec *, int32_t *, int32_t *, V *, int32_t *,  \
                                           intheap *, tickcounter *, uint64_t *);                                 \
  template void lusolve_ftran_sparse<V, P>(factorrec<V, P> *, sparsevec *, const packedvec *, tickcounter *);     \
  template int32_t lusolve_ftran_spike<V, P>(factorrec<V, P> *, sparsevec *, const packedvec *, tickcounter *);   \
  template void lusolve_ftran_spike_counted<V, P>(factorrec<V, P> *, sparsevec *, const packedvec *, uint64_t *,  \
                                                  tickcounter *);                                                 \
  void pre##_ftran_spike_counted_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, uint64_t *work,    \
                                      tickcounter *tc) {                                                          \
    lusolve_ftran_spike_counted(f, out, in, work, tc);                                                            \
  }                                                                                                               \
  void pre##_ftran_sparse_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc) {        \
    lusolve_ftran_sparse(f, out, in, tc);                                                                         \
  }                                                                                                               \
  int32_t pre##_ftran_spike_v##n(factorrec<V, P> *f, sparsevec *out, const packedvec *in, tickcounter *tc) {      \
    return lusolve_ftran_spike(f, out, in, tc);                                                                   \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
