// Limit frames and the stop test.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/envlife/limits.h"
#include "core/env/envfixture.h"
#include "support/failalloc.h"
#include "core/params/params.h"

namespace {

using Limits = EnvFixture;

TEST_F(Limits, FirstFrameHasNoLimits) {
  ASSERT_NE(env->limits, nullptr);
  EXPECT_EQ(env->limits->next, nullptr);
  EXPECT_EQ(env->limits->deadline, 1e75);
  EXPECT_EQ(env->limits->tick_limit, TICK_NONE);
  EXPECT_EQ(env_limits_time_budget(env), 1e75);
  EXPECT_EQ(env_limits_tick_budget(env), 1e75);
  EXPECT_EQ(env_check_abort(env), 0);
}

TEST_F(Limits, PushWithoutLimitsKeepsTheInheritedOnes) {
  ASSERT_EQ(env_limits_push_with(env, 50.0, 2.0), 0);
  limitframe outer = *env->limits;
  ASSERT_EQ(env_limits_push_with(env, 1e75, 1e75), 0);
  EXPECT_EQ(env->limits->deadline, outer.deadline);
  EXPECT_EQ(env->limits->tick_limit, outer.tick_limit);
  env_limits_pop(env);
  env_limits_pop(env);
  EXPECT_EQ(env->limits->next, nullptr);
}

TEST_F(Limits, NestedFramesKeepTheTighterDeadline) {
  ASSERT_EQ(env_limits_push_with(env, 100.0, 10.0), 0);
  const limitframe *outer = env->limits;
  EXPECT_EQ(outer->deadline, outer->start_time + 100.0);
  EXPECT_EQ(outer->tick_limit, outer->start_count + 10 * 1048576u);

  ASSERT_EQ(env_limits_push_with(env, 1000.0, 100.0), 0);  // looser: ignored
  EXPECT_EQ(env->limits->deadline, outer->deadline);
  EXPECT_EQ(env->limits->tick_limit, outer->tick_limit);
  env_limits_pop(env);

  tick_env_charge(env, 1048576);
  ASSERT_EQ(env_limits_push_with(env, 5.0, 2.0), 0);  // tighter: taken from the inner start
  EXPECT_EQ(env->limits->deadline, env->limits->start_time + 5.0);
  EXPECT_LE(env->limits->deadline, outer->deadline);
  EXPECT_EQ(env->limits->tick_limit, env->limits->start_count + 2 * 1048576u);
  EXPECT_EQ(env->limits->start_count, outer->start_count + 1048576u);
  EXPECT_EQ(env_limits_ticks_used(env), 0u);
  EXPECT_EQ(env_limits_tick_budget(env), 2.0);
  env_limits_pop(env);
  EXPECT_EQ(env->limits, outer);
  env_limits_pop(env);
}

TEST_F(Limits, TickLimitStopsAndTerminateComesFirst) {
  ASSERT_EQ(env_limits_push_with(env, 1e75, 1.0), 0);
  tick_env_charge(env, 1048575);
  EXPECT_EQ(env_check_abort(env), 0);
  EXPECT_EQ(env_check_ticklimit(env), 0);
  tick_env_charge(env, 1);
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_DETTIME_LIMIT);
  EXPECT_EQ(env_check_ticklimit(env), ZRV_STOP_DETTIME_LIMIT);
  int flag = 1;
  ASSERT_EQ(env_set_terminate(env, &flag), 0);
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_ABORTED);
  flag = 0;
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_DETTIME_LIMIT);
  ASSERT_EQ(env_set_terminate(env, nullptr), 0);
  env_limits_pop(env);
}

TEST_F(Limits, DummyCounterNeverReachesTheTickLimit) {
  ASSERT_EQ(env_limits_push_with(env, 1e75, 0.0), 0);  // a zero budget: reached at once
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_DETTIME_LIMIT);
  tick_push_dummy(env->ticks);
  EXPECT_EQ(env_check_abort(env), 0);
  EXPECT_EQ(env_check_ticklimit(env), 0);
  tick_pop(env->ticks);
  env_limits_pop(env);
}

TEST_F(Limits, PassedDeadlineGivesTimeLimit) {
  ASSERT_EQ(env_limits_push_with(env, -1.0, 1e75), 0);  // deadline before the start
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_TIME_LIMIT);
  tick_push_dummy(env->ticks);
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_TIME_LIMIT);
  tick_pop(env->ticks);
  env_limits_pop(env);
}

TEST_F(Limits, ReplaceAndCopy) {
  ASSERT_EQ(env_limits_push_with(env, 3.0, 3.0), 0);
  env_limits_replace(env, 1e75, 7.0);
  EXPECT_EQ(env->limits->deadline, 1e75);
  EXPECT_EQ(env_limits_tick_budget(env), 7.0);
  env_limits_tighten(env, 2.0, 1e75);
  EXPECT_EQ(env_limits_time_budget(env), 2.0);
  env_limits_set_ticklimit(env, 12345);
  EXPECT_EQ(env_limits_get_ticklimit(env), 12345u);
  limitframe copy;
  env_limits_copy_frame(env, &copy);
  EXPECT_EQ(copy.tick_limit, 12345u);
  env_limits_pop(env);
}

TEST_F(Limits, FailedPushIsAbsorbedByTheEnclosingFrame) {
  limitframe *outer = env->limits;
  {
    failalloc_scope fail(1);
    EXPECT_EQ(env_limits_push(env), ZRVERR_NO_MEMORY);
  }
  EXPECT_EQ(env->limits, outer);
  EXPECT_EQ(outer->reuse, 1);
  env_limits_pop(env);  // the matching pop only lowers the reuse count
  EXPECT_EQ(env->limits, outer);
  EXPECT_EQ(outer->reuse, 0);
}

TEST_F(Limits, TerminateFunctionAndFlags) {
  struct termstate {
    int calls = 0;
    int answer = 0;
  } st;
  auto fn = [](ZRVCENVptr, void *h) {
    auto *s = static_cast<termstate *>(h);
    ++s->calls;
    return s->answer;
  };
  ZRVEsetterminatefunc(env_handle(env), fn, &st);
  EXPECT_EQ(env_check_abort(env), 0);
  EXPECT_EQ(st.calls, 1);
  st.answer = 1;
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_ABORTED);
  ZRVEsetterminatefunc(env_handle(env), nullptr, nullptr);
  ZRVEsetterminatefunc(nullptr, fn, &st);  // no local environment: ignored

  int a = 0, p = 0;
  ASSERT_EQ(env_set_async_terminate(env, &a), 0);
  ASSERT_EQ(env_set_py_terminate(env, &p), 0);
  EXPECT_EQ(env_check_abort(env), 0);
  a = 1;
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_ABORTED);
  a = 0;
  p = 2;
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_ABORTED);
  env_set_async_terminate(env, nullptr);
  env_set_py_terminate(env, nullptr);
  EXPECT_EQ(env_set_terminate(nullptr, &a), ZRVERR_NO_ENVIRONMENT);
}

TEST_F(Limits, ParentFlagStopsChildButNotTheOtherWay) {
  int status = -1;
  localenv *child = env_open_user_child(env, &status);
  ASSERT_EQ(status, 0);
  int pflag = 0, cflag = 1;
  env_set_terminate(child, &cflag);
  EXPECT_EQ(env_check_abort(env), 0);
  EXPECT_EQ(env_check_abort(child), ZRV_STOP_ABORTED);
  cflag = 0;
  env_set_terminate(env, &pflag);
  EXPECT_EQ(env_check_abort(child), 0);
  pflag = 1;
  EXPECT_EQ(env_check_abort(child), ZRV_STOP_ABORTED);
  limitframe f = *child->limits;
  EXPECT_EQ(env_check_abort_frame(child, child->ticks->current, &f), ZRV_STOP_ABORTED);
  env_set_terminate(env, nullptr);
  env_free_child(env, &child);
}

TEST_F(Limits, PauseCallbackRunsOnlyWithAnLpCallbackProblem) {
  int calls = 0;
  auto fn = [](ZRVCENVptr, ZRVCLPptr, long long, void *h) {
    ++*static_cast<int *>(h);
    return 1;
  };
  ZRVEsetpausecallbackfunc(env_handle(env), fn, &calls);
  EXPECT_EQ(env_check_abort(env), 0);
  EXPECT_EQ(calls, 0);
  env->lpcb_problem = reinterpret_cast<lpproblem *>(&calls);  // any non-null problem
  EXPECT_EQ(env_check_abort(env), ZRV_STOP_ABORTED);
  EXPECT_EQ(calls, 1);
  env->lpcb_problem = nullptr;
  ZRVEsetpausecallbackfunc(env_handle(env), nullptr, nullptr);
}

TEST(StopStatus, ClassesAndMipMapping) {
  struct mapcase {
    int lp, mip;
  };
  for (auto c : {mapcase{11, 108}, mapcase{25, 132}, mapcase{13, 114}, mapcase{12, 12}, mapcase{0, 0}, mapcase{1, 1}})
    EXPECT_EQ(env_stopstat_lp_to_mip(c.lp), c.mip) << c.lp;
  for (int s : {25, 39, 131, 132, 1124, 1715}) EXPECT_EQ(env_is_dettime_stop(s), 1) << s;
  for (int s : {11, 33, 107, 108, 1123, 1712}) EXPECT_EQ(env_is_time_stop(s), 1) << s;
  for (int s : {0, 13, 114, 1001}) {
    EXPECT_EQ(env_is_dettime_stop(s), 0) << s;
    EXPECT_EQ(env_is_time_stop(s), 0) << s;
  }
}

}  // namespace

namespace {

using LimitParams = EnvFixture;

TEST_F(LimitParams, PushTightensByTheLimitParameters) {
  ASSERT_EQ(param_set_double(env, ZRVPARAM_TimeLimit, 100.0), 0);
  ASSERT_EQ(param_set_double(env, ZRVPARAM_DetTimeLimit, 2.0), 0);
  ASSERT_EQ(env_limits_push(env), 0);
  EXPECT_EQ(env_limits_time_budget(env), 100.0);
  EXPECT_EQ(env_limits_tick_budget(env), 2.0);
  ASSERT_EQ(param_set_double(env, ZRVPARAM_TimeLimit, 1000.0), 0);
  ASSERT_EQ(param_set_double(env, ZRVPARAM_DetTimeLimit, 1e75), 0);
  ASSERT_EQ(env_limits_push(env), 0);  // looser parameters keep the enclosing limits
  EXPECT_EQ(env->limits->deadline, env->limits->next->deadline);
  EXPECT_EQ(env->limits->tick_limit, env->limits->next->tick_limit);
  env_limits_pop(env);
  env_limits_pop(env);
}

TEST_F(LimitParams, ChildStartsWithItsParentsLimits) {
  ASSERT_EQ(env_limits_push_with(env, 50.0, 4.0), 0);
  int status = -1;
  localenv *c = env_open_thread_child(env, 0, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(c->limits->deadline, env->limits->deadline);
  EXPECT_EQ(c->limits->tick_limit, env->limits->tick_limit);
  tick_env_charge(env, 4 * 1048576u);  // the child shares the parent's counter
  EXPECT_EQ(env_check_abort(c), ZRV_STOP_DETTIME_LIMIT);
  env_free_child(env, &c);
  env_limits_pop(env);
}

}  // namespace
