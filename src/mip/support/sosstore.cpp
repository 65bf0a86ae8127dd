// Special ordered sets of a problem: the store, its copy, counts, names and getters.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"
#include "core/util/sort.h"
#include "mip/support/mipsup.h"

namespace {

constexpr int PROBCHG_SOS = 11;

bool has_nonnull(char **names, int64_t n) {
  for (int64_t i = 0; names != nullptr && i < n; ++i)
    if (names[i] != nullptr) return true;
  return false;
}

int data_check_on(const localenv *env) { return env->gen != nullptr && env->gen->Read_DataCheck != 0; }

// Sorts the members of sets first..last-1 by ascending weight; 3010 (printed) when two weights of
// one set are closer than 1e-10.
int sort_sets(localenv *env, sosset *s, int32_t first, int32_t last) {
  tickcounter *tc = tick_env_counter(env);
  for (int32_t i = first; i < last; ++i) {
    int64_t a = s->begin[i], e = s->begin[i + 1];
    sort_double_with_int(e - a, s->weights + a, s->members + a, tc);
    for (int64_t k = a + 1; k < e; ++k)
      if (s->weights[k] - s->weights[k - 1] < 1e-10) {
        int code = ZRVERR_SOS_WEIGHTS_NOT_UNIQUE;
        err_report(env, &code);
        return -ZRVERR_SOS_WEIGHTS_NOT_UNIQUE;
      }
  }
  return 0;
}

// The argument checks of a copy or an add (begins, members always; values and types with data
// checks on).
int check_sets(localenv *env, const lpproblem *lp, int32_t count, int64_t nz, const char *types,
               const int64_t *begin, const int32_t *members, const double *weights) {
  if (count < 0 || nz < 0) return ZRVERR_BAD_ARGUMENT;
  if (types == nullptr || begin == nullptr) return ZRVERR_NULL_POINTER;
  if (begin[0] < nz && (members == nullptr || weights == nullptr)) return ZRVERR_NULL_POINTER;
  const int32_t ncols = lp->lp->cols;
  // Begins and members are checked on every call: a member outside the columns would be read
  // out of bounds by every later user of the sets.
  int st = prob_check_matrix_indices(env, 'c', ncols, count, nz, begin, members);
  if (st != 0) return st;
  if (begin[0] < 0 || begin[0] > nz) return ZRVERR_INDEX_RANGE;
  if (data_check_on(env)) {
    if ((st = prob_check_matrix_unique(env, 'c', ncols, count, nz, begin, members, weights)) != 0) return st;
    if ((st = prob_check_sos_types(env, count, types)) != 0) return st;
  }
  return 0;
}

void drop_annotations(lpproblem *lp, int32_t begin, int32_t end) {
  if (lp->dblannos != nullptr) anno_delete_range(lp->dblannos, 3, begin, end);
  if (lp->longannos != nullptr) anno_delete_range(lp->longannos, 3, begin, end);
}

}  // namespace

void mipsup_sos_free(localenv *env, sosset **slot) {
  if (slot == nullptr || *slot == nullptr) return;
  sosset *s = *slot;
  mem_env_free(env, &s->members);
  mem_env_free(env, &s->weights);
  mem_env_free(env, &s->begin);
  mem_env_free(env, &s->types);
  names_free(env, &s->names);
  mem_env_free(env, slot);
}

int mipsup_sos_store(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types,
                     const int64_t *begin, const int32_t *members, const double *weights, char **names) {
  lpdata *d = lp->lp;
  int st = 0;
  if (d->ctype == nullptr && (st = mipsup_create_ctype(env, lp)) != 0) return st;
  if ((st = mipsup_mipdata_ensure(env, lp)) != 0) return st;
  const int64_t b0 = begin[0];
  const int64_t total = nz - b0;
  sosset *s = static_cast<sosset *>(mem_env_calloc(env, 1, sizeof(sosset)));
  if (s == nullptr) return ZRVERR_NO_MEMORY;
  s->types = mem_env_calloc_array<char>(env, count);
  s->begin = mem_env_calloc_array<int64_t>(env, int64_t(count) + 1);
  s->members = mem_env_calloc_array<int32_t>(env, total);
  s->weights = mem_env_calloc_array<double>(env, total);
  if (s->types == nullptr || s->begin == nullptr || s->members == nullptr || s->weights == nullptr) {
    mipsup_sos_free(env, &s);
    return ZRVERR_NO_MEMORY;
  }
  std::memcpy(s->types, types, size_t(count));
  if (total > 0) {
    std::memcpy(s->members, members + b0, size_t(total) * sizeof(int32_t));
    std::memcpy(s->weights, weights + b0, size_t(total) * sizeof(double));
  }
  for (int32_t i = 0; i < count; ++i) s->begin[i] = begin[i] - b0;
  s->begin[count] = total;
  if ((st = sort_sets(env, s, 0, count)) != 0) {
    mipsup_sos_free(env, &s);
    return st;
  }
  if (has_nonnull(names, count)) {
    s->names = names_create(env, count, int64_t(count) * 17, 's', 0, &st);
    if (s->names == nullptr) st = st != 0 ? st : ZRVERR_NO_MEMORY;
    for (int32_t i = 0; i < count && st == 0; ++i) {
      char empty[1] = {'\0'};
      char *t = names[i] != nullptr ? names[i] : empty;
      st = names_add(env, s->names, 1, &t);
    }
    if (st != 0) {
      mipsup_sos_free(env, &s);
      return st;
    }
  }
  s->nsets = count;
  d->sos = s;
  prob_type_code(lp);
  return 0;
}

int mipsup_copysos(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types, const int64_t *begin,
                   const int32_t *members, const double *weights, char **names) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  lpdata *d = lp->lp;
  mipsup_sos_free(env, &d->sos);
  lpq_invalidate_on_change(env, lp, PROBCHG_SOS);
  if (count == 0) return 0;
  if (d->ctype == nullptr && (st = mipsup_create_ctype(env, lp)) != 0) return st;
  if ((st = check_sets(env, lp, count, nz, types, begin, members, weights)) != 0) return st;
  return mipsup_sos_store(env, lp, count, nz, types, begin, members, weights, names);
}

int mipsup_sos_count(localenv *, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->lp->sos == nullptr) return 0;
  return lp->lp->sos->nsets;
}

int mipsup_sos_count_checked(localenv *env, lpproblem *lp) {
  int st = env_check(env, lp);
  if ((st != 0 && st != ZRVERR_IN_INFOCALLBACK) || prob_refresh(env, lp) != 0) return 0;
  return mipsup_sos_count(env, lp);
}

void mipsup_sos_mark_members(char *types, const sosset *sos, tickcounter *ticks) {
  if (types == nullptr || sos == nullptr) return;
  const int64_t nz = sos->begin[sos->nsets];
  for (int64_t k = 0; k < nz; ++k)
    if (types[sos->members[k]] == 'C') types[sos->members[k]] = 'c';
  tick_charge(ticks, 2 * uint64_t(nz));
}

int mipsup_sos_has_names(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->lp->sos != nullptr && lp->lp->sos->names != nullptr;
}

const char *mipsup_sos_name(const lpproblem *lp, int32_t i, char *buf) {
  if (mipsup_sos_has_names(lp)) {
    const char *t = names_get(lp->lp->sos->names, i);
    if (t != nullptr) return t;
  }
  std::snprintf(buf, 24, "s%lld", static_cast<long long>(i) + 1);
  return buf;
}

int64_t mipsup_sos_name_maxlen(const lpproblem *lp, int32_t begin, int32_t end) {
  if (!mipsup_sos_has_names(lp)) return 0;
  return names_max_length(lp->lp->sos->names, begin, end);
}

int mipsup_getsosindex(localenv *env, lpproblem *lp, const char *name, int32_t *index) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const sosset *s = lp->lp->sos;
  if (s == nullptr || s->names == nullptr || name == nullptr) return ZRVERR_NAME_NOT_FOUND;
  int32_t k = names_find(s->names, name);
  if (k < 0) return ZRVERR_NAME_NOT_FOUND;
  *index = k;
  return 0;
}

int mipsup_getsos(localenv *env, lpproblem *lp, int64_t *nzout, char *types, int64_t *beginout, int32_t *members,
                  double *weights, int64_t space, int64_t *surplus, int32_t begin, int32_t end) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (surplus != nullptr) *surplus = 0;
  if (nzout != nullptr) *nzout = 0;
  const sosset *s = lp->lp->sos;
  if (s == nullptr || s->nsets < 1) return 0;
  if (begin < 0 || end >= s->nsets || begin > end) return ZRVERR_INDEX_RANGE;
  int64_t need = s->begin[end + 1] - s->begin[begin];
  if (surplus != nullptr) *surplus = space - need;
  if (space - need < 0 || space == 0) {
    for (int32_t i = begin; i <= end; ++i) {
      if (beginout != nullptr) beginout[i - begin] = 0;
      if (types != nullptr) types[i - begin] = s->types[i];
    }
    return space - need < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
  }
  if (nzout == nullptr || types == nullptr || beginout == nullptr || members == nullptr || weights == nullptr)
    return ZRVERR_NULL_POINTER;
  *nzout = need;
  int64_t at = 0;
  for (int32_t i = begin; i <= end; ++i) {
    types[i - begin] = s->types[i];
    beginout[i - begin] = at;
    for (int64_t k = s->begin[i]; k < s->begin[i + 1]; ++k, ++at) {
      members[at] = s->members[k];
      weights[at] = s->weights[k];
    }
  }
  tick_env_charge(env, 3 * uint64_t(end - begin + 1) + 4 * uint64_t(need));
  return 0;
}

int mipsup_addsos(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types, const int64_t *begin,
                  const int32_t *members, const double *weights, char **names) {
  int st = prob_refresh(env, lp);
  if (st != 0 || count == 0) return st;
  if ((st = check_sets(env, lp, count, nz, types, begin, members, weights)) != 0) return st;
  lpdata *d = lp->lp;
  lpq_invalidate_on_change(env, lp, PROBCHG_SOS);
  if (d->ctype == nullptr && (st = mipsup_create_ctype(env, lp)) != 0) return st;
  if (d->sos == nullptr || d->sos->nsets == 0) {
    mipsup_sos_free(env, &d->sos);
    return mipsup_sos_store(env, lp, count, nz, types, begin, members, weights, names);
  }
  sosset *s = d->sos;
  const int32_t f = s->nsets;
  const int64_t F = s->begin[f], add = nz - begin[0];
  if (int64_t(f) + count > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  // Grown arrays keep the old sets whatever happens next; the count changes only at the end.
  if ((st = mem_env_resize(env, &s->types, int64_t(f) + count)) != 0) return st;
  if ((st = mem_env_resize(env, &s->begin, int64_t(f) + count + 1)) != 0) return st;
  if ((st = mem_env_resize(env, &s->members, F + add)) != 0) return st;
  if ((st = mem_env_resize(env, &s->weights, F + add)) != 0) return st;
  std::memcpy(s->types + f, types, size_t(count));
  if (add > 0) {
    std::memcpy(s->members + F, members + begin[0], size_t(add) * sizeof(int32_t));
    std::memcpy(s->weights + F, weights + begin[0], size_t(add) * sizeof(double));
  }
  for (int32_t i = 0; i < count; ++i) s->begin[f + i] = begin[i] - begin[0] + F;
  s->begin[f + count] = F + add;
  if ((st = sort_sets(env, s, f, f + count)) != 0) {
    s->begin[f] = F;
    return st;
  }
  if (has_nonnull(names, count) || s->names != nullptr) {
    const bool made = s->names == nullptr;
    if (made) {
      s->names = names_create(env, f + count, int64_t(f + count) * 17, 's', 0, &st);
      if (s->names == nullptr && st == 0) st = ZRVERR_NO_MEMORY;
      if (st == 0) st = names_add(env, s->names, f, nullptr);
    }
    char empty[1] = {'\0'};
    for (int32_t i = 0; i < count && st == 0; ++i) {
      char *t = names != nullptr && names[i] != nullptr ? names[i] : empty;
      st = names_add(env, s->names, 1, &t);
    }
    if (st != 0) {
      if (made) names_free(env, &s->names);
      if (s->names != nullptr) names_truncate(s->names, f);
      s->begin[f] = F;
      return st;
    }
  }
  s->nsets = f + count;
  prob_type_code(lp);
  return 0;
}

void mipsup_delsos(localenv *env, lpproblem *lp, int32_t begin, int32_t end) {
  sosset *s = lp->lp->sos;
  if (s == nullptr || begin > end) return;
  lpq_invalidate_on_change(env, lp, PROBCHG_SOS);
  if (begin == 0 && end == s->nsets - 1) {
    mipsup_sos_free(env, &lp->lp->sos);
  } else {
    if (s->names != nullptr) names_delete_range(env, s->names, begin, end);
    const int64_t gone = s->begin[end + 1] - s->begin[begin];
    const int64_t tail = s->begin[s->nsets] - s->begin[end + 1];
    std::memmove(s->members + s->begin[begin], s->members + s->begin[end + 1], size_t(tail) * sizeof(int32_t));
    std::memmove(s->weights + s->begin[begin], s->weights + s->begin[end + 1], size_t(tail) * sizeof(double));
    const int32_t shift = end - begin + 1;
    for (int32_t i = end + 1; i < s->nsets; ++i) s->types[i - shift] = s->types[i];
    for (int32_t i = end + 1; i <= s->nsets; ++i) s->begin[i - shift] = s->begin[i] - gone;
    s->nsets -= shift;
    tick_env_charge(env, uint64_t(tail) + uint64_t(s->nsets));
  }
  drop_annotations(lp, begin, end);
}

int mipsup_delsetsos(localenv *env, lpproblem *lp, int32_t *flags) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  sosset *s = lp->lp->sos;
  if (lp->mip == nullptr || s == nullptr || s->nsets == 0 || flags == nullptr) return 0;
  lpq_invalidate_on_change(env, lp, PROBCHG_SOS);
  const int32_t n = s->nsets;
  int32_t kept = 0;
  int64_t at = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (flags[i] != 0) {
      flags[i] = -1;
      continue;
    }
    const int64_t a = s->begin[i], e = s->begin[i + 1];
    s->types[kept] = s->types[i];
    s->begin[kept] = at;
    std::memmove(s->members + at, s->members + a, size_t(e - a) * sizeof(int32_t));
    std::memmove(s->weights + at, s->weights + a, size_t(e - a) * sizeof(double));
    at += e - a;
    flags[i] = kept++;
  }
  if (s->names != nullptr)
    for (int32_t i = n - 1; i >= 0; --i)
      if (flags[i] < 0) names_delete_one(env, s->names, i);
  s->nsets = kept;
  s->begin[kept] = at;
  tick_env_charge(env, uint64_t(at) + uint64_t(n));
  if (kept == 0) mipsup_sos_free(env, &lp->lp->sos);
  if (lp->dblannos != nullptr) anno_delete_marked(lp->dblannos, 3, flags);
  if (lp->longannos != nullptr) anno_delete_marked(lp->longannos, 3, flags);
  return 0;
}

int mipsup_getsosname(localenv *env, lpproblem *lp, char **ptrs, char *buf, int64_t space, int64_t *surplus,
                      int32_t begin, int32_t end) {
  if (surplus != nullptr) *surplus = 0;
  lpproblem *p = nullptr;
  int st = env_check_problem(env, lp, &p);
  if (st == 0) st = lpq_prob_check_mip(p);
  if (st == 0) st = prob_refresh(env, p);
  if (st != 0) return st;
  const sosset *s = p->lp->sos;
  if (!err_check_begin_end(env, "ZRVgetsosname", begin, end, 0, s != nullptr ? s->nsets : 0)) return ZRVERR_INDEX_RANGE;
  if (s->names == nullptr) return ZRVERR_NO_NAMES;
  return names_copy_out(s->names, ptrs, buf, space, surplus, begin, end);
}

int mipsup_chgsosname(localenv *env, lpproblem *lp, int32_t count, const int32_t *indices, char **names) {
  sosset *s = lp->lp->sos;
  const int32_t nsets = s != nullptr ? s->nsets : 0;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count > 0 && (indices == nullptr || names == nullptr)) return ZRVERR_NULL_POINTER;
  // Indices are checked on every call: they address the name array.
  int st = data_check_on(env) ? prob_check_indices_unique(env, 'r', nsets, count, indices)
                              : prob_check_indices(env, 'r', nsets, count, indices);
  if (st != 0) return st;
  lpq_invalidate_on_change(env, lp, PROBCHG_NAMES);
  if (s == nullptr || count == 0) return 0;
  if (s->names == nullptr) {
    s->names = names_create(env, nsets, int64_t(nsets) * 17, 's', 1, &st);
    if (s->names == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
    if ((st = names_add(env, s->names, nsets, nullptr)) != 0) {
      names_free(env, &s->names);
      return st;
    }
  }
  return names_set(env, s->names, count, indices, names);
}
