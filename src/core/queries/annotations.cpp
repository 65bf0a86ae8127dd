// Annotations of a problem: named long or double values on the objective, columns, rows, SOS,
// indicator and quadratic constraints, kept in the problem's two annotation tables
// (core/problem/annotable.cpp).
#include <cstring>

#include "core/params/params.h"
#include "core/problem/parts.h"
#include "core/queries/qinternal.h"
#include "mip/support/mipsup.h"

using namespace lpqi;

namespace {

annotable *table_of(lpproblem *lp, int type) { return type == ANNO_TYPE_LONG ? lp->longannos : lp->dblannos; }

annotation *item(lpproblem *lp, int type, int index) {
  annotable *t = table_of(lp, type);
  if (t == nullptr || index < 0 || index >= t->count) return nullptr;
  return t->items[index];
}

int new_annotation(localenv *env, lpproblem *lp, const char *name, int type, const void *defval) {
  annotable **slot = type == ANNO_TYPE_LONG ? &lp->longannos : &lp->dblannos;
  if (*slot == nullptr) {
    int st = anno_table_create(env, slot);
    if (st != 0) return st;
  }
  return anno_table_add(env, *slot, name, type, defval);
}

int set_values(localenv *env, lpproblem *lp, int type, int index, int kind, int n, const int *indices,
               const void *values) {
  annotation *a = item(lp, type, index);
  if (a == nullptr) return ZRVERR_INDEX_RANGE;
  if (kind < 0 || kind >= ANNO_NUM_KINDS || n < 0) return ZRVERR_BAD_ARGUMENT;
  if (n == 0) return 0;
  if (indices == nullptr || values == nullptr) return ZRVERR_NULL_POINTER;
  int N = anno_object_count(env, lp, kind);
  int m = -1;
  for (int t = 0; t < n; ++t) {
    if (indices[t] < 0 || indices[t] > N - 1) return ZRVERR_INDEX_RANGE;
    if (indices[t] > m) m = indices[t];
  }
  annoslot &s = a->slot[kind];
  if (s.capacity < m + 1) {
    int64_t cap = s.capacity > 0 ? s.capacity : 1;
    while (cap < m + 1) cap *= 2;
    if (cap > INT32_MAX) return ZRVERR_NO_MEMORY;
    void *v = s.values == nullptr ? mem_env_alloc(env, uint64_t(cap) * 8)
                                  : mem_env_realloc(env, s.values, uint64_t(cap) * 8);
    if (v == nullptr) return ZRVERR_NO_MEMORY;
    s.values = v;
    s.capacity = int32_t(cap);
  }
  if (s.length < m + 1) {
    if (type == ANNO_TYPE_LONG)
      for (int j = s.length; j <= m; ++j) static_cast<int64_t *>(s.values)[j] = a->defval.l;
    else
      for (int j = s.length; j <= m; ++j) static_cast<double *>(s.values)[j] = a->defval.d;
    s.length = m + 1;
  }
  if (type == ANNO_TYPE_LONG)
    for (int t = 0; t < n; ++t) static_cast<int64_t *>(s.values)[indices[t]] = static_cast<const int64_t *>(values)[t];
  else
    for (int t = 0; t < n; ++t) static_cast<double *>(s.values)[indices[t]] = static_cast<const double *>(values)[t];
  tick_charge(ticks(env), uint64_t(n) + uint64_t(m + 1));
  return 0;
}

int get_values(localenv *env, lpproblem *lp, int type, int index, int kind, void *out, int begin, int end) {
  annotation *a = item(lp, type, index);
  if (a == nullptr) return ZRVERR_INDEX_RANGE;
  if (kind < 0 || kind >= ANNO_NUM_KINDS) return ZRVERR_BAD_ARGUMENT;
  int N = anno_object_count(env, lp, kind);
  const char *api = type == ANNO_TYPE_LONG ? "ZRVgetlongannotations" : "ZRVgetdblannotations ";
  if (!err_check_begin_end(env, api, begin, end, 0, N)) return ZRVERR_INDEX_RANGE;
  if (begin > end) return 0;
  if (out == nullptr) return ZRVERR_NULL_POINTER;
  const annoslot &s = a->slot[kind];
  for (int j = begin; j <= end; ++j) {
    if (type == ANNO_TYPE_LONG)
      static_cast<int64_t *>(out)[j - begin] = j < s.length ? static_cast<const int64_t *>(s.values)[j] : a->defval.l;
    else
      static_cast<double *>(out)[j - begin] = j < s.length ? static_cast<const double *>(s.values)[j] : a->defval.d;
  }
  tick_charge(ticks(env), uint64_t(end - begin + 1));
  return 0;
}

int find(lpproblem *lp, int type, const char *name, int *index_p) {
  int k = anno_table_index(table_of(lp, type), name);
  if (index_p != nullptr) *index_p = k;
  return k < 0 ? ZRVERR_NAME_NOT_FOUND : 0;
}

int del_range(localenv *env, lpproblem *lp, int type, int first, int last) {
  annotable *t = table_of(lp, type);
  if (t == nullptr || first < 0 || last >= t->count || first > last) return ZRVERR_INDEX_RANGE;
  anno_table_delete(env, t, first, last);
  return 0;
}

}  // namespace

int anno_object_count(localenv *env, lpproblem *lp, int kind) {
  switch (kind) {
    case 0: return 1;
    case 1: return lpq_get_numcols(env, lp);
    case 2: return lpq_get_numrows(env, lp);
    case 3: return mipsup_sos_count(env, lp);
    case 4: return static_cast<int>(prob_part_ask(lp, PART_MIPMODEL, PARTASK_MIPMODEL_INDICATOR_COUNT));
    case 5: return static_cast<int>(prob_part_ask(lp, PART_QCONSTRS, PARTASK_QCONSTRS_COUNT));
    default: return -1;
  }
}

// ---- problem-level workers --------------------------------------------------------------------

int anno_new_long(localenv *env, lpproblem *lp, const char *name, int64_t defval) {
  return new_annotation(env, lp, name, ANNO_TYPE_LONG, &defval);
}
int anno_new_dbl(localenv *env, lpproblem *lp, const char *name, double defval) {
  return new_annotation(env, lp, name, ANNO_TYPE_DBL, &defval);
}
int anno_del_long(localenv *env, lpproblem *lp, int index) { return del_range(env, lp, ANNO_TYPE_LONG, index, index); }
int anno_del_dbl(localenv *env, lpproblem *lp, int index) { return del_range(env, lp, ANNO_TYPE_DBL, index, index); }
int anno_del_long_range(localenv *env, lpproblem *lp, int first, int last) {
  return del_range(env, lp, ANNO_TYPE_LONG, first, last);
}
int anno_del_dbl_range(localenv *env, lpproblem *lp, int first, int last) {
  return del_range(env, lp, ANNO_TYPE_DBL, first, last);
}
int anno_num_long(localenv *, lpproblem *lp) { return anno_table_count(lp->longannos); }
int anno_num_dbl(localenv *, lpproblem *lp) { return anno_table_count(lp->dblannos); }
int anno_long_index(localenv *, lpproblem *lp, const char *name, int *index_p) {
  return find(lp, ANNO_TYPE_LONG, name, index_p);
}
int anno_dbl_index(localenv *, lpproblem *lp, const char *name, int *index_p) {
  return find(lp, ANNO_TYPE_DBL, name, index_p);
}
int anno_long_name(localenv *, lpproblem *lp, int index, char *buf, int64_t space, int64_t *surplus) {
  return anno_table_name(lp->longannos, index, buf, space, surplus);
}
int anno_dbl_name(localenv *, lpproblem *lp, int index, char *buf, int64_t space, int64_t *surplus) {
  return anno_table_name(lp->dblannos, index, buf, space, surplus);
}
int anno_long_defval(localenv *, lpproblem *lp, int index, int64_t *defval_p) {
  annotation *a = item(lp, ANNO_TYPE_LONG, index);
  if (a == nullptr) return ZRVERR_INDEX_RANGE;
  if (defval_p != nullptr) *defval_p = a->defval.l;
  return 0;
}
int anno_dbl_defval(localenv *, lpproblem *lp, int index, double *defval_p) {
  annotation *a = item(lp, ANNO_TYPE_DBL, index);
  if (a == nullptr) return ZRVERR_INDEX_RANGE;
  if (defval_p != nullptr) *defval_p = a->defval.d;
  return 0;
}
int anno_set_long_values(localenv *env, lpproblem *lp, int index, int kind, int n, const int *indices,
                         const int64_t *values) {
  return set_values(env, lp, ANNO_TYPE_LONG, index, kind, n, indices, values);
}
int anno_set_dbl_values(localenv *env, lpproblem *lp, int index, int kind, int n, const int *indices,
                        const double *values) {
  return set_values(env, lp, ANNO_TYPE_DBL, index, kind, n, indices, values);
}
int anno_get_long_values(localenv *env, lpproblem *lp, int index, int kind, int64_t *out, int begin, int end) {
  return get_values(env, lp, ANNO_TYPE_LONG, index, kind, out, begin, end);
}
int anno_get_dbl_values(localenv *env, lpproblem *lp, int index, int kind, double *out, int begin, int end) {
  return get_values(env, lp, ANNO_TYPE_DBL, index, kind, out, begin, end);
}
