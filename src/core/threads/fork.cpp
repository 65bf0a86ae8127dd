// Forks, joins, parallel closures, interrupts and the way a member leaves its team.  Every
// hand-over sets the participants' counters by fixed rules, so a deterministic team repeats.
#include <algorithm>
#include <new>

#include "core/env/status.h"
#include "core/threads/team_internal.h"

namespace {

constexpr teamjob kStop{nullptr, nullptr};

uint64_t max64(uint64_t a, uint64_t b) { return a > b ? a : b; }

// Parks the counter and releases the turn with the value it had; the transit count keeps
// scans from trusting the parked value while the lock is still held.
void park_and_release(threadctx *ctx, threadteam *team, bool record_tick) {
  threadpool *pool = ctx->team->pool;
  uint64_t v = ctr_get(ctx->real);
  pool->transit.fetch_add(1, std::memory_order_acq_rel);
  ctr_put(ctx->real, TEAM_PARKED);
  if (record_tick) {
    team_turn_release_parked(ctx, team, v);
  } else {
    team->owner.store(nullptr, std::memory_order_release);
    pthread_mutex_unlock(&team->turn);
  }
  pool->transit.fetch_sub(1, std::memory_order_acq_rel);
}

// Puts the sub-team's free list in slot order (exchange passes over the list).
void sort_free_list(threadteam *team) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (threadctx *c = team->free_head; c != nullptr && c->free_next != nullptr; c = c->free_next) {
      threadctx *d = c->free_next;
      if (d->slot < c->slot) {
        // Swap neighbours c and d.
        threadctx *before = c->free_prev, *after = d->free_next;
        if (before) before->free_next = d; else team->free_head = d;
        if (after) after->free_prev = c; else team->free_tail = c;
        d->free_prev = before;
        d->free_next = c;
        c->free_prev = d;
        c->free_next = after;
        swapped = true;
        c = d;  // continue after the pair
      }
    }
  }
}

// Moves every context of the sub-team's free list, except `keep`, to the parent's free list.
void return_contexts(threadteam *sub, threadteam *parent, threadctx *keep) {
  sort_free_list(sub);
  threadctx *c = sub->free_head;
  while (c != nullptr) {
    threadctx *next = c->free_next;
    team_free_unlink(sub, c);
    if (c != keep) {
      c->team = parent;
      c->flags.fetch_and(~(CTX_IN_DET_TEAM | CTX_IN_TEAM));
      if ((parent->flags & TEAM_DETERMINISTIC) == 0) ctr_put(c->real, TEAM_PARKED);
      team_free_append(parent, c);
    }
    c = next;
  }
}

void sub_free(memallocator *a, threadteam *sub) {
  team_destroy(sub);
  sub->~threadteam();
  mem_free_block(a, sub);
}

// Sets up a sub-team of n slots over the parent's free contexts.
int sub_init(threadteam *sub, threadteam *parent, threadctx *caller, uint32_t n, uint32_t flags, void *user,
             uint32_t shift, teamthread **proxy) {
  bool part = (flags & TEAM_CALLER_TAKES_PART) != 0;
  uint32_t need = n - (part ? 1 : 0);
  if (parent->free_count.load() < need) return ZRVERR_INTERNAL_NO_THREADS;
  threadpool *pool = parent->pool;
  sub->pool = pool;
  sub->parent = parent;
  sub->user = user;
  sub->flags = (flags & (TEAM_CALLER_TAKES_PART | TEAM_SHARED_JOB)) | (parent->flags & TEAM_DETERMINISTIC);
  sub->wait = parent->wait;
  uint64_t level = static_cast<uint64_t>(parent->level) + shift;
  sub->level = static_cast<uint32_t>(level > TEAM_MAX_LEVEL ? TEAM_MAX_LEVEL : level);
  sub->requested = n;
  sub->slots = static_cast<threadctx **>(mem_calloc(pool->alloc, n, sizeof(threadctx *)));
  if (sub->slots == nullptr) return ZRVERR_NO_MEMORY;
  int status = team_make_locks(sub);
  if (status != 0) return status;
  if (part) {
    status = team_pool_take(pool, 0, caller->slot, proxy);
    if (status != 0) return status;
  }
  pthread_mutex_lock(&pool->mutex);
  sub->serial = pool->serial++;
  pthread_mutex_unlock(&pool->mutex);
  uint32_t pos = 0;
  if (part) sub->slots[pos++] = caller;
  for (uint32_t i = 0; i < need; ++i) {
    threadctx *c = team_free_pop(parent);
    sub->slots[pos++] = c;
    team_free_append(sub, c);
  }
  sub->nslots = pos;
  return 0;
}

int fork_common(memallocator *a, threadctx *caller, const teamjob *jobs, uint32_t started, uint32_t n,
                uint32_t flags, void *user, uint32_t shift, threadteam **handle) {
  if (handle) *handle = nullptr;
  if (caller->flags.load() & CTX_BUSY) return ZRVERR_INTERNAL_ALREADY_FORKING;
  threadteam *parent = caller->team;
  void *block = mem_calloc(a, 1, sizeof(threadteam));
  if (block == nullptr) return ZRVERR_NO_MEMORY;
  auto *sub = new (block) threadteam();
  bool part = (flags & TEAM_CALLER_TAKES_PART) != 0;
  bool owned = parent->owner.load(std::memory_order_acquire) == caller;
  if (!owned) team_turn_acquire(caller, parent);
  uint64_t v = ctr_get(caller->real);
  teamthread *proxy = nullptr;
  int status = sub_init(sub, parent, caller, n, flags, user, shift, &proxy);
  if (status != 0) {
    // Borrowed contexts go back; nothing of the sub-team stays.
    if (sub->pool != nullptr) {
      return_contexts(sub, parent, nullptr);
      if (proxy != nullptr) team_pool_return(sub->pool, proxy);
      sub_free(a, sub);
    } else {
      sub->~threadteam();
      mem_free_block(a, block);
    }
    if (!owned) team_turn_release(caller, parent);
    return status;
  }

  sub->active.store(started);
  teamthread *saved_worker = caller->worker;
  if (part) {
    sub->master = caller;
    caller->worker = proxy;
    team_enter(caller, sub, v + 1);
  }
  // Members besides the caller, taken from the sub-team's free list in order.
  uint32_t others = started - (part ? 1 : 0);
  threadctx **list = nullptr;
  if (others > 0) {
    list = static_cast<threadctx **>(mem_alloc(a, sizeof(threadctx *) * static_cast<uint64_t>(others)));
  }
  if (others > 0 && list == nullptr) {
    // Nothing started yet: undo the fork.
    if (part) {
      caller->team = parent;
      caller->worker = saved_worker;
      team_pool_counter_set(parent->pool, caller->real, v, static_cast<int>(parent->level));
      team_pool_return(parent->pool, proxy);
    }
    return_contexts(sub, parent, nullptr);
    sub_free(a, sub);
    if (!owned) team_turn_release(caller, parent);
    return ZRVERR_NO_MEMORY;
  }
  for (uint32_t i = 0; i < others; ++i) {
    list[i] = team_free_pop(sub);
    team_enter(list[i], sub, v + 1);
  }
  if (!owned || part) team_turn_release(caller, parent);
  for (uint32_t i = 0; i < others; ++i) {
    uint32_t j = (flags & TEAM_SHARED_JOB) ? 0 : i + (part ? 1 : 0);
    team_post(list[i]->worker, jobs[j], 0, list[i]);
  }
  mem_free(a, &list);
  if (!part) {
    if (handle) *handle = sub;
    return 0;
  }

  team_post(proxy, jobs[0], 0, caller);
  team_dispatch_loop(proxy);
  waitevent_wait(&sub->finished);
  pthread_mutex_lock(&sub->join_mutex);
  pthread_mutex_unlock(&sub->join_mutex);
  waitevent_reset(&proxy->done);
  caller->team = parent;
  caller->worker = saved_worker;
  team_pool_return(parent->pool, proxy);
  team_turn_acquire(caller, parent);
  return_contexts(sub, parent, caller);
  if (!owned) team_turn_release(caller, parent);
  sub_free(a, sub);
  return 0;
}

int interrupt_common(threadctx *caller, threadteam *turn_team, threadteam *const *teams, uint32_t count,
                     teaminterrupthook hook, void *user) {
  caller->interrupting.store(1);
  int status = team_turn_acquire(caller, turn_team);
  if (status != 0) {
    caller->interrupting.store(0);
    return status;
  }
  for (uint32_t i = 0; i < count; ++i) {
    threadteam *h = teams[i];
    if (h == nullptr) continue;
    pthread_mutex_lock(&h->waitlist_mutex);
    h->interrupter.store(caller);
    h->interrupted.store(1, std::memory_order_release);
    // Wake members waiting for a turn: they find the interruption and give up.
    for (uint32_t s = 0; s < h->nslots; ++s) {
      if (h->slots[s] != nullptr) waitevent_signal(&h->slots[s]->event);
    }
    pthread_mutex_unlock(&h->waitlist_mutex);
  }
  team_turn_release(caller, turn_team);
  if (hook != nullptr) hook(nullptr, user);
  for (uint32_t i = 0; i < count; ++i) {
    threadteam *h = teams[i];
    if (h == nullptr) continue;
    waitevent_wait(&h->joined);
    waitevent_signal(&h->finished);  // lets the joiner proceed
  }
  caller->interrupt_tick.store(0);
  caller->interrupting.store(0);
  return 0;
}

}  // namespace

void team_member_complete(threadctx *ctx) {
  threadteam *team = ctx->team;
  threadteam *parent = team->parent;
  threadpool *pool = team->pool;
  team_turn_acquire(ctx, team);
  if (team->active.load() > 1) {
    if (parent == nullptr) {
      team->largest_tick = max64(team->largest_tick, ctr_get(ctx->real));
    } else if (team_turn_acquire(ctx, parent) == 0) {
      team_turn_release(ctx, parent);
      team->largest_tick = max64(team->largest_tick, ctr_get(ctx->real));
    }
    team_free_append(team, ctx);
    team->active.fetch_sub(1);
    park_and_release(ctx, team, true);
    return;
  }

  // The last member: the team is done.
  team_turn_release(ctx, team);
  while (pool->transit.load(std::memory_order_acquire) != 0) cpu_pause();
  pthread_mutex_lock(&pool->mutex);
  pthread_mutex_unlock(&pool->mutex);
  team->active.store(0);
  team_free_append(team, ctx);
  if (parent == nullptr) {
    team_post(team->master->worker, kStop, 1, nullptr);
    waitevent_signal(&team->finished);
    return;
  }

  pthread_mutex_lock(&team->join_mutex);
  bool took = team_turn_acquire(ctx, parent) == 0;
  threadctx *interrupter = team->interrupter.load();
  if (took) {
    team->largest_tick = max64(team->largest_tick, ctr_get(ctx->real));
  } else {
    pthread_mutex_lock(&parent->turn);
    if (interrupter != nullptr) {
      team->largest_tick = max64(team->largest_tick, interrupter->interrupt_tick.load() + 1);
      team_pool_counter_set(pool, ctx->real, team->largest_tick, -1);
    }
  }
  threadctx *master = team->master;
  if (master == nullptr) {
    team->finished_before_join = 1;
  } else {
    uint64_t mc = ctr_get(master->current);
    if (mc != TEAM_PARKED) team->master_tick = max64(team->master_tick, mc);
    team_pool_counter_set(pool, master->current, max64(team->master_tick, team->largest_tick) + 1, -1);
  }
  if (team->flags & TEAM_CALLER_TAKES_PART) team_post(master->worker, kStop, 1, nullptr);
  if (ctx == master) {
    if (took) {
      team_turn_release(ctx, parent);
    } else {
      parent->owner.store(nullptr, std::memory_order_release);
      pthread_mutex_unlock(&parent->turn);
    }
  } else {
    park_and_release(ctx, parent, took);
  }
  waitevent_signal(&team->joined);
  if (interrupter == nullptr) waitevent_signal(&team->finished);
  pthread_mutex_unlock(&team->join_mutex);
}

int team_fork_jobs(memallocator *a, threadctx *ctx, const teamjob *jobs, uint32_t n, uint32_t maximum,
                   uint32_t flags, void *user, uint32_t shift, threadteam **handle) {
  if (n < 1 || maximum < n) return ZRVERR_INTERNAL_NO_THREADS;
  return fork_common(a, ctx, jobs, n, n, flags, user, shift, handle);
}

int team_fork_task(memallocator *a, threadctx *ctx, teamjob job, uint32_t n, uint32_t flags, void *user,
                   uint32_t shift, threadteam **handle) {
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  return fork_common(a, ctx, &job, 1, n, flags & ~TEAM_SHARED_JOB, user, shift, handle);
}

void team_join(memallocator *a, threadctx *ctx, threadteam *handle) {
  if (handle == nullptr) return;
  threadteam *parent = ctx->team;
  threadpool *pool = parent->pool;
  team_turn_acquire(ctx, parent);
  uint64_t t = ctr_get(ctx->real);
  uint64_t increment;
  if (handle->finished_before_join) {
    increment = max64(handle->largest_tick, t) - t + 1;
    if (ctx->interrupting.load()) ctx->interrupt_tick.store(t + 1);
    team_turn_release(ctx, parent);
  } else {
    handle->master_tick = t;
    handle->master = ctx;
    increment = 1;
    pool->transit.fetch_add(1, std::memory_order_acq_rel);
    ctr_put(ctx->real, TEAM_PARKED);
    team_turn_release_parked(ctx, parent, t);
    pool->transit.fetch_sub(1, std::memory_order_acq_rel);
  }
  waitevent_wait(&handle->finished);
  pthread_mutex_lock(&handle->join_mutex);
  pthread_mutex_unlock(&handle->join_mutex);
  // Either way the counter is now max(t, largest member tick) + 2.
  ctr_put(ctx->real, ctr_get(ctx->real) + increment);

  team_turn_acquire(ctx, parent);
  return_contexts(handle, parent, nullptr);
  team_turn_release(ctx, parent);
  sub_free(a, handle);
}

int team_fork_shared(memallocator *a, threadctx *ctx, teamjob job, uint32_t n, uint32_t flags, void *user,
                     uint32_t shift, threadteam **handle) {
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  return fork_common(a, ctx, &job, n, n, flags | TEAM_SHARED_JOB, user, shift, handle);
}

int team_start_on_free_slot(threadctx *ctx, teamjob job) {
  if (ctx->flags.load() & CTX_BUSY) return ZRVERR_INTERNAL_ALREADY_FORKING;
  threadteam *team = ctx->team;
  bool owned = team->owner.load(std::memory_order_acquire) == ctx;
  if (!owned) team_turn_acquire(ctx, team);
  threadctx *member = team_free_pop(team);
  if (member == nullptr) {
    if (!owned) team_turn_release(ctx, team);
    return ZRVERR_INTERNAL_NO_THREADS;
  }
  team->active.fetch_add(1);
  team_enter(member, team, ctr_get(ctx->real) + 1);
  if (!owned) team_turn_release(ctx, team);
  // The member leaves the team by the completion rules when its job ends.
  team_post(member->worker, job, 0, member);
  return 0;
}

int team_run_parallel(threadctx *ctx, const teamjob *closures, uint32_t n, int inherit) {
  if (n == 0) return ZRVERR_INTERNAL_NO_THREADS;
  if (ctx->flags.load() & CTX_BUSY) return ZRVERR_INTERNAL_ALREADY_FORKING;
  threadteam *team = ctx->team;
  threadpool *pool = team->pool;
  uint32_t partners = n - 1;
  threadctx **list = nullptr;
  if (partners > 0) {
    list = static_cast<threadctx **>(mem_alloc(pool->alloc, sizeof(threadctx *) * static_cast<uint64_t>(partners)));
    if (list == nullptr) return ZRVERR_NO_MEMORY;
  }
  bool owned = team->owner.load(std::memory_order_acquire) == ctx;
  if (!owned) team_turn_acquire(ctx, team);
  if (team->free_count.load() < partners) {
    if (!owned) team_turn_release(ctx, team);
    mem_free(pool->alloc, &list);
    return ZRVERR_INTERNAL_NO_THREADS;
  }
  for (uint32_t j = 0; j < partners; ++j) {
    list[j] = team_free_pop(team);
    list[j]->flags.fetch_or(CTX_BUSY);
  }
  team->active.fetch_add(partners);
  if (!owned) team_turn_release(ctx, team);
  ctx->flags.fetch_or(CTX_BUSY);
  uint64_t base = ctr_get(ctx->current);
  for (uint32_t j = 0; j < partners; ++j) {
    threadctx *p = list[j];
    if (inherit) {
      p->current = p->real;
      team_pool_counter_set(pool, p->real, base + 1, static_cast<int>(team->level));
    } else {
      // Uncounted work that never holds anybody back.
      p->current = &p->spare;
    }
    team_post(p->worker, closures[j + 1], 1, p);
  }
  if (closures[0].fn != nullptr) closures[0].fn(ctx, closures[0].arg);
  for (uint32_t j = 0; j < partners; ++j) {
    waitevent_wait(&list[j]->worker->done);
    ctr_put(list[j]->current, TEAM_PARKED);
  }
  ctx->flags.fetch_and(~CTX_BUSY);
  if (!owned) team_turn_acquire(ctx, team);
  for (uint32_t j = 0; j < partners; ++j) {
    list[j]->flags.fetch_and(~CTX_BUSY);
    list[j]->current = list[j]->real;
    team_free_append(team, list[j]);
  }
  team->active.fetch_sub(partners);
  if (!owned) team_turn_release(ctx, team);
  mem_free(pool->alloc, &list);
  return 0;
}

int team_interrupt(threadctx *ctx, threadteam *const *teams, uint32_t count, teaminterrupthook hook, void *user) {
  if (count == 0) return 0;
  return interrupt_common(ctx, ctx->team, teams, count, hook, user);
}

int team_interrupt_parent(threadctx *ctx, threadteam *const *teams, uint32_t count, teaminterrupthook hook,
                          void *user) {
  if (count == 0) return 0;
  if (ctx->team == nullptr || ctx->team->parent == nullptr) return ZRVERR_INTERNAL_NO_PARENT_TEAM;
  return interrupt_common(ctx, ctx->team->parent, teams, count, hook, user);
}
