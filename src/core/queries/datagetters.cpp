// Getters of a problem's linear data in the caller's terms: counts, objective, right-hand sides,
// senses, ranges, bounds, coefficients, whole rows and columns.
#include <cstring>

#include "core/queries/qinternal.h"

using namespace lpqi;

namespace {

enum class kindof { cols, rows };

// Checks, refresh and range test shared by the five range getters.
int range_prologue(localenv *env, lpproblem *lp, lpproblem **out, const void *array, const char *api,
                   kindof kind, int begin, int end) {
  lpproblem *p = nullptr;
  int st = check_resolve(env, lp, &p);
  if (st != 0) return st;
  st = prob_refresh(env, p);
  if (st != 0) return st;
  int count = kind == kindof::cols ? p->lp->cols : p->lp->rows;
  if (!err_check_begin_end(env, api, begin, end, 0, count)) return ZRVERR_INDEX_RANGE;
  if (array == nullptr) return ZRVERR_NULL_POINTER;
  *out = p;
  return 0;
}

}  // namespace

int64_t lpq_get_numnz(localenv *env, lpproblem *lp, int *status) {
  if (status != nullptr) *status = 0;
  const rowcolcache *c = lp->lp->cache;
  if (c != nullptr && c->nnz > 0 && c->nzmode == CACHE_NZ_TRIPLETS) {
    int st = prob_refresh(env, lp);
    if (st != 0) {
      if (status != nullptr) *status = st;
      return 0;
    }
  }
  const lpdata *d = lp->lp;
  int64_t nz = 0;
  for (int j = 0; j < d->cols; ++j) nz += d->matcnt[j];
  tick_charge(ticks(env), uint64_t(d->cols));
  if (d->cache != nullptr) nz += d->cache->nnz;
  return nz;
}

int64_t lpq_get_numrownz(localenv *env, lpproblem *lp, const int *mark) {
  if (prob_refresh(env, lp) != 0) return -1;
  const lpdata *d = lp->lp;
  int64_t nz = 0, work = 0;
  for (int j = 0; j < d->cols; ++j) {
    int64_t beg = d->matbeg[j], end = beg + d->matcnt[j];
    for (int64_t k = beg; k < end; ++k)
      if (mark[d->matind[k]] != 0) ++nz;
    work += end - beg;
  }
  tick_charge(ticks(env), uint64_t(work));
  return nz;
}

int lpq_get_obj(localenv *env, lpproblem *lp, double *obj, int begin, int end) {
  lpproblem *p = nullptr;
  int st = range_prologue(env, lp, &p, obj, "ZRVgetobj", kindof::cols, begin, end);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const double *cs = scaled(d) ? d->colscale_inuse : nullptr;
  for (int j = begin; j <= end; ++j) obj[j - begin] = cs ? d->obj[j] * cs[j] : d->obj[j];
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * 2);
  return 0;
}

// The sense, right-hand side and range getters refresh whenever the cache holds something, so
// that rows counted by the entry point's range test are really in the LP data when read.
int lpq_get_rhs(localenv *env, lpproblem *lp, double *rhs, int begin, int end) {
  lpproblem *p = nullptr;
  int st = range_prologue(env, lp, &p, rhs, "ZRVgetrhs", kindof::rows, begin, end);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const double *rs = scaled(d) ? d->rowscale_inuse : nullptr;
  for (int i = begin; i <= end; ++i) rhs[i - begin] = rs ? d->rhs[i] * rs[i] : d->rhs[i];
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * 2);
  return 0;
}

int lpq_get_sense(localenv *env, lpproblem *lp, char *sense, int begin, int end) {
  lpproblem *p = nullptr;
  int st = range_prologue(env, lp, &p, sense, "ZRVgetsense", kindof::rows, begin, end);
  if (st != 0) return st;
  if (end >= begin) std::memcpy(sense, p->lp->sense + begin, size_t(end - begin + 1));
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0));
  return 0;
}

int lpq_get_lb(localenv *env, lpproblem *lp, double *lb, int begin, int end) {
  lpproblem *p = nullptr;
  int st = range_prologue(env, lp, &p, lb, "ZRVgetlb", kindof::cols, begin, end);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const double *cs = scaled(d) ? d->colscale_inuse : nullptr;
  for (int j = begin; j <= end; ++j) {
    double v = d->lb[j];
    lb[j - begin] = (cs && v > -PROB_INFBOUND) ? v / cs[j] : v;
  }
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * 2);
  return 0;
}

int lpq_get_ub(localenv *env, lpproblem *lp, double *ub, int begin, int end) {
  lpproblem *p = nullptr;
  int st = range_prologue(env, lp, &p, ub, "ZRVgetub", kindof::cols, begin, end);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const double *cs = scaled(d) ? d->colscale_inuse : nullptr;
  for (int j = begin; j <= end; ++j) {
    double v = d->ub[j];
    ub[j - begin] = (cs && v < PROB_INFBOUND) ? v / cs[j] : v;
  }
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0) * 2);
  return 0;
}

int lpq_get_rngval(localenv *env, lpproblem *lp, double *rngval, int begin, int end) {
  if (cache_waiting(lp->lp)) {
    int st = prob_refresh(env, lp);
    if (st != 0) return st;
  }
  const lpdata *d = lp->lp;
  // The entry point tested the range; an internal caller's bad range reads nothing.
  if (begin < 0 || end >= d->rows) return end < begin ? 0 : ZRVERR_INDEX_RANGE;
  for (int i = begin; i <= end; ++i) rngval[i - begin] = d->range != nullptr ? d->range[i] : 0.0;
  tick_charge(ticks(env), uint64_t(end >= begin ? end - begin + 1 : 0));
  return 0;
}

int lpq_get_cols(localenv *env, lpproblem *lp, int64_t *nzcnt_p, int64_t *cmatbeg, int *cmatind, double *cmatval,
                 int64_t cmatspace, int64_t *surplus_p, int begin, int end) {
  if (nzcnt_p != nullptr) *nzcnt_p = 0;
  if (surplus_p != nullptr) *surplus_p = 0;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  if (end >= begin && (begin < 0 || end >= d->cols)) return ZRVERR_INDEX_RANGE;
  int64_t ncols = end >= begin ? int64_t(end) - begin + 1 : 0;
  if (cmatspace == 0 && surplus_p != nullptr) {
    int64_t need = 0;
    for (int j = begin; j <= end; ++j) need += d->matcnt[j];
    *surplus_p = -need;
    if (cmatbeg != nullptr)
      for (int64_t k = 0; k < ncols; ++k) cmatbeg[k] = 0;
    tick_charge(ticks(env), uint64_t(ncols));
    return need > 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
  }
  if (nzcnt_p == nullptr || cmatbeg == nullptr || cmatind == nullptr || cmatval == nullptr || surplus_p == nullptr)
    return ZRVERR_NULL_POINTER;
  const double *rs = scaled(d) ? d->rowscale_inuse : nullptr;
  const double *cs = rs ? d->colscale_inuse : nullptr;
  int64_t seen = 0;
  for (int j = begin; j <= end; ++j) {
    cmatbeg[j - begin] = seen;
    int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    for (int64_t k = b; k < e; ++k, ++seen) {
      if (seen >= cmatspace) continue;
      int i = d->matind[k];
      cmatind[seen] = i;
      cmatval[seen] = rs ? d->matval[k] * rs[i] * cs[j] : d->matval[k];
    }
  }
  tick_charge(ticks(env), uint64_t(seen) * 2 + uint64_t(ncols));
  *surplus_p = cmatspace - seen;
  *nzcnt_p = *surplus_p < 0 ? cmatspace : seen;
  return *surplus_p < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int lpq_get_rows(localenv *env, lpproblem *lp, int64_t *nzcnt_p, int64_t *rmatbeg, int *rmatind, double *rmatval,
                 int64_t rmatspace, int64_t *surplus_p, int begin, int end) {
  if (nzcnt_p != nullptr) *nzcnt_p = 0;
  if (surplus_p != nullptr) *surplus_p = 0;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  if (end >= begin && (begin < 0 || end >= d->rows)) return ZRVERR_INDEX_RANGE;
  int64_t nrows = end >= begin ? int64_t(end) - begin + 1 : 0;
  bool single = begin == end;
  uint64_t work = 0;
  // Entries of the range; for a single row a column counts once (its first entry there).
  auto count_all = [&]() {
    int64_t n = 0;
    for (int j = 0; j < d->cols; ++j) {
      int64_t b = d->matbeg[j], e = b + d->matcnt[j];
      for (int64_t k = b; k < e; ++k) {
        int i = d->matind[k];
        if (i < begin || i > end) continue;
        ++n;
        if (single) break;
      }
      work += uint64_t(e - b);
    }
    return n;
  };
  if (rmatspace == 0 && surplus_p != nullptr) {
    int64_t n = count_all();
    *surplus_p = -n;
    if (rmatbeg != nullptr)
      for (int64_t k = 0; k < nrows; ++k) rmatbeg[k] = 0;
    tick_charge(ticks(env), work);
    return n > 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
  }
  if (nzcnt_p == nullptr || rmatbeg == nullptr || rmatind == nullptr || rmatval == nullptr || surplus_p == nullptr)
    return ZRVERR_NULL_POINTER;
  int64_t t = 0;
  if (single) {
    t = count_all();
    if (nrows > 0) rmatbeg[0] = 0;
  } else {
    for (int64_t k = 0; k < nrows; ++k) rmatbeg[k] = 0;
    for (int j = 0; j < d->cols; ++j) {
      int64_t b = d->matbeg[j], e = b + d->matcnt[j];
      for (int64_t k = b; k < e; ++k) {
        int i = d->matind[k];
        if (i >= begin && i <= end) ++rmatbeg[i - begin];
      }
      work += uint64_t(e - b);
    }
    for (int64_t k = 0; k < nrows; ++k) {
      int64_t c = rmatbeg[k];
      rmatbeg[k] = t;
      t += c;
    }
  }
  if (rmatspace >= t) {
    const double *rs = scaled(d) ? d->rowscale_inuse : nullptr;
    const double *cs = rs ? d->colscale_inuse : nullptr;
    // rmatbeg[k] runs as the next free position of row k; afterwards it is shifted back.
    for (int j = 0; j < d->cols; ++j) {
      int64_t b = d->matbeg[j], e = b + d->matcnt[j];
      for (int64_t k = b; k < e; ++k) {
        int i = d->matind[k];
        if (i < begin || i > end) continue;
        int64_t pos = rmatbeg[i - begin]++;
        rmatind[pos] = j;
        rmatval[pos] = rs ? d->matval[k] * rs[i] * cs[j] : d->matval[k];
        if (single) break;
      }
      work += uint64_t(e - b);
    }
    for (int64_t k = nrows - 1; k > 0; --k) rmatbeg[k] = rmatbeg[k - 1];
    if (nrows > 0) rmatbeg[0] = 0;
  }
  tick_charge(ticks(env), work);
  *surplus_p = rmatspace - t;
  *nzcnt_p = *surplus_p < 0 ? rmatspace : t;
  return *surplus_p < 0 ? ZRVERR_ARRAY_TOO_SHORT : 0;
}

int lpq_get_coef(localenv *env, lpproblem *lp, int i, int j, double *coef_p) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  if (i < -1 || i >= d->rows || j < -2 || j >= d->cols) return ZRVERR_INDEX_RANGE;
  const double *rs = scaled(d) ? d->rowscale_inuse : nullptr;
  const double *cs = rs ? d->colscale_inuse : nullptr;
  if (i == -1) {
    if (j == -2) return ZRVERR_INDEX_RANGE;
    *coef_p = j == -1 ? d->objoffset : (cs ? d->obj[j] * cs[j] : d->obj[j]);
    return 0;
  }
  if (j == -1) {
    *coef_p = rs ? d->rhs[i] * rs[i] : d->rhs[i];
    return 0;
  }
  if (j == -2) {
    *coef_p = d->range != nullptr ? d->range[i] : 0.0;
    return 0;
  }
  int found = 0;
  int64_t pos = 0;
  lpq_find_coef(d, i, j, &found, &pos, ticks(env));
  *coef_p = found ? (rs ? d->matval[pos] * rs[i] * cs[j] : d->matval[pos]) : 0.0;
  return 0;
}
