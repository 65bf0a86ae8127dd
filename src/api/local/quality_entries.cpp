// Quality measures and sensitivity ranges: the environment checked with the problem, the problem
// resolved, then one call of the quality module; a failure reported once.
#include "api/local/frame.h"
#include "core/problem/probquery.h"
#include "lp/quality/quality.h"

int local_getdblquality(ZRVCENVptr env, ZRVCLPptr lp, double *quality_p, int what) {
  return frame_value_array(env, lp, quality_p,
                           [&](localenv *e, lpproblem *p) { return sol_get_dbl_quality(e, p, quality_p, what, nullptr); });
}

int local_getintquality(ZRVCENVptr env, ZRVCLPptr lp, int *quality_p, int what) {
  return frame_value_array(env, lp, quality_p,
                           [&](localenv *e, lpproblem *p) { return sol_get_int_quality(e, p, quality_p, what, nullptr); });
}

int local_getsolnpooldblquality(ZRVCENVptr env, ZRVCLPptr lp, int soln, double *quality_p, int what) {
  return frame_value_array(env, lp, quality_p, [&](localenv *e, lpproblem *p) {
    return sol_get_pool_dbl_quality(e, p, soln, quality_p, what);
  });
}

int local_getsolnpoolintquality(ZRVCENVptr env, ZRVCLPptr lp, int soln, int *quality_p, int what) {
  return frame_value_array(env, lp, quality_p, [&](localenv *e, lpproblem *p) {
    return sol_get_pool_int_quality(e, p, soln, quality_p, what);
  });
}

int local_rhssa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return sa_rhs_ranges(e, p, begin, end, lower, upper);
  });
}

int local_boundsa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper,
                  double *ublower, double *ubupper) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    return sa_bound_ranges(e, p, begin, end, lblower, lbupper, ublower, ubupper);
  });
}

int local_Erangesa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lblower, double *lbupper,
                   double *ublower, double *ubupper) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (lblower == nullptr || lbupper == nullptr || ublower == nullptr || ubupper == nullptr)
      return int(ZRVERR_NULL_POINTER);
    return sa_row_limit_ranges(e, p, begin, end, lblower, lbupper, ublower, ubupper);
  });
}

int local_objsa(ZRVCENVptr env, ZRVCLPptr lp, int begin, int end, double *lower, double *upper) {
  return frame_on_resolved(env, lp, [&](localenv *e, lpproblem *p) {
    if (lower == nullptr || upper == nullptr) return int(ZRVERR_NULL_POINTER);
    return sa_obj_ranges(e, p, begin, end, lower, upper);
  });
}

// Nothing of this one is reported.
int local_killdnorms(ZRVCENVptr handle, ZRVLPptr handle_lp) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = lpq_kill_dnorms(env, lp);
  return status < 0 ? -status : status;
}
