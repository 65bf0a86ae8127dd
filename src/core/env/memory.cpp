// Allocator object, aligned blocks, size accumulation and index-array conversions.
#include "core/env/memory.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/env/env.h"

namespace {

std::atomic<memfaulthook> fault_hook{nullptr};

bool fault(size_t n) {
  memfaulthook h = fault_hook.load(std::memory_order_acquire);
  return h != nullptr && h(n) != 0;
}

void *plain_allocate(memallocator *, size_t n) { return fault(n) ? nullptr : std::malloc(n); }
void *plain_allocate_zeroed(memallocator *, size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (fault(count * size)) return nullptr;
  void *p = std::malloc(count * size);
  if (p != nullptr) std::memset(p, 0, count * size);
  return p;
}
void *plain_allocate_aligned(memallocator *, size_t alignment, size_t size) {
  if (fault(size)) return nullptr;
  void *p = nullptr;
  return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}
void *plain_reallocate(memallocator *, void *block, size_t n) { return fault(n) ? nullptr : std::realloc(block, n); }
void plain_release(memallocator *, void *block) { std::free(block); }

void *count_failure(memallocator *a, void *p) {
  if (p == nullptr) a->failures.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void *counting_allocate(memallocator *a, size_t n) { return count_failure(a, plain_allocate(a, n)); }
void *counting_allocate_zeroed(memallocator *a, size_t count, size_t size) {
  return count_failure(a, plain_allocate_zeroed(a, count, size));
}
void *counting_allocate_aligned(memallocator *a, size_t alignment, size_t size) {
  return count_failure(a, plain_allocate_aligned(a, alignment, size));
}
void *counting_reallocate(memallocator *a, void *block, size_t n) {
  return count_failure(a, plain_reallocate(a, block, n));
}

memallocator &plain_record() {
  static memallocator plain{&plain, plain_allocate, plain_allocate_zeroed, plain_allocate_aligned, plain_reallocate,
                            plain_release, {0}};
  return plain;
}

inline unsigned char *with_shift(unsigned char *raw, uint64_t m) {
  uint64_t s = m - (reinterpret_cast<uintptr_t>(raw) % m);
  raw[s - 1] = static_cast<unsigned char>(s);
  return raw + s;
}
inline unsigned char *raw_of(void *block) {
  auto *p = static_cast<unsigned char *>(block);
  return p - p[-1];
}
inline unsigned shift_of(void *block) { return static_cast<unsigned char *>(block)[-1]; }

}  // namespace

void mem_set_fault_hook(memfaulthook hook) { fault_hook.store(hook, std::memory_order_release); }

void mem_allocator_init(memallocator *a) {
  a->self = a;
  a->allocate = counting_allocate;
  a->allocate_zeroed = counting_allocate_zeroed;
  a->allocate_aligned = counting_allocate_aligned;
  a->reallocate = counting_reallocate;
  a->release = plain_release;
  a->failures.store(0, std::memory_order_relaxed);
}

memallocator *mem_plain_allocator() { return &plain_record(); }

uint32_t mem_allocator_take_failures(memallocator *a) {
  return a == nullptr ? 0 : a->failures.exchange(0, std::memory_order_relaxed);
}

void *mem_alloc(memallocator *a, uint64_t n) {
  if (a == nullptr || n > UINT64_MAX - 16) return nullptr;
  auto *raw = static_cast<unsigned char *>(a->self->allocate(a->self, n + 16));
  return raw == nullptr ? nullptr : with_shift(raw, 16);
}

void *mem_calloc(memallocator *a, uint64_t count, uint64_t size) {
  // The product comes from callers' numbers: refuse what does not fit.
  if (size != 0 && count > (UINT64_MAX - 16) / size) return nullptr;
  uint64_t n = count * size;
  void *p = mem_alloc(a, n);
  if (p != nullptr) std::memset(p, 0, n);
  return p;
}

void *mem_realloc(memallocator *a, void *block, uint64_t n) {
  if (a == nullptr || block == nullptr || n > UINT64_MAX - 16) return nullptr;
  unsigned s = shift_of(block);
  if (s > 16) return nullptr;  // blocks of a larger alignment are not resized
  auto *raw = static_cast<unsigned char *>(a->self->reallocate(a->self, raw_of(block), n + 16));
  if (raw == nullptr) return nullptr;
  unsigned s2 = 16 - static_cast<unsigned>(reinterpret_cast<uintptr_t>(raw) % 16);
  if (s2 != s) std::memmove(raw + s2, raw + s, n);
  raw[s2 - 1] = static_cast<unsigned char>(s2);
  return raw + s2;
}

void *mem_alloc_aligned(memallocator *a, uint64_t alignment, uint64_t size) {
  if (a == nullptr) return nullptr;
  // The shift must fit one byte: powers of two up to 128 only.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 128) return nullptr;
  uint64_t m = alignment < 16 ? 16 : alignment;
  if (size > UINT64_MAX - m) return nullptr;
  auto *raw = static_cast<unsigned char *>(a->self->allocate(a->self, size + m));
  return raw == nullptr ? nullptr : with_shift(raw, m);
}

void mem_free_block(memallocator *a, void *block) {
  if (a == nullptr || block == nullptr) return;
  a->self->release(a->self, raw_of(block));
}

memallocator *mem_env_allocator(localenv *env) { return env != nullptr ? env->alloc : nullptr; }

void *mem_env_alloc(localenv *env, uint64_t n) { return mem_alloc(env ? env->alloc : nullptr, n); }
void *mem_env_calloc(localenv *env, uint64_t count, uint64_t size) {
  return mem_calloc(env ? env->alloc : nullptr, count, size);
}
void *mem_env_realloc(localenv *env, void *block, uint64_t n) {
  return mem_realloc(env ? env->alloc : nullptr, block, n);
}
void mem_env_free_block(localenv *env, void *block) {
  if (env != nullptr) mem_free_block(env->alloc, block);
}

int mem_size_add1(uint64_t *total, uint64_t size, uint64_t count) { return mem_size_add(total, 1, size, count); }

int mem_size_add(uint64_t *total, int k, ...) {
  if (*total == MEM_SIZE_FAILED) return 0;
  va_list ap;
  va_start(ap, k);
  uint64_t sum = 0;
  bool ok = true;
  for (int i = 0; i < k; ++i) {
    uint64_t size = va_arg(ap, uint64_t);
    uint64_t count = va_arg(ap, uint64_t);
    if (!ok) continue;
    if (size == 0) size = 1;
    if (count > (UINT64_MAX - 16) / size) {
      ok = false;
      continue;
    }
    uint64_t bytes = (size * count + 15) & ~uint64_t(15);
    if (bytes >= MEM_SIZE_FAILED - sum) {
      ok = false;
      continue;
    }
    sum += bytes;
  }
  va_end(ap);
  if (ok && sum < MEM_SIZE_FAILED - *total) {
    *total += sum;
    return 1;
  }
  *total = MEM_SIZE_FAILED;
  return 0;
}

int mem_widen_int_array(localenv *env, int64_t **out, const int32_t *src, int64_t n) {
  *out = nullptr;
  if (n < 0) n = 0;
  auto *w = static_cast<int64_t *>(mem_env_calloc(env, static_cast<uint64_t>(n), sizeof(int64_t)));
  if (w == nullptr) return ZRVERR_NO_MEMORY;
  for (int64_t i = 0; i < n; ++i) w[i] = src[i];
  *out = w;
  return 0;
}

int mem_widen_int_into(localenv *env, int64_t **inout, const int32_t *src, int64_t capacity, int64_t n,
                       int allocate) {
  if (capacity < 0) return 0;
  if (allocate) {
    *inout = static_cast<int64_t *>(mem_env_calloc(env, static_cast<uint64_t>(capacity), sizeof(int64_t)));
    if (*inout == nullptr) return ZRVERR_NO_MEMORY;
  }
  for (int64_t i = 0; i < n; ++i) (*inout)[i] = src[i];
  return 0;
}

int mem_narrow_int_array(localenv *env, int64_t **wide, int32_t *dst, int64_t n) {
  int status = 0;
  if (wide == nullptr || *wide == nullptr) return 0;
  for (int64_t i = 0; i < n; ++i) {
    if (err_clamp_int((*wide)[i], &dst[i]) != 0) status = ZRVERR_32BIT_OVERFLOW;
  }
  mem_env_free(env, wide);
  return status;
}

// ---- tracked allocator ----
namespace {

struct trackhdr {
  trackhdr *newer;
  trackhdr *older;
};
static_assert(sizeof(trackhdr) == 16);

static_assert(std::is_standard_layout_v<memtracked> && offsetof(memtracked, base) == 0);
// The allocator handed out is the record's first member, so the record starts where it does.
memtracked *as_tracked(memallocator *a) { return reinterpret_cast<memtracked *>(a); }

void track_link(memtracked *t, trackhdr *h) {
  h->newer = nullptr;
  h->older = static_cast<trackhdr *>(t->newest);
  if (h->older != nullptr) h->older->newer = h;
  t->newest = h;
}
void track_unlink(memtracked *t, trackhdr *h) {
  if (h->newer != nullptr) h->newer->older = h->older;
  else t->newest = h->older;
  if (h->older != nullptr) h->older->newer = h->newer;
  h->newer = h->older = nullptr;
}

void *tracked_allocate(memallocator *a, size_t n) {
  memtracked *t = as_tracked(a);
  auto *h = n > SIZE_MAX - 16 ? nullptr : static_cast<trackhdr *>(t->under->self->allocate(t->under->self, n + 16));
  if (h == nullptr) return count_failure(a, nullptr);
  track_link(t, h);
  return h + 1;
}
void *tracked_allocate_zeroed(memallocator *a, size_t count, size_t size) {
  if (size != 0 && count > (SIZE_MAX - 16) / size) return count_failure(a, nullptr);
  void *p = tracked_allocate(a, count * size);
  if (p != nullptr) std::memset(p, 0, count * size);
  return p;
}
void *tracked_allocate_aligned(memallocator *, size_t, size_t) { return nullptr; }
void *tracked_reallocate(memallocator *a, void *block, size_t n) {
  memtracked *t = as_tracked(a);
  if (block == nullptr) return tracked_allocate(a, n);
  if (n > SIZE_MAX - 16) return count_failure(a, nullptr);
  trackhdr *h = static_cast<trackhdr *>(block) - 1;
  track_unlink(t, h);
  auto *h2 = static_cast<trackhdr *>(t->under->self->reallocate(t->under->self, h, n + 16));
  if (h2 == nullptr) {
    track_link(t, h);  // free-all must still find the old block
    return count_failure(a, nullptr);
  }
  track_link(t, h2);
  return h2 + 1;
}
void tracked_release(memallocator *a, void *block) {
  if (block == nullptr) return;
  memtracked *t = as_tracked(a);
  trackhdr *h = static_cast<trackhdr *>(block) - 1;
  track_unlink(t, h);
  t->under->self->release(t->under->self, h);
}

}  // namespace

void mem_tracked_init(memtracked *t, memallocator *under) {
  memallocator &b = t->base;
  b.self = &b;
  b.allocate = tracked_allocate;
  b.allocate_zeroed = tracked_allocate_zeroed;
  b.allocate_aligned = tracked_allocate_aligned;
  b.reallocate = tracked_reallocate;
  b.release = tracked_release;
  b.failures.store(0, std::memory_order_relaxed);
  t->under = under;
  t->newest = nullptr;
}

void mem_tracked_free_all(memtracked *t) {
  while (t->newest != nullptr) {
    auto *h = static_cast<trackhdr *>(t->newest);
    track_unlink(t, h);
    t->under->self->release(t->under->self, h);
  }
}

int mem_tracked_is_empty(const memtracked *t) { return t->newest == nullptr ? 1 : 0; }

// ---- thread allocation routing ----
memallocator *mem_thread_allocator() {
  memallocator *a = tls_allocator_current();
  return (a == nullptr || a == tls_no_allocator()) ? mem_plain_allocator() : a->self;
}

void *mem_thread_alloc(size_t n) {
  memallocator *a = mem_thread_allocator();
  return a->allocate(a, n);
}
void *mem_thread_calloc(size_t count, size_t size) {
  memallocator *a = mem_thread_allocator();
  return a->allocate_zeroed(a, count, size);
}
void *mem_thread_alloc_aligned(size_t alignment, size_t size) {
  memallocator *a = mem_thread_allocator();
  return a->allocate_aligned(a, alignment, size);
}
void *mem_thread_realloc(void *block, size_t n) {
  memallocator *a = mem_thread_allocator();
  return a->reallocate(a, block, n);
}
void mem_thread_free(void *block) {
  memallocator *a = mem_thread_allocator();
  a->release(a, block);
}
