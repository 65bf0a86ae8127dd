// SAV sections of the LP data: objective name [3], LP data [4] and basis [25].
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "io/sav/savelem.h"
#include "io/sav/savnames.h"
#include "io/sav/savsect.h"

namespace {

// Bytes of a name store that the names use: one more than the furthest end of a name, at most
// the store's size.
int64_t name_bytes(char **names, int32_t count, const char *store, int64_t size) {
  if (names == nullptr || store == nullptr) return 0;
  int64_t end = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (names[i] == nullptr) continue;
    int64_t e = (names[i] - store) + static_cast<int64_t>(std::strlen(names[i])) + 1;
    if (e > end) end = e;
  }
  return end < size ? end : size;
}

// Entry slots that no column covers get row -1 and value 0.0, so the file holds no stale data.
int fill_gaps(localenv *env, lpdata *d, int32_t ncolstore, int64_t nnz) {
  if (nnz == 0) return 0;
  auto *covered = mem_env_alloc_array<unsigned char>(env, nnz);
  if (covered == nullptr) return ZRVERR_NO_MEMORY;
  std::memset(covered, 0, static_cast<size_t>(nnz));
  for (int32_t j = 0; j < ncolstore; ++j)
    if (d->matcnt[j] > 0) std::memset(covered + d->matbeg[j], 1, static_cast<size_t>(d->matcnt[j]));
  for (int64_t k = 0; k < nnz; ++k)
    if (!covered[k]) {
      d->matind[k] = -1;
      d->matval[k] = 0.0;
    }
  mem_free(env->alloc, &covered);
  return 0;
}

bool one_of(char c, const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

void savmodel_init(savmodel *m) {
  std::memset(m, 0, sizeof *m);
  m->ncolnames = m->nrownames = -1;
  m->nsos = -1;
  m->cuts.count = m->lazy.count = -1;
  m->nstarts = -1;
  m->nind = -1;
  m->npwl = -1;
}

void savmodel_free(localenv *env, savmodel *m) {
  memallocator *a = env->alloc;
  mem_free(a, &m->objname);
  for (double **p : {&m->obj, &m->rhs, &m->lb, &m->ub, &m->matval, &m->range, &m->soswt, &m->startval, &m->indrhs,
                     &m->indval})
    mem_free(a, p);
  for (int32_t **p : {&m->matind, &m->matcnt, &m->sosind, &m->startind, &m->effort, &m->indcol, &m->indtype,
                      &m->indbeg, &m->indend, &m->indind, &m->cstat, &m->rstat})
    mem_free(a, p);
  mem_free(a, &m->matbeg);
  mem_free(a, &m->sosbeg);
  mem_free(a, &m->startbeg);
  for (char **p : {&m->sense, &m->ctype, &m->colstore, &m->rowstore, &m->sostype, &m->indsense}) mem_free(a, p);
  mem_free(a, &m->colname);
  mem_free(a, &m->rowname);
  for (savrows *r : {&m->cuts, &m->lazy}) {
    mem_free(a, &r->begin);
    mem_free(a, &r->ind);
    mem_free(a, &r->val);
    mem_free(a, &r->sense);
    mem_free(a, &r->rhs);
    names_free(env, &r->names);
  }
  names_free(env, &m->sosnames);
  names_free(env, &m->startnames);
  names_free(env, &m->indnames);
  names_free(env, &m->pwlnames);
  if (m->pwl != nullptr)
    for (int32_t k = 0; k < m->npwl; ++k) {
      mem_free(a, &m->pwl[k].bx);
      mem_free(a, &m->pwl[k].by);
    }
  mem_free(a, &m->pwl);
  savmodel_init(m);
}

int sav_write_objname(savctx *ctx, lpproblem *lp) {
  int st = sav_write_begin(ctx, SAVTAG_OBJNAME);
  if (st == 0) st = sav_write_string(ctx, lp != nullptr && lp->lp != nullptr ? lp->lp->objname : nullptr);
  if (st == 0) st = sav_write_end(ctx, SAVTAG_OBJNAME);
  return st;
}

int sav_read_objname(savctx *ctx, savmodel *m) {
  int st = sav_read_begin(ctx, SAVTAG_OBJNAME);
  if (st == 0) st = sav_read_string(ctx, &m->objname);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_OBJNAME);
  return st;
}

int sav_write_lpdata(savctx *ctx, lpproblem *lp) {
  localenv *env = ctx->env;
  lpdata *d = lp->lp;
  const int32_t n = d->cols, m = d->rows, N = d->colswithranges > n ? d->colswithranges : n;
  int64_t nnz = 0;
  for (int32_t j = 0; j < N; ++j)
    if (d->matbeg[j] + d->matcnt[j] > nnz) nnz = d->matbeg[j] + d->matcnt[j];
  int st = fill_gaps(env, d, N, nnz);
  if (st != 0) return st;
  const bool scaled = prob_has_scale_factors(lp) && d->rowscale != nullptr && d->colscale != nullptr;
  if (st == 0) st = sav_write_begin(ctx, SAVTAG_LPDATA);
  if (st == 0) st = sav_write_int(ctx, n);
  if (st == 0) st = sav_write_int(ctx, m);
  if (st == 0) st = sav_write_int(ctx, d->objsen);
  if (st == 0) st = sav_write_int(ctx, N);
  if (st == 0) st = sav_write_int(ctx, m);
  if (st == 0) st = sav_write_long(ctx, nnz);
  if (st == 0 && scaled) {
    // The file holds the model's own values: one scratch array serves every unscaled copy.
    const double *r = d->rowscale, *c = d->colscale;
    int64_t size = nnz > N ? nnz : N;
    if (m > size) size = m;
    double *w = mem_env_alloc_array<double>(env, size);
    if (w == nullptr) return ZRVERR_NO_MEMORY;
    for (int32_t j = 0; j < n; ++j) w[j] = d->obj[j] * c[j];
    st = sav_write_doublearray(ctx, -1, n, w);
    for (int32_t i = 0; i < m; ++i) w[i] = d->rhs[i] * r[i];
    if (st == 0) st = sav_write_doublearray(ctx, -1, m, w);
    for (int32_t j = 0; j < n; ++j) w[j] = d->lb[j] > -PROB_INFBOUND ? d->lb[j] / c[j] : d->lb[j];
    if (st == 0) st = sav_write_doublearray(ctx, -1, n, w);
    for (int32_t j = 0; j < n; ++j) w[j] = d->ub[j] < PROB_INFBOUND ? d->ub[j] / c[j] : d->ub[j];
    if (st == 0) st = sav_write_doublearray(ctx, -1, n, w);
    int64_t lastend = 0;
    for (int32_t j = 0; j < n; ++j)
      if (d->matbeg[j] + d->matcnt[j] > lastend) lastend = d->matbeg[j] + d->matcnt[j];
    for (int64_t k = 0; k < nnz; ++k) w[k] = k < lastend ? 0.0 : d->matval[k];
    for (int32_t j = 0; j < n; ++j)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
        w[k] = d->matval[k] * r[d->matind[k]] * c[j];
    if (st == 0) st = sav_write_doublearray(ctx, -1, nnz, w);
    mem_free(env->alloc, &w);
  } else if (st == 0) {
    st = sav_write_doublearray(ctx, -1, N, d->obj);
    if (st == 0) st = sav_write_doublearray(ctx, -1, m, d->rhs);
    if (st == 0) st = sav_write_doublearray(ctx, -1, N, d->lb);
    if (st == 0) st = sav_write_doublearray(ctx, -1, N, d->ub);
    if (st == 0) st = sav_write_doublearray(ctx, -1, nnz, d->matval);
  }
  if (st == 0) st = sav_write_intarray(ctx, nnz, d->matind);
  if (st == 0) st = sav_write_longarray(ctx, N, d->matbeg);
  if (st == 0) st = sav_write_intarray(ctx, N, d->matcnt);
  if (st == 0) st = sav_write_chararray(ctx, -1, m, d->sense);
  if (st == 0 && d->ctype != nullptr) st = sav_write_chararray(ctx, SAVTAG_CTYPES, N, d->ctype);
  if (st == 0 && d->range != nullptr) st = sav_write_doublearray(ctx, SAVTAG_RANGES, m, d->range);
  if (st == 0 && d->colname != nullptr)
    st = names_sav_write_list(ctx, n, d->colname, name_bytes(d->colname, n, d->colnamestore, d->colnamesize),
                              SAVTAG_COLNAMES);
  if (st == 0 && d->rowname != nullptr)
    st = names_sav_write_list(ctx, m, d->rowname, name_bytes(d->rowname, m, d->rownamestore, d->rownamesize),
                              SAVTAG_ROWNAMES);
  if (st == 0 && !(d->objoffset == 0.0)) st = sav_write_double(ctx, d->objoffset);
  if (st == 0) st = sav_write_end(ctx, SAVTAG_LPDATA);
  return st;
}

int sav_read_lpdata(savctx *ctx, savmodel *m) {
  int st = sav_read_begin(ctx, SAVTAG_LPDATA);
  int64_t N = 0, m2 = 0, nnz = 0;
  if (st == 0) st = sav_read_int(ctx, &m->ncols);
  if (st == 0) st = sav_read_int(ctx, &m->nrows);
  if (st == 0) st = sav_read_int(ctx, &m->objsen);
  if (st == 0) st = sav_read_long(ctx, &N);
  if (st == 0) st = sav_read_long(ctx, &m2);
  if (st == 0) st = sav_read_long(ctx, &nnz);
  if (st == 0 && (m->ncols < 0 || m->nrows < 0)) st = ZRVERR_SAV_FILE_DATA;
  // The stored column count covers the columns, the row count again the rows.
  if (st == 0 && (N < m->ncols || N > INT32_MAX || m2 < m->nrows || m2 > INT32_MAX || nnz < 0))
    st = ZRVERR_SAV_DATA;
  if (st != 0) return st;
  m->ncolstore = static_cast<int32_t>(N);
  m->nrows2 = static_cast<int32_t>(m2);
  m->nnz = nnz;
  const int32_t n = m->ncols, r = m->nrows;
  // Objective and bounds come for all stored columns or for the structural ones only: the first n
  // serve, the rest are skipped.
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, n, &m->obj);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, r, &m->rhs);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, n, &m->lb);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, n, &m->ub);
  if (st == 0) st = sav_read_doublearray_new(ctx, -1, nnz, &m->matval);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, nnz, &m->matind);
  if (st == 0) st = sav_read_longarray_new(ctx, -1, n, &m->matbeg);
  if (st == 0) st = sav_read_intarray_new(ctx, -1, n, &m->matcnt);
  if (st == 0) st = sav_read_chararray_new(ctx, -1, r, &m->sense);
  int found = 0;
  if (st == 0) st = sav_read_peektag(ctx, SAVTAG_CTYPES, &found);
  if (st == 0 && found) st = sav_read_chararray_new(ctx, SAVTAG_CTYPES, n, &m->ctype);
  if (st == 0) st = sav_read_peektag(ctx, SAVTAG_RANGES, &found);
  if (st == 0 && found) st = sav_read_doublearray_new(ctx, SAVTAG_RANGES, r, &m->range);
  if (st == 0) st = sav_read_peektag(ctx, SAVTAG_COLNAMES, &found);
  if (st == 0 && found) {
    st = names_sav_read_list(ctx, &m->ncolnames, &m->colname, &m->colbytes, &m->colstore, SAVTAG_COLNAMES);
    if (st == 0 && m->ncolnames != n) st = ZRVERR_SAV_DATA;
  }
  if (st == 0) st = sav_read_peektag(ctx, SAVTAG_ROWNAMES, &found);
  if (st == 0 && found) {
    st = names_sav_read_list(ctx, &m->nrownames, &m->rowname, &m->rowbytes, &m->rowstore, SAVTAG_ROWNAMES);
    if (st == 0 && m->nrownames != r) st = ZRVERR_SAV_DATA;
  }
  if (st == 0) st = sav_read_peektag(ctx, 9, &found);
  if (st == 0 && found) st = sav_read_double(ctx, &m->objoffset);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_LPDATA);
  if (st != 0) return st;
  return 0;
}

namespace {

bool columns_in(const int32_t *ind, int64_t from, int64_t to, int32_t ncols) {
  for (int64_t k = from; k < to; ++k)
    if (ind[k] < 0 || ind[k] >= ncols) return false;
  return true;
}

bool names_fit(const namearray *a, int64_t count) { return a == nullptr || a->count == count; }

bool rows_fit(const savrows &r, int32_t ncols) {
  if (r.count <= 0) return true;
  if (!columns_in(r.ind, r.begin[0], r.nz, ncols) || !names_fit(r.names, r.count)) return false;
  for (int32_t i = 0; i < r.count; ++i)
    if (!one_of(r.sense[i], "LEGR")) return false;
  return true;
}

}  // namespace

int savmodel_check(const savmodel *m) {
  const int32_t n = m->ncols, r = m->nrows;
  if (m->objsen != 1 && m->objsen != -1) return ZRVERR_SAV_DATA;
  for (int32_t j = 0; j < n; ++j) {
    int64_t b = m->matbeg[j], c = m->matcnt[j];
    if (b < 0 || c < 0 || b > m->nnz - c || !columns_in(m->matind, b, b + c, r)) return ZRVERR_SAV_DATA;
  }
  for (int32_t i = 0; i < r; ++i)
    if (!one_of(m->sense[i], "LEGR")) return ZRVERR_SAV_DATA;
  for (int32_t j = 0; m->ctype != nullptr && j < n; ++j)
    if (!one_of(m->ctype[j], "CBISN")) return ZRVERR_SAV_DATA;
  for (int32_t k = 0; k < m->nsos; ++k) {
    int64_t b = m->sosbeg[k], e = k + 1 < m->nsos ? m->sosbeg[k + 1] : m->nsosmembers;
    if (b < 0 || b > e || e > m->nsosmembers || !one_of(m->sostype[k], "12")) return ZRVERR_SAV_DATA;
  }
  if (m->nsos > 0 && (!columns_in(m->sosind, m->sosbeg[0], m->nsosmembers, n) || !names_fit(m->sosnames, m->nsos)))
    return ZRVERR_SAV_DATA;
  if (!rows_fit(m->cuts, n) || !rows_fit(m->lazy, n)) return ZRVERR_SAV_DATA;
  for (int32_t i = 0; i < m->nind; ++i) {
    int32_t t = m->indtype[i] < 0 ? -m->indtype[i] : m->indtype[i];
    if (m->indcol[i] < 0 || m->indcol[i] >= n || t < 1 || t > 15 || !one_of(m->indsense[i], "LGE") ||
        m->indbeg[i] < 0 || m->indbeg[i] > m->indend[i] || m->indend[i] > m->indnz ||
        !columns_in(m->indind, m->indbeg[i], m->indend[i], n))
      return ZRVERR_SAV_DATA;
  }
  if (m->nind > 0 && !names_fit(m->indnames, m->nind)) return ZRVERR_SAV_DATA;
  return 0;
}

int sav_write_basis(savctx *ctx, lpproblem *lp) {
  localenv *env = ctx->env;
  int st = sav_write_begin(ctx, SAVTAG_BASIS);
  int32_t advance = 1;
  if (st == 0 && lpq_prob_has_basis(lp) && param_get_int(env, PARAM_Advance, &advance) == 0 && advance != 0) {
    const int32_t n = lp->lp->cols, m = lp->lp->rows;
    auto *cstat = mem_env_alloc_array<int32_t>(env, n);
    auto *rstat = mem_env_alloc_array<int32_t>(env, m);
    if (cstat == nullptr || rstat == nullptr) st = ZRVERR_NO_MEMORY;
    if (st == 0) st = lpq_get_base(env, lp, cstat, rstat);
    if (st == 0) st = sav_write_intlists(ctx, n, cstat, m, rstat);
    mem_free(env->alloc, &cstat);
    mem_free(env->alloc, &rstat);
  }
  if (st == 0) st = sav_write_end(ctx, SAVTAG_BASIS);
  return st;
}

int sav_read_basis(savctx *ctx, savmodel *m) {
  int found = 0;
  int st = sav_read_peektag(ctx, SAVTAG_BASIS, &found);
  if (st != 0 || !found) return st;
  st = sav_read_begin(ctx, SAVTAG_BASIS);
  if (st == 0) st = sav_read_peektag(ctx, 10, &found);
  int32_t n1 = 0, n2 = 0;
  if (st == 0 && found) st = sav_read_intlists(ctx, &n1, &m->cstat, &n2, &m->rstat);
  if (st == 0) st = sav_read_end(ctx, SAVTAG_BASIS);
  if (st != 0) return st;
  if (m->cstat == nullptr || m->rstat == nullptr) {
    mem_free(ctx->env->alloc, &m->cstat);
    mem_free(ctx->env->alloc, &m->rstat);
    return 0;
  }
  // Lists of another length than the columns and rows would be read past their ends.
  return n1 == m->ncols && n2 == m->nrows ? 0 : ZRVERR_SAV_DATA;
}
