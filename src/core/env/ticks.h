// Deterministic ticks, clocks and timers.
#pragma once

#include <atomic>
#include <cstdint>

struct localenv;
struct memallocator;
struct msgchannel;

constexpr uint64_t TICK_NONE = ~uint64_t(0);  // "no value" where a limit is meant
constexpr double TICK_UNIT = 1.0 / 1048576.0; // one count is 2^-20 ticks

// One counter per 128-byte line so that counters of different threads never share a cache line.
// Only the owning thread charges a counter; other threads may read it (deterministic turns).
struct alignas(128) tickcounter {
  std::atomic<uint64_t> count;
  int shift;
};

// Charges n units of work: count += n << shift (shift taken modulo 64). One load and one store,
// no locked instruction, since only the owner writes.
inline void tick_charge(tickcounter *c, uint64_t n) {
  if (c == nullptr) return;
  c->count.store(c->count.load(std::memory_order_relaxed) + (n << (c->shift & 63)), std::memory_order_relaxed);
}
inline uint64_t tick_count(const tickcounter *c) { return c ? c->count.load(std::memory_order_relaxed) : 0; }

constexpr int TICKSTACK_DEPTH = 128;
struct tickstack {
  tickcounter *current;
  tickcounter *owned;  // null when the counter is shared with a parent
  tickcounter *saved[TICKSTACK_DEPTH];
  int64_t depth;
};

// The counter of work that must not count (and of code without an environment at hand).
extern tickcounter detclock_dummy;
tickcounter *tick_dummy_counter();

// A counter in its own 128-aligned block with the template's count and shift (0, 0 without one).
tickcounter *tick_counter_alloc(memallocator *a, const tickcounter *tmpl);
void tick_counter_release(memallocator *a, tickcounter **c);
tickcounter *tick_counter_create(localenv *env, const tickcounter *tmpl);
void tick_counter_free(localenv *env, tickcounter **c);

// With a shared counter it becomes current and nothing is owned; otherwise a new zero counter is
// owned and current (1001 when it cannot be made).
int tick_stack_init(localenv *env, tickstack *s, tickcounter *shared);
void tick_stack_release(localenv *env, tickstack *s);
void tick_push_dummy(tickstack *s);
void tick_pop(tickstack *s);
// The environment's current counter (the dummy one for a null environment).
tickcounter *tick_env_counter(const localenv *env);
void tick_env_charge(localenv *env, uint64_t n);

double tick_count_to_ticks(uint64_t count);
uint64_t tick_ticks_to_count(double ticks);
// 0 and the deterministic time, or 1003 and 0 on the dummy counter.
int tick_env_elapsed(const localenv *env, double *ticks);

// RAII form of tick_push_dummy/tick_pop.
class tickdummyguard {
 public:
  explicit tickdummyguard(tickstack *s) : s_(s) { tick_push_dummy(s_); }
  ~tickdummyguard() { tick_pop(s_); }
  tickdummyguard(const tickdummyguard &) = delete;
  tickdummyguard &operator=(const tickdummyguard &) = delete;

 private:
  tickstack *s_;
};

// Clocks. Kind 1 CPU time, 0 wall time.
constexpr int CLOCK_WALL = 0;
constexpr int CLOCK_CPU = 1;
int clock_kind(const localenv *env);
// The clock setting and the thread count sit above this module: the thread package installs the
// routine that decides the kind for an environment (never given a null one); without it the
// clock is the wall clock.
bool clock_kind_register(int (*kind)(const localenv *env));
int clock_now(const localenv *env, double *seconds);
double clock_read(const localenv *env);
double clock_cpu_now();
double clock_wall_now();
double clock_wall_since(double start);
double clock_since(const localenv *env, double start);
double clock_diff(int kind, double a, double b);

constexpr int TIMER_TAG = 0x12dfa54;
constexpr double TIMER_NO_TICKS = 1e100;
struct timerrec {
  double seconds;
  double ticks;
  double last;
  int running;
  int tag;
};
void clock_timer_init(timerrec *t);
void clock_timer_clear(timerrec *t);
int clock_timer_is_valid(const timerrec *t);
int clock_timer_is_running(const timerrec *t);
void clock_timer_start(const localenv *env, timerrec *t);
void clock_timer_stop(const localenv *env, timerrec *t);
void clock_timer_resume(const localenv *env, timerrec *t);
double clock_timer_seconds(const localenv *env, const timerrec *t);
double clock_timer_ticks(const localenv *env, const timerrec *t);
double clock_timer_start_reading(const timerrec *t);
double clock_timer_start_ticks(const timerrec *t);
double clock_timer_mark(const localenv *env, timerrec *t);
double clock_timer_last(const timerrec *t);
int clock_timer_every(const localenv *env, timerrec *t, double period);
void clock_timer_accumulate(const localenv *env, double pair[2], const timerrec *t);
void clock_timer_snapshot(const localenv *env, timerrec *out, const timerrec *t);
void clock_timer_copy(timerrec *out, const timerrec *t);
