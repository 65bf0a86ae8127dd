// Read front ends for basis, solution, MIP-start and order files.
#include "io/readfront/readfront.h"

#include <cstring>

#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "io/bas/bas.h"
#include "io/ord/ord.h"
#include "io/sol/solxml.h"
#include "io/stream/stream.h"
#include "io/tok/tok.h"
#include "mip/model/mipstarts.h"

namespace {

constexpr int kFirstStarts = 50;
constexpr const char *kNoStartValues = "Warning: no MIP start values read, no MIP start loaded.\n";

// ---- basis ----

// A nonbasic value sits at its bound; a nonbasic column without that bound moves to the other
// one, or becomes free at 0 when it has none.
void place_nonbasic(const lpproblem *lp, int32_t *cstat, double *cval) {
  const lpdata *d = lp->lp;
  const double *cs = lpq_prob_is_scaled(lp) ? d->colscale_inuse : nullptr;
  for (int32_t j = 0; j < d->cols; ++j) {
    if (cstat[j] == 1 || cstat[j] == 3) continue;
    double f = cs != nullptr ? cs[j] : 1.0;
    double lo = d->lb[j] > -PROB_INFBOUND ? d->lb[j] / f : d->lb[j];
    double up = d->ub[j] < PROB_INFBOUND ? d->ub[j] / f : d->ub[j];
    if (cstat[j] == 0 && lo > -PROB_INFBOUND) {
      cval[j] = lo;
    } else if (cstat[j] == 2 && up < PROB_INFBOUND) {
      cval[j] = up;
    } else if (lo > -PROB_INFBOUND) {
      cstat[j] = 0;
      cval[j] = lo;
    } else if (up < PROB_INFBOUND) {
      cstat[j] = 2;
      cval[j] = up;
    } else {
      cstat[j] = 3;
      cval[j] = 0.0;
    }
  }
}

int readcopybase_stream(localenv *env, lpproblem *lp, encstream *s) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  int32_t n = d->cols, m = d->rows;
  if (n == 0 && m == 0) return 0;
  // Default names stand in for missing ones while the file is matched; the problem keeps none.
  char **cn = d->colname, **rn = d->rowname;
  char *cstore = nullptr, *rstore = nullptr;
  int64_t csize = 0, rsize = 0;
  int32_t counter = 0;
  if (cn == nullptr && n > 0) st = lpq_make_default_names(env->alloc, 0, n, &cn, n, &cstore, &csize, 'x', nullptr, &counter);
  counter = 0;
  if (st == 0 && rn == nullptr && m > 0)
    st = lpq_make_default_names(env->alloc, 0, m, &rn, m, &rstore, &rsize, 'c', nullptr, &counter);
  int32_t *cstat = mem_env_alloc_array<int32_t>(env, n), *rstat = mem_env_alloc_array<int32_t>(env, m);
  double *cval = nullptr, *rval = nullptr;
  if (st == 0 && (cstat == nullptr || rstat == nullptr)) st = ZRVERR_NO_MEMORY;
  if (st == 0) {
    st = bas_read_base(env, s, n, m, cn, rn, cstat, rstat, &cval, &rval, d->sense);
    if (st > 0) st = -st;  // printed by the reader
  }
  if (st == 0 && cval != nullptr && rval != nullptr) place_nonbasic(lp, cstat, cval);
  if (st == 0) st = lpq_copystart(env, lp, cstat, rstat, cval, rval, nullptr, nullptr);
  mem_free(env->alloc, &cstat);
  mem_free(env->alloc, &rstat);
  mem_free(env->alloc, &cval);
  mem_free(env->alloc, &rval);
  if (cn != d->colname) mem_free(env->alloc, &cn);
  if (rn != d->rowname) mem_free(env->alloc, &rn);
  mem_free(env->alloc, &cstore);
  mem_free(env->alloc, &rstore);
  return st;
}

// ---- solution ----

// named: a solution file that gave nothing is warned about (the memory form stays silent).
int readcopysol_stream(localenv *env, lpproblem *lp, encstream *s, bool named) {
  const lpdata *d = lp->lp;
  int32_t *cstat = nullptr, *rstat = nullptr;
  double *x = nullptr, *slack = nullptr, *dj = nullptr, *pi = nullptr;
  int st = solread_parse(env, s, d->cols, d->rows, d->colname, d->rowname, &cstat, &rstat, &x, &slack, &dj, &pi);
  if (st == 0) {
    bool nothing = cstat == nullptr && rstat == nullptr && x == nullptr && slack == nullptr && dj == nullptr &&
                   pi == nullptr;
    // A start of nothing would be refused by the store as a null start: the memory form quietly
    // stores nothing instead.
    if (nothing && named) tok_warning(env, "%s", kNoStartValues);
    if (!nothing) st = lpq_copystart(env, lp, cstat, rstat, x, slack, dj, pi);
  }
  mem_free(env->alloc, &cstat);
  mem_free(env->alloc, &rstat);
  mem_free(env->alloc, &x);
  mem_free(env->alloc, &slack);
  mem_free(env->alloc, &dj);
  mem_free(env->alloc, &pi);
  return st;
}

// ---- MIP starts ----

// Entries of one start as read, then the zeros its write level left out, in column order.
int add_start(localenv *env, lpproblem *lp, const mstread_result &r, int32_t k, int32_t *ind, double *val,
              char *mark) {
  const lpdata *d = lp->lp;
  int64_t b = r.beg[k], e = k + 1 < r.nstarts ? r.beg[k + 1] : r.nentries;
  int64_t count = 0;
  std::memset(mark, 0, static_cast<size_t>(d->cols > 0 ? d->cols : 1));
  for (int64_t p = b; p < e; ++p) {
    ind[count] = r.ind[p];
    val[count] = r.val[p];
    mark[r.ind[p]] = 1;
    ++count;
  }
  int level = r.level[k];
  if (level == 3 || level == 4) {
    for (int32_t j = 0; j < d->cols; ++j) {
      if (mark[j]) continue;
      if (level == 4 && (d->ctype == nullptr || d->ctype[j] == 'C')) continue;
      ind[count] = j;
      val[count] = 0.0;
      ++count;
    }
  }
  int64_t beg = 0;
  char *name = r.names[k];
  char *names[1] = {name};
  return mipdata_mipstarts_add(env, lp, 1, count, &beg, ind, val, &r.effort[k], names);
}

int fill_starts(localenv *env, lpproblem *lp, const mstread_result &r) {
  int32_t n = lp->lp->cols;
  int32_t *ind = mem_env_alloc_array<int32_t>(env, n);
  double *val = mem_env_alloc_array<double>(env, n);
  char *mark = mem_env_alloc_array<char>(env, n);
  int st = (ind == nullptr || val == nullptr || mark == nullptr) ? ZRVERR_NO_MEMORY : 0;
  int32_t had = mipdata_mipstarts_count(env, lp, nullptr);
  if (st == 0 && had > 0) st = mipdata_mipstarts_delete(env, lp, 0, had - 1);
  for (int32_t k = 0; k < r.nstarts && st == 0; ++k) st = add_start(env, lp, r, k, ind, val, mark);
  if (st == 0 && (r.nstarts == 0 || r.nentries == 0 || (r.nstarts > 1 && r.beg[1] == 0)))
    tok_warning(env, "%s", kNoStartValues);
  mem_free(env->alloc, &ind);
  mem_free(env->alloc, &val);
  mem_free(env->alloc, &mark);
  return st;
}

// ---- memory forms ----

enum class kind { basis, solution, mipstarts };

int ereadcopy(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length, kind k) {
  localenv *env = env_from_handle(handle);
  int st = env_check(env, lp);
  lpproblem *target = lp;
  if (st == 0) {
    lpproblem *resolved = nullptr;
    if (!lpq_prob_resolve_dup(lp, &resolved)) st = ZRVERR_NO_PROBLEM;
    else if (k == kind::solution && resolved != nullptr) target = resolved;
  }
  if (st == 0 && k == kind::mipstarts && !lpq_prob_is_mip(lp)) st = ZRVERR_NOT_MIP;
  if (st == 0 && name == nullptr) st = ZRVERR_NULL_POINTER;
  encstream *s = nullptr;
  if (st == 0) {
    bool sol = k != kind::basis;
    st = iodev_open_reader(env, nullptr, nullptr, true, buffer, length, sol ? IODEV_NO_ENCODING : nullptr, &s);
  }
  if (st == 0) {
    switch (k) {
    case kind::basis:
      st = readcopybase_stream(env, target, s);
      break;
    case kind::solution:
      st = prob_refresh(env, target);
      if (st == 0)
        st = lpq_prob_is_mip(target) ? fileio_read_mipstarts(env, target, s) : readcopysol_stream(env, target, s, false);
      break;
    case kind::mipstarts:
      st = fileio_read_mipstarts(env, target, s);
      break;
    }
    st = iodev_close_after(&s, st);
  }
  if (st != 0 && env != nullptr) err_report(env, &st);
  return st < 0 ? -st : st;
}

} // namespace

int fileio_readcopybase(localenv *env, lpproblem *lp, const char *filename) {
  encstream *s = nullptr;
  int st = iodev_open_reader(env, filename, ".bas", false, nullptr, 0, nullptr, &s);
  if (st != 0) return st;
  return iodev_close_after(&s, readcopybase_stream(env, lp, s));
}

int fileio_readcopysol(localenv *env, lpproblem *lp, const char *filename) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  bool mip = lpq_prob_is_mip(lp);
  encstream *s = nullptr;
  st = iodev_open_reader(env, filename, mip ? ".mst" : ".sol", false, nullptr, 0, IODEV_NO_ENCODING, &s);
  if (st != 0) return st;
  return iodev_close_after(&s, mip ? fileio_read_mipstarts(env, lp, s) : readcopysol_stream(env, lp, s, true));
}

int fileio_readcopymipstarts(localenv *env, lpproblem *lp, const char *filename) {
  encstream *s = nullptr;
  int st = iodev_open_reader(env, filename, ".mst", false, nullptr, 0, IODEV_NO_ENCODING, &s);
  if (st != 0) return st;
  return iodev_close_after(&s, fileio_read_mipstarts(env, lp, s));
}

int fileio_read_mipstarts(localenv *env, lpproblem *lp, encstream *s) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  mstread_result r{};
  r.startcap = kFirstStarts;
  r.entrycap = d->cols;
  r.beg = mem_env_alloc_array<int64_t>(env, kFirstStarts);
  r.effort = mem_env_alloc_array<int32_t>(env, kFirstStarts);
  r.level = mem_env_alloc_array<int32_t>(env, kFirstStarts);
  r.ind = mem_env_alloc_array<int32_t>(env, d->cols);
  r.val = mem_env_alloc_array<double>(env, d->cols);
  if (r.beg == nullptr || r.effort == nullptr || r.level == nullptr || r.ind == nullptr || r.val == nullptr)
    st = ZRVERR_NO_MEMORY;
  if (st == 0) st = mstread_parse(env, s, d->cols, d->colname, &r);
  if (st == 0) st = fill_starts(env, lp, r);
  mstread_result_free(env, &r);
  return st;
}

int fileio_ereadcopybase(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length) {
  return ereadcopy(handle, lp, name, buffer, length, kind::basis);
}

int fileio_ereadcopysol(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length) {
  return ereadcopy(handle, lp, name, buffer, length, kind::solution);
}

int fileio_ereadcopymipstarts(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer,
                              int64_t length) {
  return ereadcopy(handle, lp, name, buffer, length, kind::mipstarts);
}

int fileio_ereadcopyorder(const zrvenv *handle, lpproblem *lp, const char *name, const void *buffer, int64_t length) {
  localenv *env = env_from_handle(handle);
  int st = env == nullptr ? ZRVERR_NO_ENVIRONMENT : fileio_readcopyorder_mem(env, lp, name, buffer, length);
  if (st != 0 && env != nullptr) err_report(env, &st);
  return st < 0 ? -st : st;
}
