// Entry points that change, rename, delete and clone problem data: the checks of each entry in
// its own order, the conversions, and the engine call.
#include "api/local/frame.h"
#include "core/params/params.h"
#include "core/problem/cache.h"
#include "core/problem/checks.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"

namespace {

// Protected columns, the deletion of piecewise-linear constraints and problem-type changes have
// no workers in this build yet: after its own checks such an entry point answers that the operation is not
// offered, and changes nothing.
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
  // The engine call, made only when every check passed, then the one report.
  template <typename Op> int engine(Op op) {
    if (status == 0) status = op(env, lp);
    return frame_report(env, status);
  }
  int engine_absent() {
    return engine([](localenv *, lpproblem *) { return modify_engine_absent(); });
  }
};

template <typename Op> int change_list(ZRVCENVptr h, ZRVLPptr p, int cnt, bool arrays_given, Op op) {
  modframe f(h, p);
  f.count_then_arrays(cnt, arrays_given);
  return f.engine(op);
}

using renameop = int (*)(localenv *, lpproblem *, int32_t, const int32_t *, char **);

int rename_list(ZRVCENVptr h, ZRVLPptr p, int cnt, const int *indices, char **newname, renameop op) {
  modframe f(h, p);
  f.count_then_arrays(cnt, indices != nullptr && newname != nullptr);
  framenames names(f.env);
  if (f.status == 0) f.status = names.convert(newname, cnt);
  return f.engine([&](localenv *e, lpproblem *q) { return op(e, q, cnt, indices, names.get()); });
}

// A range must lie inside the problem with begin <= end; anything else deletes nothing.
int delete_range(ZRVCENVptr h, ZRVLPptr p, int begin, int end, bool rows) {
  modframe f(h, p);
  if (f.status == 0) {
    int n = rows ? lpq_get_numrows(f.env, f.lp) : lpq_get_numcols(f.env, f.lp);
    if (begin < 0 || end >= n || begin > end) f.status = ZRVERR_INDEX_RANGE;
  }
  return f.engine([&](localenv *e, lpproblem *q) { return (rows ? prob_delrows : prob_delcols)(e, q, begin, end); });
}

// The problem is brought up to date before the mark array is looked at.
template <typename Op> int delete_marked(ZRVCENVptr h, ZRVLPptr p, int *delstat, Op op) {
  modframe f(h, p);
  if (f.status == 0) f.status = prob_refresh(f.env, f.lp);
  if (f.status == 0 && delstat == nullptr) f.status = ZRVERR_NULL_POINTER;
  return f.engine(op);
}

} // namespace

int local_chgbds(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *lu, const double *bd) {
  return change_list(env, lp, cnt, indices && lu && bd,
                     [&](localenv *e, lpproblem *p) { return prob_chgbds(e, p, cnt, indices, lu, bd); });
}
int local_chgrhs(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values) {
  return change_list(env, lp, cnt, indices && values,
                     [&](localenv *e, lpproblem *p) { return prob_chgrhs(e, p, cnt, indices, values); });
}
int local_chgrngval(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values) {
  return change_list(env, lp, cnt, indices && values,
                     [&](localenv *e, lpproblem *p) { return prob_chgrngval(e, p, cnt, indices, values); });
}
int local_chgsense(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const char *sense) {
  return change_list(env, lp, cnt, indices && sense,
                     [&](localenv *e, lpproblem *p) { return prob_chgsense(e, p, cnt, indices, sense); });
}
// These two leave the arrays to the engine, which does nothing for a count of 0.
int local_chgobj(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, const double *values) {
  return change_list(env, lp, cnt, true,
                     [&](localenv *e, lpproblem *p) { return prob_chgobj(e, p, cnt, indices, values); });
}
int local_chgcoeflist(ZRVCENVptr env, ZRVLPptr lp, int numcoefs, const int *rowlist, const int *collist,
                      const double *vallist) {
  return change_list(env, lp, numcoefs, true, [&](localenv *e, lpproblem *p) {
    return prob_chgcoeflist(e, p, numcoefs, rowlist, collist, vallist);
  });
}

// Under the data-check parameter a NaN or infinite value is refused; the check prints itself.
int local_chgcoef(ZRVCENVptr env, ZRVLPptr lp, int i, int j, double newvalue) {
  modframe f(env, lp);
  int check = 0;
  if (f.status == 0 && param_get_int(f.env, PARAM_Read_DataCheck, &check) == 0 && check != 0)
    f.status = prob_check_nan_inf(f.env, 1, &newvalue);
  return f.engine([&](localenv *e, lpproblem *p) { return prob_chgcoef(e, p, i, j, newvalue); });
}

int local_chgobjoffset(ZRVCENVptr env, ZRVLPptr lp, double offset) {
  return modframe(env, lp).engine([&](localenv *e, lpproblem *p) { return prob_chgobjoffset(e, p, offset); });
}
int local_chgobjsen(ZRVCENVptr env, ZRVLPptr lp, int maxormin) {
  return modframe(env, lp).engine([&](localenv *e, lpproblem *p) { return prob_chgobjsen(e, p, maxormin); });
}
int local_delnames(ZRVCENVptr env, ZRVLPptr lp) { return modframe(env, lp).engine(prob_delnames); }

int local_chgcolname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname) {
  return rename_list(env, lp, cnt, indices, newname, prob_chgcolname);
}
int local_chgrowname(ZRVCENVptr env, ZRVLPptr lp, int cnt, const int *indices, char **newname) {
  return rename_list(env, lp, cnt, indices, newname, prob_chgrowname);
}
int local_chgname(ZRVCENVptr env, ZRVLPptr lp, int key, int ij, const char *newname_str) {
  modframe f(env, lp);
  f.count_then_arrays(ij, newname_str != nullptr);
  framename name(f.env);
  if (f.status == 0) f.status = name.convert(newname_str);
  return f.engine([&](localenv *e, lpproblem *p) { return prob_chgname(e, p, key, ij, name.get()); });
}

int local_delcols(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) { return delete_range(env, lp, begin, end, false); }
int local_delrows(ZRVCENVptr env, ZRVLPptr lp, int begin, int end) { return delete_range(env, lp, begin, end, true); }
int local_delsetcols(ZRVCENVptr env, ZRVLPptr lp, int *delstat) {
  return delete_marked(env, lp, delstat, [&](localenv *e, lpproblem *p) { return prob_delsetcols(e, p, delstat); });
}
int local_delsetrows(ZRVCENVptr env, ZRVLPptr lp, int *delstat) {
  return delete_marked(env, lp, delstat, [&](localenv *e, lpproblem *p) { return prob_delsetrows(e, p, delstat); });
}

// Cloning accepts fixed-type problems: only validity is checked.
ZRVLPptr local_cloneprob(ZRVCENVptr handle, ZRVCLPptr handle_lp, int *status_p) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, nullptr);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  lpproblem *clone = nullptr;
  if (status == 0) clone = prob_clone(env, lp, &status);
  if (status != 0) clone = nullptr;
  status = frame_report(env, status);
  if (status_p != nullptr) *status_p = status;
  return clone;
}

// Protected columns: only the count is checked at the entry.
int local_copyprotected(ZRVCENVptr handle, ZRVLPptr handle_lp, int cnt, const int *) {
  localenv *env = frame_env(handle);
  int status = env_check(env, frame_lp(handle_lp));
  if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0) status = modify_engine_absent();
  return frame_report(env, status);
}

int local_delpwl(ZRVCENVptr env, ZRVLPptr lp, int, int) {
  modframe f(env, lp);
  if (f.status == 0) f.status = prob_refresh(f.env, f.lp);
  return f.engine_absent();
}
int local_delsetpwl(ZRVCENVptr env, ZRVLPptr lp, int *delstat) {
  return delete_marked(env, lp, delstat, [](localenv *, lpproblem *) { return modify_engine_absent(); });
}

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
