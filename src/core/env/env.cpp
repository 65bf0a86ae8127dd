// The environment's own answers: its channels, root, nesting, version, handle and lock waits.
#include <atomic>
#include <cstdio>

#include "core/env/env.h"

int env_get_channels(localenv *env, msgchannel **results, msgchannel **warning, msgchannel **error,
                     msgchannel **log) {
  if (results) *results = env->channels[CHAN_RESULTS];
  if (warning) *warning = env->channels[CHAN_WARNING];
  if (error) *error = env->channels[CHAN_ERROR];
  if (log) *log = env->channels[CHAN_LOG];
  return 0;
}

localenv *env_root(const localenv *env, int *state) {
  int st = 0;
  const localenv *e = env;
  const localenv *root = nullptr;
  for (; e != nullptr; e = e->parent) {
    int s = e->callback_state.load(std::memory_order_relaxed);
    if (s > st) st = s;
    root = e;
  }
  if (state) *state = st;
  return const_cast<localenv *>(root);
}

int env_is_idle(const localenv *env) { return (env != nullptr && env->nesting == 0) ? 1 : 0; }
void env_nesting_add(localenv *env, int delta) { env->nesting += delta; }

int env_version_number(const localenv *, int *version) {
  *version = ZRV_VERSION_NUMBER;
  return 0;
}

const char *env_build_id() { return "zorva " ZRV_VERSION_TEXT " " __DATE__; }

int env_set_namedef(localenv *, int) { return 0; }

int env_has_vmconfig(const localenv *env, int *has) {
  *has = env->vmcfg != nullptr ? 1 : 0;
  return 0;
}

localenv *env_from_handle(const zrvenv *handle) {
  if (handle == nullptr || handle->magic != ZRV_MAGIC_ENV || handle->kind != ZRV_KIND_LOCAL) return nullptr;
  return static_cast<localenv *>(handle->impl);
}

double env_lockwait_total(const localenv *env) { return env->lockwait.load(); }
void env_lockwait_reset(localenv *env) { env->lockwait.store(0); }
void env_lockwait_add(localenv *env, double seconds) {
  double cur = env->lockwait.load();
  while (!env->lockwait.compare_exchange_weak(cur, cur + seconds)) {
  }
}
