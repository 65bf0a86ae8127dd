// Tick counters, the counter stack with its dummy counter, conversions and timers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/env/env.h"
#include "core/text/chan.h"
#include "core/threads/threads.h"
#include "envfixture.h"
#include "core/params/params.h"

namespace {

TEST(TickConversion, CountsAndTicks) {
  EXPECT_EQ(tick_count_to_ticks(1048576), 1.0);
  EXPECT_EQ(tick_count_to_ticks(0), 0.0);
  EXPECT_EQ(tick_count_to_ticks(3 * 524288), 1.5);
  EXPECT_EQ(tick_count_to_ticks(TICK_NONE), 1e75);
  EXPECT_EQ(tick_ticks_to_count(1.0), 1048576u);
  EXPECT_EQ(tick_ticks_to_count(0.5), 524288u);
  EXPECT_EQ(tick_ticks_to_count(1e-7), 0u);  // truncated
  EXPECT_EQ(tick_ticks_to_count(std::ldexp(1.0, 44)), TICK_NONE);
  EXPECT_EQ(tick_ticks_to_count(std::ldexp(1.0, 44) * 0.999), uint64_t(std::ldexp(1.0, 44) * 0.999 * 1048576.0));
  EXPECT_EQ(tick_ticks_to_count(1e75), TICK_NONE);
  EXPECT_EQ(tick_ticks_to_count(NAN), TICK_NONE);
}

TEST(TickCounter, ChargeShiftsByTheCounterShift) {
  memallocator a;
  mem_allocator_init(&a);
  tickcounter tmpl;
  tmpl.count.store(10);
  tmpl.shift = 3;
  tickcounter *c = tick_counter_alloc(&a, &tmpl);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 128, 0u);
  EXPECT_EQ(tick_count(c), 10u);
  tick_charge(c, 5);
  EXPECT_EQ(tick_count(c), 10u + 40u);
  c->shift = 67;  // taken modulo 64
  tick_charge(c, 1);
  EXPECT_EQ(tick_count(c), 58u);
  tick_counter_release(&a, &c);
  EXPECT_EQ(c, nullptr);
  tickcounter *z = tick_counter_alloc(&a, nullptr);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(tick_count(z), 0u);
  EXPECT_EQ(z->shift, 0);
  tick_counter_release(&a, &z);
}

using Ticks = EnvFixture;

TEST_F(Ticks, DummyCounterAbsorbsWorkAndNests) {
  tickstack *s = env->ticks;
  tickcounter *own = s->current;
  ASSERT_NE(own, tick_dummy_counter());
  tick_env_charge(env, 1048576);
  tick_push_dummy(s);
  tick_push_dummy(s);
  EXPECT_EQ(s->current, tick_dummy_counter());
  tick_env_charge(env, 999999);
  double t = -1;
  EXPECT_EQ(tick_env_elapsed(env, &t), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(t, 0.0);
  tick_pop(s);
  EXPECT_EQ(s->current, tick_dummy_counter());
  tick_pop(s);
  EXPECT_EQ(s->current, own);
  EXPECT_EQ(tick_env_elapsed(env, &t), 0);
  EXPECT_EQ(t, 1.0);
  tick_pop(s);  // an unmatched pop changes nothing
  EXPECT_EQ(s->current, own);
}

TEST_F(Ticks, DeepNestingBeyondTheSavedArray) {
  tickstack *s = env->ticks;
  tickcounter *own = s->current;
  for (int i = 0; i < TICKSTACK_DEPTH + 5; ++i) tick_push_dummy(s);
  for (int i = 0; i < TICKSTACK_DEPTH + 4; ++i) tick_pop(s);
  EXPECT_EQ(s->current, tick_dummy_counter());
  tick_pop(s);
  EXPECT_EQ(s->current, own);
}

TEST_F(Ticks, ElapsedAddsTheOffset) {
  env->tick_offset = 2 * 1048576;
  tick_env_charge(env, 1048576 / 2);
  double t = 0;
  ASSERT_EQ(tick_env_elapsed(env, &t), 0);
  EXPECT_EQ(t, 2.5);
  env->tick_offset = TICK_NONE;
  ASSERT_EQ(tick_env_elapsed(env, &t), 0);
  EXPECT_GE(t, 1e75);
  EXPECT_EQ(tick_env_elapsed(nullptr, &t), ZRVERR_BAD_ARGUMENT);
}

TEST_F(Ticks, TimerCountsDeterministicTime) {
  timerrec t;
  clock_timer_start(env, &t);
  EXPECT_EQ(clock_timer_is_valid(&t), 1);
  EXPECT_EQ(clock_timer_is_running(&t), 1);
  tick_env_charge(env, 3 * 1048576);
  EXPECT_EQ(clock_timer_ticks(env, &t), 3.0);
  clock_timer_stop(env, &t);
  tick_env_charge(env, 1048576);
  EXPECT_EQ(clock_timer_ticks(env, &t), 3.0);  // stopped
  clock_timer_resume(env, &t);
  tick_env_charge(env, 1048576);
  EXPECT_EQ(clock_timer_ticks(env, &t), 4.0);
  EXPECT_GE(clock_timer_seconds(env, &t), 0.0);
  timerrec snap;
  clock_timer_snapshot(env, &snap, &t);
  EXPECT_EQ(snap.running, 0);
  EXPECT_EQ(snap.tag, TIMER_TAG);
  EXPECT_EQ(snap.ticks, 4.0);
  double pair[2] = {0, 10};
  clock_timer_accumulate(env, pair, &t);
  EXPECT_EQ(pair[1], 14.0);
  clock_timer_clear(&t);
  EXPECT_EQ(clock_timer_is_valid(&t), 0);
}

TEST_F(Ticks, TimerWithoutDeterministicClockStaysAtZero) {
  timerrec t;
  tick_push_dummy(env->ticks);
  clock_timer_start(env, &t);
  tick_pop(env->ticks);
  EXPECT_EQ(t.ticks, TIMER_NO_TICKS);
  tick_env_charge(env, 5 * 1048576);
  clock_timer_stop(env, &t);
  EXPECT_EQ(clock_timer_ticks(env, &t), 0.0);
  clock_timer_resume(env, &t);
  tick_env_charge(env, 5 * 1048576);
  clock_timer_stop(env, &t);
  EXPECT_EQ(clock_timer_ticks(env, &t), 0.0);
  EXPECT_EQ(clock_timer_start_ticks(&t), 0.0);
}

TEST_F(Ticks, TimerEveryTriggersByPeriod) {
  timerrec t;
  EXPECT_EQ(clock_timer_every(env, nullptr, 1.0), 0);
  clock_timer_start(env, &t);
  EXPECT_EQ(clock_timer_every(env, &t, 1.0), 0);
  tick_env_charge(env, 1048576);
  EXPECT_EQ(clock_timer_every(env, &t, 1.0), 1);
  EXPECT_EQ(clock_timer_last(&t), 1.0);
  EXPECT_EQ(clock_timer_every(env, &t, 1.0), 0);
  // A negative period means 10000 ticks.
  tick_env_charge(env, uint64_t(9998) * 1048576);
  EXPECT_EQ(clock_timer_every(env, &t, -1), 0);
  tick_env_charge(env, uint64_t(2) * 1048576);
  EXPECT_EQ(clock_timer_every(env, &t, -1), 1);
  EXPECT_EQ(clock_timer_every(env, &t, -1), 0);
}

TEST_F(Ticks, PrintsTheTimerLines) {
  timerrec t;
  clock_timer_init(&t);
  t.seconds = 2.0;
  t.ticks = 3.0;
  clock_print_dettime(env, env->channels[CHAN_RESULTS], &t);
  clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Total time = ", &t, -1, "");
  clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Root time = ", &t, 12, "iterations");
  EXPECT_EQ(res.text,
            "Deterministic time = 3.00 ticks  (1.50 ticks/sec)\n"
            "Total time = 2.00 sec. (3.00 ticks)\n"
            "Root time = 2.00 sec. (3.00 ticks, 12 iterations)\n");
}

TEST(Clock, DiffOnWallNeverNegative) {
  EXPECT_EQ(clock_diff(CLOCK_WALL, 1.0, 2.0), 0.0);
  EXPECT_EQ(clock_diff(CLOCK_CPU, 1.0, 2.0), -1.0);
  EXPECT_EQ(clock_wall_since(clock_wall_now() + 1000.0), 0.0);
  EXPECT_GE(clock_cpu_now(), 0.0);
}

}  // namespace

namespace {

using ClockChoice = EnvFixture;

TEST_F(ClockChoice, ByClockTypeAndThreads) {
  env->gen->ClockType = 1;
  EXPECT_EQ(clock_kind(env), CLOCK_CPU);
  env->gen->ClockType = 2;
  EXPECT_EQ(clock_kind(env), CLOCK_WALL);
  env->gen->ClockType = 0;
  env->gen->Threads = 1;
  EXPECT_EQ(clock_kind(env), CLOCK_CPU);
  env->gen->Threads = 4;
  EXPECT_EQ(clock_kind(env), thread_usable_cores(env) == 1 ? CLOCK_CPU : CLOCK_WALL);
  EXPECT_EQ(clock_kind(nullptr), CLOCK_WALL);
}

}  // namespace
