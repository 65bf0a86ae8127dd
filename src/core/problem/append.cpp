// New rows and columns without matrix entries, and the direct road that appends rows and
// columns to the LP data.
#include <algorithm>
#include <cstring>

#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

bool has_nonnull(char **names, int32_t count) {
  return names != nullptr && lpq_array_has_nonnull(reinterpret_cast<const void *const *>(names), count) != 0;
}

// Names to store with count new items: the given ones, default names where they are missing,
// or none. Fills *tmpptrs/*tmpstore when it made names (the caller frees both).
// *after receives the default number to keep once the existing items have their default names
// (-2 when nothing is to be kept).
int effective_names(localenv *env, char **given, int32_t count, char **existing, int32_t nexisting,
                    int32_t *defnumber, char letter, char ***out, char ***tmpptrs, char **tmpstore, int32_t *after) {
  *out = nullptr;
  *after = -2;
  bool usable = has_nonnull(given, count);
  bool somenull = false;
  for (int32_t k = 0; usable && k < count; ++k)
    if (given[k] == nullptr) somenull = true;
  if (existing == nullptr && (!usable || !somenull)) {
    *out = usable ? given : nullptr;
    return 0;
  }
  if (usable && !somenull) {
    if (*defnumber != -1) *defnumber += count;
    *out = given;
    return 0;
  }
  // Default names for the missing ones. Without names so far, the existing items are about to
  // get the numbers 1..nexisting, so the new ones continue after them rather than staying empty.
  int32_t fresh = nexisting;
  int32_t *counter = existing != nullptr ? defnumber : &fresh;
  int64_t size = 0;
  int st = lpq_make_default_names(env->alloc, nexisting, static_cast<int64_t>(nexisting) + count, tmpptrs, count,
                                  tmpstore, &size, letter, existing, counter);
  if (st != 0) return st;
  if (usable)
    for (int32_t k = 0; k < count; ++k)
      if (given[k] != nullptr) (*tmpptrs)[k] = given[k];
  *out = *tmpptrs;
  if (existing == nullptr) *after = fresh;
  return 0;
}

// Copies names behind the last existing name of a store; a null name becomes empty.
int store_names(char **ptrs, char *store, int64_t storesize, int32_t existing, int32_t count, char **names) {
  int64_t pos = 0;
  if (existing > 0) pos = (ptrs[existing - 1] - store) + static_cast<int64_t>(std::strlen(ptrs[existing - 1])) + 1;
  int64_t need = 0;
  for (int32_t k = 0; k < count; ++k) need += (names[k] ? static_cast<int64_t>(std::strlen(names[k])) : 0) + 1;
  if (pos + need > storesize) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < count; ++k) {
    ptrs[existing + k] = store + pos;
    pos += text_copy(store + pos, names[k]) + 1;
  }
  return 0;
}

}  // namespace

int prob_append_rows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                     const double *range, char **names, int fromapi) {
  lpdata *d = p->lp;
  const int32_t pos = d->rows;
  char **tmpptrs = nullptr, *tmpstore = nullptr, **use = nullptr;
  int32_t after = -2;
  int st = effective_names(env, names, count, d->rowname, d->rows, &d->nextrowname, 'c', &use, &tmpptrs, &tmpstore,
                           &after);
  int32_t nr = 0;
  for (int32_t k = 0; sense != nullptr && k < count; ++k)
    if (sense[k] == 'R') ++nr;
  if (st == 0) st = lpq_reserve_for_additions(env, p, 0, count, nr, 0, nullptr, use, nullptr);
  if (st == 0 && after != -2) d->nextrowname = after;
  if (st == 0 && use != nullptr) st = store_names(d->rowname, d->rownamestore, d->rownamesize, pos, count, use);
  if (st != 0) {
    release(env, &tmpptrs);
    release(env, &tmpstore);
    return st;
  }
  for (int32_t k = 0; k < count; ++k) {
    d->rhs[pos + k] = rhs ? rhs[k] : 0.0;
    d->sense[pos + k] = sense ? sense[k] : 'E';
    if (d->range != nullptr) d->range[pos + k] = (nr > 0 && range != nullptr) ? range[k] : 0.0;
  }
  if (prob_has_scale_factors(p))
    for (int32_t k = 0; k < count; ++k) d->rowscale[pos + k] = 1.0;
  if (startrec *s = p->start) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t i = pos + k;
      char sn = d->sense[i];
      if (s->cstat != nullptr && s->rstat != nullptr) s->rstat[i] = 1;
      if (s->x != nullptr && s->slack != nullptr) s->slack[i] = sn == 'G' ? -d->rhs[i] : d->rhs[i];
      if (s->cnorms != nullptr && s->rnorms != nullptr) s->rnorms[i] = 2.0;
      if (s->dj != nullptr && s->pi != nullptr) s->pi[i] = 0.0;
    }
  }
  d->rows = pos + count;
  if (nr > 0 || (fromapi == 0 && d->cols < d->colswithranges + d->pendingranges)) {
    prob_defer_range_columns(p, nr);
    st = prob_finish_columns(env, p);
  } else if (!d->slackvalid || d->pendingranges != 0) {
    prob_invalidate_slack_list(p);
  } else {
    int32_t k = d->basecols - d->colswithranges;
    for (int32_t i = pos; i < d->rows; ++i) {
      if (d->sense[i] == 'L') {
        d->slackrow[k] = i;
        d->slackcoef[k++] = 1.0;
      } else if (d->sense[i] == 'G') {
        d->slackrow[k] = i;
        d->slackcoef[k++] = -1.0;
      }
    }
    d->basecols = d->colswithranges + k;
    p->lp->curcols = p->lp->basecols;  // added logicals go
  }
  release(env, &tmpptrs);
  release(env, &tmpstore);
  charge(env, 4 * static_cast<uint64_t>(count));
  return st;
}

int prob_append_cols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                     const double *ub, const char *ctype, char **names) {
  lpdata *d = p->lp;
  const int32_t a = d->cols;
  char **tmpptrs = nullptr, *tmpstore = nullptr, **use = nullptr;
  int32_t after = -2;
  int st = effective_names(env, names, count, d->colname, d->cols, &d->nextcolname, 'x', &use, &tmpptrs, &tmpstore,
                           &after);
  if (st == 0) st = lpq_reserve_for_additions(env, p, count, 0, 0, 0, use, nullptr, ctype);
  if (st == 0 && after != -2) d->nextcolname = after;
  if (st == 0 && use != nullptr) st = store_names(d->colname, d->colnamestore, d->colnamesize, a, count, use);
  if (st != 0) {
    release(env, &tmpptrs);
    release(env, &tmpstore);
    return st;
  }
  const int64_t begin = a > 0 ? d->matbeg[a - 1] + d->matcnt[a - 1] : 0;
  for (int32_t k = 0; k < count; ++k) {
    int32_t j = a + k;
    d->matbeg[j] = begin;
    d->matcnt[j] = 0;
    d->obj[j] = obj ? obj[k] : 0.0;
    d->lb[j] = lb ? std::max(lb[k], -PROB_INFBOUND) : 0.0;
    if (ub != nullptr)
      d->ub[j] = std::min(ub[k], PROB_INFBOUND);
    else
      d->ub[j] = (ctype != nullptr && ctype[k] == 'B') ? 1.0 : PROB_INFBOUND;
  }
  if (ctype != nullptr && d->ctype != nullptr) {
    for (int32_t k = 0; k < count; ++k) {
      d->ctype[a + k] = ctype[k];
      if (ctype[k] != 'C') ++d->nnoncont;
    }
  } else if (d->ctype != nullptr) {
    for (int32_t k = 0; k < count; ++k) d->ctype[a + k] = 'C';
  }
  if (d->ctype != nullptr)
    prob_mark_mixed(p);
  if (prob_has_scale_factors(p))
    for (int32_t k = 0; k < count; ++k) d->colscale[a + k] = 1.0;
  if (startrec *s = p->start) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t j = a + k;
      if (s->cstat != nullptr && s->rstat != nullptr)
        s->cstat[j] = d->lb[j] > -1e17 ? 0 : d->ub[j] < 1e17 ? 2 : 3;
      if (s->x != nullptr && s->slack != nullptr) s->x[j] = 0.0;
      if (s->dj != nullptr && s->pi != nullptr) s->dj[j] = d->obj[j] * d->objsen;
    }
  }
  d->cols += count;
  d->colswithranges += count;
  d->basecols += count;
  d->curcols += count;
  prob_defer_range_columns(p, 0);
  if (d->matend != nullptr)
    for (int32_t k = 0; k < count; ++k) d->matend[a + k] = begin;
  release(env, &tmpptrs);
  release(env, &tmpstore);
  charge(env, 6 * static_cast<uint64_t>(count));
  return 0;
}

void prob_cols_inserted(localenv *env, lpproblem *p, int32_t oldcols, int32_t oldbase, int32_t count, const double *lb,
                        const double *ub) {
  probedit e{};
  e.kind = PROBEDIT_COLS_INSERTED;
  e.index = oldcols;
  e.base = oldbase;
  e.count = count;
  e.lb = lb;
  e.ub = ub;
  prob_part_edited(env, p, PART_SOLUTION, e);
}

bool prob_rows_fit(lpproblem *p, int32_t count, int64_t nzend, const char *sense, const int64_t *beg,
                   const int32_t *cols, tickcounter *tc) {
  lpdata *d = p->lp;
  int32_t nr = 0;
  for (int32_t k = 0; sense != nullptr && k < count; ++k)
    if (sense[k] == 'R') ++nr;
  const bool entries = nzend > 0 && cols != nullptr;
  if (d->cache != nullptr && !d->cache->empty) return false;
  if ((nr > 0 && entries) || d->rowcap - count < d->rows) return false;
  const int64_t total = static_cast<int64_t>(nr) + d->pendingranges;
  const int64_t from = entries && beg != nullptr ? beg[0] : 0;
  bool fit = true;
  if (entries) {
    for (int64_t k = from; k < nzend; ++k) ++d->matcnt[cols[k]];
    auto limit = [&](int32_t j) -> int64_t {
      return j + 1 < d->colswithranges ? d->matbeg[j + 1] : d->nzcap - total;
    };
    if (count == 1) {
      for (int64_t k = from; k < nzend && fit; ++k) {
        int32_t j = cols[k];
        if (d->matbeg[j] + d->matcnt[j] > limit(j)) fit = false;
      }
    } else {
      int32_t last = d->colswithranges == d->cols ? d->cols - 1 : d->cols;
      for (int32_t j = 0; j < last && fit; ++j)
        if (d->matbeg[j] + d->matcnt[j] > limit(j)) fit = false;
    }
  }
  if (fit && d->colcap - total < d->colswithranges) fit = false;
  if (fit && d->colswithranges > 0) {
    int32_t l = d->colswithranges - 1;
    if (d->nzcap - total < d->matbeg[l] + d->matcnt[l]) fit = false;
  }
  if (entries)
    for (int64_t k = from; k < nzend; ++k) --d->matcnt[cols[k]];
  tick_charge(tc, static_cast<uint64_t>(entries ? nzend - from : 0) + 1);
  return fit;
}

int prob_newrows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                 const double *range, char **names) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  const int32_t b = lpq_get_numrows(env, p);
  if (datacheck(env)) {
    if ((st = prob_check_senses(env, count, sense)) != 0) return st;
    if ((st = prob_check_ranged_rows(env, count, sense, range)) != 0) return st;
    if ((st = prob_check_nan_inf(env, count, rhs)) != 0) return st;
    if ((st = prob_check_nan_inf(env, count, range)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_MODEL);
  if (prob_rows_fit(p, count, 0, sense, nullptr, nullptr, ticks(env))) {
    lpq_invalidate_on_change(env, p, PROBCHG_ROWS_APPENDED);
    st = prob_append_rows(env, p, count, rhs, sense, range, names, 1);
  } else {
    st = prob_cache_new_rows(env, p, count, rhs, sense, range, names);
    if (st == 0 && prob_cache_is_large(p->lp->cache)) st = prob_refresh(env, p);
  }
  if (st != 0) prob_truncate_rows(env, p, b);
  return st;
}

int prob_newcols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                 const double *ub, const char *ctype, char **names) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (count < 0) return ZRVERR_BAD_ARGUMENT;
  if (count == 0) return 0;
  const int32_t b = lpq_get_numcols(env, p);
  if (datacheck(env)) {
    if ((st = prob_check_nan_inf(env, count, obj)) != 0) return st;
    if ((st = prob_check_nan(env, count, lb)) != 0) return st;
    if ((st = prob_check_nan(env, count, ub)) != 0) return st;
    if ((st = prob_check_ctypes(env, count, ctype)) != 0) return st;
  }
  prob_part_discard(env, p, PART_POOL, PARTDO_POOL_NEWCOLS);
  lpdata *d = p->lp;
  const bool direct = d->cache->empty && d->colcap - count >= d->colswithranges && d->colswithranges == d->cols &&
                      (d->cols == 0 || d->nzcap >= d->matbeg[d->cols - 1] + d->matcnt[d->cols - 1] + d->pendingranges);
  if (direct) {
    const int32_t oldcols = d->cols, oldbase = d->basecols;
    lpq_invalidate_on_change(env, p, PROBCHG_COLS_APPENDED);
    st = prob_append_cols(env, p, count, obj, lb, ub, ctype, names);
    if (st == 0) prob_cols_inserted(env, p, oldcols, oldbase, count, lb, ub);
  } else {
    st = prob_cache_new_cols(env, p, count, obj, lb, ub, ctype, names);
    if (st == 0 && ctype != nullptr)
      prob_mark_mixed(p);
    if (st == 0 && prob_cache_is_large(p->lp->cache)) st = prob_refresh(env, p);
  }
  if (st != 0) prob_truncate_cols(env, p, b);
  return st;
}
