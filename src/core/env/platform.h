// Thin layer over the operating system: processor configuration, the thread-local allocator key,
// mutex/condition/event/read-write-lock set-up and thread creation.
#pragma once

#include <pthread.h>

#include <cstdint>

struct memallocator;

struct cpuconfig {
  int processors;  // at least 1
  int packages;    // -1 when it cannot be read
};

// 0, or -1 when the processor count cannot be read (it is then 1); fills the process-wide record.
int sys_read_cpuconfig();
cpuconfig *sys_cpuconfig();
// Package count: distinct physical package ids under the given sysfs cpu directory, -1 when none
// can be read. The directory is a parameter so that tests can offer their own tree.
int sys_count_packages(const char *cpudir);

int tls_allocator_key_create();
int tls_allocator_key_delete();
memallocator *tls_allocator_current();
memallocator *tls_allocator_swap(memallocator *a);
void tls_allocator_restore(memallocator *a);
// A distinct address meaning "the thread's allocator was not replaced".
memallocator *tls_no_allocator();

struct mutexcond {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
};
int lock_mutexcond_init(mutexcond *m);
void lock_mutexcond_destroy(mutexcond *m);

constexpr unsigned WAITEVENT_MUTEX = 1;
constexpr unsigned WAITEVENT_COND = 2;
constexpr unsigned WAITEVENT_SIGNALLED = 4;
struct waitevent {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  unsigned flags;
};
int waitevent_init(waitevent *e);
void waitevent_destroy(waitevent *e);
int waitevent_take(waitevent *e);
void waitevent_reset(waitevent *e);

int rwlock_init(pthread_rwlock_t *lock);

int sys_thread_create(pthread_t *thread, void *(*start)(void *), void *arg);
void sys_thread_join(pthread_t thread);
pthread_t sys_thread_self();

// The slot of an operation that a kind does not offer: 1811.
int op_unsupported(const void *ignored);

// The math kernel's buffer calls: this build links no such kernel, so they do nothing.
void mkl_thread_free_buffers();
void mkl_free_buffers();
int mkl_mem_in_use();

