// The row and column cache: additions held until the next refresh applies them in one step.
#include <algorithm>
#include <cstring>

#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/link.h"
#include "core/problem/names.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

constexpr int64_t kBig62 = (int64_t(1) << 62) - 1;

// New capacity for n more items of a 32-bit kind; -1 when it cannot be represented.
int64_t cap32(int64_t cap, int64_t n, int64_t margin, bool margin_as_is) {
  int64_t want;
  if (cap == 0) {
    int64_t g = margin_as_is ? margin : (margin < 0 ? 100 : margin);
    int64_t two = n < 1050000000 ? 2 * n : n;
    int64_t plus = n < 2100000000 - g ? n + g : n;
    want = std::max({two, plus, int64_t(100)});
  } else {
    want = margin_as_is && cap + n >= 1050000000 ? cap + n : 2 * (cap + n);
  }
  if (want > INT32_MAX) want = INT32_MAX;
  return want < cap + n ? -1 : want;
}

int64_t cap64(int64_t cap, int64_t m, int64_t margin, int64_t defmargin) {
  if (cap == 0) {
    int64_t h = margin < 0 ? defmargin : margin;
    int64_t two = m < kBig62 ? 2 * m : m;
    int64_t plus = m < INT64_MAX - h ? m + h : m;
    return std::max({two, plus, int64_t(500)});
  }
  if (cap >= kBig62 - m) return INT64_MAX;
  return 2 * (cap + m);
}

int grow_cols(localenv *env, rowcolcache *c, int32_t n) {
  if (static_cast<int64_t>(c->ncols) + n <= c->colcap) return 0;
  int64_t cap = c->colcap != 0 ? cap32(c->colcap, n, param_int_or(env, PARAM_h1047, 0), false)
                               : cap32(0, static_cast<int64_t>(c->ncols) + n, param_int_or(env, PARAM_h1047, 0), false);
  if (cap < 0) return ZRVERR_LIMITS_TOO_BIG;
  int st = mem_env_resize(env, &c->obj, cap);
  if (st == 0) st = mem_env_resize(env, &c->lb, cap);
  if (st == 0) st = mem_env_resize(env, &c->ub, cap);
  if (st == 0 && c->ctype != nullptr) st = mem_env_resize(env, &c->ctype, cap);
  if (st == 0) c->colcap = static_cast<int32_t>(cap);
  return st;
}

int grow_rows(localenv *env, rowcolcache *c, int32_t n) {
  if (static_cast<int64_t>(c->nrows) + n <= c->rowcap) return 0;
  int64_t cap = c->rowcap != 0 ? cap32(c->rowcap, n, param_int_or(env, PARAM_h1046, 0), false)
                               : cap32(0, static_cast<int64_t>(c->nrows) + n, param_int_or(env, PARAM_h1046, 0), false);
  if (cap < 0) return ZRVERR_LIMITS_TOO_BIG;
  int st = mem_env_resize(env, &c->rhs, cap);
  if (st == 0) st = mem_env_resize(env, &c->sense, cap);
  if (st == 0) st = mem_env_resize(env, &c->range, cap);
  if (st == 0) c->rowcap = static_cast<int32_t>(cap);
  return st;
}

// Room for m more held nonzeros in the arrays of the current mode.
int grow_nz(localenv *env, rowcolcache *c, int64_t m) {
  if (c->nzcap - m >= c->nnz) return 0;
  int64_t cap = c->nzcap != 0 ? cap64(c->nzcap, m, param_long_or(env, PARAM_h1048, 0), 500)
                              : cap64(0, c->nnz + m, param_long_or(env, PARAM_h1048, 0), 500);
  int st = mem_env_resize(env, &c->val, cap);
  if (st == 0 && c->nzmode == CACHE_NZ_TRIPLETS) {
    st = mem_env_resize(env, &c->trow, cap);
    if (st == 0) st = mem_env_resize(env, &c->tcol, cap);
  } else if (st == 0) {
    st = mem_env_resize(env, &c->vecind, cap);
  }
  if (st == 0) c->nzcap = cap;
  return st;
}

int grow_vecs(localenv *env, rowcolcache *c, int32_t n, int margin_param) {
  if (static_cast<int64_t>(c->nvec) + n <= c->veccap) return 0;
  int64_t cap = c->veccap != 0 ? cap32(c->veccap, n, param_int_or(env, margin_param, 0), true)
                               : cap32(0, static_cast<int64_t>(c->nvec) + n, param_int_or(env, margin_param, 0), true);
  if (cap < 0) return ZRVERR_LIMITS_TOO_BIG;
  int st = mem_env_resize(env, &c->vecbeg, cap);
  if (st == 0) c->veccap = static_cast<int32_t>(cap);
  return st;
}

void take_base(rowcolcache *c, const lpdata *d) {
  if (!c->empty) return;
  c->basecols = d->cols;
  c->baserows = d->rows;
  c->basenzcap = d->nzcap;
}

bool has_nonnull(char **names, int32_t count) {
  return names != nullptr && lpq_array_has_nonnull(reinterpret_cast<const void *const *>(names), count) != 0;
}

// The cache's name array for columns (letter 'x') or rows ('c'), made on first use.
int ensure_names(localenv *env, rowcolcache *c, namearray **arr, int32_t cap, int32_t held, int letter,
                 int32_t lpcount, char **lpnames, int32_t lpnext) {
  if (*arr != nullptr) return 0;
  int st = 0;
  int32_t ptrcap = std::max(cap, 1);
  namearray *a = names_create(env, ptrcap, 17 * static_cast<int64_t>(ptrcap), letter, 0, &st);
  if (a == nullptr) return st;
  names_set_growth_mode(a, 0);
  int32_t num = lpnext;
  if (num == -1 && lpnames == nullptr) {
    // The problem's own items get the default names 1..lpcount when the names arrive at the
    // flush; held names continue after them instead of repeating them.
    num = lpcount;
  } else if (num == -1) {
    int64_t width = 0;
    st = lpq_default_name_start(lpcount, lpcount, static_cast<char>(letter), lpnames, &num, &width);
  }
  if (st == 0) {
    names_set_default_number(a, num);
    if (held > 0) st = names_add(env, a, held, nullptr);
  }
  if (st != 0) {
    names_free(env, &a);
    return st;
  }
  (void)c;
  *arr = a;
  return 0;
}

// Names for n new held items: given texts, or default names when the problem or the cache keeps
// names already. A failure leaves the held names as they were.
int held_names(localenv *env, rowcolcache *c, namearray **arr, int32_t cap, int32_t held, int letter,
               int32_t lpcount, char **lpnames, int32_t lpnext, int32_t n, char **names) {
  bool given = has_nonnull(names, n);
  if (*arr == nullptr && lpnames == nullptr && !given) return 0;
  int st = ensure_names(env, c, arr, cap, held, letter, lpcount, lpnames, lpnext);
  if (st == 0) st = names_add(env, *arr, n, given ? names : nullptr);
  if (st != 0) names_truncate(*arr, held);
  return st;
}

void drop_cols(localenv *env, rowcolcache *c) {
  c->ncols = 0;
  names_free(env, &c->colnames);
  release(env, &c->ctype);
}

void drop_rows(localenv *env, rowcolcache *c) {
  c->nrows = 0;
  names_free(env, &c->rownames);
}

void drop_nzs(localenv *env, rowcolcache *c) {
  release(env, &c->trow);
  release(env, &c->tcol);
  release(env, &c->vecbeg);
  release(env, &c->vecind);
  release(env, &c->val);
  c->nnz = c->nzcap = 0;
  c->nvec = c->veccap = 0;
  c->nzmode = CACHE_NZ_NONE;
  c->firstvec = -1;
  c->vecsappended = 0;
}

int32_t count_letter(const rowcolcache *c, char letter, tickcounter *tc) {
  if (c == nullptr || c->ctype == nullptr) return 0;
  int32_t n = 0;
  for (int32_t k = 0; k < c->ncols; ++k)
    if (c->ctype[k] == letter) ++n;
  tick_charge(tc, static_cast<uint64_t>(c->ncols));
  return n;
}

int chg_names(localenv *env, lpproblem *p, rowcolcache *c, bool cols, int32_t lpcount, char **lpnames, int32_t k,
              const int32_t *indices, char **texts) {
  int32_t *pos = mem_env_alloc_array<int32_t>(env, std::max(k, 1));
  if (pos == nullptr) return ZRVERR_NO_MEMORY;
  int32_t base = cols ? c->basecols : c->baserows;
  for (int32_t q = 0; q < k; ++q) pos[q] = indices[q] - base;
  int st = cols ? ensure_names(env, c, &c->colnames, c->colcap, c->ncols, 'x', lpcount, lpnames, p->lp->nextcolname)
                : ensure_names(env, c, &c->rownames, c->rowcap, c->nrows, 'c', lpcount, lpnames, p->lp->nextrowname);
  if (st == 0) st = names_set(env, cols ? c->colnames : c->rownames, k, pos, texts);
  release(env, &pos);
  return st;
}

}  // namespace

int prob_cache_init(localenv *env, rowcolcache **cp, int32_t ncols, int32_t nrows) {
  prob_cache_free(env, cp);
  auto *c = static_cast<rowcolcache *>(calloc(env, 1, sizeof(rowcolcache)));
  if (c == nullptr) return ZRVERR_NO_MEMORY;
  c->basecols = ncols;
  c->baserows = nrows;
  c->empty = 1;
  c->firstvec = -1;
  *cp = c;
  return 0;
}

void prob_cache_reset(localenv *env, rowcolcache *c) {
  if (c == nullptr) return;
  release(env, &c->obj);
  release(env, &c->lb);
  release(env, &c->ub);
  release(env, &c->ctype);
  names_free(env, &c->colnames);
  release(env, &c->rhs);
  release(env, &c->sense);
  release(env, &c->range);
  names_free(env, &c->rownames);
  drop_nzs(env, c);
  release(env, &c->qi);
  release(env, &c->qj);
  release(env, &c->qv);
  c->ncols = c->colcap = 0;
  c->nrows = c->rowcap = 0;
  c->nq = c->qcap = 0;
  c->empty = 1;
}

void prob_cache_free(localenv *env, rowcolcache **cp) {
  if (cp == nullptr || *cp == nullptr) return;
  prob_cache_reset(env, *cp);
  release(env, cp);
}

int prob_cache_new_cols(localenv *env, lpproblem *p, int32_t n, const double *obj, const double *lb,
                        const double *ub, const char *ctype, char **names) {
  if (n < 0) return ZRVERR_BAD_ARGUMENT;
  if (n == 0) return 0;
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (static_cast<int64_t>(d->cols) + c->ncols + n > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  take_base(c, d);
  c->empty = 0;
  int st = grow_cols(env, c, n);
  if (st != 0) return st;
  const int32_t h = c->ncols;
  for (int32_t k = 0; k < n; ++k) {
    c->obj[h + k] = obj ? obj[k] : 0.0;
    c->lb[h + k] = lb ? lb[k] : 0.0;
    c->ub[h + k] = ub ? ub[k] : (ctype != nullptr && ctype[k] == 'B' ? 1.0 : PROB_INFBOUND);
  }
  if (ctype != nullptr) {
    if (c->ctype == nullptr) {
      if ((c->ctype = mem_env_alloc_array<char>(env, c->colcap)) == nullptr) return ZRVERR_NO_MEMORY;
      std::memset(c->ctype, 'C', static_cast<size_t>(c->colcap));
    }
    std::memcpy(c->ctype + h, ctype, static_cast<size_t>(n));
  } else if (c->ctype != nullptr) {
    std::memset(c->ctype + h, 'C', static_cast<size_t>(n));
  }
  if ((st = held_names(env, c, &c->colnames, c->colcap, h, 'x', d->cols, d->colname, d->nextcolname, n, names)) != 0)
    return st;
  c->ncols = h + n;
  // 2 units per value copied from the caller, 1 per value filled with a default.
  int given = (obj != nullptr) + (lb != nullptr) + (ub != nullptr) + (ctype != nullptr);
  charge(env, static_cast<uint64_t>(n) * static_cast<uint64_t>(2 * given + (4 - given)));
  return 0;
}

int prob_cache_new_rows(localenv *env, lpproblem *p, int32_t n, const double *rhs, const char *sense,
                        const double *range, char **names) {
  if (n < 0) return ZRVERR_BAD_ARGUMENT;
  if (n == 0) return 0;
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (static_cast<int64_t>(d->rows) + c->nrows + n > INT32_MAX) return ZRVERR_LIMITS_TOO_BIG;
  take_base(c, d);
  c->empty = 0;
  int st = grow_rows(env, c, n);
  if (st != 0) return st;
  const int32_t h = c->nrows;
  for (int32_t k = 0; k < n; ++k) {
    c->rhs[h + k] = rhs ? rhs[k] : 0.0;
    c->sense[h + k] = sense ? sense[k] : 'E';
    c->range[h + k] = range ? range[k] : 0.0;
  }
  if ((st = held_names(env, c, &c->rownames, c->rowcap, h, 'c', d->rows, d->rowname, d->nextrowname, n, names)) != 0)
    return st;
  c->nrows = h + n;
  int given = (rhs != nullptr) + (sense != nullptr) + (range != nullptr);
  charge(env, static_cast<uint64_t>(n) * static_cast<uint64_t>(2 * given + (3 - given)));
  return 0;
}

int prob_cache_vectors_to_triplets(localenv *env, rowcolcache *c) {
  if (c->nzmode != CACHE_NZ_ROWWISE && c->nzmode != CACHE_NZ_COLWISE) return 0;
  int64_t cap = std::max<int64_t>(c->nzcap, 1);
  int32_t *tr = mem_env_alloc_array<int32_t>(env, cap), *tc = mem_env_alloc_array<int32_t>(env, cap);
  if (tr == nullptr || tc == nullptr) {
    release(env, &tr);
    release(env, &tc);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t k = 0; k < c->nvec; ++k) {
    int64_t e = k + 1 < c->nvec ? c->vecbeg[k + 1] : c->nnz;
    for (int64_t q = c->vecbeg[k]; q < e; ++q) {
      if (c->nzmode == CACHE_NZ_ROWWISE) {
        tr[q] = c->firstvec + k;
        tc[q] = c->vecind[q];
      } else {
        tc[q] = c->firstvec + k;
        tr[q] = c->vecind[q];
      }
    }
  }
  charge(env, 3 * static_cast<uint64_t>(c->nnz) + 2 * static_cast<uint64_t>(c->nvec));
  release(env, &c->vecbeg);
  release(env, &c->vecind);
  c->trow = tr;
  c->tcol = tc;
  c->nvec = c->veccap = 0;
  c->nzmode = CACHE_NZ_TRIPLETS;
  c->vecsappended = 0;
  c->firstvec = -1;
  return 0;
}

int prob_cache_new_nzs(localenv *env, lpproblem *p, int64_t m, const int32_t *rowind, const int32_t *colind,
                       const double *val) {
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (m < 0) return ZRVERR_BAD_ARGUMENT;
  if (m > 0 && (rowind == nullptr || colind == nullptr || val == nullptr)) return ZRVERR_NULL_POINTER;
  // Indices from callers and peers are checked here, whatever the data-check setting: an index
  // beyond the problem would be written out of bounds at the flush.
  int st = prob_check_indices(env, 'r', d->rows + c->nrows, m, rowind);
  if (st == 0) st = prob_check_indices(env, 'c', d->cols + c->ncols, m, colind);
  if (st != 0) return st;
  take_base(c, d);
  if (m == 0) return 0;
  c->empty = 0;
  if (c->nzmode == CACHE_NZ_NONE)
    c->nzmode = CACHE_NZ_TRIPLETS;
  else if ((st = prob_cache_vectors_to_triplets(env, c)) != 0)
    return st;
  if ((st = grow_nz(env, c, m)) != 0) return st;
  std::memcpy(c->trow + c->nnz, rowind, static_cast<size_t>(m) * sizeof(int32_t));
  std::memcpy(c->tcol + c->nnz, colind, static_cast<size_t>(m) * sizeof(int32_t));
  std::memcpy(c->val + c->nnz, val, static_cast<size_t>(m) * sizeof(double));
  c->nnz += m;
  charge(env, 6 * static_cast<uint64_t>(m));
  return 0;
}

namespace {

int new_vectors(localenv *env, lpproblem *p, int mode, int32_t first, int32_t n, int64_t end, const int64_t *beg,
                const int32_t *ind, const double *val) {
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  take_base(c, d);
  if (beg == nullptr || ind == nullptr || val == nullptr || n <= 0) return 0;
  const bool rowwise = mode == CACHE_NZ_ROWWISE;
  int st = prob_check_matrix_indices(env, rowwise ? 'c' : 'r', rowwise ? d->cols + c->ncols : d->rows + c->nrows, n,
                                     end, beg, ind);
  if (st != 0) return st;
  c->empty = 0;
  if (c->nzmode == CACHE_NZ_NONE) c->nzmode = mode;
  const int64_t from = beg[0], m = end - from;
  if (c->nzmode == mode && (c->vecsappended == 0 || c->vecsappended == first)) {
    int64_t need = c->nnz + m;
    if (c->nzcap < need) {
      int64_t cap = c->nzcap != 0 ? cap64(c->nzcap, m, param_long_or(env, PARAM_h1048, 0), 500)
                                  : cap64(0, need, param_long_or(env, PARAM_h1048, 0), 500);
      st = mem_env_resize(env, &c->val, cap);
      if (st == 0) st = mem_env_resize(env, &c->vecind, cap);
      if (st != 0) return st;
      c->nzcap = cap;
    }
    if ((st = grow_vecs(env, c, n, rowwise ? PARAM_h1046 : PARAM_h1047)) != 0) return st;
    for (int32_t k = 0; k < n; ++k) {
      int64_t e = k + 1 < n ? beg[k + 1] : end;
      c->vecbeg[c->nvec + k] = c->nnz;
      int64_t len = e - beg[k];
      std::memcpy(c->vecind + c->nnz, ind + beg[k], static_cast<size_t>(len) * sizeof(int32_t));
      std::memcpy(c->val + c->nnz, val + beg[k], static_cast<size_t>(len) * sizeof(double));
      c->nnz += len;
    }
    c->nvec += n;
    if (c->firstvec == -1) c->firstvec = first;
    c->vecsappended += n;
    charge(env, 4 * static_cast<uint64_t>(m) + (rowwise ? 2 : 3) * static_cast<uint64_t>(n));
    return 0;
  }
  if ((st = prob_cache_vectors_to_triplets(env, c)) != 0) return st;
  if (c->nzmode != CACHE_NZ_TRIPLETS) c->nzmode = CACHE_NZ_TRIPLETS;
  if ((st = grow_nz(env, c, m)) != 0) return st;
  for (int32_t k = 0; k < n; ++k) {
    int64_t e = k + 1 < n ? beg[k + 1] : end;
    for (int64_t q = beg[k]; q < e; ++q) {
      c->trow[c->nnz] = rowwise ? first + k : ind[q];
      c->tcol[c->nnz] = rowwise ? ind[q] : first + k;
      c->val[c->nnz++] = val[q];
    }
  }
  charge(env, 5 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(n));
  return 0;
}

}  // namespace

int prob_cache_new_row_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *colind, const double *val) {
  return new_vectors(env, p, CACHE_NZ_ROWWISE, first, n, end, beg, colind, val);
}

int prob_cache_new_col_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *rowind, const double *val) {
  return new_vectors(env, p, CACHE_NZ_COLWISE, first, n, end, beg, rowind, val);
}

int prob_cache_new_qentries(localenv *env, lpproblem *p, int64_t m, const int32_t *qi, const int32_t *qj,
                            const double *qv) {
  (void)qi;
  (void)qj;
  (void)qv;
  take_base(p->lp->cache, p->lp);
  if (m == 0) return 0;
  // Held quadratic entries need the quadratic objective at the flush, which is not built yet;
  // refusing them here keeps a flush from dropping entries the caller was told were held.
  (void)env;
  return ZRVERR_UNSUPPORTED_OPERATION;
}

int prob_cache_is_large(const rowcolcache *c) {
  if (c == nullptr) return 0;
  return c->ncols > std::max(c->basecols, 10) || c->nrows > std::max(c->baserows, 10) ||
         c->nnz > std::max<int64_t>(c->basenzcap, 10) || c->nq > std::max<int64_t>(c->basenzcap, 10);
}

int prob_cache_flush(localenv *env, lpproblem *p, int invalidate) {
  lpdata *d = p->lp;
  rowcolcache *c = d->cache;
  if (c == nullptr || c->empty) return 0;
  const int32_t c0 = d->cols, r0 = d->rows;
  const bool hadcols = c->ncols > 0, hadrows = c->nrows > 0, hadnz = c->nnz > 0;
  int st = 0;
  // A step that fails keeps what it and the later steps hold, so that no addition the caller was
  // told about is lost; what was applied leaves the cache.
  if (c->ncols > 0) {
    st = prob_append_cols(env, p, c->ncols, c->obj, c->lb, c->ub, c->ctype, names_pointers(c->colnames));
    if (invalidate) lpq_invalidate_on_change(env, p, PROBCHG_COLS_FLUSHED);
    if (st != 0) return st;
    c->basecols = d->cols;
    if (c->colnames != nullptr) d->nextcolname = names_get_default_number(c->colnames);
    drop_cols(env, c);
  }
  if (c->nrows > 0) {
    st = prob_append_rows(env, p, c->nrows, c->rhs, c->sense, c->range, names_pointers(c->rownames), 0);
    if (invalidate) lpq_invalidate_on_change(env, p, PROBCHG_ROWS_APPENDED);
    if (st != 0) return st;
    c->baserows = d->rows;
    if (c->rownames != nullptr) d->nextrowname = names_get_default_number(c->rownames);
    drop_rows(env, c);
  }
  if (c->nnz > 0) {
    int kind = PROBCHG_COEFS;
    if (c->nzmode == CACHE_NZ_TRIPLETS) {
      st = prob_add_nz_triplets(env, p, c->nnz, c->trow, c->tcol, c->val);
    } else if (c->nzmode == CACHE_NZ_ROWWISE) {
      st = prob_add_nz_rowwise(env, p, c->firstvec, c->nvec, c->nnz, c->vecbeg, c->vecind, c->val, 0);
    } else {
      st = prob_add_nz_colwise(env, p, c->firstvec, c->nvec, c->nnz, c->vecbeg, c->vecind, c->val);
      kind = PROBCHG_COEF_NONBASIC;
    }
    if (st != 0) return st;
    if (invalidate) lpq_invalidate_on_change(env, p, kind);
    drop_nzs(env, c);
  }
  if (hadcols && hadnz) prob_complete_dual_start(env, p, c0);
  if (hadrows && hadnz) prob_complete_primal_start(env, p, r0);
  prob_cache_reset(env, c);
  return 0;
}

int prob_refresh(localenv *env, lpproblem *p) {
  while (p != nullptr) {
    // A kept presolve record is protected while the problem flushes, then the presolved
    // problem it keeps is brought up to date too.
    const bool haspr = lpq_prob_has_presolve(p) != 0;
    const presolverec *record = p->presolve;
    lpproblem *red = haspr ? prob_part_held(p, PART_PRESOLVE) : nullptr;
    int32_t saved = haspr ? prob_presolve_state(p) : 0;
    const bool guarded = saved != 0 && red != nullptr;
    if (guarded) prob_presolve_set_state(env, p, 2);
    lpdata *d = p->lp;
    int st = 0;
    if (d->cache != nullptr && !d->cache->empty) st = prob_cache_flush(env, p, 1);
    if (st == 0 && d->pendingranges > 0) st = prob_add_range_columns(env, p);
    if (st == 0 && !d->slackvalid) st = prob_build_slack_list(env, p);
    if (st != 0) return st;
    if (haspr && p->presolve == record && (red = prob_part_held(p, PART_PRESOLVE)) != nullptr) {
      prob_presolve_set_state(env, p, guarded ? saved : 0);
      p = red;
    } else {
      return 0;
    }
  }
  return 0;
}

rowcolcache *prob_cache_get(localenv *, lpproblem *p) { return p->lp->cache; }

int32_t prob_cache_count_int(const rowcolcache *c, tickcounter *tc) { return count_letter(c, 'I', tc); }
int32_t prob_cache_count_bin(const rowcolcache *c, tickcounter *tc) { return count_letter(c, 'B', tc); }
int32_t prob_cache_count_semicont(const rowcolcache *c, tickcounter *tc) { return count_letter(c, 'S', tc); }
int32_t prob_cache_count_semiint(const rowcolcache *c, tickcounter *tc) { return count_letter(c, 'N', tc); }

void prob_cache_set_bound(rowcolcache *c, int32_t j, int lu, double value) {
  int32_t k = j - c->basecols;
  if (lu == 'L' || lu == 'B') c->lb[k] = value;
  if (lu == 'U' || lu == 'B') c->ub[k] = value;
}

void prob_cache_set_obj(rowcolcache *c, int32_t j, double value) { c->obj[j - c->basecols] = value; }
void prob_cache_set_rhs(rowcolcache *c, int32_t i, double value) { c->rhs[i - c->baserows] = value; }
void prob_cache_set_range(rowcolcache *c, int32_t i, double value) { c->range[i - c->baserows] = value; }
void prob_cache_set_sense(rowcolcache *c, int32_t i, char value) { c->sense[i - c->baserows] = value; }

int prob_cache_set_ctype(localenv *env, rowcolcache *c, int32_t j, char type) {
  if (c->ctype == nullptr) {
    if ((c->ctype = mem_env_alloc_array<char>(env, std::max(c->colcap, 1))) == nullptr) return ZRVERR_NO_MEMORY;
    std::memset(c->ctype, 'C', static_cast<size_t>(std::max(c->colcap, 1)));
  }
  int32_t k = j - c->basecols;
  char old = c->ctype[k];
  if ((old == 'S' || old == 'N') && (type == 'B' || type == 'C' || type == 'I')) c->lb[k] = 0.0;
  c->ctype[k] = type;
  return 0;
}

int prob_cache_chg_colnames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts) {
  return chg_names(env, p, c, true, lpcount, lpnames, k, indices, texts);
}

int prob_cache_chg_rownames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts) {
  return chg_names(env, p, c, false, lpcount, lpnames, k, indices, texts);
}

int prob_cache_add_colname(localenv *env, rowcolcache *c, const char *text) {
  char *texts[1] = {const_cast<char *>(text)};
  return names_add(env, c->colnames, 1, text ? texts : nullptr);
}

int prob_cache_add_rowname(localenv *env, rowcolcache *c, const char *text) {
  char *texts[1] = {const_cast<char *>(text)};
  return names_add(env, c->rownames, 1, text ? texts : nullptr);
}

void prob_cache_free_types(localenv *env, rowcolcache *c) { release(env, &c->ctype); }
