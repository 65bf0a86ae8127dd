// Objective coefficients, lists of row and column names, user-scale bounds and the objective
// offset.
#include <cmath>
#include <cstring>

#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/names.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;
using namespace modi;

namespace {

// The LP data fields of one name kind.
struct namefields {
  char ***ptrs;
  char **store;
  int64_t *size;
  int32_t cap;
  int32_t count;
  int32_t *nextnum;
  int letter;
  int growthparam;
};

namefields fields(lpdata *d, bool cols) {
  if (cols)
    return {&d->colname, &d->colnamestore, &d->colnamesize, d->colcap, d->cols, &d->nextcolname, 'x', PARAM_h1047};
  return {&d->rowname, &d->rownamestore, &d->rownamesize, d->rowcap, d->rows, &d->nextrowname, 'c', PARAM_h1046};
}

// Bytes in use: the end of the name that reaches furthest into the store (replaced names are
// written behind the others, so the last pointer need not be the furthest).
int64_t bytes_in_use(char **ptrs, const char *store, int32_t count) {
  int64_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ptrs[i] == nullptr) continue;
    const int64_t end = (ptrs[i] - store) + static_cast<int64_t>(std::strlen(ptrs[i])) + 1;
    if (end > used) used = end;
  }
  return used;
}

}  // namespace

// Replaces names of stored rows or columns through a name array wrapped around the LP data's own
// pointer array and store; they go back to the LP data whatever the outcome.
int prob_replace_names(localenv *env, lpproblem *p, bool cols, int32_t n, const int32_t *indices, char **names) {
  namefields f = fields(p->lp, cols);
  if (*f.ptrs == nullptr || *f.store == nullptr) return ZRVERR_NO_NAMES;
  const int64_t used = bytes_in_use(*f.ptrs, *f.store, f.count);
  int st = 0;
  namearray *a = names_wrap(env, f.ptrs, f.store, f.cap, f.count, *f.size, used, f.letter, &st);
  if (a == nullptr) return st;
  const int32_t g = param_int_or(env, f.growthparam, 0);
  names_set_growth_mode(a, g >= 0 ? 1 : 0);
  const int32_t step = g >= 0 ? g : 100;
  names_set_name_step(a, step);
  names_set_byte_step(a, 17 * static_cast<int64_t>(step));
  st = names_set(env, a, n, indices, names);
  int64_t bytecap = *f.size;
  names_unwrap(env, &a, f.ptrs, f.store, nullptr, nullptr, nullptr, &bytecap, nullptr);
  *f.size = bytecap;
  return st;
}

// Default names for every stored row or column of a problem that has none.
int prob_names_ensure(localenv *env, lpproblem *p, bool cols) {
  lpdata *d = p->lp;
  namefields f = fields(d, cols);
  const bool has = cols ? lpq_prob_has_colnames(p) : lpq_prob_has_rownames(p);
  if (has || f.count <= 0) return 0;
  int st = lpq_make_default_names(env->alloc, 0, f.count, f.ptrs, f.cap, f.store, f.size, static_cast<char>(f.letter),
                                  nullptr, f.nextnum);
  if (st != 0) return st;
  const bool now = cols ? lpq_prob_has_colnames(p) : lpq_prob_has_rownames(p);
  return now ? 0 : ZRVERR_NO_NAMES;
}

namespace {

int chg_names(localenv *env, lpproblem *p, bool cols, int32_t n, const int32_t *indices, char **names) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (indices == nullptr || names == nullptr) return ZRVERR_NULL_POINTER;
  if (n < 0) return ZRVERR_BAD_ARGUMENT;
  const int32_t total = cols ? lpq_get_numcols(env, p) : lpq_get_numrows(env, p);
  const int kind = cols ? 'c' : 'r';
  st = datacheck(env) ? prob_check_indices_unique(env, kind, total, n, indices)
                      : prob_check_indices(env, kind, total, n, indices);
  if (st != 0) return st;
  lpq_invalidate_on_change(env, p, PROBCHG_NAMES);
  if ((st = prob_names_ensure(env, p, cols)) != 0) return st;
  lpdata *d = p->lp;
  const int32_t ns = cols ? d->cols : d->rows;
  int32_t held = 0;
  for (int32_t k = 0; k < n; ++k) held += indices[k] >= ns;
  rowcolcache *c = d->cache;
  auto cache_change = [&](int32_t k, const int32_t *idx, char **texts) {
    return cols ? prob_cache_chg_colnames(env, p, c, d->cols, d->colname, k, idx, texts)
                : prob_cache_chg_rownames(env, p, c, d->rows, d->rowname, k, idx, texts);
  };
  if (held == 0) return prob_replace_names(env, p, cols, n, indices, names);
  if (held == n) return cache_change(n, indices, names);
  int32_t *hi = mem_env_alloc_array<int32_t>(env, held), *si = mem_env_alloc_array<int32_t>(env, n - held);
  char **hn = mem_env_alloc_array<char *>(env, held), **sn = mem_env_alloc_array<char *>(env, n - held);
  if (hi != nullptr && si != nullptr && hn != nullptr && sn != nullptr) {
    int32_t a = 0, b = 0;
    for (int32_t k = 0; k < n; ++k) {
      if (indices[k] >= ns) {
        hi[a] = indices[k];
        hn[a++] = names[k];
      } else {
        si[b] = indices[k];
        sn[b++] = names[k];
      }
    }
    st = cache_change(held, hi, hn);
    if (st == 0) st = prob_replace_names(env, p, cols, n - held, si, sn);
  } else {
    st = ZRVERR_NO_MEMORY;
  }
  release(env, &hi);
  release(env, &si);
  release(env, &hn);
  release(env, &sn);
  return st;
}

}  // namespace

int prob_chgcolname(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names) {
  return chg_names(env, p, true, n, indices, names);
}
int prob_chgrowname(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names) {
  return chg_names(env, p, false, n, indices, names);
}
int prob_set_colnames_direct(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names) {
  return prob_replace_names(env, p, true, n, indices, names);
}
int prob_set_rownames_direct(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, char **names) {
  return prob_replace_names(env, p, false, n, indices, names);
}

int prob_chgobj(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, const double *values) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (n < 0) return ZRVERR_BAD_ARGUMENT;
  if (n == 0) return 0;
  if (indices == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t total = lpq_get_numcols(env, p);
  if (datacheck(env)) {
    if ((st = prob_check_indices_unique(env, 'c', total, n, indices)) != 0) return st;
    if ((st = prob_check_nan_inf(env, n, values)) != 0) return st;
  } else if ((st = prob_check_indices(env, 'c', total, n, indices)) != 0) {
    return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_OBJECTIVE);
  // Carrying objective changes into the presolved model needs its column maps or the crushing of
  // the postsolve module; neither is kept yet, so the change is not pushable.
  push_refuse(env, p, "Warning: Changing obj. of the presolved model fails.\n");
  lpdata *d = p->lp;
  const bool sc = scaled(p);
  const bool dual = lpq_prob_has_dual_start(p);
  bool kinddone = false;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t j = indices[k];
    if (j >= d->cols) {
      prob_cache_set_obj(d->cache, j, values[k]);
      continue;
    }
    if (!kinddone) {
      lpq_invalidate_on_change(env, p, PROBCHG_OBJ);
      kinddone = true;
    }
    const double nv = sc ? values[k] / d->colscale_inuse[j] : values[k];
    if (dual && lpq_prob_has_dual_start(p)) p->start->dj[j] += d->objsen * (nv - d->obj[j]);
    d->obj[j] = nv;
  }
  charge(env, 3 * static_cast<uint64_t>(n));
  push_exit(env, p, 0);
  return 0;
}

int prob_prechgobj(localenv *env, lpproblem *p, int32_t n, const int32_t *indices, const double *values) {
  if (n == 0) return 0;
  if (indices == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  int st;
  if (datacheck(env)) {
    if ((st = prob_check_indices_unique(env, 'c', lpq_get_numcols(env, p), n, indices)) != 0) return st;
    if ((st = prob_check_nan_inf(env, n, values)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_NEWCOLS);
  // Rewriting the change over the columns presolve kept needs the crushing of the postsolve
  // module, which is not available: the presolved model cannot be kept.
  if (p->presolve != nullptr) {
    print_warning(env, "Warning: Changing the objective of the presolved model fails.\n");
    prob_presolve_set_state(env, p, 0);
    prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
  } else {
    print_warning(env, "Warning: Changing the objective of the presolved model fails.\n");
  }
  return prob_chgobj(env, p, n, indices, values);
}

void prob_set_bounds_user(lpproblem *p, int32_t n, const double *lb, const double *ub, tickcounter *tc) {
  lpdata *d = p->lp;
  if (n > d->colswithranges) n = d->colswithranges;
  const double *c = d->colscale_inuse;
  for (int32_t j = 0; j < n; ++j) {
    if (lb != nullptr) d->lb[j] = c != nullptr && lb[j] > -kInf ? lb[j] * c[j] : lb[j];
    if (ub != nullptr) d->ub[j] = c != nullptr && ub[j] < kInf ? ub[j] * c[j] : ub[j];
  }
  tick_charge(tc, 2 * static_cast<uint64_t>(n > 0 ? n : 0));
}

int prob_set_objoffset(localenv *env, lpproblem *p, double offset) {
  int st = prob_refresh(env, p);
  if (st == 0) p->lp->objoffset = offset;
  return st;
}
