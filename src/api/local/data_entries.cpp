// Problem data getters: value arrays, coefficients, matrix slices, names and name indices.
// Outputs of the int family are narrowed from the engine's 64-bit counts and surpluses; every
// scratch size is computed in 64 bits after the range has been checked.
#include <cstdint>

#include "api/local/frame.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

using sliceop = int (*)(localenv *, lpproblem *, int64_t *, int64_t *, int *, double *, int64_t, int64_t *, int, int);

int matrix_slice(ZRVCENVptr handle, ZRVCLPptr handle_lp, int *nzcnt_p, int *beg, int *ind, double *val, int space,
                 int *surplus_p, int begin, int end, bool rows) {
  if (surplus_p != nullptr) *surplus_p = 0;
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0) {
    int n = rows ? lpq_get_numrows(env, lp) : lpq_get_numcols(env, lp);
    if (!err_check_begin_end(env, rows ? "ZRVgetrows" : "ZRVgetcols", begin, end, 0, n)) status = ZRVERR_INDEX_RANGE;
  }
  framebegout wide(env);
  if (status == 0 && begin <= end) status = wide.prepare(beg, int64_t(end) - begin + 1);
  if (status == 0) {
    int64_t nz = 0, surplus = 0;
    sliceop op = rows ? lpq_get_rows : lpq_get_cols;
    // An empty range has no starts to widen; the caller's array is still there, not missing.
    int64_t no_starts = 0;
    int64_t *starts = wide.get() != nullptr || beg == nullptr ? wide.get() : &no_starts;
    status = op(env, lp, nzcnt_p ? &nz : nullptr, starts, ind, val, space, surplus_p ? &surplus : nullptr, begin, end);
    status = frame_narrow_results(status, surplus, surplus_p, nz, nzcnt_p, &wide);
  }
  return frame_report_unless_size_query(env, status, space);
}

using namesop = int (*)(localenv *, lpproblem *, char **, char *, int64_t, int64_t *, int, int);

int name_range(ZRVCENVptr handle, ZRVCLPptr handle_lp, char **name, char *namestore, int storespace, int *surplus_p,
               int begin, int end, bool rows) {
  if (surplus_p != nullptr) *surplus_p = 0;
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  const char *routine = rows ? "ZRVgetrowname" : "ZRVgetcolname";
  if (status == 0 && storespace < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) {
    int n = rows ? lpq_get_numrows(env, lp) : lpq_get_numcols(env, lp);
    if (!err_check_begin_end(env, routine, begin, end, 0, n)) status = ZRVERR_INDEX_RANGE;
  }
  const bool size_query = storespace == 0 && surplus_p != nullptr;
  if (status == 0 && !size_query && (name == nullptr || namestore == nullptr || surplus_p == nullptr))
    status = ZRVERR_NULL_POINTER;
  const int64_t count = (status == 0 && begin <= end) ? int64_t(end) - begin + 1 : 0;
  // Every name of the range in UTF-8 (the engine's size query gives the exact room), so that the
  // surplus in the API encoding is exact too, for a size query as for a short store.
  char **utf8names = nullptr;
  char *utf8store = nullptr;
  namesop op = rows ? lpq_get_rowname : lpq_get_colname;
  int64_t utf8size = 0, utf8surplus = 0;
  if (status == 0 && count > 0) {
    status = op(env, lp, nullptr, nullptr, 0, &utf8surplus, begin, end);
    if (status == ZRVERR_ARRAY_TOO_SHORT) status = 0;
    utf8size = -utf8surplus;
  }
  if (status == 0 && count > 0) {
    utf8names = static_cast<char **>(mem_env_calloc(env, uint64_t(count), sizeof(char *)));
    utf8store = static_cast<char *>(mem_env_alloc(env, uint64_t(utf8size > 0 ? utf8size : 1)));
    if (utf8names == nullptr || utf8store == nullptr) status = ZRVERR_NO_MEMORY;
  }
  if (status == 0 && count > 0) status = op(env, lp, utf8names, utf8store, utf8size, &utf8surplus, begin, end);
  if (status == 0 && count > 0) {
    int64_t surplus = 0;
    status = fileio_utf8_names_to_api_store(env, name, namestore, storespace, &surplus, utf8names, count, utf8store,
                                            utf8size, utf8surplus);
    if (status == 0 && surplus < 0) status = ZRVERR_ARRAY_TOO_SHORT;  // a negative surplus is a short area
    if (status == 0 || status == ZRVERR_ARRAY_TOO_SHORT)
      status = frame_narrow_results(status, surplus, surplus_p, 0, nullptr, nullptr);
  }
  mem_env_free(env, &utf8store);
  mem_env_free(env, &utf8names);
  return frame_report_unless_size_query(env, status, storespace);
}

using indexop = int (*)(localenv *, lpproblem *, const char *, int *);

// A name that is not found is an answer, not an error: 1210 comes back unreported.
int name_index(ZRVCENVptr handle, ZRVCLPptr handle_lp, const char *lname_str, int *index_p, bool rows) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status, true);
  if (status == 0) status = prob_refresh(env, lp);
  if (status == 0 && !(rows ? lpq_prob_has_rownames(lp) : lpq_prob_has_colnames(lp))) status = ZRVERR_NO_NAMES;
  if (status == 0 && (lname_str == nullptr || index_p == nullptr)) status = ZRVERR_NULL_POINTER;
  framename name(env);
  if (status == 0) status = name.convert(lname_str);
  if (status == 0) status = (rows ? lpq_get_rowindex : lpq_get_colindex)(env, lp, name.get(), index_p);
  if (status == ZRVERR_NAME_NOT_FOUND) return status;
  return frame_report(env, status);
}

} // namespace

int local_getobj(ZRVCENVptr env, ZRVCLPptr lp, double *obj, int begin, int end) {
  return frame_value_array(env, lp, obj, [&](localenv *e, lpproblem *p) { return lpq_get_obj(e, p, obj, begin, end); });
}
int local_getrhs(ZRVCENVptr env, ZRVCLPptr lp, double *rhs, int begin, int end) {
  return frame_value_array(env, lp, rhs, [&](localenv *e, lpproblem *p) { return lpq_get_rhs(e, p, rhs, begin, end); });
}
int local_getsense(ZRVCENVptr env, ZRVCLPptr lp, char *sense, int begin, int end) {
  return frame_value_array(env, lp, sense, [&](localenv *e, lpproblem *p) { return lpq_get_sense(e, p, sense, begin, end); });
}
int local_getlb(ZRVCENVptr env, ZRVCLPptr lp, double *lb, int begin, int end) {
  return frame_value_array(env, lp, lb, [&](localenv *e, lpproblem *p) { return lpq_get_lb(e, p, lb, begin, end); });
}
int local_getub(ZRVCENVptr env, ZRVCLPptr lp, double *ub, int begin, int end) {
  return frame_value_array(env, lp, ub, [&](localenv *e, lpproblem *p) { return lpq_get_ub(e, p, ub, begin, end); });
}
// The range values' operation leaves the range test to the entry point.
int local_getrngval(ZRVCENVptr env, ZRVCLPptr lp, double *rngval, int begin, int end) {
  return frame_value_array(env, lp, rngval, [&](localenv *e, lpproblem *p) {
    if (!err_check_begin_end(e, "ZRVgetrngval", begin, end, 0, lpq_get_numrows(e, p))) return ZRVERR_INDEX_RANGE;
    return lpq_get_rngval(e, p, rngval, begin, end);
  });
}

// Row -1 is the objective, column -1 the right-hand side and column -2 the range value.
int local_getcoef(ZRVCENVptr env, ZRVCLPptr lp, int i, int j, double *coef_p) {
  return frame_value_array(env, lp, coef_p, [&](localenv *e, lpproblem *p) {
    if (i < -1 || i >= lpq_get_numrows(e, p) || j < -2 || j >= lpq_get_numcols(e, p)) return ZRVERR_INDEX_RANGE;
    return lpq_get_coef(e, p, i, j, coef_p);
  });
}

int local_getcols(ZRVCENVptr env, ZRVCLPptr lp, int *nzcnt_p, int *cmatbeg, int *cmatind, double *cmatval,
                  int cmatspace, int *surplus_p, int begin, int end) {
  return matrix_slice(env, lp, nzcnt_p, cmatbeg, cmatind, cmatval, cmatspace, surplus_p, begin, end, false);
}
int local_getrows(ZRVCENVptr env, ZRVCLPptr lp, int *nzcnt_p, int *rmatbeg, int *rmatind, double *rmatval,
                  int rmatspace, int *surplus_p, int begin, int end) {
  return matrix_slice(env, lp, nzcnt_p, rmatbeg, rmatind, rmatval, rmatspace, surplus_p, begin, end, true);
}

int local_getcolname(ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, int storespace, int *surplus_p,
                     int begin, int end) {
  return name_range(env, lp, name, namestore, storespace, surplus_p, begin, end, false);
}
int local_getrowname(ZRVCENVptr env, ZRVCLPptr lp, char **name, char *namestore, int storespace, int *surplus_p,
                     int begin, int end) {
  return name_range(env, lp, name, namestore, storespace, surplus_p, begin, end, true);
}
int local_getobjname(ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, int bufspace, int *surplus_p) {
  return frame_single_name(env, lp, buf_str, bufspace, surplus_p, [](localenv *, lpproblem *) { return 0; },
                           lpq_get_objname);
}
int local_getprobname(ZRVCENVptr env, ZRVCLPptr lp, char *buf_str, int bufspace, int *surplus_p) {
  return frame_single_name(env, lp, buf_str, bufspace, surplus_p, [](localenv *, lpproblem *) { return 0; },
                           lpq_get_probname);
}
int local_getcolindex(ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p) {
  return name_index(env, lp, lname_str, index_p, false);
}
int local_getrowindex(ZRVCENVptr env, ZRVCLPptr lp, const char *lname_str, int *index_p) {
  return name_index(env, lp, lname_str, index_p, true);
}

int local_getobjsen(ZRVCENVptr handle, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return lp->lp->objsen;
}

// The type of the handle itself: a fixed-type problem answers its own type.
int local_getprobtype(ZRVCENVptr handle, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status != 0) {
    frame_report(env, status);
    return -1;
  }
  return lp->probtype;
}
