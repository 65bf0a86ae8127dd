// Extended service functions exported directly, outside the dispatch record: the caller's spin
// lock, the asynchronous MIP progress of the remote workers, the thread number and Java hooks of
// an environment, the library's infinity, and a parameter file read from memory.
#include "api/local/cbinfo.h"
#include "api/local/frame.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"
#include "core/threads/locks.h"

extern "C" {

ZRVLIBAPI int ZRVEgeneric_lock(int *cell) { return lock_spin_acquire(cell); }

ZRVLIBAPI void ZRVEgeneric_unlock(int *cell) { lock_spin_release(cell); }

ZRVLIBAPI int ZRVEgetasyncmipprogress(ZRVCENVptr env, ZRVLPptr *lp_p, int capacity, struct asyncmipprogress *progress_p,
                                      double threshold) {
  return cb_async_mip_progress(const_cast<zrvenv *>(env), reinterpret_cast<lpproblem **>(lp_p), capacity,
                               progress_p, threshold);
}

ZRVLIBAPI int ZRVEasyncprogressinject(ZRVCENVptr env, ZRVLPptr *lp_p, double value) {
  return cb_async_progress_inject(const_cast<zrvenv *>(env), reinterpret_cast<lpproblem **>(lp_p), value);
}

ZRVLIBAPI int ZRVEgetThreadNumber(ZRVCENVptr env) { return env_get_thread_number(env); }

ZRVLIBAPI int ZRVEsetJNI(ZRVENVptr env, struct zrvjni *hooks) { return env_set_jni(env, hooks); }

ZRVLIBAPI double ZRVEgetbigreal(void) { return ZRV_BIGREAL; }

// A negative length holds nothing; the handle is checked before anything else is looked at.
ZRVLIBAPI int ZRVEreadcopyparam(ZRVCENVptr handle, const char *name, const char *buffer, ZRVINT64 length) {
  return dispatch_guarded(reinterpret_cast<const zrvenv *>(handle), ZRVERR_NO_MEMORY, [&] {
    localenv *env = frame_env(handle);
    int status = env_check(env, nullptr);
    if (status != 0) return status;
    if (name == nullptr || (buffer == nullptr && length > 0)) status = ZRVERR_NULL_POINTER;
    if (status == 0) status = prm_readcopy_memory(env, name, buffer != nullptr ? buffer : "", length < 0 ? 0 : length);
    return frame_report(env, status);
  });
}

}  // extern "C"
