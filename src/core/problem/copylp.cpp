// Replacing a problem's whole LP by caller arrays, and the two texts of a problem.
#include <algorithm>
#include <cstring>

#include "core/problem/additions.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/construct.h"
#include "core/problem/link.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/problem/probquery.h"

using namespace probi;

namespace {

int64_t names_bytes(char **names, int32_t count) {
  int64_t total = 0;
  for (int32_t k = 0; k < count; ++k) total += (names[k] ? static_cast<int64_t>(std::strlen(names[k])) : 0) + 1;
  return total;
}

// Pointer array of cap entries and a store for bytes + 17 per spare entry (multiple of 4).
int make_name_block(localenv *env, int32_t cap, int32_t count, int64_t bytes, char ***ptrs, char **store,
                    int64_t *size) {
  int64_t spare = 17 * static_cast<int64_t>(cap - count);
  if (bytes > 9223372036854775804LL - spare) return ZRVERR_NO_MEMORY;
  int64_t total = (bytes + spare + 3) / 4 * 4;
  *ptrs = mem_env_alloc_array<char *>(env, std::max(cap, 1));
  *store = mem_env_alloc_array<char>(env, std::max<int64_t>(total, 1));
  if (*ptrs == nullptr || *store == nullptr) {
    release(env, ptrs);
    release(env, store);
    return ZRVERR_NO_MEMORY;
  }
  *size = total;
  return 0;
}

void copy_names(char **names, int32_t count, char **ptrs, char *store) {
  int64_t pos = 0;
  for (int32_t k = 0; k < count; ++k) {
    ptrs[k] = store + pos;
    pos += text_copy(store + pos, names[k]) + 1;
  }
}

}  // namespace

namespace {

// What the checks of a whole copy learn about the matrix.
struct lpshape {
  bool matrix = false;   // columns and rows both present
  bool ordered = true;   // every column ends before the next begins
  int64_t nnz = 0;       // end of the last stored entry
  int32_t ranged = 0;    // rows of sense 'R'
};

// The checks of a whole copy, made before the problem changes.
int check_lp(localenv *env, lpproblem *p, int32_t n, int32_t m, int32_t objsen, const double *obj,
             const double *rhs, const char *sense, const int64_t *matbeg, const int32_t *matcnt,
             const int32_t *matind, const double *matval, const double *lb, const double *ub, const double *range,
             lpshape *shape) {
  int st = prob_entry_checks(env, p);
  if (st != 0) return st;
  if (n < 0 || m < 0) return ZRVERR_BAD_ARGUMENT;
  if (m > 0 && (rhs == nullptr || sense == nullptr)) return ZRVERR_NULL_POINTER;
  if (n > 0 && (obj == nullptr || lb == nullptr || ub == nullptr)) return ZRVERR_NULL_POINTER;
  const bool matrix = n > 0 && m > 0;
  if (matrix && (matbeg == nullptr || matcnt == nullptr || matind == nullptr || matval == nullptr))
    return ZRVERR_NULL_POINTER;
  // Begins, counts and row indices are read on every call; they are checked on every call too.
  int64_t nnz = 0;
  bool ordered = true;
  if (matrix) {
    for (int32_t j = 0; j < n; ++j) {
      if (matbeg[j] < 0 || matbeg[j] > 9223372036800000000LL) return ZRVERR_INDEX_RANGE;
      if (matcnt[j] < 0 || matcnt[j] > m) {
        print_error(env, ZRVERR_COUNT_RANGE, static_cast<long long>(j));
        return -ZRVERR_COUNT_RANGE;
      }
      for (int64_t k = matbeg[j]; k < matbeg[j] + matcnt[j]; ++k)
        if (matind[k] < 0 || matind[k] >= m) {
          print_error(env, ZRVERR_ROW_INDEX_RANGE, static_cast<long long>(k));
          return -ZRVERR_ROW_INDEX_RANGE;
        }
      nnz = std::max(nnz, matbeg[j] + matcnt[j]);
      if (j + 1 < n && matbeg[j] + matcnt[j] > matbeg[j + 1]) ordered = false;
    }
  }
  if (datacheck(env)) {
    if ((st = prob_check_objsen(objsen)) != 0) return st;
    if ((st = prob_check_nan_inf(env, n, obj)) != 0) return st;
    if ((st = prob_check_nan_inf(env, m, rhs)) != 0) return st;
    if ((st = prob_check_senses(env, m, sense)) != 0) return st;
    if ((st = prob_check_ranged_rows(env, m, sense, range)) != 0) return st;
    if (matrix && (st = prob_check_matrix_counts(env, 'r', m, n, matbeg, matcnt, matind, matval)) != 0) return st;
    if ((st = prob_check_nan(env, n, lb)) != 0) return st;
    if ((st = prob_check_nan(env, n, ub)) != 0) return st;
    if ((st = prob_check_nan_inf(env, m, range)) != 0) return st;
  }
  int32_t r = 0;
  for (int32_t i = 0; i < m; ++i)
    if (sense[i] == 'R') ++r;
  if (static_cast<int64_t>(n) + r > INT32_MAX) return ZRVERR_NO_MEMORY;
  shape->matrix = matrix;
  shape->ordered = ordered;
  shape->nnz = matrix ? nnz : 0;
  shape->ranged = r;
  return 0;
}

// The problem leaves its old model: back to an LP (a node problem keeps its types), unscaled, and
// without whatever was derived from the old data.
void leave_old_model(localenv *env, lpproblem *p) {
  if (p->probtype != PROBTYPE_NODELP && p->probtype != PROBTYPE_NODEQP && p->probtype != PROBTYPE_NODEQCP) {
    prob_free_mip_parts(env, p);
    if (p->mip != nullptr) {
      prob_part_discard(env, p, PART_MIP, PARTDO_MIP_SEARCH);
      release(env, &p->mip);
    }
    release(env, &p->qobj);
    release(env, &p->qcons);
    p->probtype = PROBTYPE_LP;
  }
  // The new data arrive unscaled; factors of the old data do not describe them.
  prob_scaling_remove(env, p);
  lpq_invalidate_on_change(env, p, PROBCHG_WHOLE_COPY);
}

// Counts and the words that follow them for a new model of n columns and m rows.
void set_counts(lpdata *d, int32_t objsen, int32_t n, int32_t m) {
  d->objsen = objsen;
  d->cols = n;
  d->rows = m;
  d->colswithranges = n;
  d->basecols = n;
  d->nnoncont = 0;
  d->nextcolname = -1;
  d->nextrowname = -1;
  d->objoffset = 0;
  d->eta_entries_hint = 1;
  d->u_room_hint = 1;
  d->curcols = d->basecols;
}

// Clamps the bounds and stores the entries without the zeros: columns given in order keep their
// begins, others are laid out one after another. The source may be the LP data's own arrays when
// the columns are in order (every entry then moves down or stays). True when an entry is kept.
bool store_columns(lpdata *d, int32_t n, const lpshape &sh, const double *lb, const double *ub,
                   const int64_t *matbeg, const int32_t *matcnt, const int32_t *matind, const double *matval) {
  bool anyentry = false;
  for (int32_t j = 0; j < n; ++j) {
    d->lb[j] = lb[j] < -PROB_INFBOUND ? -PROB_INFBOUND : lb[j];
    d->ub[j] = ub[j] > PROB_INFBOUND ? PROB_INFBOUND : ub[j];
  }
  int64_t pos = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (!sh.matrix) {
      d->matbeg[j] = 0;
      d->matcnt[j] = 0;
      continue;
    }
    int64_t to = sh.ordered ? matbeg[j] : pos;
    int64_t w = to;
    for (int64_t k = matbeg[j]; k < matbeg[j] + matcnt[j]; ++k) {
      if (matval[k] == 0) continue;
      d->matind[w] = matind[k];
      d->matval[w++] = matval[k];
    }
    d->matbeg[j] = to;
    d->matcnt[j] = static_cast<int32_t>(w - to);
    if (w > to) anyentry = true;
    pos = w;
  }
  return anyentry;
}

// The column ends, the pending range columns, the slack list and cache, the type: what follows
// the arrays of a new model in either form of the copy.
int finish_lp(localenv *env, lpproblem *p, int32_t n, int32_t m, const lpshape &sh, bool anyentry) {
  lpdata *d = p->lp;
  charge(env, 4 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(sh.nnz));
  int st = prob_finish_columns(env, p);
  if (st != 0) return st;
  d->pendingranges = sh.ranged;
  d->colswithranges = n;
  prob_invalidate_slack_list(p);
  if ((st = prob_cache_init(env, &d->cache, n, m)) != 0) return st;
  prob_type_code(p);
  if (!anyentry) {
    prob_drop_scaling(env, p);
    prob_scaling_remove(env, p);
  }
  return 0;
}

}  // namespace

int prob_copylp(localenv *env, lpproblem *p, int32_t n, int32_t m, int32_t objsen, const double *obj,
                const double *rhs, const char *sense, const int64_t *matbeg, const int32_t *matcnt,
                const int32_t *matind, const double *matval, const double *lb, const double *ub,
                const double *range, char **colname, char **rowname) {
  lpshape sh;
  int st = check_lp(env, p, n, m, objsen, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, range, &sh);
  if (st != 0) return st;
  lpdata *d = p->lp;
  leave_old_model(env, p);
  int64_t cnbytes = 0, rnbytes = 0;
  if (colname != nullptr) {
    cnbytes = names_bytes(colname, n);
  } else {
    release(env, &d->colname);
    release(env, &d->colnamestore);
    d->colnamesize = 0;
  }
  if (rowname != nullptr) {
    rnbytes = names_bytes(rowname, m);
  } else {
    release(env, &d->rowname);
    release(env, &d->rownamestore);
    d->rownamesize = 0;
  }
  const int32_t r = sh.ranged;
  const bool colblock = d->colname != nullptr && d->colnamestore != nullptr;
  const bool rowblock = d->rowname != nullptr && d->rownamestore != nullptr;
  st = lpq_reserve_capacity(env, p, std::max<int64_t>(static_cast<int64_t>(n) + r, 1), std::max(m, 1),
                            std::max<int64_t>(sh.nnz + r, 1), colblock ? cnbytes : 0, rowblock ? rnbytes : 0, 0);
  if (st != 0) return st;
  if (range != nullptr && d->range == nullptr) {
    if ((d->range = mem_env_alloc_array<double>(env, d->rowcap)) == nullptr) return ZRVERR_NO_MEMORY;
    std::fill(d->range, d->range + m, 0.0);
  }
  bool madecol = false;
  if (colname != nullptr && !colblock) {
    if ((st = make_name_block(env, d->colcap, n, cnbytes, &d->colname, &d->colnamestore, &d->colnamesize)) != 0)
      return st;
    madecol = true;
  }
  if (rowname != nullptr && !rowblock) {
    if ((st = make_name_block(env, d->rowcap, m, rnbytes, &d->rowname, &d->rownamestore, &d->rownamesize)) != 0) {
      if (madecol) {
        release(env, &d->colname);
        release(env, &d->colnamestore);
        d->colnamesize = 0;
      }
      return st;
    }
  }
  if (range == nullptr) release(env, &d->range);
  set_counts(d, objsen, n, m);
  if (m > 0) {
    std::memcpy(d->rhs, rhs, static_cast<size_t>(m) * sizeof(double));
    std::memcpy(d->sense, sense, static_cast<size_t>(m));
    if (range != nullptr) std::memcpy(d->range, range, static_cast<size_t>(m) * sizeof(double));
    if (rowname != nullptr) copy_names(rowname, m, d->rowname, d->rownamestore);
  }
  bool anyentry = false;
  if (n > 0) {
    std::memcpy(d->obj, obj, static_cast<size_t>(n) * sizeof(double));
    anyentry = store_columns(d, n, sh, lb, ub, matbeg, matcnt, matind, matval);
    if (colname != nullptr) copy_names(colname, n, d->colname, d->colnamestore);
  }
  return finish_lp(env, p, n, m, sh, anyentry);
}

int prob_takelp(localenv *env, lpproblem *p, modeldata *m) {
  if (m == nullptr) return ZRVERR_NULL_POINTER;
  const int32_t n = m->ncols, rows = m->nrows;
  lpshape sh;
  int st = check_lp(env, p, n, rows, m->objsen, m->obj, m->rhs, m->sense, m->matbeg, m->matcnt, m->matind,
                    m->matval, m->lb, m->ub, m->range, &sh);
  if (st != 0) return st;
  // Arrays the LP data index by a count must hold it.
  if (m->colcap < n || m->rowcap < rows || (sh.matrix && m->nzcap < sh.nnz)) return ZRVERR_BAD_ARGUMENT;
  if ((m->colname != nullptr && m->colnamestore == nullptr) || (m->rowname != nullptr && m->rownamestore == nullptr))
    return ZRVERR_NULL_POINTER;
  char *types = m->ctype;
  if (sh.matrix && !sh.ordered) {
    // Columns out of order are laid out anew by the copy (the checks are passed: it changes the
    // problem); the record's arrays are done with then.
    st = prob_copylp(env, p, n, rows, m->objsen, m->obj, m->rhs, m->sense, m->matbeg, m->matcnt, m->matind,
                     m->matval, m->lb, m->ub, m->range, m->colname, m->rowname);
    m->ctype = nullptr;
    if (st == 0) {
      p->lp->objoffset = m->objconst;
      if (types != nullptr && (st = mem_env_resize(env, &types, p->lp->colcap)) == 0) {
        st = prob_set_ctype(env, p, types);
        types = nullptr;
      }
    }
    release(env, &types);
    modeldata_free(env, m);
    return st;
  }
  // Every array the LP data must have, before anything changes.
  const int32_t colcap = std::max(m->colcap, 1), rowcap = std::max(m->rowcap, 1);
  const int64_t nzcap = std::max<int64_t>(m->nzcap, 1);
  auto ensure_array = [env](auto **a, int64_t count) { return *a != nullptr ? 0 : mem_env_resize(env, a, count); };
  if ((st = ensure_array(&m->obj, colcap)) || (st = ensure_array(&m->lb, colcap)) ||
      (st = ensure_array(&m->ub, colcap)) || (st = ensure_array(&m->matbeg, colcap)) ||
      (st = ensure_array(&m->matcnt, colcap)) || (st = ensure_array(&m->rhs, rowcap)) ||
      (st = ensure_array(&m->sense, rowcap)) || (st = ensure_array(&m->matind, nzcap)) ||
      (st = ensure_array(&m->matval, nzcap)))
    return st;
  m->colcap = colcap;
  m->rowcap = rowcap;
  m->nzcap = nzcap;
  lpdata *d = p->lp;
  leave_old_model(env, p);
  // What stays of the old model (the types of a node problem, a start record) spans the new
  // capacities before the old arrays go and the record's take their places.
  if (types == nullptr && d->ctype != nullptr && (st = mem_env_resize(env, &d->ctype, colcap)) != 0) return st;
  if ((st = startrec_resize(env, p->start, d->colcap, d->rowcap, colcap, rowcap)) != 0) return st;
  for (double **a : {&d->obj, &d->rhs, &d->matval, &d->lb, &d->ub, &d->range}) release(env, a);
  for (int32_t **a : {&d->matcnt, &d->matind, &d->slackrow}) release(env, a);
  for (char **a : {&d->sense, &d->colnamestore, &d->rownamestore}) release(env, a);
  release(env, &d->matbeg);
  release(env, &d->matend);
  release(env, &d->slackcoef);
  release(env, &d->colname);
  release(env, &d->rowname);
  if (types != nullptr) {
    release(env, &d->ctype);
    d->ctype = types;
    m->ctype = nullptr;
  }
  prob_take_arrays(d, m);
  const double objconst = m->objconst;
  *m = modeldata{};
  if (d->colname == nullptr) d->colnamesize = 0;
  if (d->rowname == nullptr) d->rownamesize = 0;
  set_counts(d, d->objsen, n, rows);
  const bool anyentry = n > 0 && store_columns(d, n, sh, d->lb, d->ub, d->matbeg, d->matcnt, d->matind, d->matval);
  // Room for the range columns, grown only when the record's capacities lack it.
  st = lpq_reserve_capacity(env, p, std::max<int64_t>(static_cast<int64_t>(n) + sh.ranged, 1), std::max(rows, 1),
                            std::max<int64_t>(sh.nnz + sh.ranged, 1), 0, 0, 0);
  if (st == 0) st = finish_lp(env, p, n, rows, sh, anyentry);
  if (st != 0) return st;
  d->objoffset = objconst;
  // The growth may have moved the types.
  return types != nullptr ? prob_set_ctype(env, p, d->ctype) : 0;
}

void prob_adopt_model(localenv *env, lpproblem *p, lpproblem *from) {
  // What hangs on the old model goes first, as for any whole copy.
  if (p->mip != nullptr) prob_part_discard(env, p, PART_MIP, PARTDO_MIP_SEARCH);
  prob_scaling_remove(env, p);
  lpq_invalidate_on_change(env, p, PROBCHG_WHOLE_COPY);
  prob_free_node_qcp(env, p);
  prob_free_indef_qp(env, p);
  std::swap(p->lp, from->lp);
  std::swap(p->start, from->start);
  std::swap(p->mip, from->mip);
  std::swap(p->ctlink, from->ctlink);
  std::swap(p->qobj, from->qobj);
  std::swap(p->qcons, from->qcons);
  std::swap(p->probtype, from->probtype);
}

int prob_copyobjname(localenv *env, lpproblem *p, const char *name) {
  lpdata *d = p->lp;
  if (name == nullptr) {
    release(env, &d->objname);
    return 0;
  }
  char *copy = mem_env_alloc_array<char>(env, static_cast<int64_t>(std::strlen(name)) + 1);
  if (copy == nullptr) return ZRVERR_NO_MEMORY;
  text_copy(copy, name);
  release(env, &d->objname);
  d->objname = copy;
  return 0;
}

int prob_chgprobname(localenv *env, lpproblem *p, const char *name) {
  lpdata *d = p->lp;
  // The same name again needs no allocation (a reader may have named the problem already).
  if (d->name != nullptr && name != nullptr && std::strcmp(d->name, name) == 0) return 0;
  int64_t len = name ? static_cast<int64_t>(std::strlen(name)) : 0;
  if (mem_env_resize(env, &d->name, len + 1) != 0) return ZRVERR_NO_MEMORY;
  text_copy(d->name, name);
  return 0;
}
