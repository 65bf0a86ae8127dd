// User cuts and lazy constraints: extra linear rows kept outside the constraint matrix, appended
// and freed as whole sets.
#include <cstring>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"

namespace {

constexpr int PROBCHG_LAZY_ADDED = 18;
constexpr int PROBCHG_LAZY_FREED = 20;

// Grows one array to n elements, keeping the old block valid on failure.
bool has_nonnull(char **names, int64_t n) {
  for (int64_t i = 0; names != nullptr && i < n; ++i)
    if (names[i] != nullptr) return true;
  return false;
}

int rows_checked(localenv *env, const lpproblem *lp, int32_t rcnt, int64_t nzcnt, const double *rhs,
                 const char *sense, const int64_t *beg, const int32_t *ind, const double *val) {
  if (rhs == nullptr || sense == nullptr || beg == nullptr || ind == nullptr || val == nullptr)
    return ZRVERR_NULL_POINTER;
  if (rcnt < 0 || nzcnt < beg[0]) return ZRVERR_BAD_ARGUMENT;
  const int32_t ncols = lp->lp->cols;
  // Begins and column indices are checked on every call: the rows are read back by index.
  int st = prob_check_matrix_indices(env, 'c', ncols, rcnt, nzcnt, beg, ind);
  if (st != 0) return st;
  if (beg[0] < 0) return ZRVERR_INDEX_RANGE;
  if (env->gen != nullptr && env->gen->Read_DataCheck != 0) {
    if ((st = prob_check_senses(env, rcnt, sense)) != 0) return st;
    if ((st = prob_check_nan_inf(env, rcnt, rhs)) != 0) return st;
    if ((st = prob_check_matrix(env, 'c', ncols, rcnt, nzcnt, beg, ind, val)) != 0) return st;
    for (int32_t i = 0; i < rcnt; ++i)
      if (sense[i] == 'R') {
        tickdummyguard quiet(env->ticks);
        chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_BAD_SENSE), static_cast<long long>(i));
        return -ZRVERR_BAD_SENSE;
      }
  }
  return 0;
}

// Appends rows to the set in *slot (created on the first rows). The visible count changes only
// when everything is in place.
template <class S>
int append(localenv *env, lpproblem *lp, S **slot, int32_t rcnt, int64_t nzcnt, const double *rhs, const char *sense,
           const int64_t *beg, const int32_t *ind, const double *val, char **names, int letter) {
  if (rcnt == 0) return 0;
  if (beg == nullptr) return ZRVERR_NULL_POINTER;
  if (nzcnt == beg[0]) return 0;
  int st = rows_checked(env, lp, rcnt, nzcnt, rhs, sense, beg, ind, val);
  if (st != 0) return st;
  bool created = false;
  if (*slot == nullptr) {
    *slot = static_cast<S *>(mem_env_calloc(env, 1, sizeof(S)));
    if (*slot == nullptr) return ZRVERR_NO_MEMORY;
    created = true;
  }
  rowset *s = *slot;
  const int64_t oldnz = s->begin != nullptr ? s->begin[s->count] : 0;
  const int64_t add = nzcnt - beg[0];
  const int64_t rows = int64_t(s->count) + rcnt;
  if (rows > INT32_MAX) st = ZRVERR_LIMITS_TOO_BIG;
  if (st == 0) st = mem_env_resize(env, &s->rhs, rows);
  if (st == 0) st = mem_env_resize(env, &s->sense, rows);
  if (st == 0) st = mem_env_resize(env, &s->begin, rows + 1);
  if (st == 0) st = mem_env_resize(env, &s->ind, oldnz + add);
  if (st == 0) st = mem_env_resize(env, &s->val, oldnz + add);
  if (st == 0) {
    if (created) s->begin[0] = 0;
    std::memcpy(s->rhs + s->count, rhs, size_t(rcnt) * sizeof(double));
    std::memcpy(s->sense + s->count, sense, size_t(rcnt));
    if (add > 0) {
      std::memcpy(s->ind + oldnz, ind + beg[0], size_t(add) * sizeof(int32_t));
      std::memcpy(s->val + oldnz, val + beg[0], size_t(add) * sizeof(double));
    }
    for (int32_t i = 0; i < rcnt; ++i) s->begin[s->count + i] = oldnz + beg[i] - beg[0];
  }
  if (st == 0 && (has_nonnull(names, rcnt) || s->names != nullptr)) {
    const bool madenames = s->names == nullptr;
    if (s->names == nullptr) {
      s->names = names_create(env, s->count + rcnt, int64_t(s->count + rcnt) * 17, letter, 0, &st);
      if (s->names == nullptr && st == 0) st = ZRVERR_NO_MEMORY;
      // Earlier rows without names get empty (default) ones.
      if (st == 0 && s->count > 0) st = names_add(env, s->names, s->count, nullptr);
    }
    int32_t before = names_count(s->names);
    char empty[1] = {'\0'};
    for (int32_t i = 0; i < rcnt && st == 0; ++i) {
      char *t = names != nullptr && names[i] != nullptr ? names[i] : empty;
      st = names_add(env, s->names, 1, &t);
    }
    // A failure leaves the names as they were: none when this call made the array.
    if (st != 0 && madenames) names_free(env, &s->names);
    if (st != 0 && s->names != nullptr) names_truncate(s->names, before);
  }
  if (st != 0) {
    if (created) {
      rowset_free(env, s);
      mem_env_free(env, slot);
    }
    return st;
  }
  s->count += rcnt;
  s->begin[s->count] = oldnz + add;
  tick_env_charge(env, 4 * uint64_t(rcnt) + uint64_t(rcnt) / 4 + 3 * uint64_t(add));
  return 0;
}

int entry_checks(localenv *env, const lpproblem *lp) {
  int st = env_check(env, lp);
  if (st != 0) return st;
  return lpq_prob_is_valid(lp) ? 0 : ZRVERR_NO_PROBLEM;
}

template <class S>
int get(localenv *env, lpproblem *lp, S *s, int32_t *count, int64_t *nz, double **rhs, char **sense, int64_t **begin,
        int32_t **ind, double **val) {
  int st = entry_checks(env, lp);
  if (st != 0) return st;
  if (count == nullptr || nz == nullptr) return ZRVERR_NULL_POINTER;
  if (s == nullptr) {
    *count = 0;
    return 0;
  }
  *count = s->count;
  *nz = s->begin[s->count];
  if (rhs != nullptr) *rhs = s->rhs;
  if (sense != nullptr) *sense = s->sense;
  if (begin != nullptr) *begin = s->begin;
  if (ind != nullptr) *ind = s->ind;
  if (val != nullptr) *val = s->val;
  return 0;
}

int one_name(localenv *env, lpproblem *lp, const rowset *s, char *buf, int64_t space, int64_t *surplus,
             int32_t index) {
  if (surplus != nullptr) *surplus = 0;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (index < 0 || index >= (s != nullptr ? s->count : 0)) return ZRVERR_INDEX_RANGE;
  if (s->names == nullptr) return ZRVERR_NO_NAMES;
  return names_get_text(s->names, buf, space, surplus, index);
}

}  // namespace

void rowset_free(localenv *env, rowset *s) {
  if (s == nullptr) return;
  mem_env_free(env, &s->rhs);
  mem_env_free(env, &s->sense);
  mem_env_free(env, &s->begin);
  mem_env_free(env, &s->ind);
  mem_env_free(env, &s->val);
  names_free(env, &s->names);
  s->count = 0;
}

int mipdata_usercuts_add(localenv *env, lpproblem *lp, int32_t rcnt, int64_t nzcnt, const double *rhs,
                         const char *sense, const int64_t *rmatbeg, const int32_t *rmatind, const double *rmatval,
                         char **rowname) {
  int st = entry_checks(env, lp);
  if (st != 0) return st;
  return append(env, lp, &lp->lp->usercuts, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname, 'u');
}

int mipdata_lazy_add(localenv *env, lpproblem *lp, int32_t rcnt, int64_t nzcnt, const double *rhs, const char *sense,
                     const int64_t *rmatbeg, const int32_t *rmatind, const double *rmatval, char **rowname) {
  int st = entry_checks(env, lp);
  if (st != 0) return st;
  lpq_invalidate_on_change(env, lp, PROBCHG_LAZY_ADDED);
  return append(env, lp, &lp->lp->lazycons, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname, 'l');
}

int mipdata_usercuts_get(localenv *env, lpproblem *lp, int32_t *count, int64_t *nz, double **rhs, char **sense,
                         int64_t **begin, int32_t **ind, double **val) {
  int st = entry_checks(env, lp);
  if (st != 0) return st;
  return get(env, lp, lp->lp->usercuts, count, nz, rhs, sense, begin, ind, val);
}

int mipdata_lazy_get(localenv *env, lpproblem *lp, int32_t *count, int64_t *nz, double **rhs, char **sense,
                     int64_t **begin, int32_t **ind, double **val) {
  int st = entry_checks(env, lp);
  if (st != 0) return st;
  return get(env, lp, lp->lp->lazycons, count, nz, rhs, sense, begin, ind, val);
}

int mipdata_num_usercuts(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->lp->usercuts != nullptr ? lp->lp->usercuts->count : 0;
}

int mipdata_num_lazy(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->lp->lazycons != nullptr ? lp->lp->lazycons->count : 0;
}

int mipdata_usercuts_has_names(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->lp->usercuts != nullptr && lp->lp->usercuts->names != nullptr;
}

int mipdata_lazy_has_names(const lpproblem *lp) {
  return lpq_prob_is_valid(lp) && lp->lp->lazycons != nullptr && lp->lp->lazycons->names != nullptr;
}

void mipdata_usercuts_free(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->lp->usercuts == nullptr) return;
  rowset_free(env, lp->lp->usercuts);
  mem_env_free(env, &lp->lp->usercuts);
}

void mipdata_lazy_free_keep(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->lp->lazycons == nullptr) return;
  rowset_free(env, lp->lp->lazycons);
  mem_env_free(env, &lp->lp->lazycons);
}

void mipdata_lazy_free(localenv *env, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr) return;
  lpq_invalidate_on_change(env, lp, PROBCHG_LAZY_FREED);
  mipdata_lazy_free_keep(env, lp);
}

int mipdata_usercut_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t index) {
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_NAMES;
  return one_name(env, lp, lp->lp->usercuts, buf, space, surplus, index);
}

int mipdata_lazy_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t index) {
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_NAMES;
  return one_name(env, lp, lp->lp->lazycons, buf, space, surplus, index);
}
