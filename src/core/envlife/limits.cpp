// Limit frames of optimizer runs and the stop test polled by long loops.
#include "core/envlife/limits.h"

#include <atomic>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/threads/threads.h"
#include "core/params/params.h"

namespace {

constexpr double NO_DEADLINE = 1e75;
constexpr uint64_t ALL_ONES = ~uint64_t(0);

// Caller-owned flags are written from other threads: read them atomically.
bool flag_set(int *flag) {
  return flag != nullptr && std::atomic_ref<int>(*flag).load(std::memory_order_relaxed) != 0;
}

bool team_interrupted(const localenv *env) { return env->thread != nullptr && team_is_interrupted(env->thread) != 0; }

// TimeLimit and DetTimeLimit of the general block.
double param_time_limit(const localenv *env) { return env->gen->TimeLimit; }
double param_dettime_limit(const localenv *env) { return env->gen->DetTimeLimit; }

void tighten(limitframe *f, double seconds, uint64_t count) {
  if (seconds < NO_DEADLINE && f->deadline - 1e-10 > f->start_time + seconds) {
    f->deadline = f->start_time + seconds;
    f->next_check = 0;
  }
  if (count != ALL_ONES && f->start_count < ALL_ONES - count) {
    uint64_t lim = f->start_count + count;
    if (lim < f->tick_limit) f->tick_limit = lim;
  }
}

int push_frame(localenv *env, double seconds, uint64_t count) {
  limitframe *outer = env->limits;
  void *block = nullptr;
  int status = mem_blockpool_alloc(env, env->pool, &block, sizeof(limitframe), 0);
  if (status != 0) {
    if (outer != nullptr) ++outer->reuse;
    return status;
  }
  auto *f = static_cast<limitframe *>(block);
  *f = limitframe{};
  f->next = outer;
  f->deadline = outer ? outer->deadline : NO_DEADLINE;
  f->tick_limit = outer ? outer->tick_limit : ALL_ONES;
  f->measured_seconds = outer ? outer->measured_seconds : 0;
  f->measured_ticks = outer ? outer->measured_ticks : 0;
  f->next_check = outer ? outer->next_check : 0;
  env->limits = f;
  f->clock_kind = clock_kind(env);
  double now = clock_read(env);
  int k = clock_kind(env);
  if (k != f->clock_kind) f->clock_kind = k;
  uint64_t c = tick_count(tick_env_counter(env));
  f->start_time = f->last_reading = now;
  f->start_count = f->count_at_last = c;
  f->reuse = 0;
  tighten(f, seconds, count);
  return 0;
}

// Moves the frame's readings onto the clock of kind k when the clock kind changed.
void follow_clock_kind(limitframe *f, double now, int k) {
  if (k == f->clock_kind) return;
  double old = (k == CLOCK_CPU) ? clock_wall_now() : clock_cpu_now();
  double d = now - old;
  if (f->deadline < NO_DEADLINE) f->deadline += d;
  f->start_time += d;
  f->last_reading += d;
  f->clock_kind = k;
}

bool time_out(localenv *env, limitframe *f, tickcounter *c) {
  if (c == &detclock_dummy) {
    double now = clock_read(env);
    follow_clock_kind(f, now, clock_kind(env));
    return f->deadline < now;
  }
  uint64_t count = tick_count(c);
  if (count < f->next_check) return false;
  double now = clock_read(env);
  int k = clock_kind(env);
  follow_clock_kind(f, now, k);
  double elapsed = clock_diff(k, now, f->last_reading);
  if (elapsed > 0) {
    f->measured_seconds += elapsed;
    f->measured_ticks += count - f->count_at_last;
  }
  f->last_reading = now;
  f->count_at_last = count;
  if (now > f->deadline) return true;
  double r = f->measured_ticks > 0 ? (0.1 + f->measured_seconds) / static_cast<double>(f->measured_ticks) : 1e75;
  double remaining = (f->deadline - now) / r;
  uint64_t b = remaining < static_cast<double>(ALL_ONES - 1 - count) ? static_cast<uint64_t>(remaining) : ALL_ONES;
  uint64_t step = b / 4;
  if (step > 1000000000u) step = 1000000000u;
  f->next_check = count + step;
  return false;
}

bool terminate_flags(const localenv *env) {
  return flag_set(env->term_py) || flag_set(env->term_user) || flag_set(env->term_async);
}

// Only the thread that started the root team (slot 0), or a thread outside any team.
bool pause_allowed(const localenv *env) { return env->thread == nullptr || thread_ctx_slot(env->thread) == 0; }

bool run_pause(localenv *env) {
  if (env->pause_func == nullptr || env->lpcb_problem == nullptr) return false;
  tickcounter *c = tick_env_counter(env);
  long long count = c == &detclock_dummy ? 0 : static_cast<long long>(tick_count(c));
  return env->pause_func(reinterpret_cast<ZRVCENVptr>(env), reinterpret_cast<ZRVCLPptr>(env->lpcb_problem), count,
                         env->pause_handle) != 0;
}

int ancestor_test(localenv *a, int pause_ok, int term_ok) {
  for (; a != nullptr; a = a->parent) {
    if (pause_ok && a->pause_func != nullptr && a->lpcb_problem != nullptr) {
      pause_ok = 0;
      if (run_pause(a)) return ZRV_STOP_ABORTED;
    }
    if (term_ok && a->terminate_func != nullptr &&
        a->terminate_func(reinterpret_cast<ZRVCENVptr>(a), a->terminate_handle) != 0)
      return ZRV_STOP_ABORTED;
    if (terminate_flags(a)) return ZRV_STOP_ABORTED;
  }
  return 0;
}

int frame_test(localenv *env, tickcounter *c, limitframe *f) {
  if (f == nullptr) return 0;
  if (team_interrupted(env)) return ZRVERR_INTERNAL_INTERRUPTED;
  if (f->tick_limit != ALL_ONES && c != &detclock_dummy && tick_count(c) >= f->tick_limit)
    return ZRV_STOP_DETTIME_LIMIT;
  if (f->deadline < NO_DEADLINE && time_out(env, f, c)) return ZRV_STOP_TIME_LIMIT;
  return 0;
}

}  // namespace

int env_limits_push(localenv *env) {
  return push_frame(env, param_time_limit(env), tick_ticks_to_count(param_dettime_limit(env)));
}

int env_limits_push_with(localenv *env, double seconds, double ticks) {
  return push_frame(env, seconds, tick_ticks_to_count(ticks));
}

void env_limits_pop(localenv *env) {
  limitframe *f = env->limits;
  if (f == nullptr) return;
  if (f->reuse > 0) {
    --f->reuse;
    return;
  }
  env->limits = f->next;
  void *block = f;
  mem_blockpool_free(env->pool, &block);
}

void env_limits_tighten(localenv *env, double seconds, double ticks) {
  if (env->limits != nullptr) tighten(env->limits, seconds, tick_ticks_to_count(ticks));
}

void env_limits_replace(localenv *env, double seconds, double ticks) {
  limitframe *f = env->limits;
  if (f == nullptr) return;
  f->deadline = NO_DEADLINE;
  f->tick_limit = ALL_ONES;
  tighten(f, seconds, tick_ticks_to_count(ticks));
}

void env_limits_copy_limits(localenv *env, const localenv *other) {
  if (env->limits == nullptr || other->limits == nullptr) return;
  env->limits->deadline = other->limits->deadline;
  env->limits->tick_limit = other->limits->tick_limit;
}

void env_limits_copy_starts(localenv *env, const localenv *other) {
  if (env->limits == nullptr || other->limits == nullptr) return;
  env->limits->start_time = other->limits->start_time;
  env->limits->start_count = other->limits->start_count;
}

void env_limits_copy_frame(const localenv *env, limitframe *out) {
  if (env->limits != nullptr) *out = *env->limits;
}

double env_limits_time_budget(const localenv *env) {
  const limitframe *f = env->limits;
  if (f == nullptr || f->deadline >= NO_DEADLINE) return NO_DEADLINE;
  return f->deadline - f->start_time;
}

double env_limits_tick_budget(const localenv *env) {
  const limitframe *f = env->limits;
  if (f == nullptr || f->tick_limit == ALL_ONES) return 1e75;
  return tick_count_to_ticks(f->tick_limit - f->start_count);
}

uint64_t env_limits_ticks_used(const localenv *env) {
  const limitframe *f = env->limits;
  uint64_t c = tick_count(tick_env_counter(env));
  return f == nullptr ? c : c - f->start_count;
}

void env_limits_set_ticklimit(localenv *env, uint64_t count) {
  if (env->limits != nullptr) env->limits->tick_limit = count;
}

uint64_t env_limits_get_ticklimit(const localenv *env) {
  return env->limits == nullptr ? ALL_ONES : env->limits->tick_limit;
}

int env_check_ticklimit(localenv *env) {
  if (team_interrupted(env)) return ZRVERR_INTERNAL_INTERRUPTED;
  const limitframe *f = env->limits;
  tickcounter *c = tick_env_counter(env);
  if (f != nullptr && f->tick_limit != ALL_ONES && c != &detclock_dummy && tick_count(c) >= f->tick_limit)
    return ZRV_STOP_DETTIME_LIMIT;
  return 0;
}

int env_check_abort(localenv *env) {
  if (env == nullptr) return 0;
  int pause_ok = pause_allowed(env) ? 1 : 0;
  if (pause_ok && env->pause_func != nullptr && env->lpcb_problem != nullptr) {
    pause_ok = 0;
    if (run_pause(env)) return ZRV_STOP_ABORTED;
  }
  if (env->terminate_func != nullptr &&
      env->terminate_func(reinterpret_cast<ZRVCENVptr>(env), env->terminate_handle) != 0)
    return ZRV_STOP_ABORTED;
  if (terminate_flags(env)) return ZRV_STOP_ABORTED;
  int s = frame_test(env, tick_env_counter(env), env->limits);
  if (s != 0) return s;
  return ancestor_test(env->parent, pause_ok, 1);
}

int env_check_abort_frame(localenv *env, tickcounter *counter, limitframe *frame) {
  if (env == nullptr) return 0;
  if (terminate_flags(env)) return ZRV_STOP_ABORTED;
  int s = frame_test(env, counter ? counter : &detclock_dummy, frame);
  if (s != 0) return s;
  return ancestor_test(env->parent, 0, 0);
}

int env_is_dettime_stop(int s) {
  return (s == 25 || s == 39 || s == 131 || s == 132 || s == ZRVERR_PRESOLVE_DETTIME_LIM || s == 1715) ? 1 : 0;
}

int env_is_time_stop(int s) {
  return (s == 11 || s == 33 || s == 107 || s == 108 || s == ZRVERR_PRESOLVE_TIME_LIM || s == 1712) ? 1 : 0;
}

int env_stopstat_lp_to_mip(int s) {
  switch (s) {
    case ZRV_STOP_TIME_LIMIT: return ZRV_MIP_STOP_TIME_LIMIT;
    case ZRV_STOP_DETTIME_LIMIT: return ZRV_MIP_STOP_DETTIME_LIMIT;
    case ZRV_STOP_ABORTED: return ZRV_MIP_STOP_ABORTED;
    default: return s;
  }
}

int env_set_terminate(localenv *env, int *flag) {
  if (!env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  env->term_user = flag;
  return 0;
}

int env_set_async_terminate(localenv *env, int *flag) {
  if (!env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  env->term_async = flag;
  return 0;
}

int env_set_py_terminate(localenv *env, int *flag) {
  if (!env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  env->term_py = flag;
  return 0;
}

extern "C" ZRVLIBAPI void ZRVEsetterminatefunc(ZRVENVptr handle, zrvterminatefunc func, void *user) {
  localenv *env = env_from_handle(reinterpret_cast<const zrvenv *>(handle));
  if (env == nullptr) return;
  env->terminate_func = func;
  env->terminate_handle = user;
}

extern "C" ZRVLIBAPI void ZRVEsetpausecallbackfunc(ZRVENVptr handle, zrvpausefunc func, void *user) {
  localenv *env = env_from_handle(reinterpret_cast<const zrvenv *>(handle));
  if (env == nullptr) return;
  env->pause_func = func;
  env->pause_handle = user;
}
