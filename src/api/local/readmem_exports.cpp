// Read front ends of files held in memory, exported directly: each tests its handle itself and
// accepts only a local environment.
#include "api/local/frame.h"
#include "core/problem/names.h"
#include "core/queries/queries.h"
#include "io/flt/flt.h"
#include "io/ord/ord.h"
#include "io/readfront/readfront.h"

extern "C" {

ZRVLIBAPI int ZRVEreadcopybase(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), ZRVERR_NO_MEMORY, [&] {
    return fileio_ereadcopybase(reinterpret_cast<const zrvenv *>(env), reinterpret_cast<lpproblem *>(lp), name, buffer,
                                length);
  });
}

ZRVLIBAPI int ZRVEreadcopysol(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), ZRVERR_NO_MEMORY, [&] {
    return fileio_ereadcopysol(reinterpret_cast<const zrvenv *>(env), reinterpret_cast<lpproblem *>(lp), name, buffer,
                               length);
  });
}

ZRVLIBAPI int ZRVEreadcopymipstarts(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer,
                                    ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), ZRVERR_NO_MEMORY, [&] {
    return fileio_ereadcopymipstarts(reinterpret_cast<const zrvenv *>(env), reinterpret_cast<lpproblem *>(lp), name,
                                     buffer, length);
  });
}

ZRVLIBAPI int ZRVEreadcopyorder(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *buffer, ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), ZRVERR_NO_MEMORY, [&] {
    return fileio_ereadcopyorder(reinterpret_cast<const zrvenv *>(env), reinterpret_cast<lpproblem *>(lp), name, buffer,
                                 length);
  });
}

ZRVLIBAPI int ZRVEordread(ZRVCENVptr handle, const char *name, const void *buffer, ZRVINT64 length, int numcols,
                          char **colname, int *cnt_p, int *indices, int *priority, int *direction) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(handle), ZRVERR_NO_MEMORY, [&] {
    localenv *env = frame_env(handle);
    int status = env_check(env, nullptr);
    if (status != 0) return status == ZRVERR_NO_ENVIRONMENT ? status : frame_report(env, status);
    if (name == nullptr) return frame_report(env, ZRVERR_NULL_POINTER);
    if (numcols < 0) return frame_report(env, ZRVERR_BAD_ARGUMENT);
    status = ord_read_mem(env, name, buffer != nullptr ? buffer : "", length < 0 ? 0 : length, numcols, colname, cnt_p,
                          indices, priority, direction);
    return frame_report(env, status);
  });
}

ZRVLIBAPI int ZRVEreadcopysolnpoolfilters(ZRVCENVptr handle, ZRVLPptr lp, const char *name, const void *buffer,
                                          ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(handle), ZRVERR_NO_MEMORY, [&] {
    localenv *env = frame_env(handle);
    lpproblem *p = reinterpret_cast<lpproblem *>(lp);
    int status = env_check(env, p);
    if (status != 0) return status == ZRVERR_NO_ENVIRONMENT ? status : frame_report(env, status);
    if (!lpq_prob_resolve_dup(p, nullptr)) return frame_report(env, ZRVERR_NO_PROBLEM);
    if (name == nullptr) return frame_report(env, ZRVERR_NULL_POINTER);
    status = flt_read_mem(env, p, name, buffer != nullptr ? buffer : "", length < 0 ? 0 : length);
    return frame_report(env, status);
  });
}

}  // extern "C"

extern "C" ZRVLIBAPI int ZRVEnsAddNames(ZRVCENVptr env, struct namearray *array, int n, char **names) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(env), ZRVERR_NO_MEMORY, [&] {
    return names_add_from_api(reinterpret_cast<const zrvenv *>(env), array, n, names);
  });
}
