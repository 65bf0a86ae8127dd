// The few environment services the thread package, the locks and the heaps lean on:
// memory of the environment and the current tick counter.  Kept in one place so that
// the rest of the package does not care how the environment provides them.
#pragma once

#include <cstddef>
#include <cstdint>

struct localenv;

// 16-byte aligned block from the environment's allocator (the process allocator without
// an environment); null on failure.
void *thr_alloc(localenv *env, size_t bytes);
void *thr_calloc(localenv *env, size_t count, size_t size);
// Block aligned to `align` (a power of two, at least 16).
void *thr_alloc_aligned(localenv *env, size_t bytes, size_t align);
// Keeps the old block when growing fails.
void *thr_realloc(localenv *env, void *block, size_t bytes);
void thr_free(localenv *env, void *block);

// Charges `units` of work, shifted by the counter's shift, to the environment's current
// tick counter; nothing without an environment.
void thr_charge(localenv *env, uint64_t units);
