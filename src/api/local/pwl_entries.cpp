// Piecewise-linear constraints of a problem: added, counted and read back.
#include "api/local/frame.h"
#include "core/problem/cache.h"
#include "core/problem/construct.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"

namespace {

// The problem check of these entries: the environment without the problem, then the handle
// resolved to its fixed child (1009); 1804 is let through only when `inside_ok`.
lpproblem *pwl_problem(localenv *env, ZRVCLPptr handle_lp, int *status, bool inside_ok) {
  lpproblem *lp = nullptr;
  *status = env_check_problem(env, frame_lp(handle_lp), &lp);
  if (inside_ok && *status == ZRVERR_IN_INFOCALLBACK) *status = 0;
  if (*status == 0) *status = prob_refresh(env, lp);
  return *status == 0 ? lp : nullptr;
}

} // namespace

// The single-problem check lets 1804 through only after the problem tests, and no status of this
// entry is printed.
int local_addpwl(ZRVCENVptr handle, ZRVLPptr handle_lp, int vary, int varx, double preslope, double postslope,
                 int nbreaks, const double *breakx, const double *breaky, const char *pwlname) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check_single_problem(env, lp);
  framename name(env);
  if (status == 0) status = name.convert(pwlname);
  if (status == 0) status = genconstr_add_pwl(env, lp, vary, varx, preslope, postslope, nbreaks, breakx, breaky,
                                              name.get());
  return status < 0 ? -status : status;
}

// Counted also inside informational callbacks; 0 after a reported failure.
int local_getnumpwl(ZRVCENVptr handle, ZRVCLPptr handle_lp) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = pwl_problem(env, handle_lp, &status, true);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return genconstr_num_pwl(env, lp);
}

int local_getpwl(ZRVCENVptr handle, ZRVCLPptr handle_lp, int pwlindex, int *vary_p, int *varx_p, double *preslope_p,
                 double *postslope_p, int *nbreaks_p, double *breakx, double *breaky, int breakspace,
                 int *surplus_p) {
  if (surplus_p != nullptr) *surplus_p = 0;
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = pwl_problem(env, handle_lp, &status, false);
  if (status == 0 && surplus_p == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0)
    status = genconstr_get_pwl(env, lp, pwlindex, vary_p, varx_p, preslope_p, postslope_p, nbreaks_p, breakx, breaky,
                               breakspace, surplus_p);
  return frame_report_unless_size_query(env, status, breakspace);
}
