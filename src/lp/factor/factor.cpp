// Factor object manager: variant choice, creation and reset with the size hints of the LP data,
// discard, free, variant switches and the eta file's storage. One template serves the four
// storage variants; the _vN routines are its instances.
#include "lp/factor/factor.h"

#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/factor/factorrec.h"
#include "lp/primal/primal.h"

int factor_param_int(localenv *env, int number, int fallback) {
  int32_t v = fallback;
  if (env == nullptr || param_get_int(env, number, &v) != 0) return fallback;
  return v;
}

int factor_variant(const factorobj *f) { return 1 + (f->extended ? 2 : 0) + (f->pos32 ? 1 : 0); }

void factor_get_variant(localenv *env, const lpproblem *lp, int *extended, int *pos32) {
  int e, p;
  if (lp != nullptr && lp->factor != nullptr) {
    e = lp->factor->extended != 0;
    p = lp->factor->pos32 != 0;
  } else {
    e = factor_param_int(env, PARAM_h1093, 0) > 0;
    p = factor_param_int(env, PARAM_h1133, 0) <= 0;
  }
  if (extended != nullptr) *extended = e;
  if (pos32 != nullptr) *pos32 = p;
}

namespace {

// The refactorization interval k and whether it is automatic (k = 10000 then).
void refactor_interval(localenv *env, int32_t *k, int32_t *a) {
  *k = 10000;
  *a = 1;
  if (env == nullptr) return;
  prob_refactor_interval(env, k, a);
  if (*a) *k = 10000;
}

template <class T, class N> int realloc_array(localenv *env, T **p, N n) {
  uint64_t bytes = 0;
  if (n < 0 || !mem_size_add1(&bytes, sizeof(T), static_cast<uint64_t>(n))) return ZRVERR_NO_MEMORY;
  if (bytes == 0) bytes = 1;
  void *q = *p == nullptr ? mem_env_alloc(env, bytes) : mem_env_realloc(env, *p, bytes);
  if (q == nullptr) return ZRVERR_NO_MEMORY;
  *p = static_cast<T *>(q);
  return 0;
}

template <class T, class N> int alloc_array(localenv *env, T **p, N n) {
  mem_env_free(env, p);
  return realloc_array(env, p, n);
}

template <class V, class P> void clear_factorization(localenv *env, factorrec<V, P> *f) {
  f->valid = 0;
  f->valid_kept = 0;
  f->dense_solve = 0;
  f->l_lead = 0;
  f->tri_count = 0;
  f->u_lead = 0;
  f->nnz_basis = 0;
  f->lu_size = 0;
  f->u_used = 0;
  f->l_top = 0;
  f->row_used = 0;
  f->urow_saved.count = 0;
  f->spike.count = 0;
  etafile_clear(&f->eta);
  mem_env_free(env, &f->lfile_idx);
  mem_env_free(env, &f->lfile_val);
}

template <class V, class P> void set_limits(lpproblem *lp, factorrec<V, P> *f) {
  using T = lutraits<V, P>;
  const int64_t m = f->dim;
  f->count_limit = T::count_limit;
  const double e = static_cast<double>(m) * f->eta.eta_cap + 1.0;
  f->eta.eta_entmax = e > T::entmax_bound ? T::count_limit : static_cast<P>(m * f->eta.eta_cap + 1);
  lpdata *d = lp->lp;
  d->eta_entries_hint = std::min<int64_t>(d->eta_entries_hint, f->eta.eta_entmax);
  d->u_room_hint = std::min<int64_t>(d->u_room_hint, f->count_limit);
}

template <class V, class P> int size_entries(localenv *env, lpproblem *lp, factorrec<V, P> *f) {
  return etafile_set_entries(env, &f->eta,
                             static_cast<P>(std::min<int64_t>(lp->lp->eta_entries_hint, lutraits<V, P>::pos_max)));
}

template <class V, class P> int build_fresh(localenv *env, lpproblem *lp, factorrec<V, P> *f, int32_t m) {
  using T = lutraits<V, P>;
  f->extended = T::extended;
  f->pos32 = T::pos32;
  etafile_init(&f->eta);
  f->urow_key = -1;
  uint64_t total = 0;
  const uint64_t n = static_cast<uint64_t>(m);
  for (int i = 0; i < 7; ++i) mem_size_add1(&total, sizeof(V), n);
  const int64_t area = T::extended ? splx_vecarea_size_ld(m) : splx_vecarea_size(m);
  mem_size_add1(&total, 1, static_cast<uint64_t>(area));
  mem_size_add1(&total, 1, static_cast<uint64_t>(area));
  const size_t widths[16] = {sizeof(P), sizeof(P), 4, sizeof(P), sizeof(P), 4, 4, 4, 4, 4, 4, sizeof(P), sizeof(P), 4, 4, 4};
  for (size_t w : widths) mem_size_add1(&total, w, n);
  if (total == MEM_SIZE_FAILED) return ZRVERR_NO_MEMORY;
  char *block = static_cast<char *>(mem_env_alloc(env, total == 0 ? 1 : total));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  f->workblock = block;
  auto carve = [&](auto **p, uint64_t bytes) {
    *p = reinterpret_cast<std::remove_reference_t<decltype(**p)> *>(block);
    block += (bytes + 15) & ~uint64_t{15};
  };
  carve(&f->rpivot, n * sizeof(V));
  carve(&f->work_dense, n * sizeof(V));
  carve(&f->work1, n * sizeof(V));
  carve(&f->work2, n * sizeof(V));
  carve(&f->work3, n * sizeof(V));
  carve(&f->work4, n * sizeof(V));
  carve(&f->work5, n * sizeof(V));
  if constexpr (T::extended) {
    splx_packedvec_attach_ld(&f->urow_saved, block, m);
    block += area;
    splx_packedvec_attach_ld(&f->spike, block, m);
    block += area;
  } else {
    splx_packedvec_attach(&f->urow_saved, block, m);
    block += area;
    splx_packedvec_attach(&f->spike, block, m);
    block += area;
  }
  carve(&f->l_start, n * sizeof(P));
  carve(&f->l_end, n * sizeof(P));
  carve(&f->row_piv, n * 4);
  carve(&f->row_start, n * sizeof(P));
  carve(&f->row_end, n * sizeof(P));
  carve(&f->row_count, n * 4);
  carve(&f->piv_row, n * 4);
  carve(&f->piv_col, n * 4);
  carve(&f->upos_piv, n * 4);
  carve(&f->col_upos, n * 4);
  carve(&f->piv_upos, n * 4);
  carve(&f->u_start, n * sizeof(P));
  carve(&f->u_end, n * sizeof(P));
  carve(&f->u_count, n * 4);
  carve(&f->mark_piv, n * 4);
  carve(&f->mark_row, n * 4);
  if (lusolve_heap_alloc(env, &f->heap, m) != 0) return ZRVERR_NO_MEMORY;
  int32_t k, a;
  refactor_interval(env, &k, &a);
  if (etafile_set_capacity_marks(env, &f->eta, k, a, m) != 0) return ZRVERR_NO_MEMORY;
  set_limits(lp, f);
  etafile_clear(&f->eta);
  std::memset(f->work1, 0, n * sizeof(V));
  std::memset(f->work2, 0, n * sizeof(V));
  std::memset(f->work3, 0, n * sizeof(V));
  std::memset(f->work4, 0, n * sizeof(V));
  std::memset(f->mark_piv, 0, n * 4);
  std::memset(f->mark_row, 0, n * 4);
  tick_charge(tick_env_counter(env), 6 * n);
  return 0;
}

template <class V, class P> int create(localenv *env, lpproblem *lp) {
  const int32_t m = lp->lp->rows;
  int32_t k, a;
  refactor_interval(env, &k, &a);
  int64_t b;
  if (a) {
    b = m < 50 ? 100 * int64_t{m} + 1 : 5001;
  } else {
    const int64_t mk1 = int64_t{m} * k + 1;
    const double bound = lutraits<V, P>::pos32 ? 2147483647.0 : 9.223372036854776e18;
    const int64_t p = static_cast<double>(m) * k + 1.0 > bound ? int64_t{lutraits<V, P>::pos_max} : mk1;
    const int64_t q = m < 50 ? mk1 : 50 * int64_t{k} + 1;
    b = std::min(p, q);
  }
  lpdata *d = lp->lp;
  d->eta_entries_hint = std::max(d->eta_entries_hint, b);
  d->u_room_hint = std::max(d->u_room_hint, b);
  auto *f = static_cast<factorrec<V, P> *>(lp->factor);
  // Arrays sized for another row count are never reused: a fresh object replaces them.
  if (f != nullptr && f->dim != m) {
    factor_free_t<V, P>(env, lp);
    f = nullptr;
  }
  if (f != nullptr && lpq_prob_has_factor(lp) && factor_param_int(env, PARAM_Advance, 1) != 0) {
    f->nconfirm = 0;
    refactor_interval(env, &k, &a);
    // The stored updates must still fit: the capacity never falls below the updates held.
    int st = etafile_set_capacity(env, &f->eta, std::max(k, f->eta.eta_count), a);
    if (st == 0) {
      set_limits(lp, f);
      st = size_entries(env, lp, f);
    }
    if (st != 0) factor_free_t<V, P>(env, lp);
    return st;
  }
  const bool fresh = f == nullptr;
  if (fresh) {
    f = static_cast<factorrec<V, P> *>(mem_env_calloc(env, 1, sizeof(factorrec<V, P>)));
    if (f == nullptr) return ZRVERR_NO_MEMORY;
    lp->factor = f;
  } else {
    clear_factorization(env, f);
  }
  f->valid = 0;
  f->valid_kept = 0;
  f->dim = m;
  f->dense_ratio = 0.5;
  f->compress_files = 0;
  f->dense_solve = 0;
  f->l_lead = 0;
  f->tri_count = 0;
  f->u_lead = 0;
  f->nnz_basis = 0;
  f->lu_size = 0;
  f->urow_saved.count = 0;
  f->urow_key = -1;
  f->spike.count = 0;
  f->heap.count = 0;
  f->nupdates = 0;
  f->nconfirm = 0;
  f->count_limit = 0;
  f->u_used = 0;
  f->l_top = 0;
  f->row_used = 0;
  f->factor_iter = 0;
  f->upd_avgcost = 0.0;
  f->nnz_total = 0.0;
  f->upd_cost = 0.0;
  f->nnz_running = 0;
  f->l_nnz = 0;
  f->prev_nupdates = 0;
  f->fill_mode = 1;
  int st;
  if (fresh) {
    st = build_fresh(env, lp, f, m);
  } else {
    refactor_interval(env, &k, &a);
    st = etafile_set_capacity(env, &f->eta, k, a);
    if (st == 0) {
      set_limits(lp, f);
      if (f->eta.eta_entcap != 0) st = size_entries(env, lp, f);
      etafile_clear(&f->eta);
    }
  }
  if (st != 0) factor_free_t<V, P>(env, lp);
  return st;
}

}  // namespace

template <class V, class P> int factor_create_t(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr) return ZRVERR_NO_PROBLEM;
  return create<V, P>(env, lp);
}

template <class V, class P> void factor_discard_t(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  clear_factorization(env, factor_rec<V, P>(lp->factor));
}

template <class V, class P> void factor_discard_rec(localenv *env, factorrec<V, P> *f) { clear_factorization(env, f); }

template <class V, class P> void factor_free_t(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  auto *f = factor_rec<V, P>(lp->factor);
  clear_factorization(env, f);
  lusolve_heap_free(env, &f->heap);
  etafile_free(env, &f->eta);
  mem_env_free(env, &f->u_idx);
  mem_env_free(env, &f->u_val);
  mem_env_free(env, &f->lrow_piv);
  mem_env_free(env, &f->lrow_val);
  mem_env_free(env, &f->lrow_end);
  mem_env_free(env, &f->lrow_start);
  mem_env_free(env, &f->row_idx);
  mem_env_free(env, &f->row_val);
  f->l_idx = nullptr;
  f->l_val = nullptr;
  mem_env_free(env, &f->workblock);
  mem_env_free(env, &f);
  lp->factor = nullptr;
}

template <class V, class P> void factor_limits_refresh_t(lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  set_limits(lp, factor_rec<V, P>(lp->factor));
}

// ---- eta file ---------------------------------------------------------------------------------

template <class V, class P> void etafile_init(etafilerec<V, P> *e) {
  std::memset(static_cast<void *>(e), 0, sizeof *e);
  e->eta_cap = -1;
  e->eta_auto = 1;
  e->eta_entmax = lutraits<V, P>::count_limit;
}

template <class V, class P> int etafile_set_capacity(localenv *env, etafilerec<V, P> *e, int32_t cap, int32_t aut) {
  if (cap < 0) {
    mem_env_free(env, &e->eta_pos);
    mem_env_free(env, &e->eta_start);
    e->eta_cap = -1;
    e->eta_auto = 1;
    e->eta_count = 0;
    return 0;
  }
  if (cap == e->eta_cap) return 0;
  const int64_t n = int64_t{cap} + 1;
  if (e->eta_cap >= 0) {
    if (realloc_array(env, &e->eta_pos, n) != 0 || realloc_array(env, &e->eta_start, n) != 0)
      return ZRVERR_NO_MEMORY;
  } else {
    if (alloc_array(env, &e->eta_pos, n) != 0 || alloc_array(env, &e->eta_start, n) != 0) {
      mem_env_free(env, &e->eta_pos);
      mem_env_free(env, &e->eta_start);
      e->eta_cap = -1;
      e->eta_auto = 1;
      e->eta_count = 0;
      return ZRVERR_NO_MEMORY;
    }
    e->eta_start[0] = 0;
    e->eta_count = 0;
  }
  e->eta_cap = cap;
  e->eta_auto = aut;
  return 0;
}

template <class V, class P> int etafile_set_marks(localenv *env, etafilerec<V, P> *e, int32_t nmark) {
  if (nmark <= 0) {
    mem_env_free(env, &e->eta_mark);
    e->eta_nmark = 0;
    return 0;
  }
  if (nmark == e->eta_nmark) return 0;
  const int st = e->eta_nmark == 0 ? alloc_array(env, &e->eta_mark, nmark) : realloc_array(env, &e->eta_mark, nmark);
  if (st != 0) return st;
  e->eta_nmark = nmark;
  return 0;
}

template <class V, class P>
int etafile_set_capacity_marks(localenv *env, etafilerec<V, P> *e, int32_t cap, int32_t aut, int32_t nmark) {
  const int st = etafile_set_marks(env, e, nmark);
  return st != 0 ? st : etafile_set_capacity(env, e, cap, aut);
}

template <class V, class P> int etafile_set_entries(localenv *env, etafilerec<V, P> *e, P n) {
  if (n <= 0) {
    mem_env_free(env, &e->eta_idx);
    mem_env_free(env, &e->eta_val);
    e->eta_entcap = 0;
    e->eta_count = 0;
    return 0;
  }
  if (n == e->eta_entcap) return 0;
  n = std::min(n, e->eta_entmax);
  if (e->eta_entcap == 0) {
    if (alloc_array(env, &e->eta_idx, n) != 0 || alloc_array(env, &e->eta_val, n) != 0) {
      mem_env_free(env, &e->eta_idx);
      mem_env_free(env, &e->eta_val);
      e->eta_entcap = 0;
      e->eta_count = 0;
      return ZRVERR_NO_MEMORY;
    }
    e->eta_count = 0;
  } else if (realloc_array(env, &e->eta_idx, n) != 0 || realloc_array(env, &e->eta_val, n) != 0) {
    return ZRVERR_NO_MEMORY;
  }
  e->eta_entcap = n;
  return 0;
}

template <class V, class P> void etafile_clear(etafilerec<V, P> *e) {
  e->eta_count = 0;
  e->eta_flag = 0;
}

template <class V, class P> void etafile_free(localenv *env, etafilerec<V, P> *e) {
  mem_env_free(env, &e->eta_pos);
  mem_env_free(env, &e->eta_start);
  e->eta_cap = -1;
  e->eta_auto = 1;
  mem_env_free(env, &e->eta_idx);
  mem_env_free(env, &e->eta_val);
  e->eta_entcap = 0;
  e->eta_count = 0;
  mem_env_free(env, &e->eta_mark);
  e->eta_nmark = 0;
}

#define ZRV_FACTOR_INSTANCE(V, P)                                                                      \
  template int factor_create_t<V, P>(localenv *, lpproblem *);                                       \
  template void factor_discard_t<V, P>(localenv *, lpproblem *);                                     \
  template void factor_free_t<V, P>(localenv *, lpproblem *);                                        \
  template void factor_discard_rec<V, P>(localenv *, factorrec<V, P> *);                             \
  template void factor_limits_refresh_t<V, P>(lpproblem *);                                          \
  template void etafile_init<V, P>(etafilerec<V, P> *);                                              \
  template int etafile_set_capacity<V, P>(localenv *, etafilerec<V, P> *, int32_t, int32_t);         \
  template int etafile_set_capacity_marks<V, P>(localenv *, etafilerec<V, P> *, int32_t, int32_t, int32_t); \
  template int etafile_set_marks<V, P>(localenv *, etafilerec<V, P> *, int32_t);                     \
  template int etafile_set_entries<V, P>(localenv *, etafilerec<V, P> *, P);                         \
  template void etafile_clear<V, P>(etafilerec<V, P> *);                                             \
  template void etafile_free<V, P>(localenv *, etafilerec<V, P> *);
ZRV_FACTOR_INSTANCE(double, int64_t)
ZRV_FACTOR_INSTANCE(double, int32_t)
ZRV_FACTOR_INSTANCE(long double, int64_t)
ZRV_FACTOR_INSTANCE(long double, int32_t)
#undef ZRV_FACTOR_INSTANCE

int factor_create_v1(localenv *env, lpproblem *lp) { return factor_create_t<double, int64_t>(env, lp); }
int factor_create_v2(localenv *env, lpproblem *lp) { return factor_create_t<double, int32_t>(env, lp); }
int factor_create_v3(localenv *env, lpproblem *lp) { return factor_create_t<long double, int64_t>(env, lp); }
int factor_create_v4(localenv *env, lpproblem *lp) { return factor_create_t<long double, int32_t>(env, lp); }
void factor_discard_v1(localenv *env, lpproblem *lp) { factor_discard_t<double, int64_t>(env, lp); }
void factor_discard_v2(localenv *env, lpproblem *lp) { factor_discard_t<double, int32_t>(env, lp); }
void factor_discard_v3(localenv *env, lpproblem *lp) { factor_discard_t<long double, int64_t>(env, lp); }
void factor_discard_v4(localenv *env, lpproblem *lp) { factor_discard_t<long double, int32_t>(env, lp); }
void factor_free_v1(localenv *env, lpproblem *lp) { factor_free_t<double, int64_t>(env, lp); }
void factor_free_v2(localenv *env, lpproblem *lp) { factor_free_t<double, int32_t>(env, lp); }
void factor_free_v3(localenv *env, lpproblem *lp) { factor_free_t<long double, int64_t>(env, lp); }
void factor_free_v4(localenv *env, lpproblem *lp) { factor_free_t<long double, int32_t>(env, lp); }

namespace {
int create_variant(localenv *env, lpproblem *lp, int extended, int pos32) {
  if (extended) return pos32 ? factor_create_v4(env, lp) : factor_create_v3(env, lp);
  return pos32 ? factor_create_v2(env, lp) : factor_create_v1(env, lp);
}
}  // namespace

int factor_create(localenv *env, lpproblem *lp) {
  int e, p;
  factor_get_variant(env, lp, &e, &p);
  return create_variant(env, lp, e, p);
}

void factor_free_any(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  switch (factor_variant(lp->factor)) {
    case 1: factor_free_v1(env, lp); break;
    case 2: factor_free_v2(env, lp); break;
    case 3: factor_free_v3(env, lp); break;
    default: factor_free_v4(env, lp); break;
  }
}

void factor_discard_any(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  switch (factor_variant(lp->factor)) {
    case 1: factor_discard_v1(env, lp); break;
    case 2: factor_discard_v2(env, lp); break;
    case 3: factor_discard_v3(env, lp); break;
    default: factor_discard_v4(env, lp); break;
  }
}

int factor_switch_extended(localenv *env, lpproblem *lp) {
  int e, p;
  factor_get_variant(env, lp, &e, &p);
  if (lp->factor != nullptr && !e) factor_free_any(env, lp);
  int st = create_variant(env, lp, 1, p);
  if (st == 0) st = primal_rowwise_extended_alloc(env, lp);
  return st;
}

int factor_switch_wide(localenv *env, lpproblem *lp) {
  int e, p;
  factor_get_variant(env, lp, &e, &p);
  if (lp->factor != nullptr && p) factor_free_any(env, lp);
  return create_variant(env, lp, e, 0);
}

int factor_switch_double(localenv *env, lpproblem *lp) {
  int e, p;
  factor_get_variant(env, lp, &e, &p);
  if (lp->factor != nullptr && e) factor_free_any(env, lp);
  return create_variant(env, lp, 0, p);
}

int factor_switch_narrow(localenv *env, lpproblem *lp) {
  int e, p;
  factor_get_variant(env, lp, &e, &p);
  if (lp->factor != nullptr && !p) factor_free_any(env, lp);
  return create_variant(env, lp, e, 1);
}

void factor_limits_refresh(lpproblem *lp) {
  if (lp == nullptr || lp->factor == nullptr) return;
  switch (factor_variant(lp->factor)) {
    case 1: factor_limits_refresh_t<double, int64_t>(lp); break;
    case 2: factor_limits_refresh_t<double, int32_t>(lp); break;
    case 3: factor_limits_refresh_t<long double, int64_t>(lp); break;
    default: factor_limits_refresh_t<long double, int32_t>(lp); break;
  }
}

int64_t factor_nnz_basis(const factorobj *f) {
  switch (factor_variant(f)) {
    case 1: return static_cast<const factorrec_v1 *>(f)->nnz_basis;
    case 2: return static_cast<const factorrec_v2 *>(f)->nnz_basis;
    case 3: return static_cast<const factorrec_v3 *>(f)->nnz_basis;
    default: return static_cast<const factorrec_v4 *>(f)->nnz_basis;
  }
}

int64_t factor_lu_size(const factorobj *f) {
  switch (factor_variant(f)) {
    case 1: return static_cast<const factorrec_v1 *>(f)->lu_size;
    case 2: return static_cast<const factorrec_v2 *>(f)->lu_size;
    case 3: return static_cast<const factorrec_v3 *>(f)->lu_size;
    default: return static_cast<const factorrec_v4 *>(f)->lu_size;
  }
}


int lpq_prob_has_factor_data(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->factor != nullptr && lp->factor->valid_kept != 0;
}

namespace {

void factor_part_discard(localenv *env, lpproblem *lp, int action) {
  if (action == PARTDO_FACTOR_FORGET) {
    factor_discard_any(env, lp);
  } else {
    factor_free_any(env, lp);
  }
}

int64_t factor_ask(const lpproblem *lp, int question, int64_t) {
  const factorobj *f = lp->factor;
  if (f == nullptr) return 0;
  switch (question) {
    case PARTASK_FACTOR_CURRENT: return f->valid != 0;
    case PARTASK_FACTOR_DIM: return f->dim;
    default: return 0;
  }
}

const probpartops factor_part = {"factor", factor_free_any, factor_part_discard, factor_ask, nullptr, nullptr, nullptr, nullptr};
const bool registered = prob_part_register(PART_FACTOR, &factor_part);

}  // namespace
