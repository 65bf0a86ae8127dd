// Solution-pool filter set of an owner problem: diversity and range filters with their names,
// added, deleted, counted and copied out under the set's read/write lock.
#include <cstdio>
#include <cstring>
#include <new>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/threads/locks.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"

namespace {

uint64_t round16(uint64_t n) { return (n + 15) & ~uint64_t(15); }

int pool_capacity(localenv *env) {
  int v = 0;
  return param_get_int(env, PARAM_MIP_Pool_Capacity, &v) == 0 ? v : 2100000000;
}

bool data_check_on(localenv *env) {
  int v = 0;
  return param_get_int(env, PARAM_Read_DataCheck, &v) == 0 && v != 0;
}

lpproblem *owner_of(lpproblem *lp) {
  if (lp == nullptr) return nullptr;
  return lp->owner != nullptr ? lp->owner : lp;
}

const lpproblem *owner_of(const lpproblem *lp) { return owner_of(const_cast<lpproblem *>(lp)); }

int filter_type_of(const void *record) { return *static_cast<const int32_t *>(record); }

// Both record kinds share their layout after the type word.
struct filterview {
  int32_t type;
  int32_t count;
  int32_t *indices;
};

// Removes filters first..last (inside the count) with their names; the caller holds the lock.
void delete_range_locked(localenv *env, solnfilterset *set, int32_t first, int32_t last) {
  for (int32_t i = last; i >= first; --i) {
    mem_env_free(env, &set->filters[i]);
    ++set->ndeleted;
    names_delete_one(env, set->names, i);
  }
  const int32_t width = last - first + 1;
  for (int32_t i = last + 1; i < set->count; ++i) set->filters[i - width] = set->filters[i];
  for (int32_t i = set->count - width; i < set->count; ++i) set->filters[i] = nullptr;
  set->count -= width;
  tick_env_charge(env, 2 * static_cast<uint64_t>(set->count - first + width));
}

// The common start of every core that reads the set: refresh, problem and set present.
int reach_set(localenv *env, lpproblem *lp, solnfilterset **set) {
  *set = nullptr;
  if (lp == nullptr) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  *set = owner_of(lp)->filters;
  return *set != nullptr ? 0 : ZRVERR_NO_SOLUTION_POOL;
}

// Checks shared by the two adds; finds or makes the set.
int add_prologue(localenv *env, lpproblem *lp, int32_t n, const int32_t *indices, const double *values,
                 const double *refvals, bool refneeded, double lower, double upper, solnfilterset **set) {
  int st = env_check_single_problem(env, lp);
  if (st == 0) st = lpq_prob_check_mip(lp);
  if (st == 0) st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (n < 0) return ZRVERR_BAD_ARGUMENT;
  if (indices == nullptr || (refneeded ? refvals == nullptr : values == nullptr)) return ZRVERR_NULL_POINTER;
  if (data_check_on(env)) {
    if ((st = prob_check_nan(env, 1, &lower)) != 0) return st;
    if ((st = prob_check_nan(env, 1, &upper)) != 0) return st;
    if ((st = prob_check_nan_inf(env, n, values)) != 0) return st;
    if ((st = prob_check_nan_inf(env, n, refvals)) != 0) return st;
  }
  // Columns are checked on every call: the filter test and the type check index by them.
  if ((st = prob_check_indices(env, 'c', lp->lp->cols, n, indices)) != 0) return st;
  *set = owner_of(lp)->filters;
  if (*set == nullptr) {
    if (pool_capacity(env) <= 0) return ZRVERR_NO_SOLUTION_POOL;
    if ((st = solnfilterset_create(set, env, lp, 0)) != 0) return st;
    if (*set == nullptr) return ZRVERR_NO_SOLUTION_POOL;
  }
  return 0;
}

// Appends a record with its name; on failure nothing changes and the caller keeps the record.
int append(localenv *env, solnfilterset *set, void *record, const char *name) {
  lock_rw_write(env, set->lock);
  int st = 0;
  if (set->count == set->slots) {
    const int64_t slots = set->slots == 0 ? 1 : 2 * static_cast<int64_t>(set->slots);
    const uint64_t bytes = static_cast<uint64_t>(slots) * sizeof(void *);
    void *grown = slots > INT32_MAX              ? nullptr
                  : set->filters == nullptr ? mem_env_alloc(env, bytes)
                                            : mem_env_realloc(env, set->filters, bytes);
    if (grown == nullptr) {
      lock_rw_unlock(set->lock);
      return ZRVERR_NO_MEMORY;
    }
    set->filters = static_cast<void **>(grown);
    for (int64_t i = set->slots; i < slots; ++i) set->filters[i] = nullptr;
    set->slots = static_cast<int32_t>(slots);
  }
  set->filters[set->count++] = record;
  const int32_t before = set->count - 1;
  bool made = false;
  if (name != nullptr && set->names == nullptr) {
    set->names = names_create(env, set->count, 17 * static_cast<int64_t>(set->count), 'f', 1, &st);
    made = st == 0;
    if (st == 0 && set->count > 1) {
      // Filters added before any name get names now: the first "defobj", the others defaults.
      char defobj[] = "defobj";
      char *first[] = {defobj};
      st = names_add(env, set->names, 1, first);
      if (st == 0 && set->count > 2) st = names_add(env, set->names, set->count - 2, nullptr);
    }
  }
  if (st == 0 && set->names != nullptr) {
    char *texts[] = {const_cast<char *>(name)};
    st = names_add(env, set->names, 1, name != nullptr ? texts : nullptr);
  }
  if (st != 0) {
    // The name could not be stored: the filter goes out again, so that names and filters keep
    // matching and the caller can free the record.
    if (made)
      names_free(env, &set->names);
    else if (set->names != nullptr)
      names_truncate(set->names, before);
    set->filters[--set->count] = nullptr;
  }
  lock_rw_unlock(set->lock);
  return st;
}

int check_index(solnfilterset *set, int32_t i) { return i < 0 || i >= set->count ? ZRVERR_INDEX_RANGE : 0; }

void copy_out(const filterview *f, const double *second, double secondfill, const double *third, double lower,
              double upper, double *lowerout, double *upperout, int32_t *countout, int32_t *indices, double *secondout,
              double *thirdout, int32_t space, int32_t *surplus, int *status) {
  if (lowerout != nullptr) *lowerout = lower;
  if (upperout != nullptr) *upperout = upper;
  if (countout != nullptr) *countout = f->count;
  const int32_t k = space < f->count ? (space > 0 ? space : 0) : f->count;
  if (surplus != nullptr) *surplus = space - f->count;
  if (indices != nullptr && k > 0) std::memcpy(indices, f->indices, static_cast<size_t>(k) * sizeof(int32_t));
  for (int32_t e = 0; secondout != nullptr && e < k; ++e) secondout[e] = second != nullptr ? second[e] : secondfill;
  if (thirdout != nullptr && third != nullptr && k > 0)
    std::memcpy(thirdout, third, static_cast<size_t>(k) * sizeof(double));
  *status = space < f->count ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int copy_filter(localenv *env, solnfilterset *set, int want, int32_t i, int *type, double *lower, double *upper,
                int32_t *count, int32_t *indices, double *second, double *third, int32_t space, int32_t *surplus) {
  lock_rw_read(env, set->lock);
  int st = check_index(set, i);
  if (st == 0) {
    const void *r = set->filters[i];
    const int t = filter_type_of(r);
    if (type != nullptr) *type = t;
    if (want != 0 && t != want) {
      st = ZRVERR_BAD_ARGUMENT;
    } else if (t == SOLNFILTER_DIVERSITY) {
      const auto *f = static_cast<const divfilter *>(r);
      copy_out(reinterpret_cast<const filterview *>(f), f->weights, 1.0, f->refvals, f->lower, f->upper, lower, upper,
               count, indices, second, third, space, surplus, &st);
    } else if (t == SOLNFILTER_RANGE) {
      const auto *f = static_cast<const rngfilter *>(r);
      copy_out(reinterpret_cast<const filterview *>(f), f->values, 0.0, nullptr, f->lower, f->upper, lower, upper,
               count, indices, second, nullptr, space, surplus, &st);
    }
  }
  lock_rw_unlock(set->lock);
  return st;
}

template <class Map> void renumber(localenv *env, solnfilterset *set, const Map &map) {
  if (set == nullptr) return;
  lock_rw_write(env, set->lock);
  uint64_t work = 0;
  for (int32_t i = 0; i < set->count; ++i) {
    void *r = set->filters[i];
    int32_t *n = nullptr, *ind = nullptr;
    double *a = nullptr, *b = nullptr;
    if (filter_type_of(r) == SOLNFILTER_DIVERSITY) {
      auto *f = static_cast<divfilter *>(r);
      n = &f->count, ind = f->indices, a = f->weights, b = f->refvals;
    } else if (filter_type_of(r) == SOLNFILTER_RANGE) {
      auto *f = static_cast<rngfilter *>(r);
      n = &f->count, ind = f->indices, a = f->values;
    } else {
      continue;
    }
    int32_t kept = 0;
    for (int32_t k = 0; k < *n; ++k) {
      const int32_t j = map(ind[k]);
      if (j < 0) continue;
      ind[kept] = j;
      if (a != nullptr) a[kept] = a[k];
      if (b != nullptr) b[kept] = b[k];
      ++kept;
    }
    work += 3 * static_cast<uint64_t>(*n);
    *n = kept;
  }
  lock_rw_unlock(set->lock);
  tick_env_charge(env, work);
}

}  // namespace

int solnfilterset_create(solnfilterset **out, localenv *env, lpproblem *lp, int withtypes) {
  if (pool_capacity(env) <= 0) return 0;
  lpproblem *owner = owner_of(lp);
  if (owner == nullptr || owner->lp == nullptr) return ZRVERR_NO_PROBLEM;
  if (owner->filters != nullptr) {
    if (out != nullptr) *out = owner->filters;
    return 0;
  }
  const uint64_t head = round16(sizeof(solnfilterset));
  auto *block = static_cast<char *>(mem_env_calloc(env, 1, head + sizeof(rwlockobj)));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  auto *set = reinterpret_cast<solnfilterset *>(block);
  set->lock = new (block + head) rwlockobj();
  const lpdata *d = owner->lp;
  set->ncols = d->cols;
  set->objsen = d->objsen;
  double tol = 1e-5;
  param_get_double(env, PARAM_MIP_Tolerances_Integrality, &tol);
  set->inttol = tol;
  set->lastintensity = -1;
  set->lastphase = -1;
  int st = lock_rw_init(env, set->lock);
  if (st != 0) {
    mem_env_free(env, &block);
    return st;
  }
  if (withtypes) {
    set->ctype = static_cast<char *>(mem_env_alloc(env, static_cast<uint64_t>(d->cols > 0 ? d->cols : 1)));
    if (set->ctype == nullptr) {
      solnfilterset_free(env, &set);
      return ZRVERR_NO_MEMORY;
    }
    for (int32_t j = 0; j < d->cols; ++j) {
      const char t = d->ctype != nullptr ? d->ctype[j] : 'C';
      set->ctype[j] = t == 'S' ? 'Z' : t;
    }
    uint64_t work = 2 * static_cast<uint64_t>(d->cols);
    if (const sosset *s = d->sos; s != nullptr) {
      const int64_t nz = s->begin[s->nsets];
      for (int64_t k = 0; k < nz; ++k)
        if (set->ctype[s->members[k]] == 'C') set->ctype[s->members[k]] = 'Z';
      work += 2 * static_cast<uint64_t>(nz);
    }
    tick_env_charge(env, work);
  }
  owner->filters = set;
  if (out != nullptr) *out = set;
  return 0;
}

void solnfilterset_free(localenv *env, solnfilterset **slot) {
  if (slot == nullptr || *slot == nullptr) return;
  solnfilterset *set = *slot;
  mem_env_free(env, &set->ctype);
  lock_rw_write(env, set->lock);
  if (set->count > 0) delete_range_locked(env, set, 0, set->count - 1);
  lock_rw_unlock(set->lock);
  mem_env_free(env, &set->filters);
  names_free(env, &set->names);
  lock_rw_destroy(set->lock);
  mem_env_free(env, slot);
}

void solnfilterset_drop_types(localenv *env, solnfilterset *set) {
  if (set != nullptr) mem_env_free(env, &set->ctype);
}

void solnfilterset_free_ctypes(localenv *env, solnfilterset **set) {
  if (set != nullptr) solnfilterset_drop_types(env, *set);
}

int32_t solnfilterset_num_filters(const solnfilterset *set) { return set != nullptr ? set->count : 0; }

solnfilterset *solnpool_filters_of_prob(lpproblem *lp, int *status) {
  lpproblem *owner = owner_of(lp);
  if (status != nullptr) *status = owner == nullptr ? ZRVERR_NO_PROBLEM : 0;
  return owner != nullptr ? owner->filters : nullptr;
}

int solnpool_add_divfilter(localenv *env, lpproblem *lp, int32_t n, const int32_t *indices, const double *weights,
                           const double *refvals, double lower, double upper, const char *name) {
  solnfilterset *set = nullptr;
  int st = add_prologue(env, lp, n, indices, weights, refvals, true, lower, upper, &set);
  if (st != 0) return st;
  const char *types = lp->lp->ctype;
  if (types == nullptr) return ZRVERR_NOT_MIP;
  for (int32_t k = 0; k < n; ++k)
    if (types[indices[k]] != 'B') return ZRVERR_FILTER_NOT_BINARY;
  const uint64_t ints = round16(static_cast<uint64_t>(n) * sizeof(int32_t));
  const uint64_t dbls = round16(static_cast<uint64_t>(n) * sizeof(double));
  const uint64_t head = round16(sizeof(divfilter));
  const uint64_t bytes = head + ints + (weights != nullptr ? dbls : 0) + dbls;
  auto *block = static_cast<char *>(mem_env_alloc(env, bytes));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  auto *f = reinterpret_cast<divfilter *>(block);
  f->type = SOLNFILTER_DIVERSITY;
  f->count = n;
  f->indices = reinterpret_cast<int32_t *>(block + head);
  f->weights = weights != nullptr ? reinterpret_cast<double *>(block + head + ints) : nullptr;
  f->refvals = reinterpret_cast<double *>(block + head + ints + (weights != nullptr ? dbls : 0));
  f->lower = lower;
  f->upper = upper;
  if (n > 0) {
    std::memcpy(f->indices, indices, static_cast<size_t>(n) * sizeof(int32_t));
    if (weights != nullptr) std::memcpy(f->weights, weights, static_cast<size_t>(n) * sizeof(double));
    std::memcpy(f->refvals, refvals, static_cast<size_t>(n) * sizeof(double));
  }
  tick_env_charge(env, 2 * static_cast<uint64_t>(n) + bytes / 4);
  if ((st = append(env, set, f, name)) != 0) mem_env_free(env, &block);
  return st;
}

int solnpool_add_rngfilter(localenv *env, lpproblem *lp, int32_t n, const int32_t *indices, const double *values,
                           double lower, double upper, const char *name) {
  solnfilterset *set = nullptr;
  int st = add_prologue(env, lp, n, indices, values, nullptr, false, lower, upper, &set);
  if (st != 0) return st;
  const uint64_t ints = round16(static_cast<uint64_t>(n) * sizeof(int32_t));
  const uint64_t head = round16(sizeof(rngfilter));
  const uint64_t bytes = head + ints + static_cast<uint64_t>(n) * sizeof(double);
  auto *block = static_cast<char *>(mem_env_alloc(env, bytes));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  auto *f = reinterpret_cast<rngfilter *>(block);
  f->type = SOLNFILTER_RANGE;
  f->count = n;
  f->indices = n > 0 ? reinterpret_cast<int32_t *>(block + head) : nullptr;
  f->values = n > 0 ? reinterpret_cast<double *>(block + head + ints) : nullptr;
  f->lower = lower;
  f->upper = upper;
  if (n > 0) {
    std::memcpy(f->indices, indices, static_cast<size_t>(n) * sizeof(int32_t));
    std::memcpy(f->values, values, static_cast<size_t>(n) * sizeof(double));
  }
  tick_env_charge(env, bytes / 4);
  if ((st = append(env, set, f, name)) != 0) mem_env_free(env, &block);
  return st;
}

int solnpool_del_filters(localenv *env, lpproblem *lp, int32_t begin, int32_t end) {
  if (pool_capacity(env) < 0) return 0;
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st != 0) return st;
  lock_rw_write(env, set->lock);
  if (begin < 0 || begin > end || end >= set->count)
    st = ZRVERR_INDEX_RANGE;
  else
    delete_range_locked(env, set, begin, end);
  lock_rw_unlock(set->lock);
  return st;
}

int solnpool_delset_filters(localenv *env, lpproblem *lp, int32_t *marks) {
  if (pool_capacity(env) < 0) return 0;
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st != 0) return st;
  if (marks == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t c = set->count;
  for (int32_t i = c - 1; i >= 0; --i) {
    if (marks[i] != 1) continue;
    lock_rw_write(env, set->lock);
    delete_range_locked(env, set, i, i);
    lock_rw_unlock(set->lock);
  }
  int32_t next = 0;
  for (int32_t i = 0; i < c; ++i) marks[i] = marks[i] == 1 ? -1 : next++;
  return 0;
}

int solnpool_num_filters(localenv *env, lpproblem *lp, int *status) {
  int st = lp != nullptr ? prob_refresh(env, lp) : ZRVERR_NO_PROBLEM;
  if (status != nullptr) *status = st;
  return solnfilterset_num_filters(solnpool_filters_of_prob(lp, nullptr));
}

int solnpool_filter_type(localenv *env, lpproblem *lp, int *type, int32_t i) {
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st == 0) st = check_index(set, i);
  if (st == 0) *type = filter_type_of(set->filters[i]);
  return st;
}

int solnpool_get_divfilter(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *count,
                           int32_t *indices, double *weights, double *refvals, int32_t space, int32_t *surplus,
                           int32_t i) {
  if (surplus != nullptr) *surplus = 0;
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st == 0) st = check_index(set, i);
  if (st != 0) return st;
  return copy_filter(env, set, SOLNFILTER_DIVERSITY, i, nullptr, lower, upper, count, indices, weights, refvals,
                     space, surplus);
}

int solnpool_get_rngfilter(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *count,
                           int32_t *indices, double *values, int32_t space, int32_t *surplus, int32_t i) {
  if (surplus != nullptr) *surplus = 0;
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st == 0) st = check_index(set, i);
  if (st != 0) return st;
  return copy_filter(env, set, SOLNFILTER_RANGE, i, nullptr, lower, upper, count, indices, values, nullptr, space,
                     surplus);
}

int solnpool_get_filter(localenv *env, lpproblem *lp, int *type, double *lower, double *upper, int32_t *count,
                        int32_t *indices, double *second, double *third, int32_t space, int32_t *surplus, int32_t i) {
  if (surplus != nullptr) *surplus = 0;
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st == 0) st = check_index(set, i);
  if (st != 0) return st;
  return copy_filter(env, set, 0, i, type, lower, upper, count, indices, second, third, space, surplus);
}

int solnpool_filter_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t i) {
  if (surplus != nullptr) *surplus = 0;
  if (lp == nullptr) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  solnfilterset *set = owner_of(lp)->filters;
  if (i < 0 || i >= solnfilterset_num_filters(set)) return ZRVERR_INDEX_RANGE;
  return names_get_text(set->names, buf, space, surplus, i);
}

int solnpool_filter_index(localenv *env, lpproblem *lp, const char *name, int32_t *index) {
  solnfilterset *set = nullptr;
  int st = reach_set(env, lp, &set);
  if (st != 0) return st;
  const int32_t i = names_find(set->names, name);
  if (i < 0) return ZRVERR_NAME_NOT_FOUND;
  *index = i;
  return 0;
}

int solnpool_filters_have_names(const lpproblem *lp) {
  if (!lpq_prob_is_valid(lp)) return 0;
  const solnfilterset *set = owner_of(lp)->filters;
  return set != nullptr && set->names != nullptr;
}

const char *solnpool_filter_name_or_default(const lpproblem *lp, int32_t i, char *buf) {
  const solnfilterset *set = lp != nullptr ? owner_of(lp)->filters : nullptr;
  if (const char *t = set != nullptr ? names_get(set->names, i) : nullptr; t != nullptr) return t;
  std::snprintf(buf, 24, "f%d", i + 1);
  return buf;
}

void solnfilterset_delcols_range(localenv *env, solnfilterset *set, int32_t begin, int32_t end) {
  if (end < begin) return;
  const int32_t width = end - begin + 1;
  renumber(env, set, [&](int32_t j) { return j < begin ? j : j <= end ? -1 : j - width; });
}

void solnfilterset_delcols_set(localenv *env, solnfilterset *set, const int32_t *newnum, int32_t ncols) {
  if (newnum == nullptr) return;
  renumber(env, set, [&](int32_t j) { return j >= 0 && j < ncols ? newnum[j] : -1; });
}

solnfilterset *solnfilterset_set_aside(lpproblem *lp) {
  lpproblem *owner = owner_of(lp);
  if (owner == nullptr) return nullptr;
  solnfilterset *set = owner->filters;
  owner->filters = nullptr;
  return set;
}

void solnfilterset_settle(localenv *env, lpproblem *lp, solnfilterset **aside, int keepnew) {
  lpproblem *owner = owner_of(lp);
  if (aside == nullptr || owner == nullptr) return;
  solnfilterset *old = *aside;
  *aside = nullptr;
  if (!keepnew) {
    solnfilterset_free(env, &owner->filters);
    owner->filters = old;
    return;
  }
  if (old == nullptr) return;
  solnfilterset *fresh = owner->filters;
  if (fresh == nullptr) {
    // No set could be made for the new filters (none to add): the old set stays, emptied.
    owner->filters = old;
    lock_rw_write(env, old->lock);
    if (old->count > 0) delete_range_locked(env, old, 0, old->count - 1);
    lock_rw_unlock(old->lock);
    return;
  }
  fresh->phase = old->phase;
  fresh->lastintensity = old->lastintensity;
  fresh->lastphase = old->lastphase;
  fresh->phase2mark = old->phase2mark;
  fresh->inttol = old->inttol;
  fresh->ndeleted = old->ndeleted + old->count;
  if (fresh->ctype == nullptr && old->ncols == fresh->ncols) {
    fresh->ctype = old->ctype;
    old->ctype = nullptr;
  }
  solnfilterset_free(env, &old);
}

void solnpool_delcols_range(localenv *env, lpproblem *lp, int32_t begin, int32_t end) {
  lpproblem *owner = owner_of(lp);
  if (owner == nullptr) return;
  solnfilterset_delcols_range(env, owner->filters, begin, end);
  if (owner->pool != nullptr && owner->pool->stale != 0) owner->pool->stale = 1;
}

void solnpool_delcols_marked(localenv *env, lpproblem *lp, const int32_t *deleted, const int32_t *newindex,
                             int32_t ncols) {
  lpproblem *owner = owner_of(lp);
  if (owner == nullptr || deleted == nullptr || newindex == nullptr) return;
  renumber(env, owner->filters,
           [&](int32_t j) { return j >= 0 && j < ncols && deleted[j] != -1 ? newindex[j] : -1; });
  if (owner->pool != nullptr && owner->pool->stale != 0) owner->pool->stale = 1;
}
