// Optimizer entry points: their own checks, then the optimizer frame around one worker.
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/problem/cache.h"
#include "core/problem/modify.h"
#include "core/queries/queries.h"

namespace {

// The optimizer frame of an entry whose only own check is the environment with the problem.
int plain_optimizer(ZRVCENVptr handle, ZRVLPptr handle_lp, int (*worker)(localenv *, lpproblem *, void *)) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0) status = opt_frame(env, lp, [&] { return worker(env, lp, nullptr); });
  return frame_report(env, status);
}

// Pivoting in and out: resolved for change, refused for MIP and quadratic problems, then the
// frame around the worker.
int pivot_list(ZRVCENVptr handle, ZRVLPptr handle_lp, const int *list, int len,
               int (*worker)(localenv *, lpproblem *, const int *, int)) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && lpq_prob_is_mip(lp)) status = ZRVERR_NOT_FOR_MIP;
  if (status == 0 && lpq_prob_has_qobj(lp)) status = ZRVERR_NOT_FOR_QP;
  if (status == 0 && lpq_prob_is_qcp_class(lp)) status = ZRVERR_NOT_FOR_QCP;
  if (status == 0 && len < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0 && len > 0 && list == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = opt_frame(env, lp, [&] { return worker(env, lp, list, len); });
  return frame_report(env, status);
}

} // namespace

int local_lpopt(ZRVCENVptr env, ZRVLPptr lp) { return plain_optimizer(env, lp, api_lpopt_worker); }
int local_primopt(ZRVCENVptr env, ZRVLPptr lp) { return plain_optimizer(env, lp, api_primopt_worker); }
int local_dualopt(ZRVCENVptr env, ZRVLPptr lp) { return plain_optimizer(env, lp, api_dualopt_worker); }
int local_siftopt(ZRVCENVptr env, ZRVLPptr lp) { return plain_optimizer(env, lp, api_siftopt_worker); }

int local_strongbranch(ZRVCENVptr handle, ZRVLPptr handle_lp, const int *indices, int cnt, double *downobj,
                       double *upobj, int itlim) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  // The engine reads cnt indices and writes cnt values into each array.
  if (status == 0 && cnt < 0) status = ZRVERR_BAD_ARGUMENT;
  if (status == 0 && cnt > 0 && (indices == nullptr || downobj == nullptr || upobj == nullptr))
    status = ZRVERR_NULL_POINTER;
  if (status == 0)
    status = opt_frame(env, lp, [&] { return api_strongbranch_worker(env, lp, indices, cnt, downobj, upobj, itlim); });
  return frame_report(env, status);
}

int local_pivotin(ZRVCENVptr env, ZRVLPptr lp, const int *rlist, int rlen) {
  return pivot_list(env, lp, rlist, rlen, api_pivotin_worker);
}
int local_pivotout(ZRVCENVptr env, ZRVLPptr lp, const int *clist, int clen) {
  return pivot_list(env, lp, clist, clen, api_pivotout_worker);
}

// The method of the last solution; 0 after a reported failure.
int local_getmethod(ZRVCENVptr env, ZRVCLPptr lp) { return frame_value_or_zero(env, lp, sol_get_method); }

int local_completelp(ZRVCENVptr handle, ZRVLPptr handle_lp) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0) status = prob_refresh(env, lp);
  return frame_report(env, status);
}

// Cleaning changes the model: a fixed-type problem, which holds no model of its own, is refused.
int local_cleanup(ZRVCENVptr handle, ZRVLPptr handle_lp, double eps) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = frame_check_changeable(env, lp);
  if (status == 0) status = prob_cleanup(env, lp, eps);
  return frame_report(env, status);
}
