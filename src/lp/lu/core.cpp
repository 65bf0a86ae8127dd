// The Markowitz factorization core: counts, row file, singleton phases, column file and buckets,
// the sparse phase, the dense finish, the layout for the update and solve kernels and the
// condition test.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "lp/lu/luwork.h"

namespace {

template <class V, class P> struct colref {
  const int32_t *ind;
  const double *val;
  int32_t len;
};

template <class V, class P> colref<V, P> column_of(const lumatrix *a, int32_t j) {
  if (j >= a->nstored) {
    const int32_t l = j - a->nstored;
    return {a->slackrow + l, a->slackcoef + l, 1};
  }
  const int64_t b = a->beg[j];
  return {a->ind + b, a->val + b, a->cnt[j]};
}

template <class T, class N> int realloc_to(localenv *env, T **p, N n) {
  const uint64_t bytes = n <= 0 ? 1 : static_cast<uint64_t>(n) * sizeof(T);
  void *q = *p == nullptr ? mem_env_alloc(env, bytes) : mem_env_realloc(env, *p, bytes);
  if (q == nullptr) return ZRVERR_NO_MEMORY;
  *p = static_cast<T *>(q);
  return 0;
}

// Both arrays of a pair to n (and n + extra) entries: kept when large enough, resized when both
// exist, else allocated afresh.
template <class A, class B, class N>
int size_pair(localenv *env, A **a, B **b, N have, N n, N extra) {
  if (*a != nullptr && *b != nullptr && n <= have) return 0;
  if (*a == nullptr || *b == nullptr) {
    mem_env_free(env, a);
    mem_env_free(env, b);
  }
  if (realloc_to(env, a, n + extra) != 0) return ZRVERR_NO_MEMORY;
  return realloc_to(env, b, n);
}

// Rows whose pivoted columns are still in them lose those entries (one removed: the last entry
// takes its place; several: the rest keeps its order).
template <class V, class P> void compact_rows(luwork<V, P> *w) {
  factorrec<V, P> *f = w->f;
  for (int32_t i = 0; i < w->m; ++i) {
    if (w->rpiv[i]) continue;
    const P s0 = f->row_start[i];
    const P phys = f->row_end[i] - s0;
    if (phys == f->row_count[i]) continue;
    P removed = phys - f->row_count[i];
    if (removed == 1) {
      P s = s0;
      while (!w->cpiv[f->row_idx[s]]) ++s;
      const P last = s0 + phys - 1;
      f->row_idx[s] = f->row_idx[last];
      f->row_val[s] = f->row_val[last];
      f->row_idx[last] = -1;
    } else {
      P out = s0;
      for (P s = s0; s < s0 + phys; ++s) {
        if (w->cpiv[f->row_idx[s]]) continue;
        f->row_idx[out] = f->row_idx[s];
        f->row_val[out] = f->row_val[s];
        ++out;
      }
      for (P s = out; s < s0 + phys; ++s) f->row_idx[s] = -1;
    }
    f->row_end[i] = s0 + f->row_count[i];
    w->ticks += static_cast<uint64_t>(phys) + 2;
  }
}

template <class V, class P> void col_singletons(luwork<V, P> *w) {
  factorrec<V, P> *f = w->f;
  const int32_t first = w->npiv;
  int32_t nl = 0;
  for (int32_t l = 0; l < w->count; ++l) {
    if (!w->cpiv[l] && w->ccount[l] == 1) w->wlist[nl++] = l;
  }
  uint64_t work = static_cast<uint64_t>(w->count);
  for (int32_t h = 0; h < nl; ++h) {
    const int32_t l = w->wlist[h];
    if (w->cpiv[l] || w->ccount[l] == 0) continue;
    const colref<V, P> col = column_of<V, P>(w->a, w->positions[l]);
    int32_t r = -1;
    double pd = 0;
    for (int32_t e = 0; e < col.len; ++e) {
      if (!w->rpiv[col.ind[e]]) {
        r = col.ind[e];
        pd = col.val[e];
        break;
      }
    }
    work += static_cast<uint64_t>(col.len) + 2;
    if (r < 0 || std::abs(pd) < w->pivot_tol) continue;
    const V p = static_cast<V>(pd);
    const int32_t k = w->npiv++;
    const V rp = 1 / p;
    f->piv_row[k] = r;
    f->piv_col[k] = l;
    f->rpivot[k] = rp;
    f->l_end[k] = 0;
    w->rpiv[r] = 1;
    w->cpiv[l] = 1;
    const P s0 = f->row_start[r];
    P cnt = f->row_count[r];
    P q = s0;
    while (f->row_idx[q] != l) ++q;
    const P last = s0 + cnt - 1;
    f->row_idx[q] = f->row_idx[last];
    f->row_val[q] = f->row_val[last];
    f->row_idx[last] = -1;
    --cnt;
    f->row_count[r] = static_cast<int32_t>(cnt);
    f->row_end[r] = s0 + cnt;
    if (cnt == 0) {
      f->row_idx[s0 - 1] = -1;
    } else {
      for (P s = s0; s < s0 + cnt; ++s) {
        f->row_val[s] *= rp;
        const int32_t j = f->row_idx[s];
        if (--w->ccount[j] == 1 && !w->cpiv[j]) w->wlist[nl++] = j;
      }
    }
    w->nact -= cnt + 1;
    work += 4 * static_cast<uint64_t>(cnt) + static_cast<uint64_t>(q - s0) + 4;
  }
  for (int32_t k = first; k < w->npiv; ++k) f->l_start[k] = w->ltop + 1;
  w->ticks += work;
}

template <class V, class P> int row_singletons(luwork<V, P> *w, bool grow) {
  using S = lusteps<V, P>;
  factorrec<V, P> *f = w->f;
  const int32_t m = w->m;
  int32_t nl = 0;
  for (int32_t i = 0; i < m; ++i) {
    f->row_end[i] = f->row_start[i] + f->row_count[i];
    if (!w->rpiv[i] && f->row_count[i] == 1) w->wlist[nl++] = i;
  }
  uint64_t work = static_cast<uint64_t>(m);
  for (int32_t h = 0; h < nl; ++h) {
    const int32_t r = w->wlist[h];
    if (w->rpiv[r]) continue;
    const P s0 = f->row_start[r];
    if (f->row_count[r] == 0) {
      for (P s = s0 - 1; s < f->row_end[r]; ++s) f->row_idx[s] = -1;
      f->row_end[r] = s0;
      continue;
    }
    P s = s0;
    while (w->cpiv[f->row_idx[s]]) ++s;
    const int32_t l = f->row_idx[s];
    const V p = f->row_val[s];
    work += static_cast<uint64_t>(s - s0) + 6;
    if (lu_abs(p) < static_cast<V>(w->pivot_tol)) continue;
    const colref<V, P> col = column_of<V, P>(w->a, w->positions[l]);
    if (grow && w->ltop - col.len - w->rend < 0) {
      compact_rows(w);
      S::compress_row_file(w);
      if (static_cast<double>(w->ltop - w->rend) < 0.2 * static_cast<double>(f->row_cap)) {
        const P d = std::max<P>(col.len - (w->ltop - w->rend), 1);
        if (S::grow_row_file(w, w->npiv - 1, d) != 0) return ZRVERR_NO_MEMORY;
      }
      if (w->ltop - col.len - w->rend < 0) return ZRVERR_NO_MEMORY;
      for (int32_t i = 0; i < m; ++i) f->row_end[i] = f->row_start[i] + f->row_count[i];
    }
    const int32_t k = w->npiv++;
    f->piv_row[k] = r;
    f->piv_col[k] = l;
    f->rpivot[k] = 1 / p;
    w->rpiv[r] = 1;
    w->cpiv[l] = 1;
    const P sr = f->row_start[r];
    for (P t = sr - 1; t < f->row_end[r]; ++t) f->row_idx[t] = -1;
    f->row_count[r] = 0;
    f->row_end[r] = sr;
    P nlc = 0;
    for (int32_t e = 0; e < col.len; ++e) {
      const int32_t i = col.ind[e];
      if (w->rpiv[i]) continue;
      f->row_idx[w->ltop] = i;
      f->row_val[w->ltop] = -static_cast<V>(col.val[e]) / p;
      --w->ltop;
      ++nlc;
      if (--f->row_count[i] == 1) w->wlist[nl++] = i;
    }
    f->l_start[k] = w->ltop + 1;
    f->l_end[k] = nlc;
    w->nact -= 1 + nlc;
    work += 4 * static_cast<uint64_t>(col.len) + 4;
  }
  compact_rows(w);
  w->ticks += work;
  return 0;
}

}  // namespace

template <class V, class P>
int lusteps<V, P>::open_files(localenv *env, factorrec<V, P> *f, const lumatrix *a, const int32_t *positions,
                              int32_t count, int32_t cap, const luargs *args, bool keep_open, lusession<V, P> *so) {
  using T = lutraits<V, P>;
  const int32_t m = a->m;
  luwork<V, P> &w = so->w;
  if (cap < count) cap = count;
  so->cap = cap;
  w.env = env;
  w.t = tick_env_counter(env);
  w.f = f;
  w.a = a;
  w.positions = positions;
  w.m = m;
  w.count = count;
  w.max = std::max(m, cap);
  w.row_mask = args->row_mask;
  w.threshold = args->threshold;
  w.pivot_tol = args->pivot_tol;
  w.growth_limit = args->growth_limit;
  w.col_mult = args->col_mult;
  w.row_mult = args->row_mult;
  w.trial = args->trial;
  w.grow_in_place = factor_param_int(env, PARAM_h1156, 1) != 0;
  const bool weighted = args->row_weights != nullptr && args->var_weights != nullptr;
  w.row_w = weighted ? args->row_weights : nullptr;
  w.var_w = weighted ? args->var_weights : nullptr;
  w.scores = weighted ? args->scores : nullptr;
  w.observe = args->observe;
  w.observe_ctx = args->observe_ctx;
  const int32_t max = w.max;
  // 1. Which singleton phase goes first, from the size of the last cycle's updates.
  if (f->prev_nupdates != 0 && f->lu_size != 0) {
    const double ratio = (f->dim + f->nnz_total - static_cast<double>(f->lu_size)) / static_cast<double>(f->lu_size) /
                         f->prev_nupdates;
    if (f->fill_mode == 1 && ratio < 7.5e-5) {
      f->fill_mode = 0;
    } else if (f->fill_mode == 0 && ratio > 1.5e-4) {
      f->fill_mode = 1;
    }
  }
  // 2. Scratch: borrowed from the work block when the positions fit, else allocated.
  int st = 0;
  const uint64_t umax = static_cast<uint64_t>(max);
  if (cap > m) {
    uint64_t total = 0;
    for (int i = 0; i < 4; ++i) mem_size_add1(&total, sizeof(int32_t), umax);
    mem_size_add1(&total, sizeof(V), umax);
    so->scratch = total == MEM_SIZE_FAILED ? nullptr : mem_env_alloc(env, total);
    if (so->scratch == nullptr) {
      st = ZRVERR_NO_MEMORY;
    } else {
      char *b = static_cast<char *>(so->scratch);
      const uint64_t ib = (umax * 4 + 15) & ~uint64_t{15};
      w.ccount = reinterpret_cast<int32_t *>(b);
      w.wlist = reinterpret_cast<int32_t *>(b + ib);
      w.cmark = reinterpret_cast<int32_t *>(b + 2 * ib);
      w.ints2 = reinterpret_cast<int32_t *>(b + 3 * ib);
      w.dwork = reinterpret_cast<V *>(b + 4 * ib);
    }
  } else {
    w.ccount = f->row_piv;
    w.dwork = f->work_dense;
    w.wlist = f->urow_saved.index;
    w.cmark = reinterpret_cast<int32_t *>(f->urow_saved.value);
    w.ints2 = reinterpret_cast<int32_t *>(f->work5);
  }
  factor_discard_rec(env, f);
  if (args->block != nullptr) mem_env_free(env, args->block);
  if (st != 0) return st;
  int64_t nnz = 0;
  // 3. Counts of rows and positions.
  std::memset(f->row_count, 0, static_cast<size_t>(m) * sizeof(int32_t));
  const int32_t *mask = args->row_mask;
  for (int32_t l = 0; l < count; ++l) {
    const colref<V, P> col = column_of<V, P>(a, positions[l]);
    int32_t n = 0;
    for (int32_t e = 0; e < col.len; ++e) {
      const int32_t i = col.ind[e];
      if (mask != nullptr && mask[i] == 0) continue;
      ++f->row_count[i];
      ++n;
    }
    w.ccount[l] = n;
    nnz += n;
  }
  if (count < m && mask == nullptr) {
    for (int32_t l = count; l < m; ++l) w.ccount[l] = 0;
  }
  so->nnz = nnz;
  w.ticks += static_cast<uint64_t>(m) / 2 + (mask ? 5 : 4) * static_cast<uint64_t>(count) +
             (mask ? 3 : 2) * static_cast<uint64_t>(nnz) + (!mask && count < m ? static_cast<uint64_t>(m - count) : 0);
  // 4. The row file, sized by the row-file multiplier.
  if (nnz > static_cast<int64_t>(T::pos_max) ||
      static_cast<double>(T::pos_max - m) / *args->row_mult < static_cast<double>(nnz))
    return ZRVERR_INTERNAL_NO_RANGE_ROOM;
  f->nnz_basis = f->nnz_running = static_cast<P>(nnz);
  const P rcap = static_cast<P>(m + *args->row_mult * static_cast<double>(nnz));
  if (f->row_idx == nullptr || f->row_val == nullptr || rcap > f->row_cap) {
    if (size_pair(env, &f->row_idx, &f->row_val, P{-1}, rcap, P{1}) != 0) return ZRVERR_NO_MEMORY;
    f->row_cap = rcap;
  }
  f->l_idx = f->row_idx;
  f->l_val = f->row_val;
  // 5. Pivot marks: in the spike's areas, or in a block of m + max ints handed to the caller.
  if (cap > m) {
    int32_t *mb = static_cast<int32_t *>(mem_env_alloc(env, (static_cast<uint64_t>(m) + umax) * sizeof(int32_t)));
    if (mb == nullptr) return ZRVERR_NO_MEMORY;
    so->marks = mb;
    if (args->block != nullptr) *args->block = mb;
    w.rpiv = mb;
    w.cpiv = mb + m;
  } else {
    w.rpiv = f->spike.index;
    w.cpiv = reinterpret_cast<int32_t *>(f->spike.value);
  }
  if (args->row_marks != nullptr) *args->row_marks = w.rpiv;
  if (args->pos_marks != nullptr) *args->pos_marks = w.cpiv;
  // 6. Row file: row i's header at start - 1, then its entries (position, value).
  {
    P s = 1;
    for (int32_t i = 0; i < m; ++i) {
      f->row_start[i] = s;
      f->row_end[i] = s;
      s += f->row_count[i] + 1;
    }
    for (int32_t l = 0; l < count; ++l) {
      const colref<V, P> col = column_of<V, P>(a, positions[l]);
      for (int32_t e = 0; e < col.len; ++e) {
        const int32_t i = col.ind[e];
        if (mask != nullptr && mask[i] == 0) continue;
        const P at = f->row_end[i]++;
        f->row_idx[at] = l;
        f->row_val[at] = static_cast<V>(col.val[e]);
      }
    }
    for (int32_t i = 0; i < m; ++i) f->row_idx[f->row_start[i] - 1] = f->row_count[i] > 0 ? i : -1;
    w.rend = m > 0 ? f->row_start[m - 1] + f->row_count[m - 1] : 0;
    std::memset(w.cpiv, 0, static_cast<size_t>(cap) * sizeof(int32_t));
    for (int32_t i = 0; i < m; ++i) w.rpiv[i] = mask != nullptr && mask[i] == 0 ? 1 : 0;
    w.ltop = f->row_cap - 1;
    w.nact = static_cast<P>(nnz);
    w.ticks += 2 * static_cast<uint64_t>(nnz) + 2 * static_cast<uint64_t>(m);
  }
  // 7. Singleton phases.
  const bool growing = *args->row_mult < 2;
  if (weighted) {
    // The weighted search takes singletons itself, by the callers' preferences.
    f->l_lead = 0;
    f->tri_count = 0;
  } else if (f->fill_mode == 1) {
    col_singletons(&w);
    f->l_lead = w.npiv;
    st = row_singletons(&w, growing);
    f->tri_count = w.npiv;
  } else {
    st = row_singletons(&w, growing);
    f->tri_count = w.npiv;
    if (st == 0) col_singletons(&w);
    f->l_lead = w.npiv;
  }
  if (st != 0) return st;
  w.work = static_cast<double>(nnz - w.nact);
  if (w.npiv >= m || (w.npiv >= count && !keep_open)) return 0;
  // 8. Column file, buckets and row heads.
  const P r = w.nact;
  const int32_t k = w.npiv;
  if (static_cast<double>(r) >= static_cast<double>(k - max + T::pos_max) / *args->col_mult)
    return ZRVERR_INTERNAL_NO_RANGE_ROOM;
  w.ccap = static_cast<P>((static_cast<double>(r) + 1) * *args->col_mult + (max - k));
  w.cfile = static_cast<int32_t *>(mem_env_alloc(env, (static_cast<uint64_t>(w.ccap) + 1) * sizeof(int32_t)));
  uint64_t total = 0;
  mem_size_add1(&total, sizeof(lunode), static_cast<uint64_t>(m));
  mem_size_add1(&total, sizeof(lunode), static_cast<uint64_t>(cap));
  mem_size_add1(&total, sizeof(int32_t), umax + 2);
  mem_size_add1(&total, sizeof(int32_t), static_cast<uint64_t>(m) + 2);
  mem_size_add1(&total, sizeof(P), umax + 1);
  so->colblock = w.cfile == nullptr || total == MEM_SIZE_FAILED ? nullptr : mem_env_alloc(env, total);
  if (so->colblock == nullptr) return ZRVERR_NO_MEMORY;
  {
    char *b = static_cast<char *>(so->colblock);
    auto take = [&](auto **p, uint64_t bytes) {
      *p = reinterpret_cast<std::remove_reference_t<decltype(**p)> *>(b);
      b += (bytes + 15) & ~uint64_t{15};
    };
    take(&w.rnode, static_cast<uint64_t>(m) * sizeof(lunode));
    take(&w.cnode, static_cast<uint64_t>(cap) * sizeof(lunode));
    take(&w.rhead, (umax + 2) * sizeof(int32_t));
    take(&w.chead, (static_cast<uint64_t>(m) + 2) * sizeof(int32_t));
    take(&w.cstart, (umax + 1) * sizeof(P));
  }
  P u = 0;
  for (int32_t l = 0; l < count; ++l) {
    if (w.cpiv[l] || w.ccount[l] == 0) continue;
    w.cfile[u++] = l;
    w.cstart[l] = u;
    const colref<V, P> col = column_of<V, P>(a, positions[l]);
    for (int32_t e = 0; e < col.len; ++e) {
      if (!w.rpiv[col.ind[e]]) w.cfile[u++] = col.ind[e];
    }
  }
  w.cused = u;
  w.ticks += 3 * static_cast<uint64_t>(u) + 4 * static_cast<uint64_t>(count);
  lu_build_count_buckets(m, w.rnode, w.cnode, w.rhead, w.chead, f->row_count, w.ccount, w.rpiv, w.cpiv, k, max, count,
                         w.t);
  for (int32_t i = 0; i < m; ++i) {
    if (w.rpiv[i] || f->row_count[i] == 0) continue;
    const P s0 = f->row_start[i];
    P bp = s0;
    V bv = lu_abs(f->row_val[s0]);
    for (P s = s0 + 1; s < s0 + f->row_count[i]; ++s) {
      if (lu_abs(f->row_val[s]) > bv) {
        bv = lu_abs(f->row_val[s]);
        bp = s;
      }
    }
    std::swap(f->row_idx[s0], f->row_idx[bp]);
    std::swap(f->row_val[s0], f->row_val[bp]);
  }
  w.ticks += static_cast<uint64_t>(r) + 4 * static_cast<uint64_t>(m);
  so->built = true;
  return 0;
}

template <class V, class P> int lusteps<V, P>::lay_out(lusession<V, P> *so, const luargs *args) {
  using T = lutraits<V, P>;
  luwork<V, P> &w = so->w;
  factorrec<V, P> *f = w.f;
  localenv *env = w.env;
  const int32_t m = w.m;
  const int64_t nnz = so->nnz;
  // 12. Statistics.
  f->lu_size = static_cast<P>(w.nfill + nnz);
  f->nnz_total = static_cast<double>(f->lu_size) - m;
  f->upd_cost = static_cast<double>(f->lu_size);
  f->upd_avgcost = 1e75;
  if (args->trial != 0) return 0;
  // 13. Layout for the update and solve kernels. U rows and L columns by pivot position.
  for (int32_t k = 0; k < m; ++k) {
    const int32_t r = f->piv_row[k];
    f->row_end[k] = f->row_start[r];
    w.wlist[k] = f->row_count[r];
  }
  for (int32_t k = 0; k < m; ++k) {
    const P s = f->row_end[k];
    f->row_start[k] = s;
    f->row_end[k] = s + w.wlist[k];
    f->row_count[k] = w.wlist[k];
    f->l_end[k] += f->l_start[k];
  }
  w.ticks += 15 * static_cast<uint64_t>(m);
  mem_env_free(env, &w.cfile);
  mem_env_free(env, &so->colblock);
  if (so->marks != nullptr) {
    mem_env_free(env, &so->marks);
    if (args->block != nullptr) *args->block = nullptr;
    if (args->row_marks != nullptr) *args->row_marks = nullptr;
    if (args->pos_marks != nullptr) *args->pos_marks = nullptr;
  }
  const P nl = f->row_cap - 1 - w.ltop;
  f->l_nnz = nl;
  if (0.3 * static_cast<double>(nnz) > static_cast<double>(w.nfill)) {
    const bool fits = f->lrow_piv != nullptr && f->lrow_val != nullptr && nl <= f->lrow_cap;
    if ((f->lrow_start == nullptr && realloc_to(env, &f->lrow_start, m) != 0) ||
        (f->lrow_end == nullptr && realloc_to(env, &f->lrow_end, m) != 0) ||
        size_pair(env, &f->lrow_piv, &f->lrow_val, f->lrow_cap, nl, P{0}) != 0)
      return ZRVERR_NO_MEMORY;
    if (!fits) f->lrow_cap = nl;
    for (int32_t k = 0; k < m; ++k) w.wlist[f->piv_row[k]] = k;
    std::fill(f->u_start, f->u_start + m, P{0});
    for (P s = w.ltop + 1; s < f->row_cap; ++s) ++f->u_start[f->row_idx[s]];
    P run = 0;
    for (int32_t i = 0; i < m; ++i) {
      const P c = f->u_start[i];
      f->u_start[i] = run;
      f->u_end[i] = run;
      run += c;
    }
    for (int32_t k = m - 1; k >= 0; --k) {
      for (P s = f->l_start[k]; s < f->l_end[k]; ++s) {
        const P at = f->u_end[f->row_idx[s]]++;
        f->lrow_piv[at] = k;
        f->lrow_val[at] = f->row_val[s];
      }
    }
    for (int32_t k = 0; k < m; ++k) {
      f->lrow_start[k] = f->u_start[f->piv_row[k]];
      f->lrow_end[k] = f->u_end[f->piv_row[k]];
    }
    f->dense_solve = 0;
    w.ticks += 3 * static_cast<uint64_t>(nl) + 3 * static_cast<uint64_t>(m);
  } else {
    f->dense_solve = 1;
    mem_env_free(env, &f->lrow_start);
    mem_env_free(env, &f->lrow_end);
    mem_env_free(env, &f->lrow_piv);
    mem_env_free(env, &f->lrow_val);
    f->lrow_cap = 0;
  }
  // U column file with room for the updates.
  const int64_t ucount = static_cast<int64_t>(w.nfill) + nnz - m - nl;
  const P ulimit = static_cast<P>(std::min<int64_t>(T::pos_max, ucount + static_cast<int64_t>(f->count_limit)));
  const int64_t want64 = ucount > static_cast<int64_t>(T::pos_max) - *args->u_room_hint
                             ? static_cast<int64_t>(T::pos_max)
                             : ucount + *args->u_room_hint;
  const P want = static_cast<P>(want64);
  if (want == 0) {
    f->u_cap = 0;
    mem_env_free(env, &f->u_idx);
    mem_env_free(env, &f->u_val);
  } else if (want > f->u_cap || f->u_idx == nullptr || f->u_val == nullptr) {
    if (f->u_idx == nullptr || f->u_val == nullptr) {
      mem_env_free(env, &f->u_idx);
      mem_env_free(env, &f->u_val);
    }
    if (realloc_to(env, &f->u_idx, want) != 0 || realloc_to(env, &f->u_val, want) != 0) return ZRVERR_NO_MEMORY;
    f->u_cap = want;
    f->u_limit = ulimit;
  }
  build_u_columns(f, m, want);
  // The file's used end: the end of the column laid out last.
  f->u_used = m > 0 ? f->u_end[f->piv_col[m - 1]] : 0;
  f->l_top = w.ltop;
  w.ticks += luupd_build_row_file(f, m, nullptr);
  const int st =
      etafile_set_entries(env, &f->eta, static_cast<P>(std::min<int64_t>(*args->eta_entries_hint, T::pos_max)));
  if (st != 0) return st;
  for (int32_t k = 0; k < m; ++k) {
    f->col_upos[f->piv_col[k]] = k;
    f->upos_piv[k] = k;
    f->piv_upos[k] = k;
    f->row_piv[f->piv_row[k]] = k;
  }
  w.ticks += 6 * static_cast<uint64_t>(m);
  return 0;
}

template <class V, class P> int lusteps<V, P>::close_files(lusession<V, P> *so, const luargs *args, int st) {
  luwork<V, P> &w = so->w;
  factorrec<V, P> *f = w.f;
  localenv *env = w.env;
  const int32_t m = w.m;
  const bool kept = args->trial == 0;
  // 14. Condition of the pivots: largest over smallest magnitude, both clipped at 1.
  if (kept && f != nullptr) {
    const int32_t nk = st == 0 ? m : w.nrpivot;
    V big = 1, small = 1;
    for (int32_t k = 0; k < nk; ++k) {
      const V x = lu_abs(f->rpivot[k]);
      if (x > big) big = x;
      if (x < small) small = x;
    }
    const V c = big / small;
    w.ticks += static_cast<uint64_t>(nk);
    if (args->cond_out != nullptr) {
      *args->cond_out = static_cast<double>(c);
    } else if (st == 0 || st == ZRVERR_SINGULAR_BASIS) {
      // The verdict replaces only a success or a singular outcome.
      const double u = args->threshold;
      if ((c > 1e9 && u < 0.1) || (c > 1e10 && u < 0.2) || (c > 1e11 && u < 0.3) || (c > 1e12 && u < 0.5) ||
          (c > 1e13 && u < 0.9999899999))
        st = ZRVERR_INTERNAL_ILL_CONDITIONED;
    }
  }
  // 15. Ending.
  if (f != nullptr) {
    if (kept && st == 0) {
      f->valid = 1;
    } else if (!(st == ZRVERR_SINGULAR_BASIS && args->row_mask != nullptr)) {
      if (st == ZRVERR_NO_MEMORY) {
        mem_env_free(env, &f->lfile_idx);
        mem_env_free(env, &f->lfile_val);
        etafile_set_entries(env, &f->eta, P{0});
        mem_env_free(env, &f->u_idx);
        mem_env_free(env, &f->u_val);
        mem_env_free(env, &f->lrow_start);
        mem_env_free(env, &f->lrow_end);
        mem_env_free(env, &f->lrow_piv);
        mem_env_free(env, &f->lrow_val);
        mem_env_free(env, &f->row_idx);
        mem_env_free(env, &f->row_val);
        f->l_idx = nullptr;
        f->l_val = nullptr;
        f->u_cap = 0;
        f->u_limit = 0;
        f->row_cap = 0;
        f->lrow_cap = 0;
      }
      factor_discard_rec(env, f);
    } else {
      f->valid = 1;
    }
    f->work_total = w.work;
  }
  // The marks stay with the caller (args->block) unless nobody receives them.
  if (so->marks != nullptr && args->block == nullptr) mem_env_free(env, &so->marks);
  so->marks = nullptr;
  mem_env_free(env, &w.cfile);
  mem_env_free(env, &so->colblock);
  mem_env_free(env, &so->scratch);
  tick_charge(w.t, w.ticks);
  w.ticks = 0;
  return st;
}

template <class V, class P>
int lusteps<V, P>::factor_core(localenv *env, factorrec<V, P> *f, const lumatrix *a, const int32_t *positions,
                               int32_t count, const luargs *args) {
  const int32_t m = a->m;
  lusession<V, P> so;
  luwork<V, P> &w = so.w;
  int st = open_files(env, f, a, positions, count, count, args, false, &so);
  if (st == 0) {
    const bool weighted = w.row_w != nullptr;
    if (so.built) {
      // 9. Sparse phase.
      st = markowitz_pivots(&w);
      // 11. Dense finish of a square rest.
      if (st == 0 && w.npiv < m && w.npiv < count && args->row_mask == nullptr && count == m && !weighted)
        st = dense_factor(&w);
    } else {
      w.nrpivot = w.npiv;
      if (w.npiv < m) st = ZRVERR_SINGULAR_BASIS;
    }
    if (w.nrpivot < w.npiv && st == 0) w.nrpivot = w.npiv;
    if (f->fill_mode == 0) f->l_lead = 0;
    if (st == 0 && w.npiv < m && args->row_mask == nullptr) st = ZRVERR_SINGULAR_BASIS;
    if (st == 0) st = lay_out(&so, args);
  }
  return close_files(&so, args, st);
}

#define ZRV_LU_CORE(V, P)                                                                                        \
  template int lusteps<V, P>::factor_core(localenv *, factorrec<V, P> *, const lumatrix *, const int32_t *, int32_t, \
                                          const luargs *);                                                         \
  template int lusteps<V, P>::open_files(localenv *, factorrec<V, P> *, const lumatrix *, const int32_t *, int32_t,  \
                                         int32_t, const luargs *, bool, lusession<V, P> *);                        \
  template int lusteps<V, P>::lay_out(lusession<V, P> *, const luargs *);                                          \
  template int lusteps<V, P>::close_files(lusession<V, P> *, const luargs *, int);
ZRV_LU_FOR_VARIANTS(ZRV_LU_CORE)

void lu_matrix_of(const lpproblem *lp, lumatrix *a) {
  const lpdata *d = lp->lp;
  a->m = d->rows;
  a->nstored = d->colswithranges;
  a->beg = d->matbeg;
  a->cnt = d->matcnt;
  a->ind = d->matind;
  a->val = d->matval;
  a->slackrow = d->slackrow;
  a->slackcoef = d->slackcoef;
}

int lu_factor_core(localenv *env, lpproblem *lp, const int32_t *positions, int32_t count, int32_t **block,
                   int32_t **row_marks, double threshold, double pivot_tol, double growth_limit, int32_t **pos_marks,
                   int trial, const int32_t *row_mask, double *cond_out, double *col_mult, double *row_mult) {
  if (lp == nullptr || lp->lp == nullptr || positions == nullptr || count < 0) return ZRVERR_NO_PROBLEM;
  if (lp->factor == nullptr || lp->factor->dim != lp->lp->rows) {
    const int st = factor_create(env, lp);
    if (st != 0) return st;
  }
  lumatrix a;
  lu_matrix_of(lp, &a);
  luargs args{block,     row_marks, pos_marks, threshold, pivot_tol, growth_limit, trial, row_mask, cond_out,
              col_mult,  row_mult,  &lp->lp->eta_entries_hint, &lp->lp->u_room_hint};
  switch (factor_variant(lp->factor)) {
    case 1: return lusteps<double, int64_t>::factor_core(env, factor_rec<double, int64_t>(lp->factor), &a, positions, count, &args);
    case 2: return lusteps<double, int32_t>::factor_core(env, factor_rec<double, int32_t>(lp->factor), &a, positions, count, &args);
    case 3:
      return lusteps<long double, int64_t>::factor_core(env, factor_rec<long double, int64_t>(lp->factor), &a, positions,
                                                        count, &args);
    default:
      return lusteps<long double, int32_t>::factor_core(env, factor_rec<long double, int32_t>(lp->factor), &a, positions,
                                                        count, &args);
  }
}
