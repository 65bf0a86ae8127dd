// Restoring a saved factorization: strong branching and the quadratic simplex keep one factor
// object unchanged over several trials and copy it back into the working problem's object
// instead of factoring again. One template serves the four storage variants.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "lp/factor/factor.h"
#include "lp/factor/factorrec.h"

namespace {

// Copies n elements and counts the bytes moved.
template <class T, class N> void copy_items(T *to, const T *from, N n, uint64_t *bytes) {
  if (n <= 0) return;
  std::memcpy(static_cast<void *>(to), static_cast<const void *>(from), static_cast<size_t>(n) * sizeof(T));
  *bytes += static_cast<uint64_t>(n) * sizeof(T);
}

// Room for a pair of arrays: both grown when both exist (keeping their contents), else both
// dropped and made afresh. 0 or 1001; what was already grown stays.
template <class A, class B, class N> int pair_room(localenv *env, A **a, B **b, N na, N nb) {
  if (*a == nullptr || *b == nullptr) {
    mem_env_free(env, a);
    mem_env_free(env, b);
  }
  if (mem_env_resize(env, a, na) != 0 || mem_env_resize(env, b, nb) != 0) return ZRVERR_NO_MEMORY;
  return 0;
}

tickcounter *ticks_of(localenv *env) { return env != nullptr ? tick_env_counter(env) : tick_dummy_counter(); }

// L lives in a separate file (moved out of a full row file by an update).
template <class V, class P> bool holds_lfile(const factorrec<V, P> *f) {
  return f->lfile_idx != nullptr && f->lfile_val != nullptr && f->l_idx == f->lfile_idx;
}

// Entries of L in a separate file: its extent is the largest end of an L column.
template <class V, class P> P lfile_extent(const factorrec<V, P> *f) {
  P n = 0;
  for (int32_t k = 0; k < f->dim; ++k) n = std::max(n, f->l_end[k]);
  return n;
}

template <class V, class P>
int etafile_copy_counted(localenv *env, etafilerec<V, P> *dst, const etafilerec<V, P> *src, uint64_t *bytes) {
  // Update arrays.
  if (src->eta_cap < 0) {
    etafile_set_capacity(env, dst, -1, 1);
  } else {
    if (dst->eta_cap != src->eta_cap && etafile_set_capacity(env, dst, src->eta_cap, src->eta_auto) != 0)
      return ZRVERR_NO_MEMORY;
    dst->eta_auto = src->eta_auto;
  }
  const int32_t count = src->eta_cap < 0 ? 0 : src->eta_count;
  P used = count > 0 ? src->eta_start[count] : P{0};
  // An identity update stores nothing but leaves its slot after the last eta to be read back.
  if (src->eta_laststored == 0 && src->eta_cap >= 0 && src->eta_entcap > used && src->eta_idx != nullptr) ++used;
  // Entry arrays: never smaller than the entries the source holds.
  dst->eta_entmax = std::max({dst->eta_entcap, src->eta_entmax, used});
  if (dst->eta_entcap < src->eta_entcap) {
    if (etafile_set_entries(env, dst, std::min(dst->eta_entmax, src->eta_entcap)) != 0) return ZRVERR_NO_MEMORY;
  }
  if (dst->eta_entcap < used && etafile_set_entries(env, dst, used) != 0) return ZRVERR_NO_MEMORY;
  // Marks.
  if (dst->eta_nmark != src->eta_nmark && etafile_set_marks(env, dst, src->eta_nmark) != 0) return ZRVERR_NO_MEMORY;
  // The count is carried only now: a fresh allocation above has set it to 0, and the updates the
  // factor object still counts must come along.
  dst->eta_count = count;
  dst->eta_flag = src->eta_flag;
  dst->eta_lastlen = src->eta_lastlen;
  dst->eta_laststored = src->eta_laststored;
  if (count > 0) {
    copy_items(dst->eta_pos, src->eta_pos, count + 1, bytes);
    copy_items(dst->eta_start, src->eta_start, count + 1, bytes);
    copy_items(dst->eta_mark, src->eta_mark, src->eta_nmark, bytes);
  }
  copy_items(dst->eta_idx, src->eta_idx, used, bytes);
  copy_items(dst->eta_val, src->eta_val, used, bytes);
  return 0;
}

template <class V, class P>
int copy_body(localenv *env, lpproblem *lp, factorrec<V, P> *dst, const factorrec<V, P> *src, uint64_t *bytes) {
  const int32_t m = src->dim;
  const P dst_lfile = holds_lfile(dst) ? lfile_extent(dst) : P{0};
  // Scalars. Nothing is kept in the saved row or the spike: their entries are the destination's
  // own, so a count taken over would describe entries that are not there.
  dst->valid = src->valid;
  dst->dense_ratio = src->dense_ratio;
  dst->compress_files = src->compress_files;
  dst->dense_solve = src->dense_solve;
  dst->l_lead = src->l_lead;
  dst->tri_count = src->tri_count;
  dst->u_lead = src->u_lead;
  dst->count_limit = src->count_limit;
  dst->nnz_basis = src->nnz_basis;
  dst->lu_size = src->lu_size;
  dst->u_used = src->u_used;
  dst->l_top = src->l_top;
  dst->row_used = src->row_used;
  dst->prev_nupdates = src->prev_nupdates;
  dst->fill_mode = src->fill_mode;
  dst->urow_saved.count = 0;
  dst->urow_key = -1;
  dst->spike.count = 0;
  dst->heap.count = 0;
  // Arrays of m.
  copy_items(dst->rpivot, src->rpivot, m, bytes);
  copy_items(dst->l_start, src->l_start, m, bytes);
  copy_items(dst->l_end, src->l_end, m, bytes);
  copy_items(dst->row_piv, src->row_piv, m, bytes);
  copy_items(dst->row_start, src->row_start, m, bytes);
  copy_items(dst->row_end, src->row_end, m, bytes);
  copy_items(dst->row_count, src->row_count, m, bytes);
  copy_items(dst->piv_row, src->piv_row, m, bytes);
  copy_items(dst->piv_col, src->piv_col, m, bytes);
  copy_items(dst->upos_piv, src->upos_piv, m, bytes);
  copy_items(dst->col_upos, src->col_upos, m, bytes);
  copy_items(dst->piv_upos, src->piv_upos, m, bytes);
  copy_items(dst->u_start, src->u_start, m, bytes);
  copy_items(dst->u_end, src->u_end, m, bytes);
  copy_items(dst->u_count, src->u_count, m, bytes);
  // Row file. L is read through the destination's own arrays: pointing into the source's would
  // leave the destination reading freed memory once the source goes, and its next update that
  // moves L out of a full row file would take L from where it never was.
  const bool l_in_rows = src->l_idx != nullptr && src->l_idx == src->row_idx;
  const bool l_in_file = holds_lfile(src);
  dst->l_idx = nullptr;
  dst->l_val = nullptr;
  if (src->row_idx != nullptr && src->row_val != nullptr) {
    if (dst->row_idx == nullptr || dst->row_val == nullptr || dst->row_cap < src->row_cap) {
      if (pair_room(env, &dst->row_idx, &dst->row_val, src->row_cap + 1, src->row_cap) != 0) return ZRVERR_NO_MEMORY;
    }
    dst->row_cap = src->row_cap;
    copy_items(dst->row_idx, src->row_idx, std::min<P>(src->l_top + 1, src->row_cap + 1), bytes);
    copy_items(dst->row_val, src->row_val, std::min<P>(src->row_used + 1, src->row_cap), bytes);
    if (l_in_rows && src->l_top + 1 < src->row_cap) {
      const P base = src->l_top + 1;
      copy_items(dst->row_idx + base, src->row_idx + base, src->row_cap - base, bytes);
      copy_items(dst->row_val + base, src->row_val + base, src->row_cap - base, bytes);
    }
    if (l_in_rows) {
      dst->l_idx = dst->row_idx;
      dst->l_val = dst->row_val;
    }
  } else {
    mem_env_free(env, &dst->row_idx);
    mem_env_free(env, &dst->row_val);
    dst->row_cap = 0;
  }
  // Row-wise copy of L.
  if (src->lrow_piv != nullptr && src->lrow_val != nullptr) {
    if (dst->lrow_piv == nullptr || dst->lrow_val == nullptr || dst->lrow_cap < src->lrow_cap) {
      if (pair_room(env, &dst->lrow_piv, &dst->lrow_val, src->lrow_cap, src->lrow_cap) != 0) return ZRVERR_NO_MEMORY;
      dst->lrow_cap = src->lrow_cap;
    }
    copy_items(dst->lrow_piv, src->lrow_piv, src->lrow_cap, bytes);
    copy_items(dst->lrow_val, src->lrow_val, src->lrow_cap, bytes);
  } else {
    mem_env_free(env, &dst->lrow_piv);
    mem_env_free(env, &dst->lrow_val);
    dst->lrow_cap = 0;
  }
  if (src->lrow_start != nullptr && src->lrow_end != nullptr) {
    if (dst->lrow_start == nullptr || dst->lrow_end == nullptr) {
      if (pair_room(env, &dst->lrow_start, &dst->lrow_end, m, m) != 0) return ZRVERR_NO_MEMORY;
    }
    copy_items(dst->lrow_start, src->lrow_start, m, bytes);
    copy_items(dst->lrow_end, src->lrow_end, m, bytes);
  } else {
    mem_env_free(env, &dst->lrow_start);
    mem_env_free(env, &dst->lrow_end);
  }
  // U file.
  if (src->u_idx != nullptr && src->u_val != nullptr) {
    if (dst->u_idx == nullptr || dst->u_val == nullptr || dst->u_cap < src->u_cap) {
      if (pair_room(env, &dst->u_idx, &dst->u_val, src->u_cap, src->u_cap) != 0) return ZRVERR_NO_MEMORY;
      dst->u_cap = src->u_cap;
      dst->u_limit = src->u_limit;
    }
    copy_items(dst->u_idx, src->u_idx, src->u_used, bytes);
    copy_items(dst->u_val, src->u_val, src->u_used, bytes);
  } else {
    mem_env_free(env, &dst->u_idx);
    mem_env_free(env, &dst->u_val);
    dst->u_cap = 0;
    dst->u_limit = src->u_limit;
  }
  // Update statistics and the eta file.
  dst->upd_avgcost = src->upd_avgcost;
  dst->nnz_total = src->nnz_total;
  dst->upd_cost = src->upd_cost;
  dst->nupdates = src->nupdates;
  dst->nnz_running = src->nnz_running;
  dst->l_nnz = src->l_nnz;
  if (etafile_copy_counted(env, &dst->eta, &src->eta, bytes) != 0) return ZRVERR_NO_MEMORY;
  lp->lp->eta_entries_hint = static_cast<int64_t>(dst->eta.eta_entcap);
  // Separate L file.
  if (l_in_file) {
    const P n = lfile_extent(src);
    if (dst->lfile_idx == nullptr || dst->lfile_val == nullptr || dst_lfile < n) {
      if (pair_room(env, &dst->lfile_idx, &dst->lfile_val, n, n) != 0) return ZRVERR_NO_MEMORY;
    }
    copy_items(dst->lfile_idx, src->lfile_idx, n, bytes);
    copy_items(dst->lfile_val, src->lfile_val, n, bytes);
    dst->l_idx = dst->lfile_idx;
    dst->l_val = dst->lfile_val;
  } else {
    mem_env_free(env, &dst->lfile_idx);
    mem_env_free(env, &dst->lfile_val);
  }
  return 0;
}

}  // namespace

template <class V, class P> int etafile_copy(localenv *env, etafilerec<V, P> *dst, const etafilerec<V, P> *src) {
  if (dst == nullptr || src == nullptr) return ZRVERR_NULL_POINTER;
  if (dst == src) return 0;
  uint64_t bytes = 0;
  const int st = etafile_copy_counted(env, dst, src, &bytes);
  tick_charge(ticks_of(env), bytes / 4);
  if (st != 0) dst->eta_count = 0;
  return st;
}

template <class V, class P>
int factor_copy_t(localenv *env, lpproblem *lp, factorrec<V, P> *dst, const factorrec<V, P> *src) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  if (dst == nullptr || src == nullptr) return ZRVERR_NULL_POINTER;
  if (dst == src) return 0;
  // Both objects hold arrays of m rows; anything else would be read or written past its end.
  if (src->dim != lp->lp->rows || dst->dim != src->dim) return ZRVERR_BAD_ARGUMENT;
  uint64_t bytes = 0;
  const int st = copy_body(env, lp, dst, src, &bytes);
  tick_charge(ticks_of(env), bytes / 4);
  if (st != 0) {
    // A partial copy is no factorization: forget it, keeping whatever storage was sized.
    factor_discard_rec(env, dst);
    dst->nupdates = 0;
    dst->l_idx = nullptr;
    dst->l_val = nullptr;
  }
  return st;
}

template <class V, class P> int factor_restore_t(localenv *env, lpproblem *lp, const factorobj *saved) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  if (saved == nullptr) return ZRVERR_NULL_POINTER;
  using T = lutraits<V, P>;
  if ((saved->extended != 0) != T::extended || (saved->pos32 != 0) != T::pos32 || saved->dim != lp->lp->rows)
    return ZRVERR_BAD_ARGUMENT;
  if (lp->factor == saved) return 0;
  factorobj *f = lp->factor;
  if (f == nullptr || factor_variant(f) != T::variant || f->dim != saved->dim) {
    factor_free_any(env, lp);
    const int st = factor_create_t<V, P>(env, lp);
    if (st != 0) return st;
  }
  return factor_copy_t<V, P>(env, lp, factor_rec<V, P>(lp->factor), static_cast<const factorrec<V, P> *>(saved));
}

#define ZRV_RESTORE_INSTANCE(V, P)                                                                          \
  template int etafile_copy<V, P>(localenv *, etafilerec<V, P> *, const etafilerec<V, P> *);               \
  template int factor_copy_t<V, P>(localenv *, lpproblem *, factorrec<V, P> *, const factorrec<V, P> *); \
  template int factor_restore_t<V, P>(localenv *, lpproblem *, const factorobj *);
ZRV_RESTORE_INSTANCE(double, int64_t)
ZRV_RESTORE_INSTANCE(double, int32_t)
ZRV_RESTORE_INSTANCE(long double, int64_t)
ZRV_RESTORE_INSTANCE(long double, int32_t)
#undef ZRV_RESTORE_INSTANCE

int factor_restore_v1(localenv *env, lpproblem *lp, const factorobj *saved) {
  return factor_restore_t<double, int64_t>(env, lp, saved);
}
int factor_restore_v2(localenv *env, lpproblem *lp, const factorobj *saved) {
  return factor_restore_t<double, int32_t>(env, lp, saved);
}
int factor_restore_v3(localenv *env, lpproblem *lp, const factorobj *saved) {
  return factor_restore_t<long double, int64_t>(env, lp, saved);
}
int factor_restore_v4(localenv *env, lpproblem *lp, const factorobj *saved) {
  return factor_restore_t<long double, int32_t>(env, lp, saved);
}

int factor_restore(localenv *env, lpproblem *lp, const factorobj *saved) {
  if (saved == nullptr) return ZRVERR_NULL_POINTER;
  int (*const members[])(localenv *, lpproblem *, const factorobj *) = {factor_restore_v1, factor_restore_v2,
                                                                          factor_restore_v3, factor_restore_v4};
  return members[factor_variant(saved) - 1](env, lp, saved);
}

int factor_copy(localenv *env, lpproblem *lp, factorobj *dst, const factorobj *src) {
  if (dst == nullptr || src == nullptr) return ZRVERR_NULL_POINTER;
  if (factor_variant(dst) != factor_variant(src)) return ZRVERR_BAD_ARGUMENT;
  return factor_visit(dst, [&](auto *d) {
    using R = std::remove_pointer_t<decltype(d)>;
    return factor_copy_t(env, lp, d, static_cast<const R *>(src));
  });
}
