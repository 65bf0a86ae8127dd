// Random numbers: the environment's random state (a 64-bit linear congruential generator with
// its reset value) and the values drawn from it or from a state word the caller keeps.
#pragma once

#include <cstdint>

struct localenv;

// ---- the environment's state ----
void rand_set_state(localenv *env, uint64_t state);
uint64_t rand_get_state(const localenv *env, uint64_t *out);
// Back to the reset value (drivers start every run from it).
void rand_reset(localenv *env);
// Sets state and reset value together (seeding).
void rand_seed(localenv *env, uint64_t seed);
// The generator's step.
uint64_t rand_step(uint64_t state);

// ---- values of the environment's state ----
// Bits 32..62 of the state after one step, times 2^-31: [0, 1).
double rand_double(localenv *env);
// count such values; charges count ticks.
void rand_fill_doubles(localenv *env, int count, double *values);
int32_t rand_int31(localenv *env);
long long rand_int62(localenv *env);

// ---- values of a caller's state word ----
int32_t rand_state_int31(uint64_t *state);
long long rand_state_int62(uint64_t *state);
// Uniform in [0, bound].
uint64_t rand_state_upto(uint64_t *state, uint64_t bound);
// 15 bits of the classic 1103515245/12345 generator (a generator of its own, not the state's).
int32_t rand_lcg15_next(uint64_t *state);
