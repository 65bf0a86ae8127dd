// Integer and bulk random numbers from the environment's state or a caller's state word, and
// the environment accessors exported directly for the Java binding.
#include "core/env/env.h"
#include "core/params/params.h"

namespace {

// One step of the environment's generator; the output is 31 bits of the new state.
inline int32_t step31(uint64_t *state) {
  *state = rand_step(*state);
  return int32_t((*state >> 32) & 0x7fffffffu);
}

inline uint64_t step62(uint64_t *state) {
  uint64_t hi = uint64_t(step31(state));
  uint64_t lo = uint64_t(step31(state));
  return (hi << 31) + lo;
}

// A usable local environment behind a handle, or null.
localenv *local_of(const zrvenv *handle) {
  if (handle == nullptr || handle->magic != ZRV_MAGIC_ENV || handle->kind != ZRV_KIND_LOCAL) return nullptr;
  return static_cast<localenv *>(handle->impl);
}

}  // namespace

void rand_fill_doubles(localenv *env, int count, double *values) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) values[i] = double(step31(&env->rand_state)) * (1.0 / 2147483648.0);
  tick_env_charge(env, uint64_t(count));
}

int32_t rand_int31(localenv *env) { return step31(&env->rand_state); }
long long rand_int62(localenv *env) { return (long long)step62(&env->rand_state); }
int32_t rand_state_int31(uint64_t *state) { return step31(state); }
long long rand_state_int62(uint64_t *state) { return (long long)rand_state_upto(state, (uint64_t(1) << 63) - 1); }

uint64_t rand_state_upto(uint64_t *state, uint64_t bound) {
  uint64_t v = step62(state);
  // bound + 1 wraps to 0 only for the full range, where nothing is reduced
  return bound == ~uint64_t(0) ? v : v % (bound + 1);
}

int32_t rand15_next(uint64_t *state) {
  *state = *state * 1103515245u + 12345u;
  return int32_t((*state >> 16) & 0x7fff);
}

int env_get_thread_number(const zrvenv *handle) {
  localenv *env = local_of(handle);
  return env != nullptr ? env->thread_number : -1;
}

int env_set_jni(zrvenv *handle, zrvjni *hooks) {
  localenv *env = local_of(handle);
  if (env != nullptr) env->jni = hooks;
  return 0;
}

double env_big_real() { return PARAM_DBL_INF; }
