// Locks beside the thread teams: a spin lock on a caller's int cell, the read/write lock object
// of shared search objects, and the ordered hand-off ring that passes a turn around a fixed
// group of threads without breaking deterministic time.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "core/env/platform.h"

struct localenv;

// Cores of ZRVEgeneric_lock and ZRVEgeneric_unlock.
int lock_spin_acquire(int *cell);
void lock_spin_release(int *cell);

constexpr uint64_t RWLOCK_INITIALISING = 0xdeadbeef;
constexpr uint64_t RWLOCK_READY = 0xcafebabe;
constexpr uint64_t RWLOCK_DESTROYED = 0xfee1dead;

struct rwlockobj {
  pthread_rwlock_t lock;
  localenv *root;
  std::atomic<uint64_t> state;
};

int lock_rw_init(localenv *env, rwlockobj *obj);  // 0 or 1809
// Harmless on an object destroyed before or never made ready.
void lock_rw_destroy(rwlockobj *obj);
// Try first; when busy, block and add the wall-clock wait to the environment's lock-wait total.
void lock_rw_read(localenv *env, rwlockobj *obj);
void lock_rw_write(localenv *env, rwlockobj *obj);
void lock_rw_unlock(rwlockobj *obj);

struct tokenring {
  pthread_mutex_t mutex;
  waitevent *events;
  uint64_t *entry;      // counter a waiting taker had when it arrived
  uint64_t *passed;     // counter of the last pass out of each slot
  localenv **waiting;   // the environment blocked on each slot
  localenv *root;
  uint64_t n;
};

// 0, 1001, 1234 or 1809 (nothing stays allocated on failure); 1003 for no slots.
int tokenring_init(localenv *env, tokenring *ring, uint64_t n);
int tokenring_free(localenv *env, tokenring *ring);
// Returns when slot i holds the token; the taker continues one above both its own counter and
// the passer's.
void tokenring_take(tokenring *ring, uint64_t i, localenv *env);
void tokenring_pass(tokenring *ring, uint64_t i, localenv *env);
