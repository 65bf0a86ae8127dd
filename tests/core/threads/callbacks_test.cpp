// Callback slots, the callback guard, the callback information query and the asynchronous
// progress entries.
#include "api/local/cbinfo.h"
#include "core/threads/callbacks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <pthread.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "lp/splx/splx.h"
#include "mip/node/cbdata.h"
#include "mip/support/mipsup.h"
#include "tools/tune/tunecb.h"

namespace {

struct Fixture : testing::Test {
  void SetUp() override {
    int status = -1;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
    lp.self = &lp;
    lp.rootenv = env;
    lp.owner = &user;
    lp.lp = &data;
    lp.soln = &soln;
    data.objsen = -1;
    cb = mipcbdata{&lp, &search, env, nullptr, nullptr, {3, 4}, {5, 6, 7, 8}};
  }
  void TearDown() override { env_close(&env); }
  localenv *env = nullptr;
  lpproblem lp{};
  lpproblem user{};
  lpdata data{};
  solnrec soln{};
  mipsearch search{};
  mipcbdata cb{};
};

using CallbackInfo = Fixture;

TEST_F(CallbackInfo, UnansweredCodesGive1003AndLeaveTheOutputAlone) {
  tunecbrec tune{{1, 2, 3, 4, 5}};
  struct Case {
    int wherefrom;
    int which;
    void *data;
  };
  const Case cases[] = {
      {1, 2, &lp},    {1, 99, &lp},  {2, 1, &lp},   {2, 5, &lp},  {4, 7, &lp},    {5, 25, &lp},
      {10, 1, &tune}, {10, 20, &tune}, {0, 17, &lp}, {12, 7, &lp}, {112, 101, &cb}, {101, 137, &cb},
      {101, 139, &cb}, {119, 17 + 1000, &cb},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "wherefrom " << c.wherefrom << " which " << c.which);
    unsigned char out[8];
    std::memset(out, 0xA5, sizeof out);
    EXPECT_EQ(cb_get_info(env, c.data, c.wherefrom, c.which, out), 1003);
    for (unsigned char byte : out) EXPECT_EQ(byte, 0xA5);
  }
}

TEST_F(CallbackInfo, CountsBeyondIntRangeClampWith1810AndStayExactAsLong) {
  soln.counters[6] = int64_t{1} << 31;
  soln.counters[4] = int64_t{3} << 32;
  int as_int = 0;
  EXPECT_EQ(cb_get_info(env, &lp, 4, 8, &as_int), 1810);
  EXPECT_EQ(as_int, INT_MAX);
  long long as_long = 0;
  EXPECT_EQ(cb_get_info(env, &lp, 5, 21, &as_long), 0);
  EXPECT_EQ(as_long, int64_t{1} << 31);
  EXPECT_EQ(cb_get_info(env, &lp, 1, 7, &as_int), 1810);
  EXPECT_EQ(as_int, INT_MAX);
  EXPECT_EQ(cb_get_info(env, &lp, 2, 20, &as_long), 0);
  EXPECT_EQ(as_long, int64_t{3} << 32);
  soln.counters[6] = -(int64_t{1} << 40);
  EXPECT_EQ(cb_get_info(env, &lp, 4, 8, &as_int), 1810);
  EXPECT_EQ(as_int, INT_MIN);
}

TEST_F(CallbackInfo, CommonTuningAndMipAnswers) {
  void *p = nullptr;
  EXPECT_EQ(cb_get_info(env, &lp, 2, 17, &p), 0);
  EXPECT_EQ(p, &user);
  double d = 0;
  EXPECT_EQ(cb_get_info(env, &lp, 1, 19, &d), 0);  // no limit frame of its own: no deadline
  EXPECT_EQ(d, 1e75);

  tunecbrec tune{{1.5, 2.5, 3.5, 4.5, 5.5}};
  const int which[] = {18, 19, 27, 28, 29};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cb_get_info(env, &tune, 10, which[i], &d), 0);
    EXPECT_EQ(d, tune.values[i]);
  }

  // A maximisation without incumbent answers -1e75; with one, the user's sense.
  EXPECT_EQ(cb_get_info(env, &cb, 101, 101, &d), 0);
  EXPECT_EQ(d, -1e75);
  int flag = -1;
  EXPECT_EQ(cb_get_info(env, &cb, 101, 109, &flag), 0);
  EXPECT_EQ(flag, 0);
  search.incumbent.present = 1;
  search.incumbent.objval = -42.0;
  EXPECT_EQ(cb_get_info(env, &cb, 101, 101, &d), 0);
  EXPECT_EQ(d, 42.0);
  int i32 = 0;
  long long i64 = 0;
  EXPECT_EQ(cb_get_info(env, &cb, 105, 123, &i32), 0);
  EXPECT_EQ(i32, 4);
  EXPECT_EQ(cb_get_info(env, &cb, 105, 118, &i64), 0);
  EXPECT_EQ(i64, 7);
  EXPECT_EQ(cb_get_info(env, &cb, 105, 124, &i32), 0);
  EXPECT_EQ(i32, 1);  // no node record
  mipcbdata bare{};
  EXPECT_EQ(cb_get_info(env, &bare, 101, 101, &d), 1006);
}

TEST_F(CallbackInfo, InsideAnInformationalCallbackOnlyMipProgressAnswers) {
  env->callback_state.store(ENV_CB_INFO_RUNNING);
  double d = 0;
  EXPECT_EQ(cb_get_info(env, &cb, 101, 101, &d), 0);
  EXPECT_EQ(cb_get_info(env, &cb, 102, 101, &d), 1804);
  EXPECT_EQ(cb_get_info(env, &cb, 101, 17, &d), 1804);
  EXPECT_EQ(cb_get_info(env, &lp, 1, 19, &d), 1804);
  env->callback_state.store(ENV_CB_NORMAL);
}

using CallbackSlots = Fixture;

void some_callback() {}

TEST_F(CallbackSlots, SetGetAndTheGuard) {
  void *func = reinterpret_cast<void *>(&some_callback);
  int handle = 0;
  for (int slot = 0; slot < CB_SLOT_COUNT; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(env_callback_set(env, slot, func, &handle), 0);
    void *f = nullptr, *h = nullptr;
    EXPECT_EQ(env_callback_get(env, slot, &f, &h), 0);
    EXPECT_EQ(f, func);
    EXPECT_EQ(h, &handle);
    EXPECT_EQ(env_callback_get(env, slot, nullptr, nullptr), 0);
    ASSERT_EQ(env_callback_set(env, slot, nullptr, nullptr), 0);
  }
  EXPECT_EQ(env_callback_set(env, CB_SLOT_COUNT, func, nullptr), 1003);
  EXPECT_EQ(env_callback_set(nullptr, CB_LP, func, nullptr), 1002);
  env->callback_state.store(ENV_CB_CLEARED);
  env_callback_set(env, CB_INFO, func, nullptr);
  EXPECT_EQ(env->callback_state.load(), ENV_CB_NORMAL);
  env_callback_set(env, CB_INFO, nullptr, nullptr);

  // After the callback the environment charges the counter it had before.
  tickcounter *before = env->ticks->current;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  env->callback_mutex = &mutex;
  callbackguard guard{};
  env_callback_enter(&guard, env);
  EXPECT_EQ(guard.nomutex, 0);
  EXPECT_EQ(pthread_mutex_trylock(&mutex), EBUSY);
  env->ticks->current = tick_dummy_counter();
  env_callback_leave(&guard);
  EXPECT_EQ(env->ticks->current, before);
  EXPECT_EQ(pthread_mutex_trylock(&mutex), 0);
  pthread_mutex_unlock(&mutex);
  env->callback_mutex = nullptr;
  env_callback_enter(&guard, env);
  EXPECT_EQ(guard.nomutex, 1);
  env_callback_leave(&guard);
}

using AsyncProgress = Fixture;

TEST_F(AsyncProgress, InitialValuesThresholdAndDeliveredCount) {
  lpproblem *handle = &lp;
  asyncmipprogress r{};
  EXPECT_EQ(cb_async_mip_progress(nullptr, &handle, 0, &r, 0.0), 1002);
  EXPECT_EQ(cb_async_mip_progress(&env->head, nullptr, 0, &r, 0.0), 1004);
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 0, nullptr, 0.0), 1004);
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 0, &r, 0.0), 0);
  EXPECT_EQ(r.incumbent, 1e75);
  EXPECT_EQ(r.best_bound, -1e75);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(cb_async_progress_inject(&env->head, &handle, 1.0), 1210);

  mipdatarec mip{};
  mip.search = &search;
  lp.mip = &mip;
  data.cols = 3;
  double x[3] = {1, 2, 3};
  search.incumbent = mipincumbent{1, 1, 10.0, x};
  double out[8] = {};
  r = asyncmipprogress{};
  r.x = out;
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 8, &r, 5.0), 0);  // threshold below: nothing
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.incumbent, 10.0);
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 2, &r, 11.0), 1207);
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 8, &r, 11.0), 0);
  EXPECT_EQ(r.count, 3);  // the values delivered, not the room offered
  EXPECT_EQ(out[2], 3.0);
  EXPECT_EQ(r.x, out);
  search.incumbent.hasx = 0;
  EXPECT_EQ(cb_async_mip_progress(&env->head, &handle, 8, &r, 11.0), 1217);
  lp.mip = nullptr;
}

}  // namespace
