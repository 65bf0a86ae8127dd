// What child environments take from their parent, and saving and restoring parameter blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "envfixture.h"
#include "support/failalloc.h"

namespace {

using Children = EnvFixture;

TEST_F(Children, ThreadChildTakesTheFixedListOnly) {
  env->gen->Threads = 3;
  env->gen->RandomSeed = 77;
  env->gen->ClockType = 1;
  env->gen->TimeLimit = 5.0;  // not on the list
  env->mip->h2014 = 9;
  env->bar->h3041 = 4;
  env->benders->h1505 = 11;
  env->mip->MIP_Limits_AuxRootThreads = -1;
  env->mip->h2177 = 0;
  int status = -1;
  localenv *t = env_open_thread_child(env, 0, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t->gen->Threads, 3);
  EXPECT_EQ(t->gen->RandomSeed, 77);
  EXPECT_EQ(t->gen->ClockType, 1);
  EXPECT_NE(t->gen->TimeLimit, 5.0);
  EXPECT_EQ(t->mip->h2014, 9);
  EXPECT_EQ(t->bar->h3041, 4);
  EXPECT_EQ(t->benders->h1505, 11);
  EXPECT_EQ(t->mip->MIP_Limits_AuxRootThreads, -1);
  EXPECT_EQ(t->mip->h2177, 0);
  EXPECT_STREQ(t->gen->CPUmask, "badmask");
  EXPECT_EQ(t->rand_state, 77u);  // seeded from the copied seed
  EXPECT_EQ(t->rand_reset_value, 77u);
  env_free_child(env, &t);
}

TEST_F(Children, UserAndCopyChildrenCopyEveryBlock) {
  env->gen->TimeLimit = 5.0;
  env->net->Network_Tolerances_Feasibility = 1e-4;
  int status = -1;
  localenv *u = env_open_user_child(env, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(u->gen->TimeLimit, 5.0);
  EXPECT_EQ(u->net->Network_Tolerances_Feasibility, 1e-4);
  EXPECT_EQ(std::memcmp(u->bar, env->bar, sizeof(barparams)), 0);
  localenv *c = env_open_copy_child(env, 1, 0, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(c->gen->TimeLimit, 5.0);
  EXPECT_EQ(c->callback_state.load(), ENV_CB_NORMAL);
  env_free_child(env, &c);
  env_free_child(env, &u);
}

TEST_F(Children, TolerancesCopy) {
  int status = -1;
  localenv *other = env_open_top(&status);
  other->gen->Simplex_Tolerances_Markowitz = 0.5;
  other->gen->h1055 = 0.25;
  other->mip->MIP_Tolerances_Integrality = 0.125;
  other->bar->h3037 = 0.75;
  other->net->Network_Tolerances_Optimality = 1e-3;
  other->gen->Threads = 8;  // not a tolerance
  env->gen->Threads = 2;
  env_params_copy_tolerances(env, other);
  EXPECT_EQ(env->gen->Simplex_Tolerances_Markowitz, 0.5);
  EXPECT_EQ(env->gen->h1055, 0.25);
  EXPECT_EQ(env->mip->MIP_Tolerances_Integrality, 0.125);
  EXPECT_EQ(env->bar->h3037, 0.75);
  EXPECT_EQ(env->net->Network_Tolerances_Optimality, 1e-3);
  EXPECT_EQ(env->gen->Threads, 2);
  env_close(&other);
}

TEST_F(Children, SaveAndRestoreChargeNothing) {
  env->gen->Threads = 3;
  env->gen->RandomSeed = 1234;
  paramsave *save = nullptr;
  ASSERT_EQ(env_params_save(env, &save), 0);
  env->gen->Threads = 5;
  env->gen->RandomSeed = 99;
  rand_double(env);
  tick_env_charge(env, 12345);
  err.charge = 1000;
  double before = 0, after = 0;
  tick_env_elapsed(env, &before);
  env_params_restore(env, save);
  tick_env_elapsed(env, &after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(env->gen->Threads, 3);
  EXPECT_EQ(env->rand_state, 1234u);
  env_params_restore(env, nullptr);
  env_params_free_save(env, &save);
  EXPECT_EQ(save, nullptr);
  env_params_free_save(env, &save);
}

TEST_F(Children, SaveOutOfMemoryKeepsNothing) {
  long runs = failalloc_walk(
      [&] {
        paramsave *save = reinterpret_cast<paramsave *>(16);
        int s = env_params_save(env, &save);
        if (s == 0) env_params_free_save(env, &save);
        EXPECT_EQ(save, nullptr);
        return s;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_EQ(runs, 7);  // the record and six blocks
}

}  // namespace
