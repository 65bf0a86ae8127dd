// Deterministic tick counters, the environment's counter stack, clocks and timers.
#include "core/env/ticks.h"

#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <new>

#include "core/env/env.h"

tickcounter detclock_dummy{};

tickcounter *tick_dummy_counter() { return &detclock_dummy; }

tickcounter *tick_counter_alloc(memallocator *a, const tickcounter *tmpl) {
  void *block = mem_alloc_aligned(a, 128, sizeof(tickcounter));
  if (block == nullptr) return nullptr;
  auto *c = new (block) tickcounter;
  c->count.store(tmpl ? tick_count(tmpl) : 0, std::memory_order_relaxed);
  c->shift = tmpl ? tmpl->shift : 0;
  return c;
}

void tick_counter_release(memallocator *a, tickcounter **c) {
  if (c == nullptr || *c == nullptr) return;
  (*c)->~tickcounter();
  mem_free_block(a, *c);
  *c = nullptr;
}

tickcounter *tick_counter_create(localenv *env, const tickcounter *tmpl) {
  return env == nullptr ? nullptr : tick_counter_alloc(env->alloc, tmpl);
}

void tick_counter_free(localenv *env, tickcounter **c) {
  if (env != nullptr) tick_counter_release(env->alloc, c);
}

int tick_stack_init(localenv *env, tickstack *s, tickcounter *shared) {
  if (shared != nullptr) {
    s->current = shared;
    s->owned = nullptr;
    return 0;
  }
  s->owned = tick_counter_create(env, nullptr);
  if (s->owned == nullptr) return ZRVERR_NO_MEMORY;
  s->current = s->owned;
  return 0;
}

void tick_stack_release(localenv *env, tickstack *s) {
  if (s == nullptr) return;
  tick_counter_free(env, &s->owned);
  s->current = nullptr;
  s->owned = nullptr;
  for (auto &p : s->saved) p = nullptr;
  s->depth = 0;
}

void tick_push_dummy(tickstack *s) {
  if (s == nullptr || s->current == nullptr) return;
  // Deeper nesting than the array holds keeps the dummy current without saving again.
  if (s->depth < TICKSTACK_DEPTH) s->saved[s->depth] = s->current;
  ++s->depth;
  s->current = &detclock_dummy;
}

void tick_pop(tickstack *s) {
  if (s == nullptr || s->current == nullptr || s->depth <= 0) return;
  --s->depth;
  if (s->depth < TICKSTACK_DEPTH) s->current = s->saved[s->depth];
}

tickcounter *tick_env_counter(const localenv *env) {
  if (env == nullptr || env->ticks == nullptr || env->ticks->current == nullptr) return &detclock_dummy;
  return env->ticks->current;
}

void tick_env_charge(localenv *env, uint64_t n) {
  tickcounter *c = tick_env_counter(env);
  if (c != &detclock_dummy) tick_charge(c, n);
}

double tick_count_to_ticks(uint64_t count) {
  if (count == TICK_NONE) return 1e75;
  return static_cast<double>(count) * TICK_UNIT;
}

uint64_t tick_ticks_to_count(double ticks) {
  double c = ticks * 1048576.0;
  if (!(c < 18446744073709551616.0)) return TICK_NONE;  // also NaN
  if (c <= 0) return 0;
  return static_cast<uint64_t>(c);
}

int tick_env_elapsed(const localenv *env, double *ticks) {
  tickcounter *c = tick_env_counter(env);
  if (c == &detclock_dummy) {
    if (ticks) *ticks = 0;
    return ZRVERR_BAD_ARGUMENT;
  }
  double t = tick_count_to_ticks(tick_count(c)) + tick_count_to_ticks(env->tick_offset);
  if (ticks) *ticks = t;
  return 0;
}

// ---- clocks ----
namespace {
std::atomic<long> clk_tck{0};
}

namespace {
int (*installed_kind)(const localenv *env) = nullptr;  // zero before any initialiser runs
}  // namespace

bool clock_kind_register(int (*kind)(const localenv *env)) {
  installed_kind = kind;
  return true;
}

int clock_kind(const localenv *env) {
  if (env == nullptr || installed_kind == nullptr) return CLOCK_WALL;
  return installed_kind(env);
}

double clock_cpu_now() {
  long rate = clk_tck.load(std::memory_order_relaxed);
  if (rate <= 0) {
    rate = sysconf(_SC_CLK_TCK);
    if (rate <= 0) rate = 100;
    clk_tck.store(rate, std::memory_order_relaxed);
  }
  struct tms t;
  times(&t);
  return static_cast<double>(t.tms_utime) / static_cast<double>(rate);
}

double clock_wall_now() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

double clock_wall_since(double start) {
  double d = clock_wall_now() - start;
  return d < 0 ? 0 : d;
}

double clock_read(const localenv *env) { return clock_kind(env) == CLOCK_CPU ? clock_cpu_now() : clock_wall_now(); }

int clock_now(const localenv *env, double *seconds) {
  *seconds = clock_read(env);
  return 0;
}

double clock_diff(int kind, double a, double b) {
  double d = a - b;
  return (kind == CLOCK_WALL && d < 0) ? 0 : d;
}

double clock_since(const localenv *env, double start) {
  int k = clock_kind(env);
  return clock_diff(k, k == CLOCK_CPU ? clock_cpu_now() : clock_wall_now(), start);
}

// ---- timers ----
namespace {
// Deterministic time, or false when the environment has only the dummy counter.
bool det_now(const localenv *env, double *t) { return tick_env_elapsed(env, t) == 0; }
}  // namespace

void clock_timer_init(timerrec *t) {
  *t = timerrec{};
  t->tag = TIMER_TAG;
}

void clock_timer_clear(timerrec *t) { *t = timerrec{}; }

int clock_timer_is_valid(const timerrec *t) { return (t != nullptr && t->tag == TIMER_TAG) ? 1 : 0; }
int clock_timer_is_running(const timerrec *t) { return t != nullptr && t->running ? 1 : 0; }

void clock_timer_start(const localenv *env, timerrec *t) {
  clock_timer_init(t);
  t->seconds = -clock_read(env);
  double d = 0;
  t->ticks = det_now(env, &d) ? -d : TIMER_NO_TICKS;
  t->running = 1;
}

void clock_timer_stop(const localenv *env, timerrec *t) {
  t->seconds += clock_read(env);
  if (t->ticks != TIMER_NO_TICKS) {
    double d = 0;
    t->ticks = det_now(env, &d) ? t->ticks + d : TIMER_NO_TICKS;
  }
  t->running = 0;
}

void clock_timer_resume(const localenv *env, timerrec *t) {
  t->seconds -= clock_read(env);
  if (t->ticks != TIMER_NO_TICKS) {
    double d = 0;
    t->ticks = det_now(env, &d) ? t->ticks - d : TIMER_NO_TICKS;
  }
  t->running = 1;
}

double clock_timer_seconds(const localenv *env, const timerrec *t) {
  double s = t->seconds;
  if (t->running) s += clock_read(env);
  return s < 0 ? 0 : s;
}

double clock_timer_ticks(const localenv *env, const timerrec *t) {
  if (t->ticks == TIMER_NO_TICKS) return 0;
  double v = t->ticks;
  if (t->running) {
    double d = 0;
    if (!det_now(env, &d)) return 0;
    v += d;
  }
  return v < 0 ? 0 : v;
}

double clock_timer_start_reading(const timerrec *t) { return -t->seconds; }
double clock_timer_start_ticks(const timerrec *t) { return t->ticks == TIMER_NO_TICKS ? 0 : -t->ticks; }

double clock_timer_mark(const localenv *env, timerrec *t) {
  t->last = clock_timer_ticks(env, t);
  return t->last;
}

double clock_timer_last(const timerrec *t) { return t->last; }

int clock_timer_every(const localenv *env, timerrec *t, double period) {
  if (!clock_timer_is_valid(t)) return 0;
  if (period < 0) period = 1e4;
  double e = clock_timer_ticks(env, t);
  if (e - t->last >= period) {
    t->last = e;
    return 1;
  }
  return 0;
}

void clock_timer_accumulate(const localenv *env, double pair[2], const timerrec *t) {
  pair[0] += clock_timer_seconds(env, t);
  pair[1] += clock_timer_ticks(env, t);
}

void clock_timer_snapshot(const localenv *env, timerrec *out, const timerrec *t) {
  timerrec r{};
  r.tag = TIMER_TAG;
  r.running = 0;
  r.seconds = clock_timer_seconds(env, t);
  r.ticks = clock_timer_ticks(env, t);
  *out = r;
}

void clock_timer_copy(timerrec *out, const timerrec *t) { *out = *t; }
