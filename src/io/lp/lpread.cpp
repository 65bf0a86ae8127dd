// The line-oriented LP reader: the driver that runs the section readers in file order and turns
// the collections into the arrays of a problem copy.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/queries/queries.h"
#include "io/lp/lpread_internal.h"
#include "io/tok/rowbuf.h"
#include "io/tok/tok.h"
#include "quadratic/qcp/qcp.h"

void lpread_reader_free(lpreader *r) {
  localenv *env = r->env;
  memallocator *a = env->alloc;
  mem_free(a, &r->line);
  names_free(env, &r->cols);
  rowbuf_free(env, &r->rows);
  rowbuf_free(env, &r->cuts);
  rowbuf_free(env, &r->lazy);
  rowbuf_free(env, &r->ind);
  lpqterms_free(env, &r->qobj);
  lpqterms_free(env, &r->qrow);
  lpread_qcons_free(env, &r->qcons);
  names_free(env, &r->qnames);
  mem_free(a, &r->bcol);
  mem_free(a, &r->bkind);
  mem_free(a, &r->bval);
  mem_free(a, &r->tcol);
  mem_free(a, &r->tkind);
  mem_free(a, &r->sostype);
  mem_free(a, &r->sosbeg);
  names_free(env, &r->sosnames);
  mem_free(a, &r->sosind);
  mem_free(a, &r->soswt);
  pwlrec_free(env, &r->pwl);
}

int lpread_export_names(localenv *env, const namearray *a, int32_t first, int32_t ptrcap, int64_t extra,
                        char ***ptrs, char **store, int64_t *size) {
  int32_t n = names_count(a) - first;
  int64_t need = 0;
  if (n > 0) names_copy_out(a, nullptr, nullptr, 0, &need, first, first + n - 1);
  need = -need;
  if (extra > INT64_MAX - need) return ZRVERR_LIMITS_TOO_BIG;
  int64_t total = need + extra;
  int st = lpread_alloc(env, ptrs, ptrcap);
  if (st == 0) st = lpread_alloc(env, store, total);
  if (st != 0) {
    mem_free(env->alloc, ptrs);
    return st;
  }
  for (int32_t i = 0; i < ptrcap; ++i) (*ptrs)[i] = nullptr;
  if (n > 0) names_copy_out(a, *ptrs, *store, need, nullptr, first, first + n - 1);
  if (size != nullptr) *size = total;
  return 0;
}

int lpread_rows_to_columns(localenv *env, rowbuf *b, int64_t nz, int64_t *fill) {
  int32_t *ind = b->index;
  double *val = b->value;
  // The row of every 64th place, from which the row of any place is a short scan of the begins.
  int32_t *hint = mem_alloc_array<int32_t>(env->alloc, nz / 64 + 1);
  if (hint == nullptr) return ZRVERR_NO_MEMORY;
  for (int64_t q = 0, r = 0; q * 64 < nz; ++q) {
    while (b->begin[r + 1] <= q * 64) ++r;
    hint[q] = static_cast<int32_t>(r);
  }
  auto row_of = [&](int64_t k) {
    int32_t r = hint[k / 64];
    while (b->begin[r + 1] <= k) ++r;
    return r;
  };
  // Each entry's place in the column-wise order: columns in order, rows ascending within one.
  for (int64_t k = 0; k < nz; ++k) ind[k] = static_cast<int32_t>(fill[ind[k]]++);
  // The cycles of the permutation are followed by several walks at once, so that their memory
  // accesses overlap. A walk starts at a place not yet done, takes its entry and leaves a hole
  // there; each step puts the entry carried into the next place and takes the one found. A walk
  // that meets a hole fills it and ends, so that walks meeting on one cycle share it. A place done
  // holds the complement of its row (negative), undone at the end.
  constexpr int32_t kHole = INT32_MAX;  // no place: nz <= INT32_MAX
  struct walk {
    int64_t at;
    double value;
    int32_t row;
  };
  constexpr int kWalks = 8;
  walk w[kWalks];
  int64_t next = 0;
  int32_t nextrow = 0;
  auto begin_walk = [&](walk &x) {
    while (next < nz && (ind[next] < 0 || ind[next] == kHole)) ++next;
    if (next >= nz) return false;
    while (b->begin[nextrow + 1] <= next) ++nextrow;
    x = walk{ind[next], val[next], nextrow};
    ind[next++] = kHole;
    return true;
  };
  int live = 0;
  bool on[kWalks];
  for (int q = 0; q < kWalks; ++q) live += (on[q] = begin_walk(w[q])) ? 1 : 0;
  while (live > 0) {
    for (int q = 0; q < kWalks; ++q) {
      if (!on[q]) continue;
      walk &x = w[q];
      const int64_t d = x.at;
      const int32_t there = ind[d];
      if (there == kHole) {
        val[d] = x.value;
        ind[d] = ~x.row;
        if (!(on[q] = begin_walk(x))) --live;
        continue;
      }
      const double v = val[d];
      const int32_t r = row_of(d);
      val[d] = x.value;
      ind[d] = ~x.row;
      x = walk{there, v, r};
    }
  }
  for (int64_t k = 0; k < nz; ++k) ind[k] = ~ind[k];
  mem_free(env->alloc, &hint);
  return 0;
}

namespace {

int build_qobj(lpreader *r, lpmodel *out, int32_t colcap, int64_t extra) {
  localenv *env = r->env;
  const lpqterms *q = r->qobj;
  int64_t n = 0;
  for (int64_t k = 0; k < q->count; ++k) n += q->first[k] == q->second[k] ? 1 : 2;
  if (n > 9223372036800000000LL) return ZRVERR_TOO_MANY_COEFFS;
  if (extra > 1152921504599999999LL - n) return ZRVERR_LIMITS_TOO_BIG;
  int32_t *ri = nullptr, *ci = nullptr, *tmpi = nullptr, *tmpc = nullptr;
  double *v = nullptr, *tmpv = nullptr;
  int64_t *cnt = nullptr;
  int st = 0;
  if ((st = lpread_alloc(env, &ri, n)) || (st = lpread_alloc(env, &ci, n)) || (st = lpread_alloc(env, &v, n)) ||
      (st = lpread_alloc(env, &tmpi, n)) || (st = lpread_alloc(env, &tmpc, n)) || (st = lpread_alloc(env, &tmpv, n)) ||
      (st = lpread_alloc(env, &cnt, static_cast<int64_t>(colcap) + 1))) {
  } else {
    int64_t m = 0;
    for (int64_t k = 0; k < q->count; ++k) {
      int32_t a = q->first[k], b = q->second[k];
      if (a == b) {
        ri[m] = a, ci[m] = a, v[m++] = q->value[k];
      } else {
        ri[m] = a, ci[m] = b, v[m++] = q->value[k] / 2;
        ri[m] = b, ci[m] = a, v[m++] = q->value[k] / 2;
      }
    }
    // Stable counting sorts, by row then by column: entries end up column-major, rows ascending.
    auto pass = [&](const int32_t *key, int32_t *ka, int32_t *kb, double *kv, int32_t *oa, int32_t *ob, double *ov) {
      for (int32_t j = 0; j <= colcap; ++j) cnt[j] = 0;
      for (int64_t k = 0; k < n; ++k) ++cnt[key[k] + 1];
      for (int32_t j = 0; j < colcap; ++j) cnt[j + 1] += cnt[j];
      for (int64_t k = 0; k < n; ++k) {
        int64_t d = cnt[key[k]]++;
        oa[d] = ka[k], ob[d] = kb[k], ov[d] = kv[k];
      }
    };
    pass(ri, ri, ci, v, tmpi, tmpc, tmpv);
    pass(tmpc, tmpi, tmpc, tmpv, ri, ci, v);
    // Repeated pairs add up.
    int64_t w = 0;
    for (int64_t k = 0; k < n; ++k) {
      if (w > 0 && ri[w - 1] == ri[k] && ci[w - 1] == ci[k]) {
        v[w - 1] += v[k];
      } else {
        ri[w] = ri[k], ci[w] = ci[k], v[w] = v[k];
        ++w;
      }
    }
    int64_t total = w + extra;
    if ((st = lpread_alloc(env, &out->qbeg, static_cast<int64_t>(colcap) + 1)) == 0 &&
        (st = lpread_alloc(env, &out->qcnt, colcap)) == 0 && (st = lpread_alloc(env, &out->qind, total)) == 0 &&
        (st = lpread_alloc(env, &out->qval, total)) == 0) {
      for (int32_t j = 0; j < colcap; ++j) out->qcnt[j] = 0;
      for (int64_t k = 0; k < w; ++k) ++out->qcnt[ci[k]];
      out->qbeg[0] = 0;
      for (int32_t j = 0; j < colcap; ++j) out->qbeg[j + 1] = out->qbeg[j] + out->qcnt[j];
      for (int64_t k = 0; k < w; ++k) {
        out->qind[k] = ri[k];
        out->qval[k] = v[k];
      }
      out->qnz = w;
    }
  }
  memallocator *a = env->alloc;
  mem_free(a, &ri), mem_free(a, &ci), mem_free(a, &v), mem_free(a, &tmpi), mem_free(a, &tmpc), mem_free(a, &tmpv);
  mem_free(a, &cnt);
  return st;
}

// Every column the collected rows refer to lies below ncols. The reader keeps it so; should a
// slip ever break it, the read fails plainly here instead of indexing past the column arrays.
int check_columns(lpreader *r, int32_t ncols) {
  auto bad = [&](int32_t j) { return j < 0 || j >= ncols; };
  auto refuse = [&](int32_t j) { return lpread_error(r, ZRVERR_COL_INDEX_RANGE, static_cast<long long>(j)); };
  for (const rowbuf *b : {r->rows, r->cuts, r->lazy, r->ind}) {
    for (int64_t k = 0; k < b->nentries; ++k)
      if (bad(b->index[k])) return refuse(b->index[k]);
  }
  for (int32_t i = 0; i < r->ind->nrows; ++i)
    if (bad(r->ind->first[i])) return refuse(r->ind->first[i]);
  for (int32_t i = 0; r->qcons != nullptr && i < r->qcons->count; ++i) {
    const qconstr *c = r->qcons->items[i];
    for (int32_t k = 0; k < c->nlin; ++k)
      if (bad(c->linind[k])) return refuse(c->linind[k]);
    for (int32_t k = 0; k < c->nquad; ++k)
      if (bad(c->qrow[k]) || bad(c->qcol[k])) return refuse(bad(c->qrow[k]) ? c->qrow[k] : c->qcol[k]);
  }
  const lpqterms *q = r->qobj;
  for (int64_t k = 0; k < q->count; ++k)
    if (bad(q->first[k]) || bad(q->second[k])) return refuse(bad(q->first[k]) ? q->first[k] : q->second[k]);
  return 0;
}

}  // namespace

int lpread_assemble(lpreader *r, int want, lpmodel *out, lphints *hints) {
  localenv *env = r->env;
  const char *fname = r->filename != nullptr ? r->filename : "<stdin>";
  int32_t ncols = names_count(r->cols);
  int32_t nrows = r->rows->nrows;
  lphints none{};
  lphints *h = hints != nullptr ? hints : &none;
  if (h->cols < 0 || h->rows < 0 || h->nonzeros < 0 || h->qnonzeros < 0 || h->rownamebytes < 0 ||
      h->colnamebytes < 0)
    return ZRVERR_LIMITS_TOO_BIG;
  int st = check_columns(r, ncols);
  if (st != 0) return st;
  // Columns are no longer looked up by name: their index goes before the model's arrays are made.
  names_drop_hash(env, r->cols);
  st = rowbuf_merge_duplicates(env, r->rows, ncols);
  if (st != 0) return st;
  int64_t nz = r->rows->nentries;
  if (static_cast<int64_t>(ncols) + h->cols > INT32_MAX || static_cast<int64_t>(nrows) + h->rows > INT32_MAX ||
      h->nonzeros > 1152921504599999999LL - nz)
    return ZRVERR_LIMITS_TOO_BIG;
  if (ncols > 2100000000) return ZRVERR_TOO_MANY_COLS;
  if (nrows > 2100000000) return ZRVERR_TOO_MANY_ROWS;
  if (nz > 9223372036800000000LL) return ZRVERR_TOO_MANY_COEFFS;
  int32_t colcap = ncols + h->cols, rowcap = nrows + h->rows;
  int64_t nzcap = nz + h->nonzeros;
  if (colcap == 0) colcap = 1;
  if (rowcap == 0) rowcap = 1;
  if (nzcap == 0) nzcap = 1;
  out->ncols = ncols;
  out->nrows = nrows;
  out->colcap = colcap;
  out->rowcap = rowcap;
  out->nzcap = nzcap;

  // Rows and the column-major matrix. The row collection's arrays become the model's: right-hand
  // sides and senses as they are, the entries turned column-wise where they lie, so that the
  // matrix is never held twice.
  rowbuf *b = r->rows;
  if ((st = lpread_alloc(env, &out->matbeg, static_cast<int64_t>(colcap) + 1)) ||
      (st = lpread_alloc(env, &out->matcnt, colcap)) || (st = mem_resize(env->alloc, &b->rhs, rowcap)) ||
      (st = mem_resize(env->alloc, &b->sense, rowcap)))
    return st;
  b->rowcap = std::min(b->rowcap, rowcap);
  out->rhs = b->rhs;
  out->sense = b->sense;
  b->rhs = nullptr;
  b->sense = nullptr;
  for (int32_t j = 0; j < colcap; ++j) out->matcnt[j] = 0;
  for (int64_t k = 0; k < nz; ++k) ++out->matcnt[b->index[k]];
  out->matbeg[0] = 0;
  for (int32_t j = 0; j < colcap; ++j) out->matbeg[j + 1] = out->matbeg[j] + out->matcnt[j];
  {
    int64_t *fill = nullptr;
    if ((st = lpread_alloc(env, &fill, colcap)) != 0) return st;
    for (int32_t j = 0; j < colcap; ++j) fill[j] = out->matbeg[j];
    if (b->begin[0] == 0 && b->begin[nrows] == nz && nz <= INT32_MAX) {
      if ((st = lpread_rows_to_columns(env, b, nz, fill)) || (st = mem_resize(env->alloc, &b->index, nzcap)) ||
          (st = mem_resize(env->alloc, &b->value, nzcap))) {
        mem_free(env->alloc, &fill);
        return st;
      }
      out->matind = b->index;
      out->matval = b->value;
      b->index = nullptr;
      b->value = nullptr;
      b->nentries = 0;
      b->entrycap = 0;
    } else if ((st = lpread_alloc(env, &out->matind, nzcap)) || (st = lpread_alloc(env, &out->matval, nzcap))) {
      mem_free(env->alloc, &fill);
      return st;
    } else {
      for (int32_t i = 0; i < nrows; ++i)
        for (int64_t k = b->begin[i]; k < b->begin[i + 1]; ++k) {
          int64_t d = fill[b->index[k]]++;
          out->matind[d] = i;
          out->matval[d] = b->value[k];
        }
    }
    mem_free(env->alloc, &fill);
    tick_env_charge(env, static_cast<uint64_t>(nz) * 2);
  }
  if (nrows > 0 || h->rows > 0) {
    if (nrows > 0 && (st = lpread_finish_names(r, b->names, "Row")) != 0) return st;
    if ((st = names_hand_over(env, &b->names, nullptr, rowcap, h->rownamebytes, &out->rowname, &out->rownamestore,
                              &out->rownamesize)) != 0)
      return st;
  }

  // User cuts, lazy constraints, indicators.
  struct {
    rowbuf **buf;
    rowbuf **slot;
    const char *kind;
    bool wanted;
  } extras[] = {{&r->cuts, &out->usercuts, "User Cut", (want & LPREAD_CUTS) != 0},
                {&r->lazy, &out->lazycons, "Lazy Constraint", (want & LPREAD_CUTS) != 0},
                {&r->ind, &out->indicators, "Indicator", (want & LPREAD_INDICATORS) != 0}};
  for (auto &e : extras) {
    if ((*e.buf)->nrows == 0 || !e.wanted) {
      rowbuf_free(env, e.buf);
      continue;
    }
    if ((st = rowbuf_merge_duplicates(env, *e.buf, colcap)) != 0) return st;
    if ((st = lpread_finish_names(r, (*e.buf)->names, e.kind)) != 0) return st;
    *e.slot = *e.buf;
    *e.buf = nullptr;
  }

  // Objective (room for every column), bounds and types.
  {
    if ((st = mem_resize(env->alloc, &out->obj, colcap)) != 0) return st;
    for (int32_t j = r->objcols; j < colcap; ++j) out->obj[j] = 0.0;
  }
  if ((st = lpread_alloc(env, &out->lb, colcap)) || (st = lpread_alloc(env, &out->ub, colcap))) return st;
  for (int32_t j = 0; j < colcap; ++j) out->lb[j] = 0.0, out->ub[j] = 1e20;
  bool types = (want & LPREAD_TYPES) != 0;
  char *ct = nullptr;
  unsigned char *hasbound = nullptr;
  if ((st = lpread_alloc(env, &hasbound, colcap)) != 0) return st;
  std::memset(hasbound, 0, static_cast<size_t>(colcap));
  if (types && (st = lpread_alloc(env, &out->ctype, colcap)) != 0) {
    mem_free(env->alloc, &hasbound);
    return st;
  }
  ct = out->ctype;
  if (ct != nullptr) std::memset(ct, 'C', static_cast<size_t>(colcap));
  for (int64_t k = 0; k < r->nbounds; ++k) {
    int32_t j = r->bcol[k];
    if (r->bkind[k] != 'U') out->lb[j] = r->bval[k];
    if (r->bkind[k] != 'L') out->ub[j] = r->bval[k];
    hasbound[j] = 1;
    if (ct != nullptr) ct[j] = 'O';
  }
  if (ct != nullptr) {
    bool warn = false;
    for (int32_t k = 0; k < r->ntypes; ++k) {
      int32_t j = r->tcol[k];
      switch (r->tkind[k]) {
        case 'G':
          ct[j] = ct[j] == 'S' ? 'N' : 'I';
          break;
        case 'B':
          ct[j] = 'B';
          if (out->ub[j] - out->lb[j] < 1e-10 && out->ub[j] - out->lb[j] > -1e-10) {
            if (out->ub[j] != 0.0 && out->ub[j] != 1.0) warn = true;
          } else if (!hasbound[j]) {
            out->lb[j] = 0.0, out->ub[j] = 1.0;
          } else if (out->lb[j] != 0.0 || out->ub[j] != 1.0) {
            warn = true;
          }
          break;
        case 'I':
          if (ct[j] == 'O') {
            ct[j] = out->lb[j] == 0.0 && out->ub[j] == 1.0 ? 'B' : 'I';
          } else {
            ct[j] = 'B';
            out->ub[j] = 1.0;
          }
          break;
        default:
          ct[j] = ct[j] == 'I' ? 'N' : 'S';
          break;
      }
    }
    for (int32_t j = 0; j < colcap; ++j)
      if (ct[j] == 'O') ct[j] = 'C';
    if (warn) lpread_warn(r, "Warning:  Binary variables declared with bounds other than 0 and 1.\n");
  } else if (r->ntypes > 0) {
    lpread_warn(r, "Problem %s contains integer variable declarations, ignored.\n", fname);
  }
  mem_free(env->alloc, &hasbound);

  // Special ordered sets.
  if ((want & LPREAD_SOS) && r->nsos > 0) {
    if ((st = lpread_alloc(env, &out->sostype, r->nsos)) ||
        (st = lpread_alloc(env, &out->sosbeg, static_cast<int64_t>(r->nsos) + 1)) ||
        (st = lpread_alloc(env, &out->sosind, r->nmembers)) || (st = lpread_alloc(env, &out->soswt, r->nmembers)))
      return st;
    std::memcpy(out->sostype, r->sostype, static_cast<size_t>(r->nsos));
    std::memcpy(out->sosbeg, r->sosbeg, (static_cast<size_t>(r->nsos) + 1) * sizeof(int64_t));
    std::memcpy(out->sosind, r->sosind, static_cast<size_t>(r->nmembers) * sizeof(int32_t));
    std::memcpy(out->soswt, r->soswt, static_cast<size_t>(r->nmembers) * sizeof(double));
    out->nsos = r->nsos;
    out->nsosmembers = r->nmembers;
    out->sosnames = r->sosnames;
    r->sosnames = nullptr;
  }

  // Quadratic constraints and objective.
  if (r->qcons != nullptr && r->qcons->count > 0) {
    if (want & LPREAD_QCONS) {
      if ((st = lpread_finish_names(r, r->qnames, "Quadratic constraint")) != 0) return st;
      out->qcons = r->qcons;
      out->qconnames = r->qnames;
      r->qcons = nullptr;
      r->qnames = nullptr;
    } else {
      lpread_warn(r, "Problem %s contains quadratic constraints, ignored.\n", fname);
    }
  }
  if (r->qobj->count > 0) {
    if (want & LPREAD_QOBJ) {
      if ((st = build_qobj(r, out, colcap, h->qnonzeros)) != 0) return st;
    } else {
      lpread_warn(r, "Problem %s contains quadratic objective coefficients, ignored.\n", fname);
    }
  }

  // Piecewise-linear definitions and column names.
  if (r->pwl != nullptr && r->pwl->count > 0 &&
      (st = pwlrec_export(env, r->pwl, r->cols, &out->npwl, &out->pwl)) != 0)
    return st;
  if ((st = names_hand_over(env, &r->cols, nullptr, colcap, h->colnamebytes, &out->colname, &out->colnamestore,
                            &out->colnamesize)) != 0)
    return st;
  if (out->indicators != nullptr && ct != nullptr &&
      (st = tok_check_indicator_bounds(env, out->colname, out->indicators->first, out->indicators->nrows, ct,
                                       out->ub, out->lb)) != 0)
    return st;

  modelparts_hints_out(out, h);
  h->qnonzeros = out->qnz + h->qnonzeros;
  return 0;
}

int lpread_setup(lpreader *r, lpmodel *out) {
  localenv *env = r->env;
  int32_t rowcap = 0, colcap = 0;
  long long nzcap = 0, qnz = 0;
  int st = param_get_int(env, PARAM_Read_Constraints, &rowcap);
  if (st == 0) st = param_get_int(env, PARAM_Read_Variables, &colcap);
  if (st == 0) st = param_get_long(env, PARAM_Read_Nonzeros, &nzcap);
  if (st == 0) st = param_get_long(env, PARAM_Read_QPNonzeros, &qnz);
  if (st != 0) return st;
  if (rowcap < 1) rowcap = 1;
  if (colcap < 1) colcap = 1;
  if (nzcap < 1) nzcap = 1;
  if ((colcap & 0x40000000) != 0 || nzcap > 1152921504599999999LL || qnz > 1152921504599999999LL)
    return ZRVERR_LIMITS_TOO_BIG;

  if ((st = lpread_alloc(env, &r->line, LP_LINEBUF)) != 0) return st;
  std::memset(r->line, 0, LP_LINEBUF);
  lpread_char_classes(r->cls);
  r->cols = names_create(env, colcap, 17LL * colcap, 'x', 1, &st);
  if (r->cols == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  names_set_name_step(r->cols, 60000);
  names_set_byte_step(r->cols, 1020000);
  names_set_growth_mode(r->cols, 0);
  if ((r->rows = rowbuf_create(env, rowcap, nzcap, 'c', ROWBUF_PLAIN, &st)) == nullptr ||
      (r->cuts = rowbuf_create(env, 100, 1000, 'u', ROWBUF_PLAIN, &st)) == nullptr ||
      (r->lazy = rowbuf_create(env, 100, 1000, 'l', ROWBUF_PLAIN, &st)) == nullptr ||
      (r->ind = rowbuf_create(env, 100, 1000, 'i', ROWBUF_EXTRAS, &st)) == nullptr)
    return st != 0 ? st : ZRVERR_NO_MEMORY;
  if ((st = lpqterms_create(env, &r->qobj)) != 0 || (st = lpqterms_create(env, &r->qrow)) != 0) return st;
  r->qnames = names_create(env, 10, 100, 'q', 0, &st);
  if (r->qnames == nullptr) return st != 0 ? st : ZRVERR_NO_MEMORY;
  r->boundcap = 2LL * colcap + 1;
  r->typecap = colcap < INT32_MAX ? colcap + 1 : colcap;
  if ((st = lpread_alloc(env, &r->bcol, r->boundcap)) || (st = lpread_alloc(env, &r->bkind, r->boundcap)) ||
      (st = lpread_alloc(env, &r->bval, r->boundcap)) || (st = lpread_alloc(env, &r->tcol, r->typecap)) ||
      (st = lpread_alloc(env, &r->tkind, r->typecap)))
    return st;
  std::strcpy(out->objname, "obj");
  std::strcpy(out->rhsname, "rhs");
  return 0;
}

int lpread_after_rows(lpreader *r, int code, int *status) {
  localenv *env = r->env;
  int st = 0;
  *status = 0;
  if (code == LPK_BOUNDS) code = lpread_bounds(r);
  if (lpk_is_type(code)) code = lpread_types(r, code);
  if (code == LPK_SOS) {
    int32_t cols = names_count(r->cols);
    int32_t sets = cols / 5 > 100 ? cols / 5 : 100;
    r->sosnames = names_create(env, sets, 17LL * sets, 's', 0, &st);
    if (r->sosnames == nullptr) return *status = st != 0 ? st : ZRVERR_NO_MEMORY, LPK_ERROR;
    r->soscap = sets;
    r->membercap = 10LL * sets;
    if ((st = lpread_alloc(env, &r->sostype, sets)) ||
        (st = lpread_alloc(env, &r->sosbeg, static_cast<int64_t>(sets) + 1)) ||
        (st = lpread_alloc(env, &r->sosind, r->membercap)) || (st = lpread_alloc(env, &r->soswt, r->membercap)))
      return *status = st, LPK_ERROR;
    code = lpread_sos(r);
    if (code != LPK_ERROR) {
      r->sosbeg[r->nsos] = r->nmembers;
      if (r->nsos > 0) {
        if ((st = lpread_finish_names(r, r->sosnames, "SOS")) != 0) return *status = st, LPK_ERROR;
        lpread_sos_default_weights(r);
      }
    }
  }
  if (code == LPK_PWL) {
    r->pwl = pwlrec_create(env, 100, 1000, &st);
    if (r->pwl == nullptr) return *status = st, LPK_ERROR;
    code = lpread_pwl(r);
    if (code != LPK_ERROR && r->pwl->count > 0 && (st = lpread_finish_names(r, r->pwl->names, "PWL")) != 0)
      return *status = st, LPK_ERROR;
  }
  if (code == LPK_ERROR) *status = r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
  return code;
}

namespace {

int read_all(lpreader *r, int want, lpmodel *out, lphints *hints) {
  localenv *env = r->env;
  int st = lpread_setup(r, out);
  if (st != 0) return st;

  if (r->interactive) {
    tickdummyguard guard(env->ticks);
    chan_printf(env, r->prompt, "Enter new problem ['end' on a separate line terminates]:\n");
    chan_flush(r->prompt);
  }
  // The objective sense.
  int code = lpread_next_line(r, 0, 0);
  while (code == LPK_DATA) code = lpread_next_line(r, 0, 0);
  if (code == LPK_ERROR) return r->status;
  if (code != LPK_MIN && code != LPK_MAX) return ZRVERR_NO_OBJ_SENSE;
  out->objsen = code == LPK_MIN ? 1 : -1;

  // The objective, collected as the open row of the constraint collection.
  r->objective = 1;
  r->target = r->rows;
  r->brackets = 0;
  r->rstate = RS_START;
  r->qstate = 0;
  int64_t keyline = r->lineno;
  for (;;) {
    lpsnapshot snap;
    lpread_save(r, &snap);
    if (lpread_parse_line(r, r->qobj) != 0) {
      // In interactive entry a rejected line is asked for again, except the keyword's own line.
      if (r->lineno == keyline || !lpread_retry(r, &snap)) return r->status != 0 ? r->status : ZRVERR_NO_MEMORY;
    }
    code = lpread_next_line(r, LPK_ST, 0);
    if (code != LPK_DATA) break;
  }
  if (code == LPK_ERROR) return r->status;
  if (r->qstate == 9) {
    lpread_warn(r, "Warning, line %lld: Deprecated format, expecting '] / 2'.\n", static_cast<long long>(r->lineno));
  } else if (r->rstate == RS_COEF && r->qstate == 0) {
    out->objconst = r->pcoef;
  } else if ((r->rstate != RS_START && r->rstate != RS_TERM && r->rstate != RS_LABEL) || r->qstate != 0) {
    lpread_warn(r, "Warning, line %lld: Objective ended unexpectedly.\n", static_cast<long long>(r->lineno));
  }
  int32_t ncols = names_count(r->cols);
  r->objcols = ncols;
  if ((st = lpread_alloc(env, &out->obj, ncols)) != 0) return st;
  for (int32_t j = 0; j < ncols; ++j) out->obj[j] = 0.0;
  for (int64_t k = r->rows->begin[0]; k < r->rows->nentries; ++k) out->obj[r->rows->index[k]] += r->rows->value[k];
  if (r->haveobjname) std::memcpy(out->objname, r->objname, sizeof(out->objname));
  rowbuf_clear(r->rows);
  r->objective = 0;

  // Sections in their order.
  if (code == LPK_ST || code == LPK_USERCUTS || code == LPK_LAZY) code = lpread_rows(r, code);
  code = lpread_after_rows(r, code, &st);
  if (st != 0) return st;
  if (code != LPK_END) lpread_warn(r, "Warning: 'End' missing.\n");
  mem_free(env->alloc, &r->line);
  return lpread_assemble(r, want, out, hints);
}

}  // namespace

void lpmodel_free(localenv *env, lpmodel *m) {
  if (m == nullptr || env == nullptr) return;
  memallocator *a = env->alloc;
  modelparts_free_data(env, m);
  mem_free(a, &m->qbeg);
  mem_free(a, &m->qcnt);
  mem_free(a, &m->qind);
  mem_free(a, &m->qval);
  lpread_qcons_free(env, &m->qcons);
  names_free(env, &m->qconnames);
  std::memset(m, 0, sizeof(*m));
}

namespace {

int read_problem(localenv *env, msgchannel *prompt, const char *filename, encstream *stream, int want, lpmodel *out,
                 lphints *hints) {
  if (env == nullptr || !lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (out == nullptr || stream == nullptr) return ZRVERR_NULL_POINTER;
  std::memset(out, 0, sizeof(*out));
  lpreader r{};
  r.env = env;
  r.stream = stream;
  r.filename = filename;
  r.prompt = prompt;
  r.interactive = prompt != nullptr;
  int st = read_all(&r, want, out, hints);
  if (r.namewarnings > TOK_WARNING_CAP)
    lpread_warn(&r, "%d name warnings not printed.\n", static_cast<int>(r.namewarnings - TOK_WARNING_CAP));
  lpread_reader_free(&r);
  if (st != 0) lpmodel_free(env, out);
  return st;
}

}  // namespace

int lpread_problem(localenv *env, const char *filename, encstream *stream, int want, lpmodel *out,
                   lphints *hints) {
  return read_problem(env, nullptr, filename, stream, want, out, hints);
}

int lpread_interactive(localenv *env, msgchannel *prompt, encstream *stream, int want, lpmodel *out,
                       lphints *hints) {
  if (prompt == nullptr) return ZRVERR_NULL_POINTER;
  return read_problem(env, prompt, nullptr, stream, want, out, hints);
}

int lpread_any(localenv *env, const char *filename, encstream *stream, int want, lpmodel *out, lphints *hints) {
  int32_t grammar = 0;
  if (env != nullptr && param_get_int(env, PARAM_h1152, &grammar) == 0 && grammar == 1)
    return lpgram_read(env, stream, want, out);
  return lpread_problem(env, filename, stream, want, out, hints);
}
