// Memory of the library: the allocator object, aligned blocks with their shift byte, the size
// accumulator and the 32/64-bit index-array conversions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "zorva.h"

struct localenv;

// Slot order is fixed; every function receives the allocator itself first.
struct memallocator {
  memallocator *self;
  void *(*allocate)(memallocator *a, size_t n);
  void *(*allocate_zeroed)(memallocator *a, size_t count, size_t size);
  void *(*allocate_aligned)(memallocator *a, size_t alignment, size_t size);
  void *(*reallocate)(memallocator *a, void *block, size_t n);
  void (*release)(memallocator *a, void *block);
  // Failed allocations since the count was last read; bumped from any thread.
  std::atomic<uint32_t> failures;
};

// Tracked allocator: every live block is on one doubly linked list headed by the newest, so that a
// reader can drop everything it took at once. It is an allocator (its first member), so every
// slot of one, the failure count too, is its own.
struct memtracked {
  memallocator base;
  memallocator *under;
  void *newest;  // header of the newest live block
};

constexpr uint64_t MEM_SIZE_FAILED = ~uint64_t(0);

// Fills the counting function set (failures counted), self pointer, failure count 0.
void mem_allocator_init(memallocator *a);
// The static plain allocator: the same C-library functions, nothing counted.
memallocator *mem_plain_allocator();
// Returns the failure count and resets it to 0.
uint32_t mem_allocator_take_failures(memallocator *a);

// 16-byte-aligned blocks; the byte just before the block holds the shift back to the raw block.
void *mem_alloc(memallocator *a, uint64_t n);
// count x size zero bytes; null when the product overflows.
void *mem_calloc(memallocator *a, uint64_t count, uint64_t size);
// A null block gives null and allocates nothing; on failure the old block stays valid.
void *mem_realloc(memallocator *a, void *block, uint64_t n);
// Aligned to max(alignment, 16); alignment must be a power of two no greater than 128 (else null).
void *mem_alloc_aligned(memallocator *a, uint64_t alignment, uint64_t size);
void mem_free_block(memallocator *a, void *block);
// Frees the block and clears the caller's pointer.
template <class T> inline void mem_free(memallocator *a, T **blockp) {
  if (blockp == nullptr) return;
  mem_free_block(a, static_cast<void *>(const_cast<std::remove_const_t<T> *>(*blockp)));
  *blockp = nullptr;
}
void mem_env_free_block(localenv *env, void *block);
template <class T> inline void mem_env_free(localenv *env, T **blockp) {
  if (blockp == nullptr) return;
  mem_env_free_block(env, static_cast<void *>(const_cast<std::remove_const_t<T> *>(*blockp)));
  *blockp = nullptr;
}
// Environment forms: through the environment's allocator.
void *mem_env_alloc(localenv *env, uint64_t n);
void *mem_env_calloc(localenv *env, uint64_t count, uint64_t size);
void *mem_env_realloc(localenv *env, void *block, uint64_t n);

// Adds k (element size, count) pairs, each rounded up to 16 bytes, to *total. Returns 1, or 0 with
// *total set to all ones; a failed total stays failed for every later call.
int mem_size_add(uint64_t *total, int k, ...);
int mem_size_add1(uint64_t *total, uint64_t size, uint64_t count);

// ---- typed arrays: the one place that turns element counts into byte sizes ----
// Bytes of count elements of size bytes, room for one at least (a count below 1 too), so that
// success is never a null block; 0 for a size that does not fit.
inline uint64_t mem_array_bytes(uint64_t size, int64_t count) {
  uint64_t n = count < 1 ? 1 : static_cast<uint64_t>(count);
  return n > (UINT64_MAX - 256) / size ? 0 : n * size;
}
// The allocator of an environment (null for none).
memallocator *mem_env_allocator(localenv *env);

// count elements of T (at least one), uninitialised or zeroed; null for an overflowing size or no
// memory.
template <class T> inline T *mem_alloc_array(memallocator *a, int64_t count) {
  uint64_t bytes = mem_array_bytes(sizeof(T), count);
  return bytes == 0 ? nullptr : static_cast<T *>(mem_alloc(a, bytes));
}
template <class T> inline T *mem_calloc_array(memallocator *a, int64_t count) {
  uint64_t bytes = mem_array_bytes(sizeof(T), count);
  return bytes == 0 ? nullptr : static_cast<T *>(mem_calloc(a, 1, bytes));
}
template <class T> inline T *mem_env_alloc_array(localenv *env, int64_t count) {
  return mem_alloc_array<T>(mem_env_allocator(env), count);
}
template <class T> inline T *mem_env_calloc_array(localenv *env, int64_t count) {
  return mem_calloc_array<T>(mem_env_allocator(env), count);
}
// A new block holding a copy of the record *src in *dst (nothing when src is null): 0 or 1001.
template <class T> inline int mem_env_copy(localenv *env, T **dst, const T *src) {
  if (src == nullptr) return 0;
  *dst = mem_env_alloc_array<T>(env, 1);
  if (*dst == nullptr) return ZRVERR_NO_MEMORY;
  std::memcpy(static_cast<void *>(*dst), src, sizeof(T));
  return 0;
}

// Gives *array room for count elements (at least one): a first block, or the old one grown with
// its contents kept. On failure *array stays as it was and the answer is 1001 (out of memory).
template <class T, class N> inline int mem_resize(memallocator *a, T **array, N count) {
  if constexpr (!std::is_signed_v<N>) {
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(INT64_MAX)) return ZRVERR_NO_MEMORY;
  }
  uint64_t bytes = mem_array_bytes(sizeof(T), static_cast<int64_t>(count));
  if (bytes == 0) return ZRVERR_NO_MEMORY;
  void *p = *array == nullptr ? mem_alloc(a, bytes) : mem_realloc(a, *array, bytes);
  if (p == nullptr) return ZRVERR_NO_MEMORY;
  *array = static_cast<T *>(p);
  return 0;
}
template <class T, class N> inline int mem_env_resize(localenv *env, T **array, N count) {
  return mem_resize(mem_env_allocator(env), array, count);
}

// One array owned for a scope and freed through its allocator on every path out of it.
template <class T> class mem_array {
 public:
  mem_array() = default;
  explicit mem_array(memallocator *a) : a_(a) {}
  explicit mem_array(localenv *env) : a_(mem_env_allocator(env)) {}
  // count elements (at least one), zeroed when asked; test the result with operator bool.
  mem_array(memallocator *a, int64_t count, bool zeroed = false)
      : a_(a), p_(zeroed ? mem_calloc_array<T>(a, count) : mem_alloc_array<T>(a, count)) {}
  mem_array(localenv *env, int64_t count, bool zeroed = false) : mem_array(mem_env_allocator(env), count, zeroed) {}
  ~mem_array() { mem_free(a_, &p_); }
  mem_array(const mem_array &) = delete;
  mem_array &operator=(const mem_array &) = delete;

  T *get() const { return p_; }
  T &operator[](int64_t k) const { return p_[k]; }
  explicit operator bool() const { return p_ != nullptr; }
  // Room for count elements, the contents kept; 0 or 1001 (the array then stays as it was).
  int resize(int64_t count) { return mem_resize(a_, &p_, count); }
  // The pointer itself, for a function that fills it in (while it holds nothing) or frees it
  // through the same allocator.
  T **slot() { return &p_; }
  // Hands the array to the caller, who frees it through the same allocator.
  T *release() {
    T *p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  memallocator *a_ = nullptr;
  T *p_ = nullptr;
};

int mem_widen_int_array(localenv *env, int64_t **out, const int32_t *src, int64_t n);
int mem_widen_int_into(localenv *env, int64_t **inout, const int32_t *src, int64_t capacity, int64_t n,
                       int allocate);
// Copies back with clamping, frees the 64-bit array and clears its pointer; 1810 when any value
// was clamped.
int mem_narrow_int_array(localenv *env, int64_t **wide, int32_t *dst, int64_t n);

void mem_tracked_init(memtracked *t, memallocator *under);
void mem_tracked_free_all(memtracked *t);
int mem_tracked_is_empty(const memtracked *t);
inline memallocator *mem_tracked_as_allocator(memtracked *t) { return &t->base; }

// The calling thread's current allocator (the environment's while the thread works for one), else
// the plain one: for code that is handed no environment.
memallocator *mem_thread_allocator();
// Raw allocations through the calling thread's current allocator (no shift byte); used by parsers
// whose memory functions take no context.
void *mem_thread_alloc(size_t n);
void *mem_thread_calloc(size_t count, size_t size);
void *mem_thread_alloc_aligned(size_t alignment, size_t size);
void *mem_thread_realloc(void *block, size_t n);
void mem_thread_free(void *block);

// Test seam: when set, every allocation of the counting and plain sets first asks the hook,
// which answers non-zero to make that allocation fail.
using memfaulthook = int (*)(size_t n);
void mem_set_fault_hook(memfaulthook hook);
