#include "support/failalloc.h"

#include <atomic>
#include <cstddef>

#include "core/env/memory.h"

namespace {
std::atomic<long> target{0};
std::atomic<long> seen{0};
std::atomic<int> fired{0};
std::atomic<unsigned long long> cap{0};

int cap_hook(size_t n) { return n > cap.load() ? 1 : 0; }

int hook(size_t) {
  long n = seen.fetch_add(1) + 1;
  if (n == target.load()) {
    fired.store(1);
    return 1;
  }
  return 0;
}
}  // namespace

void failalloc_arm(long k) {
  seen.store(0);
  fired.store(0);
  target.store(k);
  mem_set_fault_hook(hook);
}

void failalloc_disarm() {
  mem_set_fault_hook(nullptr);
  target.store(0);
}

long failalloc_count() { return seen.load(); }
int failalloc_fired() { return fired.load(); }

void failalloc_cap(unsigned long long bytes) {
  target.store(0);
  cap.store(bytes);
  mem_set_fault_hook(cap_hook);
}

namespace {
// One wrapped allocator at a time: its own slots, kept to be called and put back.
struct wrapped {
  memallocator *a = nullptr;
  void *(*allocate)(memallocator *, size_t) = nullptr;
  void *(*allocate_zeroed)(memallocator *, size_t, size_t) = nullptr;
  void *(*allocate_aligned)(memallocator *, size_t, size_t) = nullptr;
  void *(*reallocate)(memallocator *, void *, size_t) = nullptr;
  void (*release)(memallocator *, void *) = nullptr;
  std::atomic<long> live{0};
} orig;

void *counted(void *p) {
  if (p != nullptr) orig.live.fetch_add(1);
  return p;
}
void *bal_allocate(memallocator *a, size_t n) { return counted(orig.allocate(a, n)); }
void *bal_allocate_zeroed(memallocator *a, size_t c, size_t n) { return counted(orig.allocate_zeroed(a, c, n)); }
void *bal_allocate_aligned(memallocator *a, size_t al, size_t n) { return counted(orig.allocate_aligned(a, al, n)); }
void *bal_reallocate(memallocator *a, void *block, size_t n) {
  void *p = orig.reallocate(a, block, n);
  if (block == nullptr && p != nullptr) orig.live.fetch_add(1);
  return p;
}
void bal_release(memallocator *a, void *block) {
  if (block != nullptr) orig.live.fetch_sub(1);
  orig.release(a, block);
}
}  // namespace

allocbalance::allocbalance(memallocator *a) : a_(a) {
  orig.a = a;
  orig.allocate = a->allocate;
  orig.allocate_zeroed = a->allocate_zeroed;
  orig.allocate_aligned = a->allocate_aligned;
  orig.reallocate = a->reallocate;
  orig.release = a->release;
  orig.live.store(0);
  a->allocate = bal_allocate;
  a->allocate_zeroed = bal_allocate_zeroed;
  a->allocate_aligned = bal_allocate_aligned;
  a->reallocate = bal_reallocate;
  a->release = bal_release;
}

allocbalance::~allocbalance() {
  a_->allocate = orig.allocate;
  a_->allocate_zeroed = orig.allocate_zeroed;
  a_->allocate_aligned = orig.allocate_aligned;
  a_->reallocate = orig.reallocate;
  a_->release = orig.release;
  orig.a = nullptr;
}

long allocbalance::live() const { return orig.live.load(); }
