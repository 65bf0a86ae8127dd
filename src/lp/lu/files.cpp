// Row file and column file of the factorization: compression, growth, and the column-wise copy
// of U built from the finished U rows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "lp/lu/luwork.h"

template <class V, class P> void lusteps<V, P>::compress_row_file(luwork<V, P> *w) {
  factorrec<V, P> *f = w->f;
  int32_t *idx = f->row_idx;
  V *val = f->row_val;
  P out = 0;
  P p = 0;
  while (p < w->rend) {
    const int32_t i = idx[p];
    if (i < 0) {
      ++p;
      continue;
    }
    const P len = f->row_count[i];
    if (out != p) {
      idx[out] = i;
      for (P s = 1; s <= len; ++s) {
        idx[out + s] = idx[p + s];
        val[out + s] = val[p + s];
      }
    }
    f->row_start[i] = out + 1;
    out += len + 1;
    p += len + 1;
  }
  w->ticks += 4 * static_cast<uint64_t>(out) + static_cast<uint64_t>(w->rend);
  w->rend = out;
}

// Entries only, headers dropped: after this no header-driven compression may follow.
template <class V, class P> void lusteps<V, P>::compress_row_file_plain(luwork<V, P> *w) {
  factorrec<V, P> *f = w->f;
  int32_t *idx = f->row_idx;
  V *val = f->row_val;
  P out = 0;
  P p = 0;
  while (p < w->rend) {
    const int32_t i = idx[p];
    if (i < 0) {
      ++p;
      continue;
    }
    const P len = f->row_count[i];
    f->row_start[i] = out;
    for (P s = 1; s <= len; ++s) {
      idx[out] = idx[p + s];
      val[out] = val[p + s];
      ++out;
    }
    p += len + 1;
  }
  w->ticks += 4 * static_cast<uint64_t>(out) + static_cast<uint64_t>(w->rend);
  w->rend = out;
}

template <class V, class P> void lusteps<V, P>::compress_column_file(luwork<V, P> *w, P gap) {
  int32_t *cf = w->cfile;
  // Pack toward the front in file order, each column's entries followed by its number.
  P out = 0;
  P p = 0;
  int64_t cols = 0;
  while (p < w->cused) {
    const int32_t j = cf[p];
    if (j < 0) {
      ++p;
      continue;
    }
    const P len = w->ccount[j];
    for (P s = 1; s <= len; ++s) cf[out++] = cf[p + s];
    cf[out++] = j;
    p += len + 1;
    ++cols;
  }
  const P used = out;
  const P mid = (w->ccap + used) / 2;
  P h = 0;
  if (cols >= 2 && gap < w->ccap - mid) h = static_cast<P>((mid - used) / (cols - 1));
  // Lay the columns out again from the last one down, h free slots between neighbours.
  P dst = used + static_cast<P>(cols - 1) * h;
  const P newused = cols > 0 ? dst : 0;
  P src = used;
  for (int64_t c = cols; c > 0; --c) {
    const int32_t j = cf[src - 1];
    const P len = w->ccount[j];
    const P from = src - 1 - len;
    const P to = dst - len;
    for (P s = len - 1; s >= 0; --s) cf[to + s] = cf[from + s];
    cf[to - 1] = j;
    w->cstart[j] = to;
    const P gapstart = to - 1 - h;
    for (P s = std::max<P>(gapstart, 0); s < to - 1 && c > 1; ++s) cf[s] = -1;
    dst = to - 1 - h;
    src = from;
  }
  w->ticks += 4 * static_cast<uint64_t>(used) + static_cast<uint64_t>(w->cused);
  w->cused = newused;
}

template <class V, class P> int lusteps<V, P>::grow_row_file(luwork<V, P> *w, int32_t k, P d) {
  using T = lutraits<V, P>;
  factorrec<V, P> *f = w->f;
  const P c = f->row_cap;
  const P c2 = static_cast<double>(c) <= T::growth_guard ? static_cast<P>(1.3 * static_cast<double>(c)) : c;
  if (d <= 0 || T::pos_max - d < c2) return 0;
  const P n = c2 + d;
  void *pi = mem_env_realloc(w->env, f->row_idx, (static_cast<uint64_t>(n) + 1) * sizeof(int32_t));
  if (pi != nullptr) f->row_idx = f->l_idx = static_cast<int32_t *>(pi);
  void *pv = pi == nullptr ? nullptr : mem_env_realloc(w->env, f->row_val, static_cast<uint64_t>(n) * sizeof(V));
  if (pv != nullptr) f->row_val = f->l_val = static_cast<V *>(pv);
  if (pi == nullptr || pv == nullptr) return ZRVERR_NO_MEMORY;
  const P shift = n - c;
  const P lfirst = w->ltop + 1;
  std::memmove(f->row_idx + lfirst + shift, f->row_idx + lfirst, static_cast<size_t>(c - lfirst) * sizeof(int32_t));
  std::memmove(static_cast<void *>(f->row_val + lfirst + shift), f->row_val + lfirst,
               static_cast<size_t>(c - lfirst) * sizeof(V));
  for (int32_t s = 0; s <= k; ++s) {
    if (f->l_start[s] != 0) f->l_start[s] += shift;
  }
  w->ltop += shift;
  *w->row_mult = *w->row_mult * static_cast<double>(n) / (static_cast<double>(c) + 1);
  f->row_cap = n;
  w->ticks += 4 * static_cast<uint64_t>(c - lfirst) + static_cast<uint64_t>(k) + 1;
  return 0;
}

template <class V, class P> int lusteps<V, P>::grow_column_file(luwork<V, P> *w, P need) {
  using T = lutraits<V, P>;
  const P old = w->ccap;
  // 1.3 times, or by the need, in double first: a size the positions cannot hold is refused.
  const double grown = std::max(static_cast<double>(old) <= T::growth_guard ? std::floor(1.3 * static_cast<double>(old))
                                                                           : static_cast<double>(old),
                                static_cast<double>(old) + static_cast<double>(need));
  if (grown >= static_cast<double>(T::pos_max)) return ZRVERR_NO_MEMORY;
  const P n = static_cast<P>(grown);
  void *p = mem_env_realloc(w->env, w->cfile, (static_cast<uint64_t>(n) + 1) * sizeof(int32_t));
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  w->cfile = static_cast<int32_t *>(p);
  *w->col_mult = *w->col_mult * static_cast<double>(n) / (static_cast<double>(old) + 1);
  w->ccap = n;
  return 0;
}

template <class V, class P> void lusteps<V, P>::build_u_columns(factorrec<V, P> *f, int32_t m, P build) {
  if (build == 0) {
    std::memset(f->u_start, 0, static_cast<size_t>(m) * sizeof(P));
    std::memset(f->u_end, 0, static_cast<size_t>(m) * sizeof(P));
    std::memset(f->u_count, 0, static_cast<size_t>(m) * sizeof(int32_t));
    return;
  }
  std::memset(f->u_count, 0, static_cast<size_t>(m) * sizeof(int32_t));
  for (int32_t k = 0; k < m; ++k) {
    for (P s = f->row_start[k]; s < f->row_end[k]; ++s) ++f->u_count[f->row_idx[s]];
  }
  f->u_lead = m;
  for (int32_t k = 0; k < m; ++k) {
    if (f->u_count[f->piv_col[k]] != 0) {
      f->u_lead = k;
      break;
    }
  }
  // Columns lie in the file in U order, so the back substitutions, which walk U from the last
  // position down, read the file in one pass instead of jumping between columns.
  P e = 0;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t j = f->piv_col[k];
    f->u_end[j] = e;
    e += f->u_count[j];
  }
  for (int32_t k = 0; k < m; ++k) {
    for (P s = f->row_start[k]; s < f->row_end[k]; ++s) {
      const int32_t j = f->row_idx[s];
      const P at = f->u_end[j]++;
      f->u_idx[at] = k;
      f->u_val[at] = f->row_val[s];
    }
  }
  for (int32_t j = 0; j < m; ++j) f->u_start[j] = f->u_end[j] - f->u_count[j];
}

#define ZRV_LU_FILES(V, P)                                                              \
  template void lusteps<V, P>::compress_row_file(luwork<V, P> *);                       \
  template void lusteps<V, P>::compress_row_file_plain(luwork<V, P> *);                 \
  template void lusteps<V, P>::compress_column_file(luwork<V, P> *, P);                 \
  template int lusteps<V, P>::grow_row_file(luwork<V, P> *, int32_t, P);                \
  template int lusteps<V, P>::grow_column_file(luwork<V, P> *, P);                      \
  template void lusteps<V, P>::build_u_columns(factorrec<V, P> *, int32_t, P);
ZRV_LU_FOR_VARIANTS(ZRV_LU_FILES)
