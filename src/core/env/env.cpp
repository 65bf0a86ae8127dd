// Minimal environment life until the full environment spine replaces it in place.
#include "core/env/env.h"

#include <cstdlib>
#include <new>

#include "api/dispatch/dispatch.h"

localenv *env_open_top(int *status) {
  auto *env = static_cast<localenv *>(std::calloc(1, sizeof(localenv)));
  if (env == nullptr) {
    if (status) *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  env->head.magic = ZRV_MAGIC_ENV;
  env->head.dispatch = &dispatch_local_record;
  env->head.impl = env;
  env->head.kind = ZRV_KIND_LOCAL;
  env->version_text = ZRV_VERSION_TEXT;
  if (status) *status = 0;
  return env;
}

int env_close(localenv **envp) {
  if (envp == nullptr || *envp == nullptr) return ZRVERR_NO_ENVIRONMENT;
  (*envp)->head.magic = 0;
  std::free(*envp);
  *envp = nullptr;
  return 0;
}

int env_version_number(const localenv *, int *version) {
  *version = ZRV_VERSION_NUMBER;
  return 0;
}

localenv *env_from_handle(const zrvenv *handle) {
  if (handle == nullptr || handle->magic != ZRV_MAGIC_ENV || handle->kind != ZRV_KIND_LOCAL) return nullptr;
  return static_cast<localenv *>(handle->impl);
}
