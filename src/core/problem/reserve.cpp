// Capacity reservation before rows, columns, range columns, nonzeros or names are added: the
// LP data grow in one step with headroom set by three hidden parameters (automatic when negative).
#include <cmath>
#include <cstring>

#include "core/params/params.h"
#include "core/problem/link.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/problem/probquery.h"

using probi::ticks;

namespace {

// General constraints count as rows against the 32-bit row limit.
int general_count(const lpproblem *lp) {
  return static_cast<int>(prob_part_ask(lp, PART_MIPMODEL, PARTASK_MIPMODEL_GENERAL));
}

int64_t round8(int64_t v) { return v > INT64_MAX - 7 ? INT64_MAX - 7 : (v + 7) / 8 * 8; }

// New column or row capacity for a need above the present one.
int64_t grow_count(int64_t need, int64_t param, bool proportional) {
  int64_t cap;
  if (param < 0) {
    if (!proportional) cap = need + 100;
    else if (need >= 1789569706) cap = INT32_MAX;
    else cap = std::max(int64_t(std::floor(1.2 * double(need))), need + 100);
  } else {
    cap = need + param;
  }
  if (cap > INT32_MAX) cap = INT32_MAX;
  return cap < need ? need : cap;
}

int64_t grow_nz(int64_t need, int64_t param, bool proportional) {
  int64_t cap;
  if (param < 0) {
    if (!proportional) cap = need > INT64_MAX - 500 ? INT64_MAX : need + 500;
    else if (double(need) > 7.686143364045647e18 || need > 9223372036854775307LL) cap = INT64_MAX;
    else cap = std::max(int64_t(std::floor(1.2 * double(need))), need + 500);
  } else {
    cap = need > INT64_MAX - param ? INT64_MAX : need + param;
  }
  return cap < need ? need : cap;
}

int64_t grow_store(int64_t need, int64_t param, bool proportional) {
  int64_t cap;
  if (param < 0) {
    if (!proportional || double(need) * 1.2 >= 9.2e18) cap = need > INT64_MAX - 1708 ? need : need + 1700;
    else cap = std::max(int64_t(std::floor(1.2 * double(need))), need + 1700);
  } else {
    cap = (param > (INT64_MAX - need) / 17) ? need : need + 17 * param;
  }
  cap = round8(cap);
  return cap < need ? need : cap;
}

// Bytes from the start of the store to the end of the furthest name.
int64_t store_in_use(const char *store, char *const *names, int count) {
  int64_t used = 0;
  for (int k = 0; k < count; ++k) {
    if (names[k] == nullptr) continue;
    int64_t e = int64_t(names[k] - store) + int64_t(std::strlen(names[k])) + 1;
    if (e > used) used = e;
  }
  return used;
}

int64_t names_bytes(char *const *names, int64_t count) {
  int64_t b = 0;
  for (int64_t k = 0; k < count; ++k) b += int64_t(names[k] ? std::strlen(names[k]) : 0) + 1;
  return b;
}

// Names for the new objects of one kind: existing ones get default names first; the need of the
// store comes back in *need.
int prepare_names(localenv *env, int count, int capacity, char ***names, char **store, int64_t *storesize,
                  int32_t *counter, char prefix, char *const *newnames, int64_t nnew, int64_t *need) {
  int64_t newbytes = names_bytes(newnames, nnew);
  if (*names == nullptr || *store == nullptr) {
    if (count > 0) {
      int st = lpq_make_default_names(env->alloc, 0, count, names, capacity, store, storesize, prefix, nullptr,
                                      counter);
      if (st != 0) return st;
    } else {
      int64_t bytes = round8(std::max(int64_t(17) * capacity, newbytes));
      char **ptrs = static_cast<char **>(mem_env_calloc(env, uint64_t(capacity > 0 ? capacity : 1), sizeof(char *)));
      char *s = static_cast<char *>(mem_env_alloc(env, uint64_t(bytes > 0 ? bytes : 8)));
      if (ptrs == nullptr || s == nullptr) {
        mem_env_free(env, &ptrs);
        mem_env_free(env, &s);
        return ZRVERR_NO_MEMORY;
      }
      mem_env_free(env, names);
      mem_env_free(env, store);
      *names = ptrs;
      *store = s;
      *storesize = bytes;
    }
  }
  if (count == 0) {
    *need = newbytes;
    return 0;
  }
  int64_t used = store_in_use(*store, *names, count);
  if (*storesize < newbytes + used && lpq_compact_names(*store, *names, count) >= 0)
    used = store_in_use(*store, *names, count);
  tick_charge(ticks(env), uint64_t(count));
  *need = newbytes + used;
  return 0;
}

int64_t stored_nonzeros(const lpdata *d) {
  int64_t end = 0;
  for (int j = 0; j < d->colswithranges; ++j) end = std::max(end, d->matbeg[j] + d->matcnt[j]);
  return end;
}

int grow_to(localenv *env, lpproblem *lp, int64_t cols, int64_t rows, int64_t nz, int64_t cbytes, int64_t rbytes,
            bool proportional) {
  lpdata *d = lp->lp;
  bool ok = cols <= d->colcap && rows <= d->rowcap && nz <= d->nzcap && (d->colname == nullptr || cbytes <= d->colnamesize) &&
            (d->rowname == nullptr || rbytes <= d->rownamesize);
  if (ok) return 0;
  if (cols > INT32_MAX || rows > INT32_MAX) return ZRVERR_32BIT_OVERFLOW;
  int64_t colcap = cols > d->colcap ? grow_count(cols, param_int_or(env, PARAM_h1047, -1), proportional) : d->colcap;
  int64_t rowcap = rows > d->rowcap ? grow_count(rows, param_int_or(env, PARAM_h1046, -1), proportional) : d->rowcap;
  int64_t nzcap = nz > d->nzcap ? grow_nz(nz, param_long_or(env, PARAM_h1048, -1), proportional) : d->nzcap;
  // A store grows only when names of that kind exist; a problem without them has no store.
  int64_t csize = d->colnamesize, rsize = d->rownamesize;
  if (d->colname != nullptr && cbytes > csize) csize = grow_store(cbytes, param_int_or(env, PARAM_h1047, -1), proportional);
  if (d->rowname != nullptr && rbytes > rsize) rsize = grow_store(rbytes, param_int_or(env, PARAM_h1046, -1), proportional);
  modeldata m{};
  prob_model_view(lp, &m);
  m.colcap = int32_t(colcap);
  m.rowcap = int32_t(rowcap);
  m.nzcap = nzcap;
  m.colnamesize = csize;
  m.rownamesize = rsize;
  return prob_grow(env, lp, &m, 0);
}

}  // namespace

int lpq_reserve_for_additions(localenv *env, lpproblem *lp, int64_t newcols, int newrows, int newranged,
                              int64_t newnz, char *const *colnames, char *const *rownames, const char *ctypes) {
  lpdata *d = lp->lp;
  if (newcols < 0 || newrows < 0 || newranged < 0 || newnz < 0) return ZRVERR_32BIT_OVERFLOW;
  // 1. Matrix: close the gaps between columns when the additions would not fit behind the last.
  if (d->colswithranges > 0) {
    int64_t last = d->matbeg[d->colswithranges - 1] + d->matcnt[d->colswithranges - 1];
    if (last > INT64_MAX - newnz || last + newnz > INT64_MAX - newranged) return ZRVERR_32BIT_OVERFLOW;
    if (last + newnz + newranged > d->nzcap) lpq_compact_matrix(d, ticks(env));
  }
  int64_t nzstored = stored_nonzeros(d);
  // 2., 3. Names.
  int64_t cneed = 0, rneed = 0;
  if (newcols > 0 && colnames != nullptr) {
    int st = prepare_names(env, d->cols, d->colcap, &d->colname, &d->colnamestore, &d->colnamesize,
                           &d->nextcolname, 'x', colnames, newcols, &cneed);
    if (st != 0) return st;
  }
  if (newrows > 0 && rownames != nullptr) {
    int st = prepare_names(env, d->rows, d->rowcap, &d->rowname, &d->rownamestore, &d->rownamesize,
                           &d->nextrowname, 'c', rownames, newrows, &rneed);
    if (st != 0) return st;
  }
  // 4. Range values.
  if (newranged > 0 && d->range == nullptr) {
    double *r = static_cast<double *>(mem_env_alloc(env, uint64_t(d->rowcap > 0 ? d->rowcap : 1) * sizeof(double)));
    if (r == nullptr) return ZRVERR_NO_MEMORY;
    for (int i = 0; i < d->rows; ++i) r[i] = 0.0;
    d->range = r;
  }
  // 5. Column types.
  if (newcols > 0 && ctypes != nullptr && d->ctype == nullptr) {
    int st = mipsup_create_ctype(env, lp);
    if (st != 0) return st;
  }
  // 6., 7. Needs.
  int64_t C = int64_t(d->colswithranges) + d->pendingranges + newcols + newranged;
  int64_t R = int64_t(d->rows) + newrows;
  int64_t N = nzstored + newnz + newranged + d->pendingranges;
  if (R > INT32_MAX || R + general_count(lp) + static_cast<int>(prob_part_ask(lp, PART_QCONSTRS, PARTASK_QCONSTRS_COUNT)) > INT32_MAX) return ZRVERR_32BIT_OVERFLOW;
  // 8., 9.
  return grow_to(env, lp, C, R, N, cneed, rneed, true);
}

int lpq_reserve_capacity(localenv *env, lpproblem *lp, int64_t cols, int rows, int64_t nz, int64_t colname_bytes,
                         int64_t rowname_bytes, int growth) {
  int64_t gc = general_count(lp);
  if (rows < 0 || cols < 0 || nz < 0 || int64_t(rows) + gc < 0 || int64_t(rows) + gc + static_cast<int>(prob_part_ask(lp, PART_QCONSTRS, PARTASK_QCONSTRS_COUNT)) < 0 ||
      int64_t(rows) + gc + static_cast<int>(prob_part_ask(lp, PART_QCONSTRS, PARTASK_QCONSTRS_COUNT)) > INT32_MAX)
    return ZRVERR_32BIT_OVERFLOW;
  return grow_to(env, lp, cols, rows, nz, colname_bytes, rowname_bytes, growth != 0);
}
