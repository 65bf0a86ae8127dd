// Renaming one row or column, and removing the names of a problem.
#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;

int prob_chgname(localenv *env, lpproblem *p, int32_t key, int32_t index, const char *name) {
  if (lpq_prob_is_valid(p)) lpq_invalidate_on_change(env, p, PROBCHG_NAMES);
  if (key != 'r' && key != 'c') return 0;
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (name == nullptr) return ZRVERR_NULL_POINTER;
  const bool cols = key == 'c';
  const int32_t total = cols ? lpq_get_numcols(env, p) : lpq_get_numrows(env, p);
  // Checked whatever the data-check setting: an index past the rows or columns must not be used.
  if ((st = prob_check_indices(env, cols ? 'c' : 'r', total, 1, &index)) != 0) return st;
  lpq_invalidate_on_change(env, p, PROBCHG_NAMES);
  if ((st = prob_names_ensure(env, p, cols)) != 0) return st;
  lpdata *d = p->lp;
  char *texts[1] = {const_cast<char *>(name)};
  const int32_t stored = cols ? d->cols : d->rows;
  if (index < stored)
    st = prob_replace_names(env, p, cols, 1, &index, texts);
  else if (cols)
    st = prob_cache_chg_colnames(env, p, d->cache, d->cols, d->colname, 1, &index, texts);
  else
    st = prob_cache_chg_rownames(env, p, d->cache, d->rows, d->rowname, 1, &index, texts);
  charge(env, 1);
  return st;
}

namespace {

int delete_names(localenv *env, lpproblem *p, bool cols) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(p)) return ZRVERR_NOT_SINGLE_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpdata *d = p->lp;
  if (cols) {
    release(env, &d->colname);
    release(env, &d->colnamestore);
    d->colnamesize = 0;
    d->nextcolname = -1;
  } else {
    release(env, &d->rowname);
    release(env, &d->rownamestore);
    d->rownamesize = 0;
    d->nextrowname = -1;
  }
  return 0;
}

}  // namespace

int prob_delete_all_rownames(localenv *env, lpproblem *p) { return delete_names(env, p, false); }
int prob_delete_all_colnames(localenv *env, lpproblem *p) { return delete_names(env, p, true); }

int prob_delnames(localenv *env, lpproblem *p) {
  if (!lpq_prob_is_valid(p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  lpq_invalidate_on_change(env, p, PROBCHG_NAMES);
  if ((st = prob_delete_all_rownames(env, p)) != 0) return st;
  if ((st = prob_delete_all_colnames(env, p)) != 0) return st;
  // Quadratic constraints carry no names in this build.
  probedit e{};
  e.kind = PROBEDIT_NAMES_DROPPED;
  return prob_part_edited(env, p, PART_MIPMODEL, e);
}
