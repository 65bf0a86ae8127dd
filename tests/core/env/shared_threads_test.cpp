// Values the environment shares between threads: terminate flags, failure counts, lock-wait
// totals and counters read while their owner charges them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/envlife/limits.h"

namespace {

TEST(EnvThreads, TerminateFlagSetFromAnotherThreadStopsThePoll) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  int flag = 0;
  ASSERT_EQ(env_set_terminate(env, &flag), 0);
  std::atomic<bool> polling{false};
  std::thread setter([&] {
    while (!polling.load()) std::this_thread::yield();
    std::atomic_ref<int>(flag).store(1);
  });
  int s = 0;
  while (s == 0) {
    polling.store(true);
    s = env_check_abort(env);
  }
  setter.join();
  EXPECT_EQ(s, ZRV_STOP_ABORTED);
  env_set_terminate(env, nullptr);
  env_close(&env);
}

TEST(EnvThreads, CountersAndTotalsFromManyThreads) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  tickcounter *c = env->ticks->current;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    uint64_t last = 0;
    while (!done.load()) {
      uint64_t now = tick_count(c);  // another thread's counter, read while it grows
      EXPECT_GE(now, last);
      last = now;
    }
  });
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int k = 0; k < 1000; ++k) env_lockwait_add(env, 0.25);
    });
  }
  for (int k = 0; k < 100000; ++k) tick_charge(c, 1);
  for (auto &w : workers) w.join();
  done.store(true);
  reader.join();
  EXPECT_EQ(tick_count(c), 100000u);
  EXPECT_EQ(env_lockwait_total(env), 1000.0);
  env_close(&env);
}

TEST(EnvThreads, FailureCountFromManyThreads) {
  memallocator a;
  mem_allocator_init(&a);
  mem_set_fault_hook([](size_t) { return 1; });  // every allocation fails
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i) {
    ts.emplace_back([&] {
      for (int k = 0; k < 100; ++k) EXPECT_EQ(mem_alloc(&a, 32), nullptr);
    });
  }
  for (auto &t : ts) t.join();
  mem_set_fault_hook(nullptr);
  EXPECT_EQ(mem_allocator_take_failures(&a), 400u);
  EXPECT_EQ(mem_allocator_take_failures(&a), 0u);
}

}  // namespace
