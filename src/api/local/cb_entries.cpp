// Callback setters and getters of the general, network and MIP blocks, and the callback
// information query.  Their failures are returned without a report.
#include "api/local/cbinfo.h"
#include "api/local/frame.h"
#include "core/threads/callbacks.h"

namespace {

int callback_set(ZRVCENVptr handle, int slot, void *func, void *user) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_callback_set(env, slot, func, user);
}

// The dispatcher has cleared both outputs already, so a failure leaves them null.
int callback_get(ZRVCENVptr handle, int slot, void **func, void **user) {
  localenv *env = frame_env(handle);
  int status = env_check(env, nullptr);
  if (status != 0) return status;
  return env_callback_get(env, slot, func, user);
}

template <typename F> void *as_code(F f) { return reinterpret_cast<void *>(f); }
template <typename F> void **as_code_out(F **f) { return reinterpret_cast<void **>(f); }

} // namespace

int local_setlpcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_LP, as_code(cb), user);
}
int local_setnetcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_NETWORK, as_code(cb), user);
}
int local_settuningcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_TUNING, as_code(cb), user);
}
int local_setprofcallbackfunc(ZRVCENVptr env, ZRVPROFCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_PROFILE, as_code(cb), user);
}
int local_setinfocallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_INFO, as_code(cb), user);
}
int local_setmipcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC *cb, void *user) {
  return callback_set(env, CB_MIP, as_code(cb), user);
}

int local_getlpcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **user_p) {
  return callback_get(env, CB_LP, as_code_out(cb_p), user_p);
}
int local_getnetcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **user_p) {
  return callback_get(env, CB_NETWORK, as_code_out(cb_p), user_p);
}
int local_gettuningcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **user_p) {
  return callback_get(env, CB_TUNING, as_code_out(cb_p), user_p);
}
int local_getinfocallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **user_p) {
  return callback_get(env, CB_INFO, as_code_out(cb_p), user_p);
}
int local_getmipcallbackfunc(ZRVCENVptr env, ZRVLPCALLBACKFUNC **cb_p, void **user_p) {
  return callback_get(env, CB_MIP, as_code_out(cb_p), user_p);
}

// The information routine makes its own checks; a handle that is no local environment reaches
// it as no environment.
int local_getcallbackinfo(ZRVCENVptr env, void *cbdata, int wherefrom, int whichinfo, void *result_p) {
  return cb_get_info(frame_env(env), cbdata, wherefrom, whichinfo, result_p);
}
