// Forrest-Tomlin update of the factors after a basis change: the row of inv(U) of the leaving
// position (kept as the row eta), the spike of the entering column (the new U column), the pivot
// check, and the update core that rewrites the U files and restores the triangular order.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/problem/probrec.h"
#include "lp/lu/lu.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/terms.h"

using namespace lusolve_terms;

// ---- the row of inv(U) of the leaving position --------------------------------------------------

namespace {
// The row of inv(U), plain or counted (`counted` gets the U row entries applied, and the heap
// phase's share term takes 5 instead of 4).
template <class V, class P> void update_row_run(factorrec<V, P> *f, int32_t r, tickcounter *tc, uint64_t *counted) {
  lupackedvec<V> &kr = f->urow_saved;
  if (kr.count > 0 && f->urow_key == r) return;
  const int32_t n = f->dim;
  const int32_t k0 = f->col_upos[r];
  const int32_t p0 = f->upos_piv[k0];
  if (f->row_start[p0] == f->row_end[p0]) {
    kr.index[0] = p0;
    kr.value[0] = 1;
    kr.count = 1;
    f->urow_key = r;
    return;
  }
  V *w = lusolve_sparse_work(f);
  int32_t *mark = lusolve_sparse_mark(f);
  intheap *heap = &f->heap;
  w[r] = 1;
  int32_t m = 0;
  uint64_t applied = 0;
  auto keep = [&](int32_t k, V v) {
    const int32_t p = f->upos_piv[k];
    kr.index[m] = p;
    kr.value[m] = v;
    ++m;
    applied += static_cast<uint64_t>(f->row_end[p] - f->row_start[p]);
    return p;
  };
  const double nu = n > 0 ? u_entries(f) : 0.0;
  auto q = [&](int64_t x) { return static_cast<double>(share(x, n)); };
  int32_t k1 = k0;
  uint64_t t1 = 0;
  int32_t m1 = 0;
  if (n - k0 > 50) {
    heap->count = 0;
    lusolve_minheap_push(heap, k0);
    int64_t pops = 0;
    for (;;) {
      const int32_t k = lusolve_minheap_pop(heap);
      ++pops;
      const int32_t c = f->piv_col[k];
      mark[c] = 0;
      const V v = w[c];
      w[c] = 0;
      if (kept<V, P>(v)) {
        const int32_t p = keep(k, v);
        for (P e = f->row_start[p]; e < f->row_end[p]; ++e) {
          const int32_t c2 = f->row_idx[e];
          w[c2] -= f->row_val[e] * v;
          if (mark[c2] == 0) {
            mark[c2] = 1;
            lusolve_minheap_push(heap, f->col_upos[c2]);
          }
        }
        if (heap->count == 0 || 50 * static_cast<int64_t>(heap->count) >= heap->items[0]) break;
      } else if (heap->count == 0) {
        break;
      }
    }
    int32_t h = 0;
    if (heap->count > 0) {
      h = heap->count;
      for (int32_t s = 0; s < h; ++s) mark[f->piv_col[heap->items[s]]] = 0;
      k1 = heap->items[0];
    } else {
      k1 = n;
    }
    m1 = m;
    const double c = counted != nullptr ? 5 : 4;
    t1 = 5 * static_cast<uint64_t>(m1) + truncated((c * nu) * q(m1)) + 4 * static_cast<uint64_t>(pops - 1) + 1 +
         3 * static_cast<uint64_t>(h);
  }
  // Dense phase. The factor's arrays in locals: the stores into w and the kept row cannot then
  // make the compiler read them again on every position.
  const int32_t *const piv_col = f->piv_col;
  const int32_t *const upos_piv = f->upos_piv;
  const P *const row_start = f->row_start;
  const P *const row_end = f->row_end;
  const int32_t *const row_idx = f->row_idx;
  const V *const row_val = f->row_val;
  int32_t *const kept_index = kr.index;
  V *const kept_value = kr.value;
  for (int32_t k = k1; k < n; ++k) {
    const int32_t c = piv_col[k];
    const V v = w[c];
    w[c] = 0;
    if (!kept<V, P>(v)) continue;
    const int32_t p = upos_piv[k];
    kept_index[m] = p;
    kept_value[m] = v;
    ++m;
    const P e0 = row_start[p], e1 = row_end[p];
    applied += static_cast<uint64_t>(e1 - e0);
    for (P e = e0; e < e1; ++e) w[row_idx[e]] -= row_val[e] * v;
  }
  const int32_t m2 = m - m1;
  kr.count = m;
  f->urow_key = r;
  const uint64_t t2 =
      5 * static_cast<uint64_t>(m2) + 2 * static_cast<uint64_t>(n - k1) + truncated((3 * nu) * q(m2)) + 1;
  tick_charge(tc, t1 + t2);
  if (counted != nullptr) *counted += applied;
}
}  // namespace

template <class V, class P> void lusolve_update_row(factorrec<V, P> *f, int32_t r, tickcounter *tc) {
  update_row_run(f, r, tc, nullptr);
}

template <class V, class P>
void lusolve_update_row_counted(factorrec<V, P> *f, int32_t r, uint64_t *counted, tickcounter *tc) {
  update_row_run(f, r, tc, counted);
}

// ---- the spike of the entering column -----------------------------------------------------------

template <class V, class P> void lusolve_update_spike(factorrec<V, P> *f, const packedvec *column, tickcounter *tc) {
  V *work = lusolve_sparse_work(f);
  int32_t *mark = lusolve_sparse_mark(f);
  lupackedvec<V> &sp = f->spike;
  int32_t c = 0;
  lusolve_lsweep_sparse(f, column, lusolve_row_work(f), work, mark, lusolve_row_mark(f), sp.index, &c, &f->heap, tc);
  int32_t l = 0;
  for (int32_t m = 0; m < c; ++m) {
    const int32_t i = sp.index[m];
    const V v = work[i];
    if (kept<V, P>(v)) {
      sp.value[l] = v;
      sp.index[l] = i;
      ++l;
    }
    work[i] = 0;
    mark[i] = 0;
  }
  sp.count = l;
  tick_charge(tc, 3 * static_cast<uint64_t>(c) + 2 * static_cast<uint64_t>(l));
}

// ---- pivot check ---------------------------------------------------------------------------------

namespace {
// The largest magnitude, as a double in every variant.
inline double maxabs(const packedvec &v, tickcounter *tc) { return splx_packedvec_maxabs(&v, tc); }
inline double maxabs(const packedvec_ld &v, tickcounter *tc) {
  return static_cast<double>(splx_packedvec_maxabs_ld(&v, tc));
}
}  // namespace

template <class V, class P>
int lusolve_check_pivot(factorrec<V, P> *f, int32_t r, const packedvec *column, int discard, double pivot,
                        tickcounter *tc, double *measure) {
  const bool had_row = f->urow_saved.count > 0;
  const bool had_spike = f->spike.count > 0;
  lusolve_update_row(f, r, tc);
  int status = 0;
  double last = 0;
  if (!(pivot > 1e-13)) {
    status = ZRVERR_INTERNAL_PIVOT_REJECTED;
    last = 1e-13;
  } else if ((last = maxabs(f->urow_saved, tc)) > 1e8 * pivot) {
    status = ZRVERR_INTERNAL_PIVOT_REJECTED;
  } else {
    if (!had_spike) lusolve_update_spike(f, column, tc);
    if ((last = maxabs(f->spike, tc)) > 1e8) status = ZRVERR_INTERNAL_PIVOT_REJECTED;
  }
  if (status != 0) lusolve_eta_mark_unstable(&f->eta);
  if ((status | discard) != 0) {
    if (!had_row) f->urow_saved.count = 0;
    if (!had_spike) f->spike.count = 0;
  }
  if (measure != nullptr) *measure = last;
  return status;
}

// ---- update core ---------------------------------------------------------------------------------

namespace {

template <class V, class P> struct uorder {
  factorrec<V, P> *f;
  uint64_t work = 0;
  void put(int32_t k, int32_t c, int32_t p) {
    f->piv_col[k] = c;
    f->upos_piv[k] = p;
    f->col_upos[c] = k;
    f->piv_upos[p] = k;
  }
  void swap(int32_t a, int32_t b) {
    const int32_t ca = f->piv_col[a], pa = f->upos_piv[a];
    put(a, f->piv_col[b], f->upos_piv[b]);
    put(b, ca, pa);
    work += 2;
  }
  // Positions from+1..to move down by one; the pair at from goes to to.
  void rotate(int32_t from, int32_t to) {
    int32_t *const piv_col = f->piv_col;
    int32_t *const upos_piv = f->upos_piv;
    const int32_t c = piv_col[from], p = upos_piv[from];
    const size_t moved = static_cast<size_t>(to - from) * sizeof(int32_t);
    std::memmove(piv_col + from, piv_col + from + 1, moved);
    std::memmove(upos_piv + from, upos_piv + from + 1, moved);
    piv_col[to] = c;
    upos_piv[to] = p;
    int32_t *const col_upos = f->col_upos;
    int32_t *const piv_upos = f->piv_upos;
    for (int32_t k = from; k <= to; ++k) {
      col_upos[piv_col[k]] = k;
      piv_upos[upos_piv[k]] = k;
    }
    work += 6 * static_cast<uint64_t>(to - from);
  }
  // Largest U position among the rows of the column at U position k, at least lo.
  int32_t reach(int32_t k, int32_t lo) {
    const int32_t c = f->piv_col[k];
    int32_t g = lo;
    for (P e = f->u_start[c]; e < f->u_end[c]; ++e) g = std::max(g, f->piv_upos[f->u_idx[e]]);
    work += 2 * static_cast<uint64_t>(f->u_end[c] - f->u_start[c]);
    return g;
  }
  int64_t length(int32_t k) const {
    const int32_t c = f->piv_col[k];
    return static_cast<int64_t>(f->u_end[c] - f->u_start[c]);
  }
};

template <class T> bool grow_to(localenv *env, T **p, uint64_t n) {
  void *q = mem_env_realloc(env, *p, n == 0 ? 1 : n * sizeof(T));
  if (q == nullptr) return false;
  *p = static_cast<T *>(q);
  return true;
}

}  // namespace

template <class V, class P>
int luupd_update_core(localenv *env, factorrec<V, P> *f, int32_t r, int64_t *u_room_hint, double *row_mult,
                      double pivot, tickcounter *tc) {
  using T = lutraits<V, P>;
  const int32_t m = f->dim;
  uorder<V, P> ord{f};
  uint64_t &work = ord.work;
  auto done = [&](int result) {
    tick_charge(tc, work + 1);
    return result;
  };
  // 1. Interval and the limit after a rejected pivot.
  const int32_t k = f->nupdates;
  f->nupdates = k + 1;
  if (k >= f->eta.eta_cap || (k >= 100 && f->eta.eta_flag != 0)) return done(1);
  // 2. Eta room.
  if (lusolve_eta_reserve(env, &f->eta, f->urow_saved.count) != 0) return done(1);
  // 3. Column-file room.
  const lupackedvec<V> &sp = f->spike;
  const int64_t s = sp.count;
  if (static_cast<int64_t>(f->u_used) >= static_cast<int64_t>(f->u_limit) - s) return done(1);
  if (static_cast<int64_t>(f->u_used) + s >= static_cast<int64_t>(f->u_cap)) {
    const int64_t h = *u_room_hint;
    double d = (static_cast<double>(static_cast<int64_t>(f->u_used) + s - static_cast<int64_t>(f->u_cap)) + h) * 1.2 + 1;
    if (f->eta.eta_auto != 0 && k < 100) {
      d = d / (k + 1) * 100;
    } else if (f->eta.eta_auto == 0 && k < f->eta.eta_cap) {
      d = d / (k + 1) * f->eta.eta_cap;
    }
    const double limit = static_cast<double>(f->count_limit);
    const int64_t h2 = d >= limit ? static_cast<int64_t>(f->count_limit) : static_cast<int64_t>(d);
    const int64_t grown = static_cast<int64_t>(f->u_cap) + (h2 - h);
    const int64_t newcap = grown > static_cast<int64_t>(T::pos_max) ? static_cast<int64_t>(T::pos_max) : grown;
    if (static_cast<int64_t>(f->u_used) + s >= newcap || !grow_to(env, &f->u_val, static_cast<uint64_t>(newcap)) ||
        !grow_to(env, &f->u_idx, static_cast<uint64_t>(newcap))) {
      // No later growth beyond the reserve that was there.
      f->count_limit = static_cast<P>(h);
      return done(1);
    }
    *u_room_hint = h2;
    f->u_cap = static_cast<P>(newcap);
  }
  const int32_t p = f->upos_piv[f->col_upos[r]];
  // 4. The old column r leaves the row file.
  for (P e = f->u_start[r]; e < f->u_end[r]; ++e) {
    const int32_t qrow = f->u_idx[e];
    const P last = f->row_end[qrow] - 1;
    P at = f->row_start[qrow];
    while (at < last && f->row_idx[at] != r) ++at;
    work += static_cast<uint64_t>(at - f->row_start[qrow]) + 11;
    f->row_idx[at] = f->row_idx[last];
    f->row_val[at] = f->row_val[last];
    f->row_idx[last] = -1;
    f->row_end[qrow] = last;
    --f->row_count[qrow];
  }
  // 5. Pivot row p is emptied in both files.
  for (P e = f->row_start[p]; e < f->row_end[p]; ++e) {
    const int32_t c = f->row_idx[e];
    f->row_idx[e] = -1;
    const P last = f->u_end[c] - 1;
    P at = f->u_start[c];
    while (at < last && f->u_idx[at] != p) ++at;
    work += static_cast<uint64_t>(at - f->u_start[c]) + 9;
    f->u_idx[at] = f->u_idx[last];
    f->u_val[at] = f->u_val[last];
    f->u_end[c] = last;
  }
  f->row_count[p] = 0;
  f->row_end[p] = f->row_start[p];
  // 6. The row eta.
  lusolve_eta_append(&f->eta, p, &f->urow_saved, tc, pivot);
  // 7. The spike becomes column r (its entry in row p is the new unit diagonal).
  int32_t o = f->piv_upos[p];
  int32_t g = o, hfree = o;
  f->u_start[r] = f->u_used;
  P used = f->u_used;
  for (int32_t e = 0; e < sp.count; ++e) {
    const int32_t qrow = sp.index[e];
    if (qrow == p) continue;
    f->u_idx[used] = qrow;
    f->u_val[used] = sp.value[e];
    ++used;
    ++f->row_count[qrow];
    const int32_t at = f->piv_upos[qrow];
    g = std::max(g, at);
    if (ord.length(at) == 0) hfree = std::max(hfree, at);
  }
  f->u_end[r] = used;
  f->u_used = used;
  // 8. Triangular order again: the pair (column r, row p) moves behind its rows.
  if (static_cast<int64_t>(m) - o < 10 * s) {
    if (o < f->u_lead) --f->u_lead;
    ord.rotate(o, m - 1);
    work += 5 * static_cast<uint64_t>(s);
  } else {
    work += 6 * static_cast<uint64_t>(s);
    if (g < f->u_lead) {
      --f->u_lead;
      ord.swap(o, f->u_lead);
    } else {
      if (o < hfree) {
        ord.swap(o, hfree);
        o = hfree;
      }
      if (o < f->u_lead) {
        --f->u_lead;
        ord.swap(o, f->u_lead);
        o = f->u_lead;
      }
      if (o < g) {
        if (g - o > 2 * ord.length(g)) {
          int32_t at = g, l;
          for (;;) {
            l = ord.reach(at, o);
            ord.swap(o, at);
            if (ord.length(l) < (l - o) / 2) {
              at = l;
              continue;
            }
            break;
          }
          if (l > o) ord.rotate(o, l);
        } else {
          ord.rotate(o, g);
        }
      }
    }
  }
  // 9. The new column's entries enter the row file.
  bool full = false;
  for (P e = f->u_start[r]; e < f->u_end[r]; ++e) {
    const int32_t qrow = f->u_idx[e];
    const P end = f->row_end[qrow];
    if (end <= f->row_used && f->row_idx[end] == -1) {
      f->row_idx[end] = r;
      f->row_val[end] = f->u_val[e];
      f->row_end[qrow] = end + 1;
      work += 6;
      continue;
    }
    const int32_t cnt = f->row_count[qrow];
    if (static_cast<int64_t>(f->row_used) >= static_cast<int64_t>(f->l_top) - 2 * static_cast<int64_t>(cnt)) {
      full = true;
      break;
    }
    P to = f->row_used + 1;
    const P first = to;
    for (P a = f->row_start[qrow]; a < end; ++a) {
      f->row_idx[to] = f->row_idx[a];
      f->row_val[to] = f->row_val[a];
      f->row_idx[a] = -1;
      ++to;
    }
    f->row_idx[to] = r;
    f->row_val[to] = f->u_val[e];
    f->row_start[qrow] = first;
    f->row_end[qrow] = to + 1;
    const P advance = 2 * cnt + 1;
    f->row_used += advance;
    work += static_cast<uint64_t>(advance) * 5 / 2 + 6;
  }
  if (!full) return done(0);
  // 10. The row file is full: first take L out of its arrays, then grow.
  const int64_t len = static_cast<int64_t>(f->u_end[r] - f->u_start[r]);
  if (f->lfile_idx == nullptr && f->row_cap > f->l_top + 1) {
    const P nl = f->row_cap - f->l_top - 1;
    f->lfile_idx = static_cast<int32_t *>(mem_env_alloc(env, static_cast<uint64_t>(nl) * sizeof(int32_t)));
    f->lfile_val = f->lfile_idx == nullptr ? nullptr : static_cast<V *>(mem_env_alloc(env, static_cast<uint64_t>(nl) * sizeof(V)));
    if (f->lfile_val == nullptr) {
      mem_env_free(env, &f->lfile_idx);
      return done(1);
    }
    const P base = f->l_top + 1;
    std::memcpy(f->lfile_idx, f->row_idx + base, static_cast<size_t>(nl) * sizeof(int32_t));
    std::memcpy(static_cast<void *>(f->lfile_val), f->row_val + base, static_cast<size_t>(nl) * sizeof(V));
    f->l_idx = f->lfile_idx;
    f->l_val = f->lfile_val;
    for (int32_t i = 0; i < m; ++i) {
      f->l_start[i] -= base;
      f->l_end[i] -= base;
    }
    f->l_top = f->row_cap - 1;
    work += 3 * static_cast<uint64_t>(nl) + 2 * static_cast<uint64_t>(m);
    if (len < static_cast<int64_t>(f->row_cap - f->row_used)) {
      if (f->compress_files == 0) *row_mult *= 1.1;
      luupd_build_row_file(f, m, tc);
      return done(0);
    }
  }
  const double want = (static_cast<double>(len) + static_cast<double>(f->row_cap)) * 1.1;
  const bool saturated = want > static_cast<double>(T::pos_max);
  const P cap = saturated ? T::pos_max : static_cast<P>(want);
  if (!saturated && f->compress_files == 0) *row_mult *= 1.1;
  const bool shared = f->lfile_idx == nullptr;
  mem_env_free(env, &f->row_idx);
  mem_env_free(env, &f->row_val);
  // One slot more than the capacity: the compressions write a sentinel at row_cap.
  f->row_idx = static_cast<int32_t *>(mem_env_alloc(env, (static_cast<uint64_t>(cap) + 1) * sizeof(int32_t)));
  f->row_val = f->row_idx == nullptr ? nullptr : static_cast<V *>(mem_env_alloc(env, static_cast<uint64_t>(cap) * sizeof(V)));
  if (shared) {
    // L had no entries left in the old arrays; it keeps pointing at the row file's.
    f->l_idx = f->row_idx;
    f->l_val = f->row_val;
  }
  if (f->row_val == nullptr) {
    mem_env_free(env, &f->row_idx);
    if (shared) {
      f->l_idx = nullptr;
      f->l_val = nullptr;
    }
    f->row_cap = 0;
    f->valid = 0;
    f->valid_kept = 0;
    return done(1);
  }
  f->row_cap = cap;
  f->l_top = cap - 1;
  luupd_build_row_file(f, m, tc);
  return done(0);
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                              \
  template void lusolve_update_row<V, P>(factorrec<V, P> *, int32_t, tickcounter *);                              \
  template void lusolve_update_spike<V, P>(factorrec<V, P> *, const packedvec *, tickcounter *);                  \
  template void lusolve_update_row_counted<V, P>(factorrec<V, P> *, int32_t, uint64_t *, tickcounter *);        \
  template int lusolve_check_pivot<V, P>(factorrec<V, P> *, int32_t, const packedvec *, int, double,              \
                                         tickcounter *, double *);                                                \
  template int luupd_update_core<V, P>(localenv *, factorrec<V, P> *, int32_t, int64_t *, double *, double,       \
                                       tickcounter *);                                                            \
  void pre##_update_row_v##n(factorrec<V, P> *f, int32_t r, tickcounter *tc) { lusolve_update_row(f, r, tc); }    \
  void pre##_update_spike_v##n(factorrec<V, P> *f, const packedvec *column, tickcounter *tc) {                    \
    lusolve_update_spike(f, column, tc);                                                                          \
  }                                                                                                               \
  int luupd_update_core_v##n(localenv *env, factorrec<V, P> *f, int32_t r, int64_t *u_room_hint, double *row_mult, \
                             double pivot, tickcounter *tc) {                                                     \
    return luupd_update_core(env, f, r, u_room_hint, row_mult, pivot, tc);                                        \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE

// ---- the pivot check of the simplex drivers ------------------------------------------------------

namespace {
template <class V, class P>
int check_pivot_of(factorrec<V, P> *f, lpproblem *lp, int discard, int *status, tickcounter *tc, double pivot) {
  const simplexwork *w = lp->splx;
  columnview cv;
  splx_matrix_column(lp, w->entering, &cv);
  packedvec col{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
  const int st = lusolve_check_pivot(f, w->leavepos, &col, discard | *status, pivot, tc, nullptr);
  if (st != 0) *status = st;
  return *status | discard;
}
}  // namespace

int luupd_check_pivot_any(lpproblem *lp, int discard, int *status, tickcounter *tc, double pivot) {
  return lusolve_with_variant(lp->factor,
                              [&](auto *f) { return check_pivot_of(f, lp, discard, status, tc, pivot); });
}

#define LUSOLVE_DEFINE(pre, n, V, P)                                                               \
  int luupd_check_pivot_v##n(lpproblem *lp, int discard, int *status, tickcounter *tc, double pivot) { \
    return luupd_check_pivot_any(lp, discard, status, tc, pivot);                                  \
  }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
