// The clock an environment measures time with, from the clock-type parameter and the threads it
// may use; installed in the environment module, which sits below both.
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/threads/threads.h"

namespace {

int env_clock_kind(const localenv *env) {
  if (env->gen == nullptr) return CLOCK_WALL;
  switch (env->gen->ClockType) {
    case 1: return CLOCK_CPU;
    case 0:  // automatic: CPU time when only one thread can run
      return (env->gen->Threads == 1 || thread_usable_cores(env) == 1) ? CLOCK_CPU : CLOCK_WALL;
    default: return CLOCK_WALL;
  }
}

const bool registered = clock_kind_register(env_clock_kind);

}  // namespace
