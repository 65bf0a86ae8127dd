// Spin lock, read/write lock objects and the ordered hand-off ring.
#include "core/threads/locks.h"

#include <new>

#include "core/env/env.h"
#include "core/threads/team_internal.h"

namespace {

uint64_t env_count(const localenv *env) { return ctr_get(tick_env_counter(env)); }

void env_count_put(localenv *env, uint64_t v) {
  tickcounter *c = tick_env_counter(env);
  if (c != tick_dummy_counter()) ctr_put(c, v);
}

// A waiting taker's counter gets its value again: through its thread context, so that running
// turn scans start over, or directly outside a team.
void counter_attach(localenv *env, uint64_t v) {
  if (env->thread != nullptr) thread_counter_attach(env, v);
  else env_count_put(env, v);
}

void add_wait(localenv *env, double start) {
  if (env != nullptr) env_lockwait_add(env, clock_wall_since(start));
}

uint64_t max64(uint64_t a, uint64_t b) { return a > b ? a : b; }

}  // namespace

int lock_spin_acquire(int *cell) {
  if (cell == nullptr) return ZRVERR_NULL_POINTER;
  std::atomic_ref<int> c(*cell);
  for (;;) {
    while (c.load(std::memory_order_relaxed) != 0) cpu_pause();
    int expected = 0;
    if (c.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return 0;
  }
}

void lock_spin_release(int *cell) {
  if (cell != nullptr) std::atomic_ref<int>(*cell).store(0, std::memory_order_release);
}

int lock_rw_init(localenv *env, rwlockobj *obj) {
  localenv *root = env_root(env, nullptr);
  obj->state.store(RWLOCK_INITIALISING);
  if (rwlock_init(&obj->lock) != 0) return ZRVERR_SYNC_CREATE;
  obj->state.store(RWLOCK_READY);
  obj->root = root;
  return 0;
}

void lock_rw_destroy(rwlockobj *obj) {
  if (obj->state.load() == RWLOCK_READY) pthread_rwlock_destroy(&obj->lock);
  obj->state.store(RWLOCK_DESTROYED);
}

void lock_rw_read(localenv *env, rwlockobj *obj) {
  if (pthread_rwlock_tryrdlock(&obj->lock) == 0) return;
  double start = clock_wall_now();
  pthread_rwlock_rdlock(&obj->lock);
  add_wait(env, start);
}

void lock_rw_write(localenv *env, rwlockobj *obj) {
  if (pthread_rwlock_trywrlock(&obj->lock) == 0) return;
  double start = clock_wall_now();
  pthread_rwlock_wrlock(&obj->lock);
  add_wait(env, start);
}

void lock_rw_unlock(rwlockobj *obj) { pthread_rwlock_unlock(&obj->lock); }

int tokenring_init(localenv *env, tokenring *ring, uint64_t n) {
  *ring = tokenring{};
  if (n == 0) return ZRVERR_BAD_ARGUMENT;
  localenv *root = env_root(env, nullptr);
  uint64_t bytes = 0;
  if (!mem_size_add(&bytes, 4, static_cast<uint64_t>(sizeof(waitevent)), n, uint64_t{8}, n, uint64_t{8}, n,
                    static_cast<uint64_t>(sizeof(localenv *)), n)) {
    return ZRVERR_NO_MEMORY;
  }
  auto *block = static_cast<unsigned char *>(mem_env_calloc(root, 1, bytes));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  uint64_t at = 0;
  auto carve = [&](uint64_t size) {
    unsigned char *p = block + at;
    uint64_t part = 0;
    mem_size_add1(&part, size, n);
    at += part;
    return p;
  };
  ring->events = reinterpret_cast<waitevent *>(carve(sizeof(waitevent)));
  ring->entry = reinterpret_cast<uint64_t *>(carve(8));
  ring->passed = reinterpret_cast<uint64_t *>(carve(8));
  ring->waiting = reinterpret_cast<localenv **>(carve(sizeof(localenv *)));
  for (uint64_t i = 0; i < n; ++i) {
    if (waitevent_init(&ring->events[i]) != 0) {
      for (uint64_t j = 0; j < i; ++j) waitevent_destroy(&ring->events[j]);
      mem_env_free(root, &block);
      *ring = tokenring{};
      return ZRVERR_SYNC_CREATE;
    }
  }
  ring->n = n;
  ring->root = root;
  waitevent_signal(&ring->events[0]);  // the first taker does not wait
  if (pthread_mutex_init(&ring->mutex, nullptr) != 0) {
    for (uint64_t j = 0; j < n; ++j) waitevent_destroy(&ring->events[j]);
    mem_env_free(root, &block);
    *ring = tokenring{};
    return ZRVERR_THREAD_FAILED;
  }
  tick_env_charge(env, n);
  return 0;
}

int tokenring_free(localenv *env, tokenring *ring) {
  if (ring->n == 0) return 0;
  localenv *root = ring->root;
  ring->root = nullptr;
  int status = pthread_mutex_destroy(&ring->mutex);
  for (uint64_t i = 0; i < ring->n; ++i) waitevent_destroy(&ring->events[i]);
  void *block = ring->events;
  mem_env_free(root, &block);
  tick_env_charge(env, ring->n);
  ring->n = 0;
  ring->events = nullptr;
  ring->entry = ring->passed = nullptr;
  ring->waiting = nullptr;
  return status;
}

void tokenring_take(tokenring *ring, uint64_t i, localenv *env) {
  uint64_t n = ring->n;
  if (i >= n) return;
  uint64_t c = env_count(env);
  double start = clock_wall_now();
  pthread_mutex_lock(&ring->mutex);
  if (waitevent_take(&ring->events[i]) == 1) {
    ring->entry[i] = 0;
    env_count_put(env, max64(c, ring->passed[(i + n - 1) % n]) + 1);
    pthread_mutex_unlock(&ring->mutex);
  } else {
    ring->waiting[i] = env;
    ring->entry[i] = c;
    // Parked while blocked here, so that no deterministic turn waits for this thread.
    thread_counter_detach(env);
    pthread_mutex_unlock(&ring->mutex);
    waitevent_wait(&ring->events[i]);
  }
  add_wait(env, start);
}

void tokenring_pass(tokenring *ring, uint64_t i, localenv *env) {
  if (i >= ring->n) return;
  uint64_t j = (i + 1) % ring->n;
  uint64_t c = env_count(env);
  pthread_mutex_lock(&ring->mutex);
  ring->passed[i] = c;
  if (localenv *w = ring->waiting[j]) {
    counter_attach(w, max64(c, ring->entry[j]) + 1);
    ring->waiting[j] = nullptr;
  }
  waitevent_signal(&ring->events[j]);
  pthread_mutex_unlock(&ring->mutex);
}
