// The dense finish: the rest of the active submatrix, n x n, factored densely with partial
// pivoting over columns and written back as L columns and U rows of the row file.
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "lp/lu/luwork.h"

template <class V, class P> int lusteps<V, P>::dense_factor(luwork<V, P> *w) {
  using T = lutraits<V, P>;
  factorrec<V, P> *f = w->f;
  const int32_t k = w->npiv;
  const int64_t n = w->m - k;
  if (T::pos_max / (n + 1) < n) return ZRVERR_INTERNAL_NO_RANGE_ROOM;
  w->work += 2.0 * static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n) / 3.0;
  const uint64_t nn = static_cast<uint64_t>(n * n);
  V *buf;
  bool own = false;
  if (f->u_val != nullptr && static_cast<uint64_t>(f->u_cap) >= nn) {
    buf = f->u_val;
    std::memset(static_cast<void *>(buf), 0, nn * sizeof(V));
  } else {
    buf = static_cast<V *>(mem_env_calloc(w->env, nn == 0 ? 1 : nn, sizeof(V)));
    if (buf == nullptr) return ZRVERR_INTERNAL_DENSE_NO_MEMORY;
    own = true;
  }
  uint64_t work = 0;
  int32_t *posmap = w->cmark;
  int32_t *perm = w->ints2;
  // Number the columns and rows by walking their buckets.
  int64_t j = 0;
  for (int32_t b = 0; b <= n; ++b) {
    for (int32_t c = w->chead[b]; c >= 0; c = w->cnode[c].next) {
      posmap[c] = static_cast<int32_t>(j);
      f->piv_col[k + j] = c;
      ++j;
    }
  }
  work += 2 * static_cast<uint64_t>(j);
  int64_t i = 0;
  for (int32_t b = 0; b <= n; ++b) {
    for (int32_t r = w->rhead[b]; r >= 0; r = w->rnode[r].next) {
      f->piv_row[k + i] = r;
      const P s0 = f->row_start[r];
      for (P s = s0; s < s0 + f->row_count[r]; ++s) buf[i * n + posmap[f->row_idx[s]]] = f->row_val[s];
      work += 4 * static_cast<uint64_t>(f->row_count[r]);
      ++i;
    }
  }
  for (int64_t l = 0; l < n; ++l) perm[l] = static_cast<int32_t>(l);
  // Room for n(n - 1) entries between the front part and L.
  const P room = static_cast<P>(n * (n - 1));
  auto cleanup = [&](int st) {
    if (own) mem_env_free(w->env, &buf);
    w->ticks += work;
    return st;
  };
  if (w->ltop - w->rend < room) {
    compress_row_file_plain(w);
    if (w->ltop - w->rend < room) {
      const P c = f->row_cap;
      if (static_cast<double>(room) + static_cast<double>(w->rend) + static_cast<double>(c) - static_cast<double>(w->ltop) >
          static_cast<double>(T::pos_max))
        return cleanup(ZRVERR_INTERNAL_NO_RANGE_ROOM);
      const P kk = room + w->rend + c - w->ltop;
      void *pv = mem_env_realloc(w->env, f->row_val, static_cast<uint64_t>(kk) * sizeof(V));
      if (pv != nullptr) f->row_val = f->l_val = static_cast<V *>(pv);
      void *pi = mem_env_realloc(w->env, f->row_idx, (static_cast<uint64_t>(kk) + 1) * sizeof(int32_t));
      if (pi != nullptr) f->row_idx = f->l_idx = static_cast<int32_t *>(pi);
      if (pv == nullptr || pi == nullptr) return cleanup(ZRVERR_INTERNAL_DENSE_NO_MEMORY);
      if (kk > c && c != 0 && f->compress_files == 0)
        *w->row_mult = *w->row_mult * static_cast<double>(kk) / static_cast<double>(c);
      const P sh = kk - c;
      const P lfirst = w->ltop + 1;
      std::memmove(f->row_idx + lfirst + sh, f->row_idx + lfirst, static_cast<size_t>(c - lfirst) * sizeof(int32_t));
      std::memmove(static_cast<void *>(f->row_val + lfirst + sh), f->row_val + lfirst,
                   static_cast<size_t>(c - lfirst) * sizeof(V));
      for (int32_t s = 0; s < k; ++s) f->l_start[s] += sh;
      w->ltop += sh;
      f->row_cap = kk;
      work += 4 * static_cast<uint64_t>(c - lfirst);
    }
  }
  w->nfill += w->ltop;
  int st = 0;
  int32_t *lidx = f->row_idx;
  V *lval = f->row_val;
  const V tol = static_cast<V>(w->pivot_tol);
  // Dense row l pivots in column slot j, the number of rows pivoted before it. A row without an
  // acceptable entry takes no slot: the columns left stay open to the rows after it, so a
  // dependent row costs one pivot and not also the column that a later row needs.
  j = 0;
  for (int64_t l = 0; l < n; ++l) {
    V *row = buf + l * n;
    // The first largest magnitude, the slot's own column looked at first.
    int64_t qpos = j;
    V big = j < n ? lu_abs(row[j]) : V{0};
    for (int64_t t = j + 1; t < n; ++t) {
      const V x = lu_abs(row[t]);
      if (x > big) {
        big = x;
        qpos = t;
      }
    }
    work += static_cast<uint64_t>(n - j);
    f->l_end[k + l] = 0;
    f->l_start[k + l] = w->ltop + 1;
    if (tol > big) {
      st = ZRVERR_SINGULAR_BASIS;
      continue;
    }
    const V p = row[qpos];
    P nl = 0;
    for (int64_t t = l + 1; t < n; ++t) {
      const V a = buf[t * n + qpos];
      if (!(a == 0)) {
        lidx[w->ltop] = static_cast<int32_t>(t);
        lval[w->ltop] = -a;
        --w->ltop;
        ++nl;
      }
    }
    f->l_end[k + l] = nl;
    f->l_start[k + l] = w->ltop + 1;
    w->rpiv[f->piv_row[k + l]] = 1;
    if (qpos != j) {
      std::swap(perm[j], perm[qpos]);
      for (int64_t t = 0; t < l; ++t) std::swap(buf[t * n + j], buf[t * n + qpos]);
      for (int64_t t = l; t < n; ++t) buf[t * n + qpos] = buf[t * n + j];
    }
    const V rp = 1 / p;
    row[j] = rp;
    for (int64_t t = j + 1; t < n; ++t) row[t] *= rp;
    const P ls = w->ltop + 1;
    for (P s = ls; s < ls + nl; ++s) {
      V *ri = buf + static_cast<int64_t>(lidx[s]) * n;
      const V mult = lval[s];
      for (int64_t t = j + 1; t < n; ++t) ri[t] += mult * row[t];
    }
    work += 3 * static_cast<uint64_t>(nl) + 2 * static_cast<uint64_t>(nl) * static_cast<uint64_t>(n - j - 1);
    ++j;
  }
  // The columns in their final dense order.
  int32_t *orig = w->wlist;
  for (int64_t l = 0; l < n; ++l) orig[l] = f->piv_col[k + l];
  for (int64_t l = 0; l < n; ++l) f->piv_col[k + l] = orig[perm[l]];
  if (st == 0) {
    for (int64_t l = 0; l < n; ++l) {
      const V rp = buf[l * n + l];
      f->rpivot[k + l] = rp;
      for (P s = f->l_start[k + l]; s < f->l_start[k + l] + f->l_end[k + l]; ++s) {
        lval[s] *= rp;
        lidx[s] = f->piv_row[k + lidx[s]];
      }
    }
    w->nrpivot = w->m;
  }
  w->nfill -= w->ltop;
  // The pivoted columns fill the first j slots.
  for (int64_t l = 0; l < j; ++l) w->cpiv[f->piv_col[k + l]] = 1;
  w->npiv = w->m;
  // Without a pivot in every row the factorization is not kept: no U rows to write.
  if (w->trial || st != 0) return cleanup(st);
  w->nfill -= w->rend;
  for (int64_t l = 0; l < n; ++l) {
    const int32_t r = f->piv_row[k + l];
    f->row_start[r] = w->rend;
    const V *row = buf + l * n;
    int32_t cnt = 0;
    for (int64_t t = l + 1; t < n; ++t) {
      if (!(row[t] == 0)) {
        lidx[w->rend] = f->piv_col[k + t];
        lval[w->rend] = row[t];
        ++w->rend;
        ++cnt;
      }
    }
    f->row_count[r] = cnt;
    work += 5 + 2 * static_cast<uint64_t>(cnt);
  }
  w->nfill += static_cast<P>(n) + w->rend - w->nact;
  w->nact = 0;
  return cleanup(st);
}

#define ZRV_LU_DENSE(V, P) template int lusteps<V, P>::dense_factor(luwork<V, P> *);
ZRV_LU_FOR_VARIANTS(ZRV_LU_DENSE)
