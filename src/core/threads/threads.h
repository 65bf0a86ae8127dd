// The multi-threading package: thread teams on POSIX threads, deterministic turns ordered by
// tick counters, forks, joins and interrupts, and the environment-level jobs and tasks.
//
// A top-level job that wants n > 1 threads runs on a root team of n slots (the caller is slot
// 0); inside it, work forks sub-teams from the free slots.  Every slot has a context with its
// own tick counter; in a deterministic team the order of entries into shared sections follows
// those counters only, so a parallel run repeats exactly.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/env/memory.h"
#include "core/env/platform.h"
#include "core/env/ticks.h"

struct localenv;
struct threadctx;
struct threadteam;
struct teamthread;
struct threadpool;

constexpr uint64_t TEAM_PARKED = ~uint64_t(0);  // a counter that holds nobody back
constexpr int TEAM_MAX_LEVEL = 4;

// Team flags.
constexpr uint32_t TEAM_CALLER_TAKES_PART = 1;
constexpr uint32_t TEAM_DETERMINISTIC = 2;
constexpr uint32_t TEAM_SHARED_JOB = 0x1000;
constexpr uint32_t TEAM_MADE_TURN = 0x2000;
constexpr uint32_t TEAM_MADE_WAITLIST = 0x4000;
constexpr uint32_t TEAM_MADE_JOIN = 0x8000;
constexpr uint32_t TEAM_MADE_MASK = TEAM_MADE_TURN | TEAM_MADE_WAITLIST | TEAM_MADE_JOIN;

// Context flags.
constexpr uint32_t CTX_BUSY = 1;
constexpr uint32_t CTX_MADE_EVENT = 2;
constexpr uint32_t CTX_MADE_OTHER = 4;
constexpr uint32_t CTX_DETACHED = 8;
constexpr uint32_t CTX_IN_DET_TEAM = 16;
constexpr uint32_t CTX_IN_TEAM = 32;

// Wait-setting mode bits.
constexpr int32_t TURN_WAIT_CONDITION = 1;
constexpr int32_t TURN_WAIT_SLEEP = 2;
constexpr int32_t TURN_SCAN_FROM_OWN_SLOT = 4;

// Signals and waits on the events of the package (init, destroy, take and reset are with the
// platform wrappers).
void waitevent_signal(waitevent *e);
void waitevent_wait(waitevent *e);

using teamjobfn = void (*)(threadctx *ctx, void *arg);
struct teamjob {
  teamjobfn fn;  // fn and arg both null: the stop message
  void *arg;
};

struct teamwait {
  int32_t mode;           // condition / sleep / scan-start bits
  int32_t cond_distance;  // block on the condition beyond this many counter units
  int32_t sleep_distance; // sleep 1 us at a time beyond this many
};
constexpr teamwait TEAM_WAIT_DEFAULT = {5, 100000, 100000};

struct threadpool {
  pthread_mutex_t mutex;
  teamthread *idle_head;  // system threads at the head, proxies of calling threads at the tail
  teamthread *idle_tail;
  uint64_t idle_count;
  std::atomic<uint64_t> generation;  // bumped whenever one thread rewrites another's counter
  std::atomic<uint64_t> transit;     // threads that parked their counter but still hold a turn
  uint32_t serial;
  threadteam *root;
  uint32_t created;
  uint32_t max_workers;
  memallocator *alloc;
  const int32_t *cpus;  // processor numbers handed to new workers (none: -1)
  int32_t cpu_count;
};

struct threadteam {
  threadpool *pool;
  threadteam *parent;
  void *user;
  threadctx **slots;
  uint32_t nslots;
  pthread_mutex_t turn;
  std::atomic<threadctx *> owner;
  uint64_t release_tick;  // written and read under the turn lock
  pthread_mutex_t waitlist_mutex;
  threadctx *wait_head;
  threadctx *wait_tail;
  uint64_t wait_count;
  teamwait wait;
  threadctx *free_head;
  threadctx *free_tail;
  std::atomic<uint64_t> free_count;
  pthread_mutex_t join_mutex;
  waitevent finished;
  waitevent joined;
  threadctx *master;
  uint32_t finished_before_join;
  uint64_t master_tick;
  uint64_t largest_tick;
  uint32_t requested;
  std::atomic<uint32_t> active;
  uint32_t serial;
  uint32_t flags;
  uint32_t level;
  std::atomic<threadctx *> interrupter;
  std::atomic<int32_t> interrupted;
};

struct alignas(128) threadctx {
  tickcounter own;       // first: each context's counter on a cache line of its own
  tickcounter *real;     // own counter, or the counter buffer of the worker thread
  tickcounter spare;     // takes work that must not count
  tickcounter *current;  // where work is charged
  threadteam *team;
  teamthread *worker;
  threadctx *free_prev;
  threadctx *free_next;
  uint32_t slot;  // slot number in the root team, fixed for life
  std::atomic<uint32_t> flags;
  alignas(16) unsigned char area[64];
  uint64_t saved;
  std::atomic<uint64_t> interrupt_tick;
  std::atomic<int32_t> interrupting;
  threadctx *wait_prev;
  threadctx *wait_next;
  int32_t on_waitlist;
  waitevent event;  // private: the context waits here for its turn
};

struct teamthread {
  pthread_t handle;
  teamthread *idle_next;
  teamthread *idle_prev;
  teamjob job;
  int32_t reply;
  threadctx *target;
  waitevent start;
  waitevent done;
  int32_t start_status;
  int32_t cpu;   // recorded only: this platform binds no thread
  int32_t slot;
  memallocator *alloc;
  tickcounter *buffer;
  int32_t own_thread;
};

// ---- root teams, workers, configuration -------------------------------------------------
// Runs the job on a new root team of n slots, the caller as slot 0, and tears everything down.
// 9031, 1001, 1234, 1809, 3700.
int team_run_root(memallocator *a, teamjob job, uint32_t n, uint32_t flags, int processors, const char *cpumask,
                  teamwait wait);
// Reads a CPU mask: up to `want` processor numbers below `processors` into list (room for
// want entries); *count 0 means "binds nothing".  0 or 3700.
int team_cpumask_parse(const char *mask, int processors, int want, int32_t *list, int32_t *count);
int team_cpumask_check(memallocator *a, int processors, const char *mask, int32_t *scratch);
void team_print_config(FILE *stream);

// Test seam: thread creation of the pool goes through this function when set.
using teamthreadcreator = int (*)(pthread_t *thread, void *(*start)(void *), void *arg);
void team_set_thread_creator(teamthreadcreator creator);
// Worker threads alive in the process (created by the pool and not yet joined).
int team_live_worker_threads();

// ---- deterministic turns ----------------------------------------------------------------
int team_turn_acquire(threadctx *ctx, threadteam *team);  // 0 or 9034
void team_turn_release(threadctx *ctx, threadteam *team);
uint64_t team_min_counter(threadctx *ctx, threadteam *team, uint32_t *slot);
void team_counter_detach(threadctx *ctx);
void team_counter_attach(threadctx *ctx, uint64_t value);
// 1 when the context's team or an enclosing team is interrupted.
int team_is_interrupted(const threadctx *ctx);

// ---- forks, joins, parallel closures, interrupts ----------------------------------------
int team_fork_jobs(memallocator *a, threadctx *ctx, const teamjob *jobs, uint32_t n, uint32_t maximum,
                   uint32_t flags, void *user, uint32_t shift, threadteam **handle);
int team_fork_task(memallocator *a, threadctx *ctx, teamjob job, uint32_t n, uint32_t flags, void *user,
                   uint32_t shift, threadteam **handle);
// Every member of the new sub-team runs the same job.
int team_fork_shared(memallocator *a, threadctx *ctx, teamjob job, uint32_t n, uint32_t flags, void *user,
                     uint32_t shift, threadteam **handle);
// Starts the job on a free slot of the caller's own team, without a sub-team; the slot returns
// to the team when the job ends.  0, 9031 or 9032.
int team_start_on_free_slot(threadctx *ctx, teamjob job);
void team_join(memallocator *a, threadctx *ctx, threadteam *handle);
int team_run_parallel(threadctx *ctx, const teamjob *closures, uint32_t n, int inherit);
using teaminterrupthook = void (*)(void *first, void *user);
int team_interrupt(threadctx *ctx, threadteam *const *teams, uint32_t count, teaminterrupthook hook, void *user);
int team_interrupt_parent(threadctx *ctx, threadteam *const *teams, uint32_t count, teaminterrupthook hook,
                          void *user);
// Runs the end of a member's job: leaves the team by the counter rules (the dispatch loop
// calls it).
void team_member_complete(threadctx *ctx);

// ---- accessors --------------------------------------------------------------------------
threadteam *thread_current_team(const threadctx *ctx);
threadteam *thread_parent_team(const threadteam *team);
tickcounter *thread_tick_counter(const threadctx *ctx);
uint32_t thread_ctx_slot(const threadctx *ctx);
uint32_t thread_team_serial_of(const threadteam *team);
int thread_ctx_deterministic(const threadctx *ctx);
uint32_t thread_team_requested(const threadteam *team);
uint32_t thread_ctx_active(const threadctx *ctx);
uint32_t thread_ctx_free(const threadctx *ctx);
void *thread_ctx_user(const threadctx *ctx);
void *thread_ctx_area(threadctx *ctx);
uint32_t thread_team_flags(const threadteam *team);

// Charges work to a context's current counter (shifted by the counter's shift).
inline void thread_ctx_charge(threadctx *ctx, uint64_t units) { tick_charge(ctx->current, units); }

// ---- environment level: thread counts, jobs and tasks -----------------------------------
struct lpproblem;

// Kinds of work whose thread count is asked.
constexpr int THREAD_KIND_GENERAL = 0;
constexpr int THREAD_KIND_OPTIMIZER = 1;
constexpr int THREAD_KIND_BARRIER = 2;
constexpr int THREAD_KIND_MIP = 3;

// Kinds of job run by thread_run_job.
constexpr int32_t THREAD_JOB_LP = 1;
constexpr int32_t THREAD_JOB_MIP = 2;

struct threadjobdesc {
  lpproblem *problem;
  int32_t kind;  // 1 LP, 2 MIP, other none
};
using threadjobfn = int (*)(localenv *env, void *arg);
using threadtaskfn = void (*)(localenv *env, void *arg);

int thread_processor_count(const localenv *env, int *count);
int thread_usable_cores(const localenv *env);
// The thread count for one kind of work; mode (optional) gets -1 for one thread, else the
// parallel mode with automatic read as deterministic.
int thread_count_kind(const localenv *env, int kind, int *mode);
int thread_count_optimizer(const localenv *env);
int thread_count_barrier(const localenv *env);
int thread_is_deterministic(const localenv *env);
// 1 when the LP, network, MIP or a MIP control callback is installed.
int thread_mip_callbacks_installed(const localenv *env);

// Runs an optimizer job on the calling thread (fewer than two threads) or on a root team.
int thread_run_job(localenv *env, const threadjobdesc *job, threadjobfn fn, void *arg, int threads,
                   int deterministic);
// Starts a task on n slots of the current team; with `synchronous` the caller runs it and the
// handle is cleared.  0, 1001, a package status, or 9034.
int thread_task_start(localenv *env, threadtaskfn fn, localenv *task_env, void *arg, int n, int shift,
                      int synchronous, threadteam **handle);
int thread_task_start_each(localenv *env, threadtaskfn fn, localenv *const *task_envs, void *const *args, int n,
                           int shift, int synchronous, threadteam **handle);
void thread_task_join(localenv *env, threadteam *handle);
int thread_run_parallel(localenv *env, int n, const teamjob *closures);
int thread_run_parallel_det(localenv *env, int n, const teamjob *closures);
int thread_interrupt_tasks(localenv *env, int n, threadteam *const *teams);
int thread_interrupt_tasks_parent(localenv *env, int n, threadteam *const *teams);

int thread_team_lock(localenv *env);
void thread_team_unlock(localenv *env);
int lock_det_acquire(localenv *env, threadteam *team);
void lock_det_release(localenv *env, threadteam *team);
void thread_counter_detach(localenv *env);
void thread_counter_attach(localenv *env, uint64_t value);

// Queries; the values in brackets answer without a thread context.
int thread_team_size(const localenv *env);              // [1]
int thread_active_count(const localenv *env);           // [1]
int thread_idle_count(const localenv *env);             // [0]
int thread_team_is_deterministic(const localenv *env);  // [1]
int thread_is_interrupted(const localenv *env);         // [0]
int thread_team_serial(const localenv *env);            // [-1]
int thread_number(const localenv *env);                 // [-1]
