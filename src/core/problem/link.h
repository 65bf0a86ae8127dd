// What the problem module takes from the environment, the channels and the parameters, in one
// place: memory of the environment, the current tick counter, error and warning printing, and
// the data-check switch the workers test.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/env/env.h"
#include "zorva.h"
#include "core/params/params.h"

struct lpproblem;

namespace probi {

inline void *alloc(localenv *env, uint64_t n) { return mem_env_alloc(env, n == 0 ? 1 : n); }
inline void *calloc(localenv *env, uint64_t count, uint64_t size) {
  return mem_env_calloc(env, count == 0 ? 1 : count, size);
}
inline void *realloc(localenv *env, void *block, uint64_t n) {
  if (block == nullptr) return alloc(env, n);
  return mem_env_realloc(env, block, n == 0 ? 1 : n);
}
template <class T> inline void release(localenv *env, T **p) { mem_env_free(env, p); }

inline tickcounter *ticks(localenv *env) { return tick_env_counter(env); }
inline void charge(localenv *env, uint64_t n) { tick_charge(tick_env_counter(env), n); }

// Prints the report of code on the error channel with the placeholders filled; on the dummy
// counter so that printing never changes deterministic time.
void print_error(localenv *env, int code, ...);
// Prints a formatted text on the warning channel (dummy counter).
void print_warning(localenv *env, const char *format, ...) __attribute__((format(printf, 2, 3)));

inline int datacheck(localenv *env) { return param_int_or(env, PARAM_Read_DataCheck, 0) != 0; }

}  // namespace probi
