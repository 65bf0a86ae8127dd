// Environment services for the thread package, the locks and the heaps.
#include "core/threads/envlink.h"

#include <cstdlib>
#include <cstring>

// The environment record does not carry its allocator and tick stack yet: blocks come from
// the C library with the alignment the environment's allocator guarantees, and work is
// not counted.  Both calls switch to the environment once it offers them.

void *thr_alloc(localenv *, size_t bytes) {
  return thr_alloc_aligned(nullptr, bytes, 16);
}

void *thr_calloc(localenv *env, size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void *block = thr_alloc(env, count * size);
  if (block != nullptr) std::memset(block, 0, count * size);
  return block;
}

void *thr_alloc_aligned(localenv *, size_t bytes, size_t align) {
  if (align < 16) align = 16;
  void *block = nullptr;
  if (posix_memalign(&block, align, bytes == 0 ? align : bytes) != 0) return nullptr;
  return block;
}

void *thr_realloc(localenv *, void *block, size_t bytes) {
  // glibc's realloc keeps 16-byte alignment on x86_64.
  return std::realloc(block, bytes == 0 ? 16 : bytes);
}

void thr_free(localenv *, void *block) {
  std::free(block);
}

void thr_charge(localenv *, uint64_t) {}
