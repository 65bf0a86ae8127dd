// Pairs of parallel inequality rows that bound one combination of columns from both sides become
// one equality row with a bounded range column; the record grows its column arrays for them.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "presolve/presolve/presolve.h"

namespace {

template <class T> int grow(localenv *env, T **a, int64_t used, int64_t oldcap, int64_t newcap) {
  if (*a == nullptr) return 0;
  for (int64_t t = used; t < oldcap; ++t) (*a)[t] = T{};
  return mem_env_resize(env, a, newcap) == 0 ? 0 : ZRVERR_NO_MEMORY;
}

}  // namespace

int presolve_grow_columns(localenv *env, presolverec *pr, int32_t k) {
  const int64_t n = pr->cols;
  if (n + k > 2147483647LL) return ZRVERR_LIMITS_TOO_BIG;
  if (pr->colcap >= n + k) return 0;
  int64_t c = pr->rows / 2 + static_cast<int64_t>(pr->structcols);
  if (c < n + k) c = static_cast<int64_t>(pr->rows) + pr->structcols;
  if (c < n + k) c = n + k;
  const int64_t old = pr->colcap;
  int st = 0;
  if (st == 0) st = grow(env, &pr->colbeg, n + 1, old + 1, c + 1);
  if (st == 0) st = grow(env, &pr->colend, n, old, c);
  if (st == 0) st = grow(env, &pr->collen, n, old, c);
  if (st == 0) st = grow(env, &pr->lb, n, old, c);
  if (st == 0) st = grow(env, &pr->ub, n, old, c);
  if (st == 0) st = grow(env, &pr->obj, n, old, c);
  if (st == 0) st = grow(env, &pr->colstat, n, old, c);
  if (st == 0) st = grow(env, &pr->colcnt, n, old, c);
  if (st == 0) st = grow(env, &pr->ctype, n, old, c);
  if (st == 0) st = grow(env, &pr->cmarks, n, old, c);
  if (st == 0) st = grow(env, &pr->boundmarks, n, old, c);
  if (st == 0 && pr->aggrgrowth != nullptr) {
    st = grow(env, &pr->aggrgrowth, n, old, c);
    for (int64_t j = n; st == 0 && j < c; ++j) pr->aggrgrowth[j] = 1.0;
  }
  for (worklistset *s : {&pr->setA, &pr->setB}) {
    if (st == 0) st = grow(env, &s->cmark, n, old, c);
    if (st == 0) st = grow(env, &s->clist, n, old, c);
  }
  if (st == 0 && pr->colname != nullptr) {
    // Name text grows by 17 bytes a column; the pointers move with it.
    char *base = pr->colnamestore;
    const int64_t size = pr->colnamesize + 17 * (c - old);
    st = grow(env, &pr->colname, n, old, c);
    if (st == 0 && mem_env_resize(env, &pr->colnamestore, size) != 0) st = ZRVERR_NO_MEMORY;
    if (st == 0) {
      for (int64_t j = 0; j < n; ++j) pr->colname[j] = pr->colnamestore + (pr->colname[j] - base);
      pr->colnamesize = size;
    }
  }
  if (st != 0) return st;
  if (pr->rowcap < c) presolve_free_extra(env, pr);
  pr->colcap = static_cast<int32_t>(c);
  return 0;
}

int presolve_push_defining_row(localenv *env, presolverec *pr, int32_t i, int32_t j, double f) {
  int32_t live = 0;
  for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p)
    if (pr->colcnt[pr->colind[p]] > 0 && pr->colind[p] != j) ++live;
  tick_env_charge(env, 4 * static_cast<uint64_t>(pr->rowend[i] - pr->rowbeg[i]));
  int32_t *ind;
  double *val;
  if (pr->mipmode) {
    compactrec *e = nullptr;
    const int st = presolve_take_list_entry(env, pr, live + 1, &e);
    if (st != 0) return st;
    e->col = j;
    e->count = live + 1;
    e->value = pr->rhs[i];
    ind = e->ind;
    val = e->val;
    ind[0] = CTAG_DEFINING_ROW;
  } else {
    reductionrec *r = nullptr;
    const int st = presolve_push_reduction(env, pr, live + 1, &r, RED_DEFINING_ROW, j, pr->rhs[i], 0, 0, live + 1);
    if (st != 0) return st;
    ind = r->ind;
    val = r->val;
    ind[0] = i;
  }
  val[0] = 0;
  int32_t k = 1;
  for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
    const int32_t c = pr->colind[p];
    if (pr->colcnt[c] <= 0 || c == j) continue;
    ind[k] = c;
    val[k++] = f * pr->rowval[p];
  }
  return 0;
}

int presolve_add_range_columns(localenv *env, presolverec *pr, int32_t *npairs, int32_t *first, int32_t *second,
                               double *factor) {
  mem_array<char> sense(env, pr->rows > 0 ? pr->rows : 1);
  if (!sense) return ZRVERR_NO_MEMORY;
  for (int32_t q = 0; q < *npairs; ++q) {
    sense[first[q]] = pr->sense[first[q]];
    sense[second[q]] = pr->sense[second[q]];
  }
  int32_t p = 0;
  for (int32_t q = 0; q < *npairs; ++q) {
    const int32_t i = first[q], k = second[q];
    if (sense[i] == 'E' || sense[k] == 'E' || pr->rowcnt[i] <= 0 || pr->rowcnt[k] <= 0) continue;
    sense[i] = sense[k] = 'E';
    first[p] = i;
    second[p] = k;
    factor[p++] = factor[q];
  }
  *npairs = p;
  if (p == 0) return 0;
  int st = presolve_grow_columns(env, pr, p);
  if (st != 0) return st;
  const int32_t n0 = pr->cols;
  for (int32_t q = 0; q < p; ++q) {
    const int32_t i = first[q], k = second[q];
    const double r = factor[q];
    if ((st = presolve_push_defining_row(env, pr, i, n0 + q, -1)) != 0) return st;
    if (!pr->mipmode &&
        (st = presolve_push_pair_reduction(env, pr, RED_DUP_ROWS, i, pr->sense[i], k, r, 0, 0, pr->sense[k])) != 0)
      return st;
    pr->rows_removed++;
    for (int64_t t = pr->rowbeg[k]; t < pr->rowend[k]; ++t) {
      const int32_t c = pr->colind[t];
      if (pr->colcnt[c] > 0 && --pr->colcnt[c] == 0 &&
          (st = presolve_empty_column(env, pr, 0, c, pr->lb[c], pr->ub[c], pr->obj[c])) != 0)
        return st;
    }
    pr->rowcnt[k] = -1;
    presolve_mark_neighbours(pr, k, 0, 1, tick_env_counter(env));
    if (pr->listmode != 0) pr->setB.rmark[i] = 3;
    pr->rowstat[k] = RSTAT_DUPLICATE;
  }
  // Columns packed to the front with only the entries of live rows, so that the new ones fit.
  int64_t pos = 0;
  for (int32_t j = 0; j < n0; ++j) {
    const int64_t b = pr->colbeg[j], e = pr->colend[j];
    pr->colbeg[j] = pos;
    if (pr->colcnt[j] >= 0) {
      for (int64_t t = b; t < e; ++t) {
        if (pr->rowcnt[pr->rowind[t]] <= 0) continue;
        pr->rowind[pos] = pr->rowind[t];
        pr->coef[pos++] = pr->coef[t];
      }
    }
    pr->colend[j] = pos;
    pr->collen[j] = static_cast<int32_t>(pos - pr->colbeg[j]);
  }
  if (pos + p > pr->nzcap) {
    const int64_t need = pos + p;
    if (mem_env_resize(env, &pr->rowind, need) != 0 || mem_env_resize(env, &pr->coef, need) != 0 ||
        mem_env_resize(env, &pr->colind, need) != 0 || mem_env_resize(env, &pr->rowval, need) != 0)
      return ZRVERR_NO_MEMORY;
    pr->nzcap = need;
  }
  for (int32_t q = 0; q < p; ++q) {
    const int32_t i = first[q], k = second[q], j = n0 + q;
    const double w = pr->rhs[i] - factor[q] * pr->rhs[k];
    pr->colbeg[j] = pos;
    pr->rowind[pos] = i;
    pr->coef[pos++] = 1.0;
    pr->colend[j] = pos;
    pr->collen[j] = 1;
    pr->colcnt[j] = 1;
    pr->obj[j] = 0;
    pr->colstat[j] = 0;
    if (pr->ctype != nullptr) pr->ctype[j] = 'C';
    if (pr->cmarks != nullptr) pr->cmarks[j] = 0;
    if (pr->boundmarks != nullptr) pr->boundmarks[j] = 0;
    if (pr->sense[i] == 'L') {
      pr->lb[j] = 0;
      pr->ub[j] = w;
      pr->maxact[i] += w * (1.0 + 2.0 / 9007199254740992.0);
    } else {
      pr->lb[j] = w;
      pr->ub[j] = 0;
      pr->minact[i] += w * (1.0 + 2.0 / 9007199254740992.0);
    }
    pr->rowcnt[i]++;
    pr->sense[i] = 'E';
    if (pr->colname != nullptr) {
      char *at = j > 0 ? pr->colname[j - 1] + std::strlen(pr->colname[j - 1]) + 1 : pr->colnamestore;
      std::snprintf(at, 17, "Rg%lld", static_cast<long long>(i));
      pr->colname[j] = at;
    }
    if (pr->listmode != 0) {
      pr->setA.cmark[j] = 0;
      pr->setB.cmark[j] = 3;
      pr->setB.clist[pr->setB.cfill++] = j;
    }
  }
  pr->colbeg[n0 + p] = pos;
  pr->cols = n0 + p;
  pr->cols_added += p;
  for (int32_t i = 0; i < pr->rows; ++i) {
    if (pr->rowcnt[i] < 0) continue;
    pr->rowcnt[i] = 0;
  }
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] <= 0) continue;
    for (int64_t t = pr->colbeg[j]; t < pr->colend[j]; ++t)
      if (pr->rowcnt[pr->rowind[t]] >= 0) pr->rowcnt[pr->rowind[t]]++;
  }
  presolve_build_rowwise(pr->rows, pr->cols, pr->rowcnt, pr->colbeg, pr->colend, pr->rowind, 1e-13, pr->coef,
                         pr->rowbeg, pr->rowend, pr->colind, pr->rowval, tick_env_counter(env));
  return 0;
}

namespace {

struct impliedsweep {
  int32_t *list;
  int32_t len;
  uint8_t *mark;
};

// A new finite implied bound x of column j: its term leaves the infinite count of its rows, which
// are queued for the next sweep.
void set_implied_bound(presolverec *pr, impliedsweep &w, int32_t j, double *bound, double x, bool upper,
                       tickcounter *tc) {
  if (std::fabs(x) >= 1e10) return;
  bound[j] = x;
  uint64_t work = 0;
  for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p, work += 6) {
    const int32_t r = pr->rowind[p];
    if (pr->rowcnt[r] <= 0) continue;
    const double a = pr->coef[p];
    const bool onmin = (a > 0 && !upper) || (a <= 0 && upper);
    if (onmin) {
      pr->mininf[r]--;
      pr->minact[r] += a * x;
    } else {
      pr->maxinf[r]--;
      pr->maxact[r] += a * x;
    }
    if (w.mark[r] == 0) w.list[w.len++] = r;
    w.mark[r] = 2;
  }
  tick_charge(tc, work);
}

}  // namespace

int presolve_implied_free_bounds(localenv *env, presolverec *pr, double *iup, double *ilo) {
  tickcounter *tc = tick_env_counter(env);
  mem_array<int32_t> list(env, pr->rows > 0 ? pr->rows : 1);
  mem_array<uint8_t> mark(env, pr->rows > 0 ? pr->rows : 1, true);
  if (!list || !mark) return ZRVERR_NO_MEMORY;
  impliedsweep w{list.get(), 0, mark.get()};
  for (int32_t i = 0; i < pr->rows; ++i)
    if (pr->rowcnt[i] >= 0) {
      w.list[w.len++] = i;
      w.mark[i] = 1;
    }
  for (int32_t j = 0; j < pr->cols; ++j) {
    ilo[j] = pr->lb[j];
    iup[j] = pr->ub[j];
  }
  tick_charge(tc, 3 * static_cast<uint64_t>(pr->rows) + 4 * static_cast<uint64_t>(pr->cols));
  while (w.len > 0) {
    const int32_t count = w.len;
    for (int32_t x = 0; x < count; ++x) {
      const int32_t i = w.list[x];
      const char s = pr->sense[i];
      tick_charge(tc, 6);
      for (int64_t p = pr->rowbeg[i]; p < pr->rowend[i]; ++p) {
        const int32_t j = pr->colind[p];
        if (pr->colcnt[j] <= 0) continue;
        tick_charge(tc, 4);
        const double a = pr->rowval[p];
        const bool upinf = iup[j] >= 1e20, loinf = ilo[j] <= -1e20;
        if (s == 'L' || s == 'E') {
          const double umin = pr->rhs[i] - pr->minact[i];
          if (pr->mininf[i] == 0) {
            if (a > 1e-10 && upinf) set_implied_bound(pr, w, j, iup, umin / a + ilo[j], true, tc);
            else if (a < -1e-10 && loinf) set_implied_bound(pr, w, j, ilo, umin / a + iup[j], false, tc);
          } else if (pr->mininf[i] == 1 && upinf && loinf) {
            if (a > 1e-10) set_implied_bound(pr, w, j, iup, umin / a, true, tc);
            else if (a < -1e-10) set_implied_bound(pr, w, j, ilo, umin / a, false, tc);
          }
        }
        const bool upinf2 = iup[j] >= 1e20, loinf2 = ilo[j] <= -1e20;
        if (s == 'E' || s == 'G') {
          const double umax = pr->rhs[i] - pr->maxact[i];
          if (pr->maxinf[i] == 0) {
            if (a < -1e-10 && upinf2) set_implied_bound(pr, w, j, iup, umax / a + ilo[j], true, tc);
            else if (a > 1e-10 && loinf2) set_implied_bound(pr, w, j, ilo, umax / a + iup[j], false, tc);
          } else if (pr->maxinf[i] == 1 && upinf2 && loinf2) {
            if (a < -1e-10) set_implied_bound(pr, w, j, iup, umax / a, true, tc);
            else if (a > 1e-10) set_implied_bound(pr, w, j, ilo, umax / a, false, tc);
          }
        }
      }
    }
    // The rows changed during this sweep are the next sweep's, in list order.
    int32_t k = 0;
    for (int32_t x = 0; x < w.len; ++x) {
      const int32_t i = w.list[x];
      if (w.mark[i] == 2) {
        w.mark[i] = 1;
        w.list[k++] = i;
      } else {
        w.mark[i] = 0;
      }
    }
    tick_charge(tc, 3 * static_cast<uint64_t>(w.len));
    w.len = k;
  }
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] <= 0 || !(iup[j] - ilo[j] > 1e-10)) continue;
    tick_charge(tc, 4);
    double lo, hi;
    presolve_col_implied_bounds(pr, j, 'C', ilo, iup, &lo, &hi, 0, tc);
    // A bound of magnitude 1e10 or more carries no information here either.
    if (lo > ilo[j] + 1e-10 && std::fabs(lo) < 1e10) ilo[j] = lo;
    if (hi < iup[j] - 1e-10 && std::fabs(hi) < 1e10) iup[j] = hi;
  }
  return 0;
}
