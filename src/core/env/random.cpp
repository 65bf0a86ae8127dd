// Random numbers of the environment's state and of caller-held state words.
#include "core/env/random.h"

#include "core/env/env.h"

uint64_t rand_step(uint64_t state) { return state * 0x5851f42d4c957f2dull + 0x14057b7ef767814full; }

void rand_set_state(localenv *env, uint64_t state) { env->rand_state = state; }

uint64_t rand_get_state(const localenv *env, uint64_t *out) {
  if (out) *out = env->rand_state;
  return env->rand_state;
}

void rand_reset(localenv *env) { env->rand_state = env->rand_reset_value; }

void rand_seed(localenv *env, uint64_t seed) {
  env->rand_state = seed;
  env->rand_reset_value = seed;
}

double rand_double(localenv *env) {
  env->rand_state = rand_step(env->rand_state);
  return static_cast<double>((env->rand_state >> 32) & 0x7fffffffu) * (1.0 / 2147483648.0);
}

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

int32_t rand_lcg15_next(uint64_t *state) {
  *state = *state * 1103515245u + 12345u;
  return int32_t((*state >> 16) & 0x7fff);
}

