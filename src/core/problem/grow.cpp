// Capacity growth of the LP data and of a start record.
#include <algorithm>
#include <cstring>

#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

// Grows one array of the record that exists (or must exist) to count elements. It must be the LP
// data's current array: missing (null) where the LP data has one, or another array, is refused.
template <class T> int grow_ref(localenv *env, T **ref, T *current, int64_t count, bool required) {
  if (*ref != current) return *ref == nullptr ? ZRVERR_NULL_POINTER : ZRVERR_INTERNAL_ARRAY_MISMATCH;
  if (current == nullptr) return required ? ZRVERR_NULL_POINTER : 0;
  return mem_env_resize(env, ref, count);
}

template <class T> int grow_opt(localenv *env, T **field, int64_t count) {
  if (*field == nullptr) return 0;
  return mem_env_resize(env, field, count);
}

// Scale factors grow with 1.0 for the new places; the in-use pointer follows its array.
int grow_factors(localenv *env, double **factors, double **inuse, int32_t oldcap, int32_t newcap) {
  if (*factors == nullptr) return 0;
  bool follows = *inuse == *factors;
  int st = mem_env_resize(env, factors, newcap);
  if (st == 0) std::fill(*factors + oldcap, *factors + newcap, 1.0);
  if (follows) *inuse = *factors;
  return st;
}

// Moves every name pointer by the displacement of its store.
void rebase_names(char **names, int32_t count, const char *oldstore, char *newstore) {
  if (names == nullptr || oldstore == newstore) return;
  for (int32_t i = 0; i < count; ++i)
    if (names[i] != nullptr) names[i] = newstore + (names[i] - oldstore);
}

}  // namespace

int prob_grow(localenv *env, lpproblem *p, modeldata *m, int32_t qarg) {
  if (m == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t colcap = m->colcap, rowcap = m->rowcap;
  const int64_t nzcap = m->nzcap, colnamesize = m->colnamesize, rownamesize = m->rownamesize;
  if (colcap < 1 || rowcap < 1 || nzcap < 1) return ZRVERR_INTERNAL_CAPACITY;
  lpdata *d = p->lp;
  const bool colgrow = colcap > d->colcap, rowgrow = rowcap > d->rowcap, nzgrow = nzcap > d->nzcap;
  const bool cngrow = colnamesize > d->colnamesize, rngrow = rownamesize > d->rownamesize;
  if (colgrow)
    lpq_invalidate_on_change(env, p, PROBCHG_COL_CAPACITY);
  else if (nzgrow)
    lpq_invalidate_on_change(env, p, PROBCHG_NZ_CAPACITY);
  int st = 0;
  if (p->start != nullptr)
    st = startrec_resize(env, p->start, d->colcap, d->rowcap, std::max(colcap, d->colcap), std::max(rowcap, d->rowcap));
  if (st == 0 && colgrow) {
    if (st == 0) st = grow_ref(env, &m->obj, d->obj, colcap, true);
    if (st == 0) d->obj = m->obj;
    if (st == 0) st = grow_ref(env, &m->matbeg, d->matbeg, colcap, true);
    if (st == 0) d->matbeg = m->matbeg;
    if (st == 0) st = grow_ref(env, &m->matcnt, d->matcnt, colcap, true);
    if (st == 0) d->matcnt = m->matcnt;
    if (st == 0) st = grow_ref(env, &m->lb, d->lb, colcap, true);
    if (st == 0) d->lb = m->lb;
    if (st == 0) st = grow_ref(env, &m->ub, d->ub, colcap, true);
    if (st == 0) d->ub = m->ub;
    if (st == 0) st = grow_opt(env, &d->matend, colcap);
    if (st == 0) st = grow_ref(env, &m->colname, d->colname, colcap, false);
    if (st == 0) d->colname = m->colname;
    if (st == 0) st = grow_ref(env, &m->ctype, d->ctype, colcap, false);
    if (st == 0) d->ctype = m->ctype;
    if (st == 0) st = grow_factors(env, &d->colscale, &d->colscale_inuse, d->colcap, colcap);
  }
  if (st == 0 && rowgrow) {
    if (st == 0) st = grow_ref(env, &m->rhs, d->rhs, rowcap, true);
    if (st == 0) d->rhs = m->rhs;
    if (st == 0) st = grow_ref(env, &m->sense, d->sense, rowcap, true);
    if (st == 0) d->sense = m->sense;
    if (st == 0) st = grow_opt(env, &d->slackrow, rowcap);
    if (st == 0) st = grow_opt(env, &d->slackcoef, rowcap);
    if (st == 0) st = grow_ref(env, &m->range, d->range, rowcap, false);
    if (st == 0) d->range = m->range;
    if (st == 0) st = grow_ref(env, &m->rowname, d->rowname, rowcap, false);
    if (st == 0) d->rowname = m->rowname;
    if (st == 0) st = grow_factors(env, &d->rowscale, &d->rowscale_inuse, d->rowcap, rowcap);
  }
  if (st == 0 && nzgrow) {
    if (st == 0) st = grow_ref(env, &m->matind, d->matind, nzcap, true);
    if (st == 0) d->matind = m->matind;
    if (st == 0) st = grow_ref(env, &m->matval, d->matval, nzcap, true);
    if (st == 0) d->matval = m->matval;
  }
  if (st == 0 && cngrow) {
    if (d->colname == nullptr || d->colnamestore == nullptr || d->colnamesize <= 0 || m->colnamestore == nullptr)
      st = ZRVERR_NULL_POINTER;
    else if (m->colnamestore != d->colnamestore)
      st = ZRVERR_INTERNAL_ARRAY_MISMATCH;
    else {
      char *old = d->colnamestore;
      st = mem_env_resize(env, &m->colnamestore, colnamesize);
      if (st == 0) {
        rebase_names(d->colname, d->cols, old, m->colnamestore);
        d->colnamestore = m->colnamestore;
        charge(env, static_cast<uint64_t>(d->cols));
      }
    }
  }
  if (st == 0 && rngrow) {
    if (d->rowname == nullptr || d->rownamestore == nullptr || d->rownamesize <= 0 || m->rownamestore == nullptr)
      st = ZRVERR_NULL_POINTER;
    else if (m->rownamestore != d->rownamestore)
      st = ZRVERR_INTERNAL_ARRAY_MISMATCH;
    else {
      char *old = d->rownamestore;
      st = mem_env_resize(env, &m->rownamestore, rownamesize);
      if (st == 0) {
        rebase_names(d->rowname, d->rows, old, m->rownamestore);
        d->rownamestore = m->rownamestore;
        charge(env, static_cast<uint64_t>(d->rows));
      }
    }
  }
  (void)qarg;  // handed to the quadratic objective's growth once that record exists
  if (st != 0) return st;
  d->colcap = std::max(d->colcap, colcap);
  d->rowcap = std::max(d->rowcap, rowcap);
  d->nzcap = std::max(d->nzcap, nzcap);
  d->colnamesize = std::max(d->colnamesize, colnamesize);
  d->rownamesize = std::max(d->rownamesize, rownamesize);
  return 0;
}

int startrec_resize(localenv *env, startrec *s, int32_t curcols, int32_t currows, int32_t newcols,
                    int32_t newrows) {
  if (s == nullptr) return 0;
  auto fit = [&](auto **a, int32_t cap) -> int {
    if (*a == nullptr) return 0;
    if (cap < 0) return ZRVERR_NO_MEMORY;
    return mem_env_resize(env, a, cap);
  };
  int st = 0;
  if (newcols > curcols) {
    if (st == 0) st = fit(&s->cstat, newcols);
    if (st == 0) st = fit(&s->x, newcols);
    if (st == 0) st = fit(&s->dj, newcols);
    if (st == 0) st = fit(&s->cnorms, newcols);
  }
  if (newrows > currows) {
    if (st == 0) st = fit(&s->rstat, newrows);
    if (st == 0) st = fit(&s->rowint, newrows);
    if (st == 0) st = fit(&s->slack, newrows);
    if (st == 0) st = fit(&s->pi, newrows);
    if (st == 0) st = fit(&s->rnorms, newrows);
    if (st == 0) st = fit(&s->rowdbl, newrows);
  }
  return st;
}
