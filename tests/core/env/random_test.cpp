// Integer random numbers from a state word and the directly exported environment accessors.
#include <gtest/gtest.h>

#include "core/params/params_fixture.h"
#include "core/env/random.h"

namespace {

TEST(ParamRandom, SequencesFromAFixedState) {
  uint64_t s = 0;
  EXPECT_EQ(rand_state_int31(&s), 335903614);
  EXPECT_EQ(s, 0x14057b7ef767814fULL);
  s = 0;
  EXPECT_EQ(rand_state_int62(&s), 721347518805896721LL);
  uint64_t a = 0, b = 0;
  EXPECT_EQ(rand_state_upto(&a, 0), 0u);
  rand_state_int31(&b);
  rand_state_int31(&b);
  EXPECT_EQ(a, b);  // two steps even for bound 0
  s = 0;
  EXPECT_EQ(rand_lcg15_next(&s), 0);
  EXPECT_EQ(s, 12345u);
}

using ParamEnvRandom = ParamEnv;

TEST_F(ParamEnvRandom, FillMatchesSingleDraws) {
  double many[3];
  const uint64_t start = env->rand_state;
  rand_fill_doubles(env, 0, many);
  EXPECT_EQ(env->rand_state, start);
  rand_fill_doubles(env, 3, many);
  env->rand_state = start;
  for (double v : many) EXPECT_EQ(v, rand_double(env));
}

TEST_F(ParamEnvRandom, Accessors) {
  EXPECT_EQ(env_get_thread_number(&env->head), 0);
  EXPECT_EQ(env_get_thread_number(nullptr), -1);
  zrvenv remote{ZRV_MAGIC_ENV, nullptr, env, ZRV_KIND_REMOTE};
  EXPECT_EQ(env_get_thread_number(&remote), -1);
  auto *hooks = reinterpret_cast<zrvjni *>(&remote);
  EXPECT_EQ(env_set_jni(&remote, hooks), 0);
  EXPECT_EQ(env->jni, nullptr);
  EXPECT_EQ(env_set_jni(&env->head, hooks), 0);
  EXPECT_EQ(env->jni, hooks);
  EXPECT_EQ(env_set_jni(&env->head, nullptr), 0);
  EXPECT_EQ(env->jni, nullptr);
  EXPECT_EQ(env_big_real(), 1e75);
}

}  // namespace
