// Problem creation and modification entry points.
#include "api/local/frame.h"
#include "core/problem/additions.h"
#include "core/problem/construct.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

// The environment check followed by the problem checks of entry points that change data.
int frame_check_changeable(localenv *env, lpproblem *lp) {
  int status = env_check(env, lp);
  if (status != 0) return status;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(lp)) return ZRVERR_NOT_SINGLE_PROBLEM;
  return 0;
}

// Membership is decided by the object lists alone, so a handle that is no problem of this
// environment is never dereferenced.
namespace {
int objlist_holds(const localenv *env, const void *lp, int depth) {
  if (env == nullptr || depth > 64) return 0;
  for (const objnode *n = env->objects; n != nullptr; n = n->next) {
    if (n->kind == OBJ_PROBLEM && n->object == lp) return 1;
    if (n->kind == OBJ_CHILD_ENV && objlist_holds(static_cast<const localenv *>(n->object), lp, depth + 1)) return 1;
  }
  return 0;
}
} // namespace

// A problem belongs to the root of the parent chain: its list and those of its children count.
int frame_owns_problem(localenv *env, const void *lp) { return objlist_holds(env_root(env, nullptr), lp, 0); }

ZRVLPptr local_createprob(ZRVCENVptr handle, int *status_p, const char *probname_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = nullptr;
  int status = env_check(env, nullptr);
  if (status == 0 && probname_str == nullptr) status = ZRVERR_NULL_POINTER;
  framename name(env);
  if (status == 0) status = name.convert(probname_str);
  if (status == 0) lp = prob_create_empty(env, &status, name.get());
  if (status != 0) lp = nullptr;
  status = frame_report(env, status);
  if (status_p != nullptr) *status_p = status;
  return reinterpret_cast<ZRVLPptr>(lp);
}

int local_freeprob(ZRVCENVptr handle, ZRVLPptr *lp_p) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status == 0 && lp_p == nullptr) status = ZRVERR_NULL_POINTER;
  if (status != 0) return frame_report(env, status);
  if (*lp_p == nullptr) return 0;
  if (!frame_owns_problem(env, *lp_p)) return frame_report(env, ZRVERR_NOT_MEMBER);
  lpproblem *lp = frame_lp(*lp_p);
  if (!lpq_prob_is_valid(lp)) return frame_report(env, ZRVERR_NO_PROBLEM);
  prob_free(env, &lp);
  *lp_p = nullptr;
  return 0;
}

namespace {

int copylp_frame(ZRVCENVptr handle, ZRVLPptr handle_lp, int numcols, int numrows, int objsense, const double *obj,
                 const double *rhs, const char *sense, const int *matbeg, const int *matcnt, const int *matind,
                 const double *matval, const double *lb, const double *ub, const double *rngval, char **colname,
                 char **rowname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && (numcols < 0 || numrows < 0)) status = ZRVERR_BAD_ARGUMENT;
  framewide beg(env);
  framenames cols(env), rows(env);
  if (status == 0) status = beg.widen(matbeg, numcols);
  if (status == 0) status = cols.convert(colname, numcols);
  if (status == 0) status = rows.convert(rowname, numrows);
  if (status == 0)
    status = prob_copylp(env, lp, numcols, numrows, objsense, obj, rhs, sense, beg.get(), matcnt, matind, matval, lb,
                         ub, rngval, cols.get(), rows.get());
  return frame_report(env, status);
}

} // namespace

int local_copylp(ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective,
                 const double *rhs, const char *sense, const int *matbeg, const int *matcnt, const int *matind,
                 const double *matval, const double *lb, const double *ub, const double *rngval) {
  return copylp_frame(env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub,
                      rngval, nullptr, nullptr);
}

int local_copylpwnames(ZRVCENVptr env, ZRVLPptr lp, int numcols, int numrows, int objsense, const double *objective,
                       const double *rhs, const char *sense, const int *matbeg, const int *matcnt, const int *matind,
                       const double *matval, const double *lb, const double *ub, const double *rngval, char **colname,
                       char **rowname) {
  return copylp_frame(env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg, matcnt, matind, matval, lb, ub,
                      rngval, colname, rowname);
}

// Renaming accepts fixed-type problems: only validity is checked.
int local_copyobjname(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *objname_str) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  framename name(env);
  if (status == 0) status = name.convert(objname_str);
  if (status == 0) status = prob_copyobjname(env, lp, name.get());
  return frame_report(env, status);
}

int local_chgprobname(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *probname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && probname == nullptr) status = ZRVERR_NULL_POINTER;
  framename name(env);
  if (status == 0) status = name.convert(probname);
  if (status == 0) status = prob_chgprobname(env, lp, name.get());
  return frame_report(env, status);
}

int local_addcols(ZRVCENVptr handle, ZRVLPptr handle_lp, int ccnt, int nzcnt, const double *obj, const int *cmatbeg,
                  const int *cmatind, const double *cmatval, const double *lb, const double *ub, char **colname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && (ccnt < 0 || nzcnt < 0)) status = ZRVERR_BAD_ARGUMENT;
  framewide beg(env);
  framenames names(env);
  if (status == 0) status = beg.widen(cmatbeg, ccnt);
  if (status == 0) status = names.convert(colname, ccnt);
  if (status == 0) status = prob_addcols(env, lp, ccnt, nzcnt, obj, beg.get(), cmatind, cmatval, lb, ub, names.get());
  return frame_report(env, status);
}

int local_addrows(ZRVCENVptr handle, ZRVLPptr handle_lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
                  const char *sense, const int *rmatbeg, const int *rmatind, const double *rmatval, char **colname,
                  char **rowname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && (ccnt < 0 || rcnt < 0 || nzcnt < 0)) status = ZRVERR_BAD_ARGUMENT;
  framewide beg(env);
  framenames cols(env), rows(env);
  if (status == 0) status = beg.widen(rmatbeg, rcnt);
  if (status == 0) status = cols.convert(colname, ccnt);
  if (status == 0) status = rows.convert(rowname, rcnt);
  if (status == 0)
    status = prob_addrows(env, lp, ccnt, rcnt, nzcnt, rhs, sense, beg.get(), rmatind, rmatval, cols.get(), rows.get());
  return frame_report(env, status);
}

int local_newcols(ZRVCENVptr handle, ZRVLPptr handle_lp, int ccnt, const double *obj, const double *lb, const double *ub,
                  const char *xctype, char **colname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && ccnt < 0) status = ZRVERR_BAD_ARGUMENT;
  framenames names(env);
  if (status == 0) status = names.convert(colname, ccnt);
  if (status == 0) status = prob_newcols(env, lp, ccnt, obj, lb, ub, xctype, names.get());
  return frame_report(env, status);
}

int local_newrows(ZRVCENVptr handle, ZRVLPptr handle_lp, int rcnt, const double *rhs, const char *sense,
                  const double *rngval, char **rowname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0 && rcnt < 0) status = ZRVERR_BAD_ARGUMENT;
  framenames names(env);
  if (status == 0) status = names.convert(rowname, rcnt);
  if (status == 0) status = prob_newrows(env, lp, rcnt, rhs, sense, rngval, names.get());
  return frame_report(env, status);
}
