// The environment's face of the thread package: thread counts, optimizer jobs, tasks,
// parallel closures, interrupts and queries.
#include <climits>
#include <new>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"
#include "core/threads/jnihooks.h"
#include "core/threads/team_internal.h"

namespace {

memallocator *env_allocator(const localenv *env) {
  return env != nullptr && env->alloc != nullptr ? env->alloc : mem_plain_allocator();
}

tickcounter *current_counter(const localenv *env) {
  return env != nullptr && env->ticks != nullptr ? env->ticks->current : nullptr;
}

void set_current_counter(localenv *env, tickcounter *counter) {
  if (env->ticks != nullptr) env->ticks->current = counter;
}

// Folds the work counted on `from` since `start` into `into`, scaled by into's shift.
void fold_counter(tickcounter *into, const tickcounter *from, uint64_t start) {
  if (into == nullptr || from == nullptr) return;
  uint64_t growth = ctr_get(from) - start;
  ctr_put(into, ctr_get(into) + (growth << (into->shift & 63)));
}

uint64_t count_or_zero(const tickcounter *c) { return c != nullptr ? ctr_get(c) : 0; }

teamwait wait_settings(const localenv *env) {
  if (env == nullptr || env->gen == nullptr) return TEAM_WAIT_DEFAULT;
  return teamwait{env->gen->h1149, env->gen->h1150, env->gen->h1151};
}

const char *cpu_mask(const localenv *env) { return env != nullptr && env->gen != nullptr ? env->gen->CPUmask : nullptr; }

struct jobtramp {
  localenv *env;
  threadjobfn fn;
  void *arg;
  int status;
  pthread_t starter;
};

// A body that runs on another thread than its starter's is bracketed by the Java hooks.
bool java_attach(localenv *env, pthread_t starter) {
  if (env->jni == nullptr || pthread_equal(starter, pthread_self())) return false;
  if (env->jni->attach != nullptr) env->jni->attach(env->jni);
  return true;
}

void java_detach(localenv *env, bool attached) {
  if (attached && env->jni != nullptr && env->jni->detach != nullptr) env->jni->detach(env->jni);
}

void thread_job_trampoline(threadctx *ctx, void *p) {
  auto *t = static_cast<jobtramp *>(p);
  localenv *env = t->env;
  threadctx *previous = env->thread;
  tickcounter *saved = current_counter(env);
  env->thread = ctx;
  tickcounter *slot = thread_tick_counter(ctx);
  uint64_t start = ctr_get(slot);
  set_current_counter(env, slot);
  uint64_t offset = env->tick_offset;
  env->tick_offset = offset + count_or_zero(saved);
  bool attached = java_attach(env, t->starter);
  t->status = t->fn(env, t->arg);
  java_detach(env, attached);
  env->tick_offset = offset;
  fold_counter(saved, slot, start);
  set_current_counter(env, saved);
  env->thread = previous;
}

struct taskwrap {
  threadtaskfn fn;
  localenv *env;
  void *arg;
  pthread_t starter;
  threadteam *starter_team;
  int *interrupted;  // the caller's flag for a synchronous task in its own environment
  void *spare;
  memallocator *alloc;
};

void thread_task_trampoline(threadctx *ctx, void *p) {
  auto *w = static_cast<taskwrap *>(p);
  localenv *env = w->env;
  threadctx *previous = env->thread;
  tickcounter *saved = current_counter(env);
  env->thread = ctx;
  set_current_counter(env, thread_tick_counter(ctx));
  bool attached = java_attach(env, w->starter);
  env->nesting += 1;
  w->fn(env, w->arg);
  env->nesting -= 1;
  java_detach(env, attached);
  // Passing the starter's turn orders the task's end among the starter's team.
  if (team_turn_acquire(ctx, w->starter_team) == 0) {
    team_turn_release(ctx, w->starter_team);
    set_current_counter(env, saved);
  } else {
    // Interrupted: whatever the environment still does must not count.
    set_current_counter(env, tick_dummy_counter());
    if (w->interrupted != nullptr) *w->interrupted = 1;
  }
  env->thread = previous;
  mem_free_block(w->alloc, w);
}

taskwrap *wrap_task(localenv *env, threadtaskfn fn, localenv *task_env, void *arg) {
  memallocator *a = env_allocator(env);
  auto *w = static_cast<taskwrap *>(mem_calloc(a, 1, sizeof(taskwrap)));
  if (w == nullptr) return nullptr;
  w->fn = fn;
  w->env = task_env;
  w->arg = arg;
  w->starter = pthread_self();
  w->starter_team = env->thread->team;
  w->alloc = a;
  return w;
}

}  // namespace

int thread_processor_count(const localenv *env, int *count) {
  const cpuconfig *cpu = env != nullptr && env->cpu != nullptr ? env->cpu : sys_cpuconfig();
  int n = cpu != nullptr ? cpu->processors : 1;
  if (count) *count = n;
  return 0;
}

int thread_usable_cores(const localenv *env) {
  int n = 1;
  thread_processor_count(env, &n);
  return n < 1 ? 1 : n;
}

int thread_mip_callbacks_installed(const localenv *env) {
  if (env == nullptr) return 0;
  if (env->gen != nullptr && env->gen->lpcallback.func != nullptr) return 1;
  if (env->net != nullptr && env->net->netcallback.func != nullptr) return 1;
  if (env->mip != nullptr) {
    if (env->mip->mipcallback.func != nullptr) return 1;
    for (int i = 0; i < CB_MIP_CONTROL_COUNT; ++i) {
      if (env->mip->mipslots[CB_MIP_CONTROL_FIRST + i].func != nullptr) return 1;
    }
  }
  return 0;
}

int thread_count_kind(const localenv *env, int kind, int *mode) {
  int processors = thread_usable_cores(env);
  int64_t room = INT_MAX;
  if (env != nullptr && env->thread != nullptr) room = static_cast<int64_t>(thread_ctx_free(env->thread)) + 1;
  int threads = env != nullptr && env->gen != nullptr ? env->gen->Threads : 0;
  int64_t v;
  switch (kind) {
    case THREAD_KIND_GENERAL: v = threads > processors ? threads : processors; break;
    case THREAD_KIND_OPTIMIZER: v = threads; break;
    case THREAD_KIND_BARRIER: v = env && env->bar && env->bar->h3016 != 0 ? env->bar->h3016 : threads; break;
    case THREAD_KIND_MIP: v = env && env->mip && env->mip->h2014 != 0 ? env->mip->h2014 : threads; break;
    default: v = 1; break;
  }
  if (kind >= THREAD_KIND_OPTIMIZER && kind <= THREAD_KIND_MIP && v == 0) {
    // Automatic: the processors, at most 32; user callbacks of a MIP are not made to run in
    // parallel behind the user's back.
    v = kind == THREAD_KIND_MIP && thread_mip_callbacks_installed(env) ? 1 : (processors < 32 ? processors : 32);
  }
  if (v > room) v = room;
  if (v < 1) v = 1;
  if (mode != nullptr) {
    int parallel = env != nullptr && env->gen != nullptr ? env->gen->Parallel : 0;
    *mode = v == 1 ? -1 : (parallel == 0 ? 1 : parallel);
  }
  return static_cast<int>(v);
}

int thread_count_optimizer(const localenv *env) {
  if (env == nullptr) return 0;
  int a = thread_count_kind(env, THREAD_KIND_OPTIMIZER, nullptr);
  int b = thread_count_kind(env, THREAD_KIND_MIP, nullptr);
  int c = thread_count_kind(env, THREAD_KIND_BARRIER, nullptr);
  int m = a > b ? a : b;
  return m > c ? m : c;
}

int thread_count_barrier(const localenv *env) { return thread_count_kind(env, THREAD_KIND_BARRIER, nullptr); }

int thread_is_deterministic(const localenv *env) {
  if (env == nullptr) return 0;
  int threads = env->gen != nullptr ? env->gen->Threads : 0;
  int processors = thread_usable_cores(env);
  int count = threads > processors ? threads : processors;
  int parallel = env->gen != nullptr ? env->gen->Parallel : 0;
  return count != 1 && parallel != -1 ? 1 : 0;
}

int thread_run_job(localenv *env, const threadjobdesc *job, threadjobfn fn, void *arg, int threads,
                   int deterministic) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  int32_t kind = job != nullptr ? job->kind : 0;
  lpproblem *saved_problem = nullptr;
  if (kind == THREAD_JOB_LP) {
    saved_problem = env->lpcb_problem;
    env->lpcb_problem = job->problem;
  } else if (kind == THREAD_JOB_MIP) {
    saved_problem = env->mipcb_problem;
    env->mipcb_problem = job->problem;
  }
  env->nesting += 1;
  if (env->alloc != nullptr) mem_allocator_take_failures(env->alloc);
  env->flags.fetch_and(~ENV_FLAG_ALLOC_FAILED);

  int status;
  if (threads < 2) {
    tickcounter *saved = current_counter(env);
    tickcounter *fresh = tick_counter_create(env, nullptr);
    if (fresh == nullptr) {
      status = ZRVERR_NO_MEMORY;
      err_report(env, &status);
      status = -status;
    } else {
      int32_t scratch = 0;
      status = team_cpumask_check(env_allocator(env), thread_usable_cores(env), cpu_mask(env), &scratch);
      if (status == 0) {
        set_current_counter(env, fresh);
        uint64_t offset = env->tick_offset;
        env->tick_offset = offset + count_or_zero(saved);
        status = fn(env, arg);
        env->tick_offset = offset;
        fold_counter(saved, fresh, 0);
        set_current_counter(env, saved);
      }
      tick_counter_free(env, &fresh);
    }
  } else {
    jobtramp t{env, fn, arg, 0, pthread_self()};
    uint32_t flags = deterministic ? (TEAM_CALLER_TAKES_PART | TEAM_DETERMINISTIC) : TEAM_CALLER_TAKES_PART;
    status = team_run_root(env_allocator(env), teamjob{thread_job_trampoline, &t}, static_cast<uint32_t>(threads),
                           flags, thread_usable_cores(env), cpu_mask(env), wait_settings(env));
    if (status != 0) {
      err_report(env, &status);
      status = -status;
    } else {
      status = t.status;
    }
  }

  env->nesting -= 1;
  if (env->pool != nullptr) mem_blockpool_empty(env, env->pool);
  if (env->alloc != nullptr && mem_allocator_take_failures(env->alloc) != 0) env->flags.fetch_or(ENV_FLAG_ALLOC_FAILED);
  if (kind == THREAD_JOB_LP) env->lpcb_problem = saved_problem;
  else if (kind == THREAD_JOB_MIP) env->mipcb_problem = saved_problem;
  return status;
}

int thread_task_start(localenv *env, threadtaskfn fn, localenv *task_env, void *arg, int n, int shift,
                      int synchronous, threadteam **handle) {
  if (handle) *handle = nullptr;
  if (env == nullptr || task_env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (env->thread == nullptr) {
    // Outside a team there is nobody to hand the task to: it runs here and now.
    task_env->nesting += 1;
    fn(task_env, arg);
    task_env->nesting -= 1;
    return 0;
  }
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  taskwrap *w = wrap_task(env, fn, task_env, arg);
  if (w == nullptr) return ZRVERR_NO_MEMORY;
  int interrupted = 0;
  bool own_sync = synchronous && task_env == env;
  if (own_sync) w->interrupted = &interrupted;
  threadteam *h = nullptr;
  int status = team_fork_task(w->alloc, env->thread, teamjob{thread_task_trampoline, w}, static_cast<uint32_t>(n),
                              synchronous ? TEAM_CALLER_TAKES_PART : 0, nullptr,
                              shift < 0 ? 0u : static_cast<uint32_t>(shift), synchronous ? nullptr : &h);
  if (status != 0) {
    mem_free_block(w->alloc, w);
    return status;
  }
  if (!synchronous && handle) *handle = h;
  if (own_sync && interrupted) return ZRVERR_INTERNAL_INTERRUPTED;
  return 0;
}

int thread_task_start_each(localenv *env, threadtaskfn fn, localenv *const *task_envs, void *const *args, int n,
                           int shift, int synchronous, threadteam **handle) {
  if (handle) *handle = nullptr;
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  if (env->thread == nullptr) {
    for (int i = 0; i < n; ++i) {
      task_envs[i]->nesting += 1;
      fn(task_envs[i], args[i]);
      task_envs[i]->nesting -= 1;
    }
    return 0;
  }
  memallocator *a = env_allocator(env);
  auto *jobs = static_cast<teamjob *>(mem_calloc(a, static_cast<uint64_t>(n), sizeof(teamjob)));
  if (jobs == nullptr) return ZRVERR_NO_MEMORY;
  int interrupted = 0;
  int status = 0;
  int made = 0;
  for (; made < n; ++made) {
    taskwrap *w = wrap_task(env, fn, task_envs[made], args[made]);
    if (w == nullptr) {
      status = ZRVERR_NO_MEMORY;
      break;
    }
    if (synchronous && task_envs[made] == env) w->interrupted = &interrupted;
    jobs[made] = teamjob{thread_task_trampoline, w};
  }
  if (status == 0) {
    threadteam *h = nullptr;
    status = team_fork_jobs(a, env->thread, jobs, static_cast<uint32_t>(n), static_cast<uint32_t>(n),
                            synchronous ? TEAM_CALLER_TAKES_PART : 0, nullptr,
                            shift < 0 ? 0u : static_cast<uint32_t>(shift), synchronous ? nullptr : &h);
    if (status == 0 && !synchronous && handle) *handle = h;
  }
  if (status != 0) {
    for (int i = 0; i < made; ++i) mem_free_block(a, jobs[i].arg);
  } else {
    tick_charge(thread_tick_counter(env->thread), static_cast<uint64_t>(n));
  }
  mem_free(a, &jobs);
  if (status == 0 && interrupted) return ZRVERR_INTERNAL_INTERRUPTED;
  return status;
}

void thread_task_join(localenv *env, threadteam *handle) {
  if (env == nullptr || env->thread == nullptr || handle == nullptr) return;
  team_join(env_allocator(env), env->thread, handle);
}

int thread_run_parallel(localenv *env, int n, const teamjob *closures) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  if (env->thread == nullptr) {
    for (int i = 0; i < n; ++i) {
      if (closures[i].fn != nullptr) closures[i].fn(nullptr, closures[i].arg);
    }
    return 0;
  }
  tickcounter *saved = current_counter(env);
  set_current_counter(env, tick_dummy_counter());
  int status = team_run_parallel(env->thread, closures, static_cast<uint32_t>(n), 0);
  set_current_counter(env, saved);
  return status;
}

int thread_run_parallel_det(localenv *env, int n, const teamjob *closures) {
  if (env == nullptr) return ZRVERR_NO_ENVIRONMENT;
  if (n < 1) return ZRVERR_INTERNAL_NO_THREADS;
  if (env->thread == nullptr) return thread_run_parallel(env, n, closures);
  return team_run_parallel(env->thread, closures, static_cast<uint32_t>(n), 1);
}

int thread_interrupt_tasks(localenv *env, int n, threadteam *const *teams) {
  if (env == nullptr || env->thread == nullptr || n <= 0) return 0;
  return team_interrupt(env->thread, teams, static_cast<uint32_t>(n), nullptr, nullptr);
}

int thread_interrupt_tasks_parent(localenv *env, int n, threadteam *const *teams) {
  if (env == nullptr || env->thread == nullptr || n <= 0) return 0;
  return team_interrupt_parent(env->thread, teams, static_cast<uint32_t>(n), nullptr, nullptr);
}

int thread_team_lock(localenv *env) {
  if (env == nullptr || env->thread == nullptr) return 0;
  return team_turn_acquire(env->thread, env->thread->team);
}

void thread_team_unlock(localenv *env) {
  if (env == nullptr || env->thread == nullptr) return;
  team_turn_release(env->thread, env->thread->team);
}

int lock_det_acquire(localenv *env, threadteam *team) {
  if (env == nullptr || env->thread == nullptr || team == nullptr) return 0;
  return team_turn_acquire(env->thread, team);
}

void lock_det_release(localenv *env, threadteam *team) {
  if (env == nullptr || env->thread == nullptr || team == nullptr) return;
  team_turn_release(env->thread, team);
}

void thread_counter_detach(localenv *env) {
  if (env != nullptr && env->thread != nullptr) team_counter_detach(env->thread);
}

void thread_counter_attach(localenv *env, uint64_t value) {
  if (env != nullptr && env->thread != nullptr) team_counter_attach(env->thread, value);
}

int thread_team_size(const localenv *env) {
  return env && env->thread ? static_cast<int>(thread_team_requested(env->thread->team)) : 1;
}
int thread_active_count(const localenv *env) {
  return env && env->thread ? static_cast<int>(thread_ctx_active(env->thread)) : 1;
}
int thread_idle_count(const localenv *env) {
  return env && env->thread ? static_cast<int>(thread_ctx_free(env->thread)) : 0;
}
int thread_team_is_deterministic(const localenv *env) {
  return env && env->thread ? thread_ctx_deterministic(env->thread) : 1;
}
int thread_is_interrupted(const localenv *env) { return env && env->thread ? team_is_interrupted(env->thread) : 0; }
int thread_team_serial(const localenv *env) {
  return env && env->thread ? static_cast<int>(thread_team_serial_of(env->thread->team)) : -1;
}
int thread_number(const localenv *env) {
  return env && env->thread ? static_cast<int>(thread_ctx_slot(env->thread)) : -1;
}
