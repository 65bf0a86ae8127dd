// Root teams, the worker pool, the dispatch loop, CPU masks and the configuration box.
#include <cstring>
#include <new>

#include "core/env/status.h"
#include "core/threads/team_internal.h"

namespace {

std::atomic<teamthreadcreator> g_creator{nullptr};
std::atomic<int> g_live_workers{0};

// A thread with system contention scope, like every worker of the package.
int create_system_thread(pthread_t *thread, void *(*start)(void *), void *arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return ZRVERR_THREAD_FAILED;
  int status = 0;
  if (pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM) != 0 || pthread_create(thread, &attr, start, arg) != 0) {
    status = ZRVERR_THREAD_FAILED;
  }
  pthread_attr_destroy(&attr);
  return status;
}

void *team_thread_main(void *arg) {
  auto *rec = static_cast<teamthread *>(arg);
  // The worker takes its counter line itself so that it lies in memory near that thread.
  rec->buffer = tick_counter_alloc(rec->alloc, nullptr);
  int status = rec->buffer == nullptr ? ZRVERR_NO_MEMORY : 0;
  rec->start_status = status;
  waitevent_signal(&rec->done);
  if (status == 0) team_dispatch_loop(rec);
  if (mkl_mem_in_use()) mkl_thread_free_buffers();
  tick_counter_release(rec->alloc, &rec->buffer);
  return nullptr;
}

void record_free(memallocator *a, teamthread *rec) {
  waitevent_destroy(&rec->start);
  waitevent_destroy(&rec->done);
  rec->~teamthread();
  mem_free_block(a, rec);
}

void idle_push(threadpool *pool, teamthread *rec) {
  // System threads at the head, proxies of calling threads at the tail.
  rec->idle_next = rec->idle_prev = nullptr;
  if (rec->own_thread) {
    rec->idle_next = pool->idle_head;
    if (pool->idle_head) pool->idle_head->idle_prev = rec;
    pool->idle_head = rec;
    if (!pool->idle_tail) pool->idle_tail = rec;
  } else {
    rec->idle_prev = pool->idle_tail;
    if (pool->idle_tail) pool->idle_tail->idle_next = rec;
    pool->idle_tail = rec;
    if (!pool->idle_head) pool->idle_head = rec;
  }
  pool->idle_count++;
}

void idle_unlink(threadpool *pool, teamthread *rec) {
  if (rec->idle_prev) rec->idle_prev->idle_next = rec->idle_next; else pool->idle_head = rec->idle_next;
  if (rec->idle_next) rec->idle_next->idle_prev = rec->idle_prev; else pool->idle_tail = rec->idle_prev;
  rec->idle_next = rec->idle_prev = nullptr;
  pool->idle_count--;
}

void stop_and_free_idle(threadpool *pool) {
  while (pool->idle_head != nullptr) {
    teamthread *rec = pool->idle_head;
    idle_unlink(pool, rec);
    if (rec->own_thread) {
      team_post(rec, teamjob{nullptr, nullptr}, 1, nullptr);
      waitevent_wait(&rec->done);
      pthread_join(rec->handle, nullptr);
      g_live_workers.fetch_sub(1);
    }
    record_free(pool->alloc, rec);
  }
}

threadctx *ctx_create(memallocator *a, uint32_t slot, int *status) {
  void *block = mem_alloc_aligned(a, 128, sizeof(threadctx));
  if (block == nullptr) {
    *status = ZRVERR_NO_MEMORY;
    return nullptr;
  }
  auto *ctx = new (block) threadctx();
  ctx->own.count.store(TEAM_PARKED, std::memory_order_relaxed);
  ctx->spare.count.store(TEAM_PARKED, std::memory_order_relaxed);
  ctx->real = &ctx->own;
  ctx->current = &ctx->spare;
  ctx->slot = slot;
  if (waitevent_init(&ctx->event) != 0) {
    ctx->~threadctx();
    mem_free_block(a, block);
    *status = ZRVERR_SYNC_CREATE;
    return nullptr;
  }
  ctx->flags.fetch_or(CTX_MADE_EVENT);
  return ctx;
}

}  // namespace

void waitevent_signal(waitevent *e) {
  pthread_mutex_lock(&e->mutex);
  e->flags |= WAITEVENT_SIGNALLED;
  pthread_cond_signal(&e->cond);
  pthread_mutex_unlock(&e->mutex);
}

void waitevent_wait(waitevent *e) {
  pthread_mutex_lock(&e->mutex);
  while ((e->flags & WAITEVENT_SIGNALLED) == 0) pthread_cond_wait(&e->cond, &e->mutex);
  e->flags &= ~WAITEVENT_SIGNALLED;
  pthread_mutex_unlock(&e->mutex);
}

void team_set_thread_creator(teamthreadcreator creator) { g_creator.store(creator); }
int team_live_worker_threads() { return g_live_workers.load(); }

void team_post(teamthread *rec, teamjob job, int reply, threadctx *target) {
  rec->job = job;
  rec->reply = reply;
  rec->target = target;
  waitevent_signal(&rec->start);
}

void team_dispatch_loop(teamthread *rec) {
  for (;;) {
    waitevent_wait(&rec->start);
    teamjob job = rec->job;
    int reply = rec->reply;
    threadctx *target = rec->target;
    bool stop = job.fn == nullptr && job.arg == nullptr;
    if (job.fn != nullptr) job.fn(target, job.arg);
    if (reply) {
      waitevent_signal(&rec->done);
      if (stop) return;
    } else {
      team_member_complete(target);
      if (stop) return;
    }
  }
}

void team_pool_counter_set(threadpool *pool, tickcounter *counter, uint64_t value, int shift) {
  pthread_mutex_lock(&pool->mutex);
  counter->count.store(value, std::memory_order_release);
  if (shift >= 0) counter->shift = shift;
  pool->generation.fetch_add(1, std::memory_order_acq_rel);
  pthread_mutex_unlock(&pool->mutex);
}

int team_pool_take(threadpool *pool, int system, uint32_t slot, teamthread **out) {
  *out = nullptr;
  teamthread *rec = nullptr;
  pthread_mutex_lock(&pool->mutex);
  if (!system) {
    if (pool->idle_tail != nullptr && !pool->idle_tail->own_thread) {
      rec = pool->idle_tail;
      idle_unlink(pool, rec);
    }
  } else if (pool->idle_head != nullptr && pool->idle_head->own_thread) {
    rec = pool->idle_head;
    idle_unlink(pool, rec);
  } else if (pool->created < pool->max_workers) {
    pool->created++;
  } else {
    pthread_mutex_unlock(&pool->mutex);
    return ZRVERR_INTERNAL_NO_THREADS;
  }
  pthread_mutex_unlock(&pool->mutex);
  if (rec != nullptr) {
    if (!rec->own_thread) rec->handle = pthread_self();
    *out = rec;
    return 0;
  }

  int status = 0;
  void *block = mem_calloc(pool->alloc, 1, sizeof(teamthread));
  if (block == nullptr) status = ZRVERR_NO_MEMORY;
  if (status == 0) {
    rec = new (block) teamthread();
    rec->alloc = pool->alloc;
    rec->own_thread = system;
    rec->slot = static_cast<int32_t>(slot);
    rec->cpu = pool->cpu_count > 0 ? pool->cpus[slot % static_cast<uint32_t>(pool->cpu_count)] : -1;
    if (waitevent_init(&rec->start) != 0 || waitevent_init(&rec->done) != 0) status = ZRVERR_SYNC_CREATE;
  }
  if (status == 0 && system) {
    teamthreadcreator creator = g_creator.load();
    status = (creator ? creator : create_system_thread)(&rec->handle, team_thread_main, rec);
    if (status == 0) {
      g_live_workers.fetch_add(1);
      waitevent_wait(&rec->done);
      status = rec->start_status;
      if (status != 0) {
        pthread_join(rec->handle, nullptr);
        g_live_workers.fetch_sub(1);
      }
    }
  } else if (status == 0) {
    rec->handle = pthread_self();
  }
  if (status != 0) {
    if (rec != nullptr) record_free(pool->alloc, rec);
    if (system) {
      pthread_mutex_lock(&pool->mutex);
      pool->created--;
      pthread_mutex_unlock(&pool->mutex);
    }
    return status;
  }
  *out = rec;
  return 0;
}

void team_pool_return(threadpool *pool, teamthread *rec) {
  waitevent_reset(&rec->start);
  waitevent_reset(&rec->done);
  pthread_mutex_lock(&pool->mutex);
  idle_push(pool, rec);
  pthread_mutex_unlock(&pool->mutex);
}

void team_free_append(threadteam *team, threadctx *ctx) {
  ctx->free_next = nullptr;
  ctx->free_prev = team->free_tail;
  if (team->free_tail) team->free_tail->free_next = ctx; else team->free_head = ctx;
  team->free_tail = ctx;
  team->free_count.fetch_add(1, std::memory_order_relaxed);
}

threadctx *team_free_pop(threadteam *team) {
  threadctx *ctx = team->free_head;
  if (ctx == nullptr) return nullptr;
  team_free_unlink(team, ctx);
  return ctx;
}

void team_free_unlink(threadteam *team, threadctx *ctx) {
  if (ctx->free_prev) ctx->free_prev->free_next = ctx->free_next; else team->free_head = ctx->free_next;
  if (ctx->free_next) ctx->free_next->free_prev = ctx->free_prev; else team->free_tail = ctx->free_prev;
  ctx->free_next = ctx->free_prev = nullptr;
  team->free_count.fetch_sub(1, std::memory_order_relaxed);
}

int team_make_locks(threadteam *team) {
  if (pthread_mutex_init(&team->turn, nullptr) != 0) return ZRVERR_THREAD_FAILED;
  team->flags |= TEAM_MADE_TURN;
  if (pthread_mutex_init(&team->waitlist_mutex, nullptr) != 0) return ZRVERR_THREAD_FAILED;
  team->flags |= TEAM_MADE_WAITLIST;
  if (pthread_mutex_init(&team->join_mutex, nullptr) != 0) return ZRVERR_THREAD_FAILED;
  team->flags |= TEAM_MADE_JOIN;
  if (waitevent_init(&team->finished) != 0) return ZRVERR_SYNC_CREATE;
  if (waitevent_init(&team->joined) != 0) return ZRVERR_SYNC_CREATE;
  return 0;
}

void team_destroy(threadteam *team) {
  threadpool *pool = team->pool;
  if (pool == nullptr) return;
  memallocator *a = pool->alloc;
  while (threadctx *ctx = team_free_pop(team)) {
    if (ctx->worker != nullptr) team_pool_return(pool, ctx->worker);
    if (ctx->flags.load() & CTX_MADE_EVENT) waitevent_destroy(&ctx->event);
    ctx->~threadctx();
    mem_free_block(a, ctx);
  }
  if (team->flags & TEAM_MADE_TURN) pthread_mutex_destroy(&team->turn);
  if (team->flags & TEAM_MADE_WAITLIST) pthread_mutex_destroy(&team->waitlist_mutex);
  if (team->flags & TEAM_MADE_JOIN) pthread_mutex_destroy(&team->join_mutex);
  waitevent_destroy(&team->finished);
  waitevent_destroy(&team->joined);
  mem_free(a, &team->slots);
  if (team->parent == nullptr) {
    // A root team takes its pool and every pooled thread with it.
    stop_and_free_idle(pool);
    pthread_mutex_destroy(&pool->mutex);
    pool->~threadpool();
    mem_free_block(a, pool);
  }
  team->pool = nullptr;
  team->free_head = team->free_tail = nullptr;
  team->flags = 0;
}

int team_cpumask_parse(const char *mask, int processors, int want, int32_t *list, int32_t *count) {
  *count = 0;
  // "auto" and "off" bind nothing.  Child environments made for parallel work carry the marker
  // "badmask": they leave processors to their parent and bind nothing either.
  if (mask == nullptr || std::strncmp(mask, "au", 2) == 0 || mask[0] == 'o' || std::strcmp(mask, "badmask") == 0) {
    return 0;
  }
  if (processors < 1) processors = 1;
  int limit = want < 1 ? 1 : want;
  if (limit > processors) limit = processors;
  size_t len = std::strlen(mask);
  for (size_t p = 0; p < len && *count < limit; ++p) {
    if (static_cast<int64_t>(p) * 4 >= processors) break;
    char ch = mask[len - 1 - p];
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else continue;  // other characters keep their position
    for (int k = 0; k < 4 && *count < limit; ++k) {
      int cpu = static_cast<int>(p) * 4 + k;
      if ((digit >> k) & 1 && cpu < processors) list[(*count)++] = cpu;
    }
  }
  return *count > 0 ? 0 : ZRVERR_THREAD_BINDING;
}

int team_cpumask_check(memallocator *, int processors, const char *mask, int32_t *scratch) {
  int32_t count = 0;
  int32_t one = 0;
  return team_cpumask_parse(mask, processors, 1, scratch ? scratch : &one, &count);
}

void team_print_config(FILE *stream) {
  std::fprintf(stream, "+-------------------------------------------+\n");
  std::fprintf(stream, "| Configuration of multi-threading package: |\n");
  std::fprintf(stream, "|    cachesize:         %-8d            |\n", 128);
  std::fprintf(stream, "|    assert caller:     %-8s            |\n", "disabled");
  std::fprintf(stream, "|    debug messages:    %-8s            |\n", "disabled");
  std::fprintf(stream, "|    spinning mode:     %-8s            |\n", "pause");
  std::fprintf(stream, "+-------------------------------------------+\n");
}

void team_enter(threadctx *ctx, threadteam *team, uint64_t value) {
  ctx->team = team;
  ctx->flags.fetch_or((team->flags & TEAM_DETERMINISTIC) ? CTX_IN_DET_TEAM : CTX_IN_TEAM);
  ctx->current = ctx->real;
  team_pool_counter_set(team->pool, ctx->real, value, static_cast<int>(team->level));
}

int team_run_root(memallocator *a, teamjob job, uint32_t n, uint32_t flags, int processors, const char *cpumask,
                  teamwait wait) {
  if (n == 0) return ZRVERR_INTERNAL_NO_THREADS;
  if (processors < 1) processors = 1;
  uint32_t want = n < static_cast<uint32_t>(processors) ? n : static_cast<uint32_t>(processors);
  auto *cpus = static_cast<int32_t *>(mem_alloc(a, sizeof(int32_t) * static_cast<uint64_t>(want)));
  if (cpus == nullptr) return ZRVERR_NO_MEMORY;
  int32_t cpu_count = 0;
  int status = team_cpumask_parse(cpumask, processors, static_cast<int>(want), cpus, &cpu_count);
  if (status != 0) {
    mem_free(a, &cpus);
    return status;
  }

  void *pblock = mem_calloc(a, 1, sizeof(threadpool));
  if (pblock == nullptr) {
    mem_free(a, &cpus);
    return ZRVERR_NO_MEMORY;
  }
  auto *pool = new (pblock) threadpool();
  pool->alloc = a;
  pool->max_workers = n - 1;
  pool->cpus = cpus;
  pool->cpu_count = cpu_count;
  if (pthread_mutex_init(&pool->mutex, nullptr) != 0) {
    pool->~threadpool();
    mem_free_block(a, pblock);
    mem_free(a, &cpus);
    return ZRVERR_THREAD_FAILED;
  }

  threadteam root{};
  root.pool = pool;
  pool->root = &root;
  root.flags = flags & (TEAM_CALLER_TAKES_PART | TEAM_DETERMINISTIC);
  root.level = 0;
  root.wait = wait;
  root.requested = n;
  root.slots = static_cast<threadctx **>(mem_calloc(a, n, sizeof(threadctx *)));
  status = root.slots == nullptr ? ZRVERR_NO_MEMORY : team_make_locks(&root);
  for (uint32_t i = 0; status == 0 && i < n; ++i) {
    threadctx *ctx = ctx_create(a, i, &status);
    if (ctx == nullptr) break;
    teamthread *rec = nullptr;
    status = team_pool_take(pool, i > 0, i, &rec);
    if (status != 0) {
      waitevent_destroy(&ctx->event);
      ctx->~threadctx();
      mem_free_block(a, ctx);
      break;
    }
    ctx->worker = rec;
    if (rec->own_thread) {
      ctx->real = rec->buffer;
      rec->buffer->count.store(TEAM_PARKED, std::memory_order_relaxed);
      rec->buffer->shift = 0;
    }
    team_free_append(&root, ctx);
    root.slots[i] = ctx;
    root.nslots = i + 1;
  }
  if (status != 0) {
    team_destroy(&root);  // returns made workers to the pool and stops their threads
    mem_free(a, &cpus);
    return status;
  }
  root.serial = pool->serial++;

  threadctx *caller = team_free_pop(&root);
  team_enter(caller, &root, 0);
  root.active.store(1);
  root.master = caller;
  team_post(caller->worker, job, 0, caller);
  team_dispatch_loop(caller->worker);
  waitevent_wait(&root.finished);
  pthread_mutex_lock(&root.join_mutex);
  pthread_mutex_unlock(&root.join_mutex);
  waitevent_reset(&caller->worker->done);

  team_destroy(&root);
  mem_free(a, &cpus);
  return 0;
}

// ---- accessors ----
threadteam *thread_current_team(const threadctx *ctx) { return ctx ? ctx->team : nullptr; }
threadteam *thread_parent_team(const threadteam *team) { return team ? team->parent : nullptr; }
tickcounter *thread_tick_counter(const threadctx *ctx) { return ctx ? ctx->current : nullptr; }
uint32_t thread_ctx_slot(const threadctx *ctx) { return ctx ? ctx->slot : 0; }
uint32_t thread_team_serial_of(const threadteam *team) { return team ? team->serial : 0; }
int thread_ctx_deterministic(const threadctx *ctx) {
  return ctx && ctx->team && (ctx->team->flags & TEAM_DETERMINISTIC) ? 1 : 0;
}
uint32_t thread_team_requested(const threadteam *team) { return team ? team->requested : 0; }
uint32_t thread_ctx_active(const threadctx *ctx) { return ctx && ctx->team ? ctx->team->active.load() : 0; }
uint32_t thread_ctx_free(const threadctx *ctx) {
  return ctx && ctx->team ? static_cast<uint32_t>(ctx->team->free_count.load()) : 0;
}
void *thread_ctx_user(const threadctx *ctx) { return ctx && ctx->team ? ctx->team->user : nullptr; }
void *thread_ctx_area(threadctx *ctx) { return ctx ? ctx->area : nullptr; }
uint32_t thread_team_flags(const threadteam *team) { return team ? team->flags & ~TEAM_MADE_MASK : 0; }
