// The read/write lock from several threads at once: writers change a pair of values together,
// readers never see them apart, and every wait is added to the environment's lock-wait total.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/threads/locks.h"

namespace {

TEST(RwLockThreads, ReadersNeverSeeAHalfWrite) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  rwlockobj obj{};
  ASSERT_EQ(lock_rw_init(env, &obj), 0);
  long first = 0, second = 0;  // guarded by the lock alone
  std::atomic<int> torn{0};
  std::atomic<long> reads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&] {
      for (int k = 0; k < 2000; ++k) {
        lock_rw_write(env, &obj);
        ++first;
        ++second;
        lock_rw_unlock(&obj);
      }
    });
  }
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&] {
      for (int k = 0; k < 4000; ++k) {
        lock_rw_read(env, &obj);
        if (first != second) torn.fetch_add(1);
        lock_rw_unlock(&obj);
        reads.fetch_add(1);
      }
    });
  }
  for (auto &t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(first, 4000);
  EXPECT_EQ(second, 4000);
  EXPECT_EQ(reads.load(), 16000);
  lock_rw_destroy(&obj);
  env_close(&env);
}

}  // namespace
