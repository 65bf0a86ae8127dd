// Several threads printing on one channel: each destination receives whole texts, one at a time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/text/chan.h"

namespace {

struct sinkstate {
  std::vector<std::string> texts;  // guarded by the destination's own mutex
};

void collect(void *handle, const char *text) { static_cast<sinkstate *>(handle)->texts.emplace_back(text); }

TEST(ChanThreads, TextsNeverInterleaveWithinADestination) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_NE(env, nullptr);
  msgchannel *results = env->channels[CHAN_RESULTS];
  sinkstate a, b;
  ASSERT_EQ(chan_add_func(env, results, &a, collect), 0);
  ASSERT_EQ(chan_add_func(env, results, &b, collect), 0);
  constexpr int threads = 4, lines = 200;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([=] {
      for (int i = 0; i < lines; ++i) chan_printf(env, results, "thread %d line %d of a longer text\n", t, i);
    });
  }
  for (auto &th : pool) th.join();
  for (const sinkstate *s : {&a, &b}) {
    ASSERT_EQ(s->texts.size(), size_t(threads * lines));
    std::map<int, int> next;  // per thread, the lines arrive in order
    for (const std::string &text : s->texts) {
      int t = -1, i = -1;
      ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d of a longer text\n", &t, &i), 2) << text;
      EXPECT_EQ(i, next[t]++);
    }
  }
  chan_del_func(env, results, &a, collect);
  chan_del_func(env, results, &b, collect);
  env_close(&env);
}

}  // namespace
