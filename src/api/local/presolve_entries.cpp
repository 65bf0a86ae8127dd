// Entry points of presolve: implied bounds by propagation, objective values and quadratic reduced
// costs of given vectors, and the presolved-problem writer.
#include "api/local/frame.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "presolve/presolve/presolve.h"
#include "presolve/prop/prop.h"

int local_basicpresolve(ZRVCENVptr handle, ZRVLPptr handle_lp, double *redlb, double *redub, int *rstat) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0) status = prob_refresh(env, lp);
  if (status == 0) status = prop_basic_presolve(env, lp, redlb, redub, rstat);
  return frame_report(env, status);
}

double local_Eobjfromx(ZRVCENVptr handle, ZRVCLPptr handle_lp, const double *x) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && x == nullptr) status = ZRVERR_NULL_POINTER;
  double v = 0;
  if (status == 0) v = presolve_objfromx(env, lp, x, &status);
  if (status != 0) {
    frame_report(env, status);
    return 0;
  }
  return v;
}

int local_qpdjfrompi(ZRVCENVptr handle, ZRVCLPptr handle_lp, const double *pi, const double *x, double *dj) {
  localenv *env = frame_env(handle);
  int status = 0;
  lpproblem *lp = frame_resolve(env, handle_lp, &status);
  if (status == 0 && (pi == nullptr || x == nullptr || dj == nullptr)) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = presolve_qpdjfrompi(env, lp, pi, x, dj);
  return frame_report(env, status);
}

namespace {

int preslv_write(ZRVCENVptr handle, ZRVLPptr handle_lp, const char *filename, iodevice *device, bool devform,
                 double *objoff) {
  localenv *env = frame_env(handle);
  lpproblem *lp = frame_lp(handle_lp);
  int status = env_check(env, lp);
  if (status == 0 && !lpq_prob_is_valid(lp)) status = ZRVERR_NO_PROBLEM;
  if (status == 0 && devform && device == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0 && filename == nullptr) status = ZRVERR_NULL_POINTER;
  if (status == 0) status = presolve_write_presolved(env, lp, filename, device, objoff);
  return frame_report(env, status);
}

}  // namespace

int local_preslvwrite(ZRVCENVptr env, ZRVLPptr lp, const char *filename, double *objoff) {
  return preslv_write(env, lp, filename, nullptr, false, objoff);
}

int local_Epreslvwritedev(ZRVCENVptr env, ZRVCLPptr lp, const char *filename, ZRVIODEVICEptr device, double *objoff) {
  return preslv_write(env, frame_lp(lp), filename, reinterpret_cast<iodevice *>(device), true, objoff);
}
