// Parameter sets: growth, put and add, building from typed arrays, copies and application.
#include <gtest/gtest.h>

#include <cstring>

#include "api/local/local.h"
#include "params_fixture.h"
#include "support/capture.h"

namespace {

using ParamSet = ParamEnv;

struct setguard {
  localenv *env;
  paramset *set;
  ~setguard() { param_paramset_free(env, &set); }
};

TEST_F(ParamSet, ListsGrowByTwiceThePlusTwenty) {
  int status = -1;
  setguard g{env, paramset_create(env, 1, 1, &status)};
  ASSERT_EQ(status, 0);
  const int expect[] = {1, 22, 22, 64};  // capacity after 1, 2, 22, 23 entries
  const int after[] = {1, 2, 22, 23};
  int added = 0;
  for (int k = 0; k < 4; ++k) {
    while (added < after[k]) ASSERT_EQ(paramset_add_int(env, g.set, 1001, added++), 0);
    EXPECT_EQ(g.set->ints.capacity, expect[k]) << after[k];
  }
  EXPECT_EQ(paramset_size(g.set), 23);
}

TEST_F(ParamSet, PutReplacesAddAppends) {
  int status = -1;
  setguard g{env, paramset_create(env, 4, 4, &status)};
  paramset_put_int(env, g.set, 1067, 2);
  paramset_put_int(env, g.set, 1067, 3);
  EXPECT_EQ(g.set->ints.count, 1);
  int32_t v = 0;
  EXPECT_EQ(paramset_find_int(g.set, 1067, &v), 1);
  EXPECT_EQ(v, 3);
  paramset_add_int(env, g.set, 1001, 0);
  paramset_add_int(env, g.set, 1001, 2);
  EXPECT_EQ(g.set->ints.count, 3);
  paramset_remove_int(g.set, 1067);
  EXPECT_EQ(paramset_contains(g.set, 1067), 0);
  EXPECT_EQ(g.set->ints.numbers[0], 1001);
  EXPECT_EQ(paramset_contains(nullptr, 1001), 0);
  paramset_clear(g.set);
  EXPECT_EQ(paramset_size(g.set), 0);
}

TEST_F(ParamSet, FromArraysRoutesByParameterType) {
  const int lnums[] = {1067};
  const long long lbig[] = {3000000000LL}, lfour[] = {4};
  int status = -1;
  setguard bad{env, paramset_from_arrays(env, 0, nullptr, nullptr, 1, lnums, lbig, 0, nullptr, nullptr, 0, nullptr,
                                         nullptr, &status)};
  EXPECT_EQ(status, ZRVERR_32BIT_OVERFLOW);
  setguard good{env, paramset_from_arrays(env, 0, nullptr, nullptr, 1, lnums, lfour, 0, nullptr, nullptr, 0, nullptr,
                                          nullptr, &status)};
  ASSERT_EQ(status, 0);
  EXPECT_EQ(good.set->ints.count, 1);
  EXPECT_EQ(good.set->longs.count, 0);
  EXPECT_EQ(paramset_apply(env, good.set), 0);
  EXPECT_EQ(env->gen->Threads, 4);
  // An int value for a long parameter becomes a long entry.
  const int inums[] = {1020};
  const int ivals[] = {50};
  setguard widened{env, paramset_from_arrays(env, 1, inums, ivals, 0, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                             nullptr, nullptr, &status)};
  EXPECT_EQ(widened.set->longs.count, 1);
}

TEST_F(ParamSet, CopyOwnsItsTexts) {
  int status = -1;
  paramset *src = paramset_create(env, 1, 1, &status);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(paramset_add_string(env, src, 1064, i % 2 ? "/tmp/a" : "/var/b"), 0);
  setguard copy{env, paramset_copy(env, src, &status)};
  ASSERT_EQ(status, 0);
  param_paramset_free(env, &src);
  EXPECT_EQ(src, nullptr);
  ASSERT_EQ(copy.set->strings.count, 5);
  EXPECT_STREQ(copy.set->strings.values[0], "/var/b");
  EXPECT_STREQ(copy.set->strings.values[3], "/tmp/a");
  EXPECT_EQ(paramset_copy(env, nullptr, &status), nullptr);
  EXPECT_EQ(status, 0);
}

TEST_F(ParamSet, ApplyStopsAtTheFirstRefusal) {
  int status = -1;
  setguard g{env, paramset_create(env, 4, 4, &status)};
  paramset_add_int(env, g.set, 1001, 5);  // above the maximum 2
  paramset_add_int(env, g.set, 1067, 6);
  paramset_add_double(env, g.set, 1039, 3);
  EXPECT_EQ(paramset_apply(env, g.set), ZRVERR_PARAM_TOO_BIG);
  EXPECT_EQ(env->gen->Threads, 0);
  EXPECT_EQ(env->gen->TimeLimit, 1e75);
}

}  // namespace

namespace {

TEST_F(ParamSet, ApplyThroughThePublicSettersStopsAtTheFirstFailure) {
  ASSERT_EQ(api_env_install(env), 0);  // the public setters answer through the API's dispatch record
  int status = -1;
  setguard g{env, paramset_create(env, 4, 64, &status)};
  ASSERT_EQ(paramset_add_int(env, g.set, 1067, 3), 0);              // Threads
  ASSERT_EQ(paramset_add_double(env, g.set, 1039, 100.0), 0);       // TimeLimit
  ASSERT_EQ(paramset_add_int(env, g.set, 999999, 1), 0);            // no such parameter
  chancapture err(env, CHAN_ERROR);
  EXPECT_EQ(paramset_apply_api(env_handle(env), g.set), 1013);
  int32_t threads = 0;
  ASSERT_EQ(param_get_int(env, 1067, &threads), 0);
  EXPECT_EQ(threads, 3);
  double limit = 0;
  ASSERT_EQ(param_get_double(env, 1039, &limit), 0);
  EXPECT_EQ(limit, 1e75);  // the double list comes after the failing int entry
}

} // namespace
