// Tables the crush workers derive from a presolve record: which original columns can be written
// in presolved terms (the crush map), the records that express removed columns (oldest first), the
// values presolve fixed, and per-thread work slots. Built once on first use under the record's
// lock, kept until the record goes, so that threads sharing a record only read them.
#include <cmath>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/threads/locks.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr double NOT_FIXED = 1e75;

// Reduction kinds that give a removed column its value from a constant or other columns.
bool substitutes(int32_t kind) {
  switch (kind) {
    case RED_FIXED: case RED_AT_LOWER: case RED_AT_UPPER: case RED_SINGLETON_FIX: case RED_FREE_SINGLETON:
    case RED_AT_ZERO: case RED_SLACK_UPPER_FREE: case RED_SLACK_LOWER_FREE: case RED_AGGR_EQUALITY:
    case RED_FIXED_VALUE: case RED_AGGR_INEQUALITY:
      return true;
    default:
      return false;
  }
}

int32_t map_length(const presolverec *pr) { return pr->colcap > pr->cols ? pr->colcap : pr->cols; }

// Records of the stack with a kind accepted by keep, oldest first (count written; null for none).
template <class F>
int oldest_first(localenv *env, const presolverec *pr, F keep, reductionrec ***out, int32_t *count) {
  int32_t n = 0;
  uint64_t work = 0;
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next, work += 2)
    if (keep(r->kind)) ++n;
  *count = n;
  *out = nullptr;
  if (n == 0) return 0;
  reductionrec **list = mem_env_alloc_array<reductionrec *>(env, n);
  if (list == nullptr) return ZRVERR_NO_MEMORY;
  int32_t k = n;
  for (reductionrec *r = pr->stack; r != nullptr; r = r->next)
    if (keep(r->kind)) list[--k] = r;
  tick_env_charge(env, work + static_cast<uint64_t>(n));
  *out = list;
  return 0;
}

}  // namespace

int postsolve_build_crushmap_lp(localenv *env, lpproblem *lp, int32_t *map) {
  const presolverec *pr = lp->presolve;
  const int32_t ncols = lp->lp->colswithranges < pr->cols ? lp->lp->colswithranges : pr->cols;
  const int32_t len = map_length(pr);
  for (int32_t j = 0; j < len; ++j) {
    if (j >= ncols) {
      map[j] = CSTAT_DUP_MEMBER;
      continue;
    }
    const int32_t c = pr->colstat[j];
    map[j] = c == CSTAT_RED_LOWER ? CSTAT_FIX_LOWER : c == CSTAT_RED_UPPER ? CSTAT_FIX_UPPER : c;
  }
  reductionrec **list = nullptr;
  int32_t n = 0;
  auto kinds = [](int32_t k) {
    return k == RED_FREE_SINGLETON || k == RED_SLACK_UPPER_FREE || k == RED_SLACK_LOWER_FREE ||
           k == RED_AGGR_EQUALITY || k == RED_AGGR_INEQUALITY || k == RED_DUP_COLS_FREE || k == RED_DUP_COLS_BOUNDED;
  };
  if (oldest_first(env, pr, kinds, &list, &n) != 0) return ZRVERR_NO_MEMORY;
  // Oldest first, so a column substituted through an inexpressible one is inexpressible too.
  auto bad = [&](int32_t k) { return k >= 0 && k < len && map[k] == CSTAT_DUP_MEMBER; };
  for (int32_t q = 0; q < n; ++q) {
    const reductionrec *r = list[q];
    int32_t F = -1;
    bool taint = false;
    if (r->kind == RED_DUP_COLS_FREE || r->kind == RED_DUP_COLS_BOUNDED) {
      F = r->index;
      taint = true;
    } else if (r->kind == RED_AGGR_EQUALITY || r->kind == RED_AGGR_INEQUALITY) {
      F = r->index;
      const int32_t e = r->ind[r->count + 2];
      for (int32_t k = r->count + 3; k < e && !taint; ++k) taint = bad(r->ind[k]);
    } else {
      F = r->ind[0];
      for (int32_t k = 3; k < r->count && !taint; ++k) taint = bad(r->ind[k]);
    }
    if (F < 0 || F >= len) continue;
    if (taint) map[F] = CSTAT_DUP_MEMBER;
    // A column substituted through an inequality row lives on as the row's scaled slack: its
    // original value is still to be written through the record.
    else if (r->kind == RED_AGGR_INEQUALITY && map[F] >= 0) map[F] = CSTAT_SINGLETON;
  }
  mem_env_free(env, &list);
  return 0;
}

int postsolve_subst_list_lp(localenv *env, presolverec *pr) {
  if (pr->substbuilt) return 0;
  if (oldest_first(env, pr, substitutes, &pr->substlist, &pr->substcount) != 0) return ZRVERR_NO_MEMORY;
  pr->substbuilt = 1;
  return 0;
}

int postsolve_fixed_values(localenv *env, lpproblem *lp, double *values) {
  presolverec *pr = lp->presolve;
  if (pr == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  const int32_t len = map_length(pr);
  double *v = values;
  if (v == nullptr) {
    if (pr->fixedvals != nullptr) return 0;
    v = mem_env_alloc_array<double>(env, len > 0 ? len : 1);
    if (v == nullptr) return ZRVERR_NO_MEMORY;
  }
  mem_array<int32_t> own(env);
  const int32_t *map = pr->crushmap;
  if (map == nullptr) {
    if (own.resize(len > 0 ? len : 1) != 0 || postsolve_build_crushmap_lp(env, lp, own.get()) != 0) {
      if (values == nullptr) mem_env_free(env, &v);
      return ZRVERR_NO_MEMORY;
    }
    map = own.get();
  }
  for (int32_t j = 0; j < len; ++j) v[j] = NOT_FIXED;
  const lpdata *d = lp->lp;
  const bool scaled = d->colscale_inuse != nullptr;
  const int32_t ncols = d->colswithranges < len ? d->colswithranges : len;
  for (int32_t j = 0; j < ncols; ++j) {
    if (map[j] != CSTAT_FIX_LOWER && map[j] != CSTAT_FIX_UPPER) continue;
    const double b = map[j] == CSTAT_FIX_LOWER ? d->lb[j] : d->ub[j];
    v[j] = scaled ? b / d->colscale_inuse[j] : b;
  }
  // Newest first: a column several records fix keeps its oldest record's value.
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next) {
    if (r->kind == RED_FIXED && r->index >= 0 && r->index < len) v[r->index] = r->d1;
    if (r->kind == RED_AT_UPPER && r->index >= 0 && r->index < len) v[r->index] = r->d2;
    if (r->kind == RED_SINGLETON_FIX && r->ind[0] >= 0 && r->ind[0] < len) v[r->ind[0]] = r->d0 / r->val[0];
  }
  if (values == nullptr) pr->fixedvals = v;
  tick_env_charge(env, 2 * static_cast<uint64_t>(len));
  return 0;
}

int postsolve_prepare_threads(localenv *env, lpproblem *lp, int64_t nthreads) {
  presolverec *pr = lp->presolve;
  if (pr == nullptr) return 0;
  if (nthreads < 0 || nthreads >= INT32_MAX) return ZRVERR_BAD_ARGUMENT;
  lock_spin_acquire(&pr->cachelock);
  int st = 0;
  const int32_t N = static_cast<int32_t>(nthreads), len = map_length(pr);
  if (pr->nslots < N) {
    if (mem_env_resize(env, &pr->slotwork, N) != 0 || mem_env_resize(env, &pr->slotind, N) != 0) {
      st = ZRVERR_NO_MEMORY;
    } else {
      for (int32_t i = pr->nslots; i < N; ++i) pr->slotwork[i] = nullptr, pr->slotind[i] = nullptr;
      pr->nslots = N;
    }
  }
  for (int32_t i = 0; st == 0 && i < N; ++i) {
    if (pr->slotwork[i] != nullptr) continue;
    pr->slotwork[i] = mem_env_calloc_array<double>(env, len > 0 ? len : 1);
    if (pr->slotwork[i] == nullptr) st = ZRVERR_NO_MEMORY;
  }
  if (st == 0) st = postsolve_caches_locked(env, lp);
  lock_spin_release(&pr->cachelock);
  tick_env_charge(env, 2 * static_cast<uint64_t>(N > 0 ? N : 0));
  return st;
}

int postsolve_caches_locked(localenv *env, lpproblem *lp) {
  presolverec *pr = lp->presolve;
  const int32_t len = map_length(pr);
  if (pr->crushmap == nullptr) {
    int32_t *map = mem_env_alloc_array<int32_t>(env, len > 0 ? len : 1);
    if (map == nullptr) return ZRVERR_NO_MEMORY;
    if (postsolve_build_crushmap_lp(env, lp, map) != 0) {
      mem_env_free(env, &map);
      return ZRVERR_NO_MEMORY;
    }
    pr->crushmap = map;
  }
  if (postsolve_subst_list_lp(env, pr) != 0) return ZRVERR_NO_MEMORY;
  return postsolve_fixed_values(env, lp, nullptr);
}

int postsolve_crush_slot(localenv *env, lpproblem *lp, double **work, int32_t **list) {
  presolverec *pr = lp->presolve;
  const int32_t t = env->thread_number > 0 ? env->thread_number : 0;
  // A main environment gets its slot on first use; other threads need postsolve_prepare_threads.
  if (t == 0 && pr->nslots == 0) {
    const int st = postsolve_prepare_threads(env, lp, 1);
    if (st != 0) return st;
  }
  lock_spin_acquire(&pr->cachelock);
  int st = t < pr->nslots ? postsolve_caches_locked(env, lp) : ZRVERR_THREAD_LIMIT;
  const int32_t len = map_length(pr);
  if (st == 0 && pr->slotwork[t] == nullptr &&
      (pr->slotwork[t] = mem_env_calloc_array<double>(env, len > 0 ? len : 1)) == nullptr)
    st = ZRVERR_NO_MEMORY;
  if (st == 0 && pr->slotind[t] == nullptr &&
      (pr->slotind[t] = mem_env_alloc_array<int32_t>(env, len > 0 ? len : 1)) == nullptr)
    st = ZRVERR_NO_MEMORY;
  lock_spin_release(&pr->cachelock);
  if (st != 0) return st;
  *work = pr->slotwork[t];
  *list = pr->slotind[t];
  return 0;
}
