// The quality report and metrics, exported directly: each accepts only a local environment handle.
#include "api/dispatch/dispatch.h"
#include "api/local/frame.h"
#include "lp/quality/quality.h"

extern "C" {

ZRVLIBAPI int ZRVEshowquality(ZRVCENVptr env, ZRVCLPptr lp, int soln) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), int(ZRVERR_NO_MEMORY), [&] {
    localenv *e = frame_env(env);
    if (e == nullptr) return int(ZRVERR_NO_ENVIRONMENT);
    return quality_show(e, frame_lp(lp), soln);
  });
}

ZRVLIBAPI int ZRVEgetqualitymetrics(ZRVCENVptr env, ZRVCLPptr lp, int soln, double *values, int *flags) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), int(ZRVERR_NO_MEMORY), [&] {
    localenv *e = frame_env(env);
    if (e == nullptr) return int(ZRVERR_NO_ENVIRONMENT);
    if (values == nullptr || flags == nullptr) return int(ZRVERR_NULL_POINTER);
    return quality_metrics(e, frame_lp(lp), soln, values, flags);
  });
}

}  // extern "C"
