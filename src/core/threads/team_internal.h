// What the files of the thread package share among themselves.
#pragma once

#include "core/threads/threads.h"

void team_post(teamthread *rec, teamjob job, int reply, threadctx *target);
void team_dispatch_loop(teamthread *rec);
// Sets another thread's counter (and shift when >= 0) under the pool mutex, bumping the
// generation so that running turn scans start over.
void team_pool_counter_set(threadpool *pool, tickcounter *counter, uint64_t value, int shift);
// A system worker (system != 0) or a proxy record for the calling thread.
int team_pool_take(threadpool *pool, int system, uint32_t slot, teamthread **out);
void team_pool_return(threadpool *pool, teamthread *rec);
void team_free_append(threadteam *team, threadctx *ctx);
threadctx *team_free_pop(threadteam *team);
void team_free_unlink(threadteam *team, threadctx *ctx);
int team_make_locks(threadteam *team);
void team_destroy(threadteam *team);
// Makes the context an active member of the team with the given counter value.
void team_enter(threadctx *ctx, threadteam *team, uint64_t value);
// Releases the turn with an explicit release tick and without advancing the counter (the
// counter was parked meanwhile).
void team_turn_release_parked(threadctx *ctx, threadteam *team, uint64_t release_tick);

inline uint64_t ctr_get(const tickcounter *c) { return c->count.load(std::memory_order_acquire); }
// Only the owning thread writes its counter outside the pool mutex.
inline void ctr_put(tickcounter *c, uint64_t v) { c->count.store(v, std::memory_order_release); }
inline void ctr_bump(tickcounter *c) { ctr_put(c, ctr_get(c) + 1); }

inline void cpu_pause() { __builtin_ia32_pause(); }
