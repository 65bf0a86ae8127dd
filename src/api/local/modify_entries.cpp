// Entry points that change, rename, delete and clone problem data: the checks of each entry in
// its own order, the conversions, and the engine call.
#include "api/local/frame.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"

namespace {

constexpr int PARAM_DATACHECK = 1056;

// The problem module's change, delete and clone workers are not part of this build yet: after
// its own checks an entry point answers that the operation is not offered, and changes nothing.
int modify_engine_absent() { return ZRVERR_UNSUPPORTED_OPERATION; }

struct modframe {
  localenv *env;
  lpproblem *lp;
  int status;
  // E, V, F: the environment check with the problem, then validity and the fixed-type test.
  modframe(ZRVCENVptr h, ZRVLPptr p) : env(frame_env(h)), lp(frame_lp(p)), status(frame_check_changeable(env, lp)) {}
  // A negative count is reported before any missing array (1003 before 1004).
  void count_then_arrays(int cnt, bool arrays_given) {
    if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
    if (status == 0 && !arrays_given) status = ZRVERR_NULL_POINTER;
  }
  int engine() {
    if (status == 0) status = modify_engine_absent();
    return frame_report(env, status);
  }
};

int change_list(ZRVCENVptr h, ZRVLPptr p, int cnt, bool arrays_given) {
  modframe f(h, p);
  f.count_then_arrays(cnt, arrays_given);
  return f.engine();
}

int rename_list(ZRVCENVptr h, ZRVLPptr p, int cnt, const int *indices, char **newname) {
  modframe f(h, p);
  f.count_then_arrays(cnt, indices != nullptr && newname != nullptr);
  framenames names(f.env);
  if (f.status == 0) f.status = names.convert(newname, cnt);
  return f.engine();
}

// A range must lie inside the problem with begin <= end; anything else deletes nothing.
int delete_range(ZRVCENVptr h, ZRVLPptr p, int begin, int end, bool rows) {
  modframe f(h, p);
  if (f.status == 0) {
    int n = rows ? lpq_get_numrows(f.env, f.lp) : lpq_get_numcols(f.env, f.lp);
    if (begin < 0 || end >= n || begin > end) f.status = STATUS_INDEX_RANGE;
  }
  return f.engine();
}

// The problem is brought up to date before the mark array is looked at.
int delete_marked(ZRVCENVptr h, ZRVLPptr p, int *delstat) {
  modframe f(h, p);
  if (f.status == 0) f.status = prob_refresh(f.env, f.lp);
  if (f.status == 0 && delstat == nullptr) f.status = ZRVERR_NULL_POINTER;
  return f.engine();
}

} // namespace

int local_chgbds(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd) {
  return change_list(env, lp, cnt, indices && lu && bd);
}
int local_chgrhs(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values) {
  return change_list(env, lp, cnt, indices && values);
}
int local_chgrngval(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values) {
  return change_list(env, lp, cnt, indices && values);
}
int local_chgsense(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *sense) {
  return change_list(env, lp, cnt, indices && sense);
}
// These two leave the arrays to the engine, which does nothing for a count of 0.
int local_chgobj(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *, const double *) {
  return change_list(env, lp, cnt, true);
}
int local_chgcoeflist(ZRVCENVptr env, ZRVLPptr lp, int numcoefs, const int *, const int *, const double *) {
  return change_list(env, lp, numcoefs, true);
}

// Under the data-check parameter a NaN or infinite value is refused; the check prints itself.
int local_chgcoef(ZRVCENVptr env, ZRVLPptr lp, int, int, double newvalue) {
  modframe f(env, lp);
  int check = 0;
  if (f.status == 0 && param_get_int(f.env, PARAM_DATACHECK, &check) == 0 && check != 0)
    f.status = prob_check_nan_inf(f.env, 1, &newvalue);
  return f.engine();
}

int local_chgobjoffset(ZRVCENVptr env, ZRVLPptr lp, double) { return modframe(env, lp).engine(); }
int local_chgobjsen(ZRVCENVptr env, ZRVLPptr lp, int) { return modframe(env, lp).engine(); }
int local_delnames(ZRVCENVptr env, ZRVLPptr lp) { return modframe(env, lp).engine(); }

int local_chgcolname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname) {
  return rename_list(env, lp, cnt, indices, newname);
}
int local_chgrowname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname) {
  return rename_list(env, lp, cnt, indices, newname);
}
int local_chgname(ZRVCENVptr env, ZRVLPptr lp, int, int ij, const char *newname_str) {
  modframe f(env, lp);
  f.count_then_arrays(ij, newname_str != nullptr);
  framename name(f.env);
  if (f.status == 0) f.status = name.convert(newname_str);
  return f.engine();
}

int local_delcols(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) { return delete_range(env, lp, begin, end, false); }
int local_delrows(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) { return delete_range(env, lp, begin, end, true); }
int local_delsetcols(ZRVCENVptr env, ZRVLPptr lp, int *delstat) { return delete_marked(env, lp, delstat); }
int local_delsetrows(ZRVCENVptr env, ZRVLPptr lp, int *delstat) { return delete_marked(env, lp, delstat); }

// Cloning accepts fixed-type problems: only validity is checked.
ZRVLPptr local_cloneprob(ZRVCENVptr handle, ZRVCLPptr handle_lp, int *status_p) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, nullptr);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = modify_engine_absent();
  status = frame_report(env, status);
  if (status_p != nullptr) *status_p = status;
  return nullptr;
}

// Protected columns: only the count is checked at the entry.
int local_copyprotected(ZRVCENVptr handle, ZRVLPptr handle_lp, int cnt, const int *) {
  localenv *env = frame_env(handle);
  int status = env_check(env, frame_lp(handle_lp));
  if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) status = modify_engine_absent();
  return frame_report(env, status);
}

// Piecewise-linear constraints: the single-problem check lets 1804 through only after the
// problem tests, and no status of this entry is printed.
int local_addpwl(ZRVCENVptr handle, ZRVLPptr handle_lp, int, int, double, double, int, const double *,
                 const double *, const char *pwlname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 || status == ZRVERR_IN_INFOCALLBACK) {
    int inside = status;
    status = !lpq_prob_is_valid(lp) ? ZRVERR_NO_PROBLEM : !lpq_prob_is_not_fixed(lp) ? ZRVERR_NOT_SINGLE_PROBLEM : inside;
  }
  framename name(env);
  if (status == 0) status = name.convert(pwlname);
  if (status == 0) status = modify_engine_absent();
  return status;
}

int local_delpwl(ZRVCENVptr env, ZRVLPptr lp, int, int) {
  modframe f(env, lp);
  if (f.status == 0) f.status = prob_refresh(f.env, f.lp);
  return f.engine();
}
int local_delsetpwl(ZRVCENVptr env, ZRVLPptr lp, int *delstat) { return delete_marked(env, lp, delstat); }

// Retyping accepts fixed-type problems: only validity is checked.
int local_chgprobtype(ZRVCENVptr handle, ZRVLPptr handle_lp, int) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = modify_engine_absent();
  return frame_report(env, status);
}
int local_chgprobtypesolnpool(ZRVCENVptr env, ZRVLPptr lp, int type, int) { return local_chgprobtype(env, lp, type); }
