// Environment services for the thread package, the locks and the heaps.
#include "core/threads/envlink.h"

#include "core/env/env.h"

namespace {
// Without an environment the process-wide plain allocator serves.
memallocator *allocator_of(localenv *env) {
  return env != nullptr && env->alloc != nullptr ? env->alloc : mem_plain_allocator();
}
}  // namespace

void *thr_alloc(localenv *env, size_t bytes) { return mem_alloc(allocator_of(env), bytes); }

void *thr_calloc(localenv *env, size_t count, size_t size) { return mem_calloc(allocator_of(env), count, size); }

void *thr_alloc_aligned(localenv *env, size_t bytes, size_t align) {
  return mem_alloc_aligned(allocator_of(env), align, bytes);
}

void *thr_realloc(localenv *env, void *block, size_t bytes) {
  if (block == nullptr) return thr_alloc(env, bytes);
  return mem_realloc(allocator_of(env), block, bytes);
}

void thr_free(localenv *env, void *block) { mem_free_block(allocator_of(env), block); }

void thr_charge(localenv *env, uint64_t units) {
  if (env != nullptr && env->ticks != nullptr && env->ticks->current != nullptr) tick_charge(env->ticks->current, units);
}
