// Local implementations of the library and environment entry points.
#include "api/local/local.h"

#include "core/env/env.h"

extern "C" ZRVLIBAPI ZRVENVptr ZRVopenZORVA(int *status_p) {
  int status = 0;
  localenv *env = env_open_top(&status);
  if (status_p != nullptr) *status_p = status;
  return env == nullptr ? nullptr : reinterpret_cast<ZRVENVptr>(&env->head);
}

int local_closeZORVA(ZRVENVptr *env_p) {
  localenv *env = env_from_handle(reinterpret_cast<const zrvenv *>(*env_p));
  *env_p = nullptr;
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  return env_close(&env);
}

int local_versionnumber(ZRVCENVptr env, int *version_p) {
  if (version_p == nullptr) return ZRVERR_NULL_POINTER;
  return env_version_number(env_from_handle(reinterpret_cast<const zrvenv *>(env)), version_p);
}
