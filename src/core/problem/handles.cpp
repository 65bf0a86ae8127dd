// The record of live problems: an open-addressing set of addresses under one reader-writer lock.
// It belongs to the process, not to an environment, so its table comes from the plain allocator.
#include "core/problem/handles.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "core/env/env.h"
#include "core/env/memory.h"

namespace {

// An emptied slot keeps probing alive behind it.
const void *const kGone = reinterpret_cast<const void *>(uintptr_t(1));

struct handleset {
  std::shared_mutex lock;
  const void **slots = nullptr;
  uint64_t capacity = 0, used = 0;  // used counts live and emptied slots
};

handleset &set() {
  static handleset s;
  return s;
}

uint64_t slot_of(const void *p, uint64_t capacity) {
  uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ULL;
  return (h >> 17) & (capacity - 1);
}

void put(const void **slots, uint64_t capacity, const void *p) {
  uint64_t i = slot_of(p, capacity);
  while (slots[i] != nullptr && slots[i] != kGone) i = (i + 1) & (capacity - 1);
  slots[i] = p;
}

// Rebuilds the table at twice the live count (at least 64), dropping emptied slots.
bool grow(handleset &s) {
  uint64_t live = 0;
  for (uint64_t i = 0; i < s.capacity; ++i) live += s.slots[i] != nullptr && s.slots[i] != kGone;
  uint64_t capacity = 64;
  while (capacity < 4 * (live + 1)) capacity *= 2;
  auto **slots = static_cast<const void **>(mem_calloc(mem_plain_allocator(), capacity, sizeof(void *)));
  if (slots == nullptr) return false;
  for (uint64_t i = 0; i < s.capacity; ++i)
    if (s.slots[i] != nullptr && s.slots[i] != kGone) put(slots, capacity, s.slots[i]);
  mem_free(mem_plain_allocator(), &s.slots);
  s.slots = slots;
  s.capacity = capacity;
  s.used = live;
  return true;
}

}  // namespace

int prob_handle_register(const lpproblem *p) {
  handleset &s = set();
  std::unique_lock guard(s.lock);
  if (2 * (s.used + 1) > s.capacity && !grow(s)) return ZRVERR_NO_MEMORY;
  put(s.slots, s.capacity, p);
  ++s.used;
  return 0;
}

void prob_handle_unregister(const lpproblem *p) {
  handleset &s = set();
  std::unique_lock guard(s.lock);
  if (s.capacity == 0) return;
  for (uint64_t i = slot_of(p, s.capacity); s.slots[i] != nullptr; i = (i + 1) & (s.capacity - 1)) {
    if (s.slots[i] == p) {
      s.slots[i] = kGone;
      return;
    }
  }
}

int prob_handle_is_live(const void *p) {
  if (p == nullptr || p == kGone) return 0;
  handleset &s = set();
  std::shared_lock guard(s.lock);
  if (s.capacity == 0) return 0;
  for (uint64_t i = slot_of(p, s.capacity); s.slots[i] != nullptr; i = (i + 1) & (s.capacity - 1))
    if (s.slots[i] == p) return 1;
  return 0;
}
