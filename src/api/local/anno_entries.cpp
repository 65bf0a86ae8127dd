// Annotation entry points: double and long annotations of a problem, created, deleted, set,
// read, named and looked up by name.  Every failure is reported once.
#include <cstdint>

#include "api/local/frame.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

constexpr int ANNO_OBJTYPE_LAST = 5;  // objective, columns, rows, SOS, indicators, quadratic constraints

// The operations of one annotation type.
struct annoops {
  int (*num)(localenv *, lpproblem *);
  int (*del)(localenv *, lpproblem *, int);
  int (*del_range)(localenv *, lpproblem *, int, int);
  int (*index)(localenv *, lpproblem *, const char *, int *);
  int (*name)(localenv *, lpproblem *, int, char *, int64_t, int64_t *);
};
const annoops dbl_ops = {anno_num_dbl, anno_del_dbl, anno_del_dbl_range, anno_dbl_index, anno_dbl_name};
const annoops long_ops = {anno_num_long, anno_del_long, anno_del_long_range, anno_long_index, anno_long_name};

int index_in(localenv *env, lpproblem *lp, const annoops &ops, int idx) {
  return (idx >= 0 && idx < ops.num(env, lp)) ? 0 : ZRVERR_INDEX_RANGE;
}

// E, V (fixed-type problems accepted) or E, V, F.
template <typename Op> int with_valid(ZRVCENVptr handle, ZRVLPptr handle_lp, bool changing, Op op) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = changing ? frame_check_changeable(env, lp) : env_check(env, lp);
  if (!changing && status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = op(env, lp);
  return frame_report(env, status);
}

template <typename T, typename New>
int anno_new(ZRVCENVptr env, ZRVLPptr lp, const char *name_str, T defval, New make) {
  return with_valid(env, lp, false, [&](localenv *e, lpproblem *p) {
    if (name_str == nullptr) return int(ZRVERR_NULL_POINTER);
    framename name(e);
    int status = name.convert(name_str);
    return status != 0 ? status : make(e, p, name.get(), defval);
  });
}

int anno_del(ZRVCENVptr env, ZRVLPptr lp, const annoops &ops, int idx) {
  return with_valid(env, lp, true, [&](localenv *e, lpproblem *p) {
    int status = index_in(e, p, ops, idx);
    return status != 0 ? status : ops.del(e, p, idx);
  });
}

int anno_del_range(ZRVCENVptr env, ZRVLPptr lp, const annoops &ops, int begin, int end) {
  return with_valid(env, lp, true, [&](localenv *e, lpproblem *p) {
    int n = ops.num(e, p);
    if (begin < 0 || end >= n || begin > end) return ZRVERR_INDEX_RANGE;
    return ops.del_range(e, p, begin, end);
  });
}

// Sizes may be read from inside an informational callback.
int anno_num(ZRVCENVptr handle, ZRVCLPptr handle_lp, const annoops &ops) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status, true);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return ops.num(env, lp);
}

template <typename T, typename Set>
int anno_set(ZRVCENVptr env, ZRVLPptr lp, const annoops &ops, int idx, int objtype, int cnt, const int *indices,
             const T *values, Set set) {
  return with_valid(env, lp, true, [&](localenv *e, lpproblem *p) {
    if (objtype < 0 || objtype > ANNO_OBJTYPE_LAST || cnt < 0) return int(ZRVERR_BAD_ARGUMENT);
    if (indices == nullptr || values == nullptr) return int(ZRVERR_NULL_POINTER);
    int status = index_in(e, p, ops, idx);
    return status != 0 ? status : set(e, p, idx, objtype, cnt, indices, values);
  });
}

template <typename T, typename Get>
int anno_get(ZRVCENVptr env, ZRVCLPptr lp, const annoops &ops, int idx, int objtype, T *out, int begin, int end,
             Get get) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (objtype < 0 || objtype > ANNO_OBJTYPE_LAST) return int(ZRVERR_BAD_ARGUMENT);
    if (out == nullptr) return int(ZRVERR_NULL_POINTER);
    int status = index_in(e, p, ops, idx);
    return status != 0 ? status : get(e, p, idx, objtype, out, begin, end);
  });
}

template <typename T, typename Def>
int anno_defval(ZRVCENVptr env, ZRVCLPptr lp, const annoops &ops, int idx, T *defval_p, Def def) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    int status = index_in(e, p, ops, idx);
    return status != 0 ? status : def(e, p, idx, defval_p);
  });
}

int anno_name(ZRVCENVptr env, ZRVCLPptr lp, const annoops &ops, int idx, char *buf, int bufspace, int *surplus_p) {
  return frame_single_name(
      env, lp, buf, bufspace, surplus_p, [&](localenv *e, lpproblem *p) { return index_in(e, p, ops, idx); },
      [&](localenv *e, lpproblem *p, char *utf8, int64_t size, int64_t *surplus) {
        return ops.name(e, p, idx, utf8, size, surplus);
      });
}

// A name that is not there is reported like every other failure.
int anno_index(ZRVCENVptr env, ZRVCLPptr lp, const annoops &ops, const char *name_str, int *index_p) {
  return with_valid(env, const_cast<ZRVLPptr>(lp), false, [&](localenv *e, lpproblem *p) {
    if (name_str == nullptr) return int(ZRVERR_NULL_POINTER);
    framename name(e);
    int status = name.convert(name_str);
    return status != 0 ? status : ops.index(e, p, name.get(), index_p);
  });
}

} // namespace

int local_newdblannotation(ZRVCENVptr env, ZRVLPptr lp, const char *name, double defval) {
  return anno_new(env, lp, name, defval, anno_new_dbl);
}
int local_newlongannotation(ZRVCENVptr env, ZRVLPptr lp, const char *name, ZRVINT64 defval) {
  return anno_new(env, lp, name, int64_t(defval), anno_new_long);
}
int local_deldblannotation(ZRVCENVptr env, ZRVLPptr lp, int idx) { return anno_del(env, lp, dbl_ops, idx); }
int local_dellongannotation(ZRVCENVptr env, ZRVLPptr lp, int idx) { return anno_del(env, lp, long_ops, idx); }
int local_deldblannotations(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) {
  return anno_del_range(env, lp, dbl_ops, begin, end);
}
int local_dellongannotations(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) {
  return anno_del_range(env, lp, long_ops, begin, end);
}
int local_getnumdblannotations(ZRVCENVptr env, ZRVCLPptr lp) { return anno_num(env, lp, dbl_ops); }
int local_getnumlongannotations(ZRVCENVptr env, ZRVCLPptr lp) { return anno_num(env, lp, long_ops); }

int local_setdblannotations(ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices,
                            const double *values) {
  return anno_set(env, lp, dbl_ops, idx, objtype, cnt, indices, values, anno_set_dbl_values);
}
int local_setlongannotations(ZRVCENVptr env, ZRVLPptr lp, int idx, int objtype, int cnt, const int *indices,
                             const ZRVINT64 *values) {
  return anno_set(env, lp, long_ops, idx, objtype, cnt, indices, reinterpret_cast<const int64_t *>(values),
                  anno_set_long_values);
}
int local_getdblannotations(ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, double *annotation, int begin,
                            int end) {
  return anno_get(env, lp, dbl_ops, idx, objtype, annotation, begin, end, anno_get_dbl_values);
}
int local_getlongannotations(ZRVCENVptr env, ZRVCLPptr lp, int idx, int objtype, ZRVINT64 *annotation, int begin,
                             int end) {
  return anno_get(env, lp, long_ops, idx, objtype, reinterpret_cast<int64_t *>(annotation), begin, end,
                  anno_get_long_values);
}
int local_getdblannotationdefval(ZRVCENVptr env, ZRVCLPptr lp, int idx, double *defval_p) {
  return anno_defval(env, lp, dbl_ops, idx, defval_p, anno_dbl_defval);
}
int local_getlongannotationdefval(ZRVCENVptr env, ZRVCLPptr lp, int idx, ZRVINT64 *defval_p) {
  return anno_defval(env, lp, long_ops, idx, reinterpret_cast<int64_t *>(defval_p), anno_long_defval);
}
int local_getdblannotationname(ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, int bufspace, int *surplus_p) {
  return anno_name(env, lp, dbl_ops, idx, buf_str, bufspace, surplus_p);
}
int local_getlongannotationname(ZRVCENVptr env, ZRVCLPptr lp, int idx, char *buf_str, int bufspace, int *surplus_p) {
  return anno_name(env, lp, long_ops, idx, buf_str, bufspace, surplus_p);
}
int local_getdblannotationindex(ZRVCENVptr env, ZRVCLPptr lp, const char *name_str, int *index_p) {
  return anno_index(env, lp, dbl_ops, name_str, index_p);
}
int local_getlongannotationindex(ZRVCENVptr env, ZRVCLPptr lp, const char *name_str, int *index_p) {
  return anno_index(env, lp, long_ops, name_str, index_p);
}
