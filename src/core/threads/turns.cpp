// Deterministic turns: a member enters a shared section only when no other member of the team
// is behind it by tick counter (ties to the lower slot index), so the order of turns depends
// on counted work only, never on timing.
#include <ctime>

#include "core/env/status.h"
#include "core/threads/team_internal.h"

namespace {

bool chain_interrupted(const threadteam *team) {
  for (; team != nullptr; team = team->parent) {
    if (team->interrupted.load(std::memory_order_acquire) != 0) return true;
  }
  return false;
}

uint64_t plus_one(uint64_t v) { return v == TEAM_PARKED ? v : v + 1; }

// Keeps the waiting list in ascending (counter, slot) order; caller holds the list mutex.
void waitlist_insert(threadteam *team, threadctx *ctx) {
  uint64_t c = ctr_get(ctx->real);
  threadctx *after = nullptr;
  for (threadctx *w = team->wait_head; w != nullptr; w = w->wait_next) {
    uint64_t wc = ctr_get(w->real);
    if (wc < c || (wc == c && w->slot < ctx->slot)) after = w; else break;
  }
  ctx->wait_prev = after;
  ctx->wait_next = after ? after->wait_next : team->wait_head;
  if (ctx->wait_next) ctx->wait_next->wait_prev = ctx; else team->wait_tail = ctx;
  if (after) after->wait_next = ctx; else team->wait_head = ctx;
  ctx->on_waitlist = 1;
  team->wait_count++;
}

void waitlist_remove(threadteam *team, threadctx *ctx) {
  if (!ctx->on_waitlist) return;
  if (ctx->wait_prev) ctx->wait_prev->wait_next = ctx->wait_next; else team->wait_head = ctx->wait_next;
  if (ctx->wait_next) ctx->wait_next->wait_prev = ctx->wait_prev; else team->wait_tail = ctx->wait_prev;
  ctx->wait_prev = ctx->wait_next = nullptr;
  ctx->on_waitlist = 0;
  team->wait_count--;
}

// Leaves the waiting list and wakes its new head, which then polls.
void waitlist_leave(threadteam *team, threadctx *ctx) {
  pthread_mutex_lock(&team->waitlist_mutex);
  waitlist_remove(team, ctx);
  if (team->wait_head != nullptr) waitevent_signal(&team->wait_head->event);
  pthread_mutex_unlock(&team->waitlist_mutex);
}

struct turnscan {
  threadctx *ctx;
  threadteam *team;
  threadteam *own;  // the context's current team
  bool refusable() const { return team != own && chain_interrupted(own); }
};

// Waits until no member of the team is behind counter value c; 0 or 9034.
int scan(const turnscan &s, uint64_t c) {
  threadteam *team = s.team;
  uint32_t n = team->nslots;
  if (n == 0) return 0;
  uint32_t start = (team->wait.mode & TURN_SCAN_FROM_OWN_SLOT) ? s.ctx->slot % n : 0;
  for (uint32_t i = 0; i < n; ++i) {
    threadctx *m = team->slots[(start + i) % n];
    if (m == nullptr || m->slot == s.ctx->slot) continue;
    uint64_t target = m->slot < s.ctx->slot ? plus_one(c) : c;
    uint32_t pauses = 0;
    for (;;) {
      uint64_t mc = ctr_get(m->real);
      if (mc >= target) break;
      uint64_t gap = target - mc;
      if ((team->wait.mode & TURN_WAIT_CONDITION) && gap > static_cast<uint64_t>(team->wait.cond_distance)) {
        // Far behind: block; only the lowest waiter keeps polling.
        pthread_mutex_lock(&team->waitlist_mutex);
        if (!s.ctx->on_waitlist) waitlist_insert(team, s.ctx);
        if (s.refusable() || team->wait_head == s.ctx) waitevent_signal(&s.ctx->event);
        else waitevent_reset(&s.ctx->event);
        pthread_mutex_unlock(&team->waitlist_mutex);
        waitevent_wait(&s.ctx->event);
        if (s.refusable()) {
          waitlist_leave(team, s.ctx);
          return ZRVERR_INTERNAL_INTERRUPTED;
        }
        continue;
      }
      if ((team->wait.mode & TURN_WAIT_SLEEP) && gap > static_cast<uint64_t>(team->wait.sleep_distance)) {
        timespec ts{0, 1000};
        nanosleep(&ts, nullptr);
        if (s.refusable()) {
          waitlist_leave(team, s.ctx);
          return ZRVERR_INTERNAL_INTERRUPTED;
        }
        continue;
      }
      cpu_pause();
      if (++pauses % 100 == 0 && s.refusable()) {
        waitlist_leave(team, s.ctx);
        return ZRVERR_INTERNAL_INTERRUPTED;
      }
    }
  }
  return 0;
}

void pool_read(threadpool *pool, uint64_t *generation, uint64_t *transit) {
  pthread_mutex_lock(&pool->mutex);
  *generation = pool->generation.load(std::memory_order_acquire);
  if (transit) *transit = pool->transit.load(std::memory_order_acquire);
  pthread_mutex_unlock(&pool->mutex);
}

}  // namespace

int team_is_interrupted(const threadctx *ctx) { return ctx != nullptr && chain_interrupted(ctx->team) ? 1 : 0; }

int team_turn_acquire(threadctx *ctx, threadteam *team) {
  turnscan s{ctx, team, ctx->team};
  if (s.refusable()) return ZRVERR_INTERNAL_INTERRUPTED;
  if ((team->flags & TEAM_DETERMINISTIC) == 0) {
    pthread_mutex_lock(&team->turn);
  } else {
    for (;;) {
      uint64_t c = ctr_get(ctx->real);
      uint64_t g = 0, g2 = 0, transit = 0;
      pool_read(team->pool, &g, nullptr);
      for (;;) {
        int status = scan(s, c);
        if (status != 0) return status;
        waitlist_leave(team, ctx);
        // A counter rewritten meanwhile, or one parked by a thread still holding a turn, may
        // have let the scan pass too early: look again.
        pool_read(team->pool, &g2, &transit);
        if (transit == 0 && g2 == g) break;
        g = g2;
      }
      if (s.refusable()) return ZRVERR_INTERNAL_INTERRUPTED;
      if (pthread_mutex_trylock(&team->turn) == 0) {
        if (team->release_tick < c) {
          ctr_put(ctx->real, c + 1);
          break;
        }
        uint64_t r = team->release_tick;
        ctr_put(ctx->real, r);
        pthread_mutex_unlock(&team->turn);
        ctr_put(ctx->real, r + 1);
      } else {
        ctr_bump(ctx->real);
      }
    }
  }
  team->owner.store(ctx, std::memory_order_release);
  if (team == s.own) return 0;
  if (chain_interrupted(s.own)) {
    team->owner.store(nullptr, std::memory_order_release);
    pthread_mutex_unlock(&team->turn);
    ctr_bump(ctx->current);
    return ZRVERR_INTERNAL_INTERRUPTED;
  }
  return 0;
}

void team_turn_release(threadctx *ctx, threadteam *team) {
  uint64_t t = ctr_get(ctx->current);
  if (ctx->interrupting.load(std::memory_order_acquire)) ctx->interrupt_tick.store(t + 1);
  team->owner.store(nullptr, std::memory_order_release);
  if ((team->flags & TEAM_DETERMINISTIC) && !(team != ctx->team && chain_interrupted(ctx->team))) {
    team->release_tick = t;
  }
  pthread_mutex_unlock(&team->turn);
  ctr_bump(ctx->current);
}

void team_turn_release_parked(threadctx *ctx, threadteam *team, uint64_t release_tick) {
  team->owner.store(nullptr, std::memory_order_release);
  if ((team->flags & TEAM_DETERMINISTIC) && !(team != ctx->team && chain_interrupted(ctx->team))) {
    team->release_tick = release_tick;
  }
  pthread_mutex_unlock(&team->turn);
}

uint64_t team_min_counter(threadctx *ctx, threadteam *team, uint32_t *slot) {
  uint64_t best = 0;
  uint32_t best_slot = 0;
  for (;;) {
    best = ctr_get(ctx->real);
    best_slot = ctx->slot;
    uint64_t g = 0, g2 = 0, transit = 0;
    pool_read(team->pool, &g, nullptr);
    bool after_own = false;
    for (uint32_t i = 0; i < team->nslots; ++i) {
      threadctx *m = team->slots[i];
      if (m == nullptr) continue;
      uint64_t v = ctr_get(m->real);
      if (after_own ? v <= best : v < best) {
        best = v;
        best_slot = m->slot;
      }
      if (m == ctx) after_own = true;
    }
    pool_read(team->pool, &g2, &transit);
    if (transit == 0 && g2 == g) break;
  }
  if (slot) *slot = best_slot;
  return best;
}

void team_counter_detach(threadctx *ctx) {
  ctx->flags.fetch_or(CTX_DETACHED);
  ctx->saved = ctr_get(ctx->current);
  ctr_put(ctx->current, TEAM_PARKED);
}

void team_counter_attach(threadctx *ctx, uint64_t value) {
  ctx->flags.fetch_and(~CTX_DETACHED);
  ctx->saved = 0;
  if (ctx->team != nullptr && ctx->team->pool != nullptr) {
    team_pool_counter_set(ctx->team->pool, ctx->current, value, -1);
  } else {
    ctr_put(ctx->current, value);
  }
}
