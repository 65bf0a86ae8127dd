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
