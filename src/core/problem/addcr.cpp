// Adding columns and rows with their matrix entries, directly or through the cache, with undo
// when a later step fails.
#include <algorithm>

#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

// Repeating an addition on the presolved model needs the presolve maps, which are not kept yet:
// every addition counts as not pushable, so the record goes with a warning.
void presolve_not_pushable(localenv *env, lpproblem *p, const char *warning) {
  if (prob_presolve_state(p) == 0) return;
  print_warning(env, "%s", warning);
  prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
}

void presolve_exit(localenv *env, lpproblem *p, int st) {
  if (prob_presolve_state(p) == 0) return;
  prob_presolve_set_state(env, p, 1);
  if (st != 0) prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
}

}  // namespace

int prob_addcols(localenv *env, lpproblem *p, int32_t k, int64_t z, const double *obj, const int64_t *beg,
                 const int32_t *rowind, const double *val, const double *lb, const double *ub, char **names) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (k < 0 || z < 0) return ZRVERR_BAD_ARGUMENT;
  if (k == 0) return 0;
  if (z > 0 && (beg == nullptr || rowind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  const int32_t c0 = lpq_get_numcols(env, p), nrows = lpq_get_numrows(env, p);
  if (static_cast<int64_t>(c0) + k > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  if (z > 0 && (st = prob_check_matrix_indices(env, 'r', nrows, k, z, beg, rowind)) != 0) return st;
  if (datacheck(env)) {
    if ((st = prob_check_nan_inf(env, k, obj)) != 0) return st;
    if ((st = prob_check_matrix_unique(env, 'r', nrows, k, z, beg, rowind, val)) != 0) return st;
    if ((st = prob_check_nan(env, k, lb)) != 0) return st;
    if ((st = prob_check_nan(env, k, ub)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_NEWCOLS);
  presolve_not_pushable(env, p, "Warning: Adding columns to the presolved model fails.\n");
  lpdata *d = p->lp;
  const int64_t lastend = d->cols > 0 ? d->matbeg[d->cols - 1] + d->matcnt[d->cols - 1] : 0;
  const bool direct = d->cache->empty && d->colcap - k >= d->colswithranges && d->colswithranges == d->cols &&
                      (d->cols > 0 ? d->nzcap - z >= lastend + d->pendingranges : z <= d->nzcap);
  if (direct) {
    const int32_t oldcols = d->cols, oldbase = d->basecols;
    lpq_invalidate_on_change(env, p, PROBCHG_COLS_APPENDED);
    st = prob_append_cols(env, p, k, obj, lb, ub, nullptr, names);
    if (st == 0 && z > 0) st = prob_add_nz_colwise(env, p, oldcols, k, z, beg, rowind, val);
    if (st == 0) {
      prob_cols_inserted(env, p, oldcols, oldbase, k, lb, ub);
      prob_complete_dual_start(env, p, oldcols);
    }
  } else {
    st = prob_cache_new_cols(env, p, k, obj, lb, ub, nullptr, names);
    if (st == 0) st = prob_cache_new_col_vectors(env, p, c0, k, z, beg, rowind, val);
    if (st == 0 && prob_cache_is_large(p->lp->cache)) st = prob_refresh(env, p);
  }
  presolve_exit(env, p, st);
  if (st != 0 && lpq_get_numcols(env, p) > c0) prob_truncate_cols(env, p, c0);
  return st;
}

int prob_addrows(localenv *env, lpproblem *p, int32_t k, int32_t r, int64_t z, const double *rhs,
                 const char *sense, const int64_t *beg, const int32_t *colind, const double *val,
                 char **colnames, char **rownames) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (k < 0 || r < 0 || z < 0) return ZRVERR_BAD_ARGUMENT;
  if (r == 0) return 0;
  if (z > 0 && (beg == nullptr || colind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  const int32_t r0 = lpq_get_numrows(env, p), c0 = lpq_get_numcols(env, p);
  if (static_cast<int64_t>(c0) + k > INT32_MAX || static_cast<int64_t>(r0) + r > INT32_MAX)
    return ZRVERR_LIMITS_TOO_BIG;
  const int32_t ncols = c0 + k;
  if (z > 0 && (st = prob_check_matrix_indices(env, 'c', ncols, r, z, beg, colind)) != 0) return st;
  if (datacheck(env)) {
    if ((st = prob_check_senses(env, r, sense)) != 0) return st;
    if ((st = prob_check_nan_inf(env, r, rhs)) != 0) return st;
    if ((st = prob_check_matrix_unique(env, 'c', ncols, r, z, beg, colind, val)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  presolve_not_pushable(env, p, "Warning: Adding rows to the presolved model fails.\n");
  if (k == 0 && prob_rows_fit(p, r, z, sense, beg, colind, ticks(env))) {
    lpq_invalidate_on_change(env, p, PROBCHG_ROWS_APPENDED);
    st = prob_append_rows(env, p, r, rhs, sense, nullptr, rownames, 1);
    if (st == 0 && z > 0) st = prob_add_nz_rowwise(env, p, r0, r, z, beg, colind, val, 1);
    if (st == 0) prob_complete_primal_start(env, p, r0);
  } else {
    st = prob_cache_new_cols(env, p, k, nullptr, nullptr, nullptr, nullptr, colnames);
    if (st == 0) st = prob_cache_new_rows(env, p, r, rhs, sense, nullptr, rownames);
    if (st == 0) st = prob_cache_new_row_vectors(env, p, r0, r, z, beg, colind, val);
    if (st == 0 && prob_cache_is_large(p->lp->cache)) st = prob_refresh(env, p);
  }
  presolve_exit(env, p, st);
  if (st != 0) {
    if (lpq_get_numrows(env, p) > r0) prob_truncate_rows(env, p, r0);
    if (lpq_get_numcols(env, p) > c0) prob_truncate_cols(env, p, c0);
  }
  return st;
}

int prob_preaddrows(localenv *env, lpproblem *p, int32_t r, int64_t z, const double *rhs, const char *sense,
                    const int64_t *beg, const int32_t *colind, const double *val, char **rownames) {
  if (r == 0) return 0;
  if (z > 0 && (beg == nullptr || colind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (datacheck(env)) {
    int32_t ncols = lpq_get_numcols(env, p);
    if ((st = prob_check_senses(env, r, sense)) != 0) return st;
    if ((st = prob_check_nan_inf(env, r, rhs)) != 0) return st;
    if ((st = prob_check_matrix_unique(env, 'c', ncols, r, z, beg, colind, val)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  // Rewriting rows over the presolved columns needs the crushing of the postsolve module, which
  // is not built yet: the rows are added unchanged and the presolve record goes.
  print_warning(env, "Warning: Adding rows to the presolved model fails.\n");
  prob_part_discard(env, p, PART_PRESOLVE, PARTDO_FREE);
  return prob_addrows(env, p, 0, r, z, rhs, sense, beg, colind, val, nullptr, rownames);
}
