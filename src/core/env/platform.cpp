// Processor configuration, the thread-local allocator key and lock/thread set-up.
#include "core/env/platform.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/env/memory.h"
#include "core/env/status.h"

namespace {
cpuconfig cpu_record{1, -1};
pthread_key_t allocator_key;
std::atomic<int> key_initialized{0};
memallocator no_allocator_marker;
}  // namespace

int sys_count_packages(const char *cpudir) {
  DIR *d = opendir(cpudir);
  if (d == nullptr) return -1;
  // Distinct package numbers, kept without allocating: a machine has far fewer than this room.
  long ids[1024];
  int count = 0;
  while (dirent *e = readdir(d)) {
    const char *n = e->d_name;
    if (std::strncmp(n, "cpu", 3) != 0 || n[3] < '0' || n[3] > '9') continue;
    char path[4096];
    int len = std::snprintf(path, sizeof path, "%s/%s/topology/physical_package_id", cpudir, n);
    if (len < 0 || len >= static_cast<int>(sizeof path)) continue;
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) continue;
    long id = 0;
    if (std::fscanf(f, "%ld", &id) == 1) {
      bool seen = false;
      for (int k = 0; k < count && !seen; ++k) seen = ids[k] == id;
      if (!seen && count < static_cast<int>(sizeof ids / sizeof ids[0])) ids[count++] = id;
    }
    std::fclose(f);
  }
  closedir(d);
  return count == 0 ? -1 : count;
}

int sys_read_cpuconfig() {
  int status = 0;
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  if (n < 1 || n > 0x7fffffff) {
    n = 1;
    status = -1;
  }
  cpu_record.processors = static_cast<int>(n);
  cpu_record.packages = sys_count_packages("/sys/devices/system/cpu");
  return status;
}

cpuconfig *sys_cpuconfig() { return &cpu_record; }

int tls_allocator_key_create() {
  key_initialized.store(1);
  return pthread_key_create(&allocator_key, nullptr);
}

int tls_allocator_key_delete() {
  if (key_initialized.exchange(0) == 1) pthread_key_delete(allocator_key);
  return 0;
}

memallocator *tls_no_allocator() { return &no_allocator_marker; }

memallocator *tls_allocator_current() {
  if (key_initialized.load() != 1) return nullptr;
  return static_cast<memallocator *>(pthread_getspecific(allocator_key));
}

memallocator *tls_allocator_swap(memallocator *a) {
  memallocator *prev = tls_allocator_current();
  if (key_initialized.load() == 1) pthread_setspecific(allocator_key, a);
  return prev;
}

void tls_allocator_restore(memallocator *a) {
  if (a == tls_no_allocator()) return;
  if (key_initialized.load() == 1) pthread_setspecific(allocator_key, a);
}

int lock_mutexcond_init(mutexcond *m) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return ZRVERR_SYNC_CREATE;
  int status = 0;
  if (pthread_mutex_init(&m->mutex, nullptr) != 0) {
    status = ZRVERR_SYNC_CREATE;
  } else if (pthread_cond_init(&m->cond, nullptr) != 0) {
    pthread_mutex_destroy(&m->mutex);
    status = ZRVERR_SYNC_CREATE;
  }
  pthread_mutexattr_destroy(&attr);
  return status;
}

void lock_mutexcond_destroy(mutexcond *m) {
  pthread_cond_destroy(&m->cond);
  pthread_mutex_destroy(&m->mutex);
}

int waitevent_init(waitevent *e) {
  e->flags = 0;
  if (pthread_mutex_init(&e->mutex, nullptr) != 0) return ZRVERR_SYNC_CREATE;
  e->flags |= WAITEVENT_MUTEX;
  if (pthread_cond_init(&e->cond, nullptr) != 0) {
    pthread_mutex_destroy(&e->mutex);
    e->flags &= ~WAITEVENT_MUTEX;
    return ZRVERR_SYNC_CREATE;
  }
  e->flags |= WAITEVENT_COND;
  return 0;
}

void waitevent_destroy(waitevent *e) {
  if (e->flags & WAITEVENT_COND) pthread_cond_destroy(&e->cond);
  if (e->flags & WAITEVENT_MUTEX) pthread_mutex_destroy(&e->mutex);
  e->flags = 0;
}

int waitevent_take(waitevent *e) {
  pthread_mutex_lock(&e->mutex);
  int was = (e->flags & WAITEVENT_SIGNALLED) ? 1 : 0;
  e->flags &= ~WAITEVENT_SIGNALLED;
  pthread_mutex_unlock(&e->mutex);
  return was;
}

void waitevent_reset(waitevent *e) {
  pthread_mutex_lock(&e->mutex);
  e->flags &= ~WAITEVENT_SIGNALLED;
  pthread_mutex_unlock(&e->mutex);
}

int rwlock_init(pthread_rwlock_t *lock) { return pthread_rwlock_init(lock, nullptr) == 0 ? 0 : ZRVERR_SYNC_CREATE; }

int sys_thread_create(pthread_t *thread, void *(*start)(void *), void *arg) {
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) return rc;
  int status = 0;
  if (pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM) != 0 || pthread_create(thread, &attr, start, arg) != 0)
    status = ZRVERR_THREAD_FAILED;
  pthread_attr_destroy(&attr);
  return status;
}

void sys_thread_join(pthread_t thread) { pthread_join(thread, nullptr); }
pthread_t sys_thread_self() { return pthread_self(); }

int op_unsupported(const void *) { return ZRVERR_UNSUPPORTED_OPERATION; }

void mkl_thread_free_buffers() {}
void mkl_free_buffers() {}
int mkl_mem_in_use() { return 0; }
