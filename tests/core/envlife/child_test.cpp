// What child environments take from their parent, and saving and restoring parameter blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/text/chan.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"
#include "core/env/envfixture.h"
#include "support/failalloc.h"
#include "core/env/random.h"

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

namespace {

using ChildCallbacks = EnvFixture;

void dummy_callback() {}

TEST_F(ChildCallbacks, CopyChildWithoutKeepClearsEveryCallback) {
  int h = 0;
  void *fn = reinterpret_cast<void *>(&dummy_callback);
  for (int slot : {CB_LP, CB_NETWORK, CB_MIP, CB_INFO, CB_NODE, CB_TUNING})
    ASSERT_EQ(env_callback_set(env, slot, fn, &h), 0) << slot;
  int status = -1;
  localenv *c = env_open_copy_child(env, 0, 0, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(c->callback_state.load(), ENV_CB_CLEARED);
  for (int slot : {CB_LP, CB_NETWORK, CB_MIP, CB_INFO, CB_NODE, CB_DATAWARNING}) {
    void *f = fn;
    EXPECT_EQ(env_callback_get(c, slot, &f, nullptr), 0);
    EXPECT_EQ(f, nullptr) << slot;
  }
  localenv *k = env_open_copy_child(env, 1, 0, &status);
  void *f = nullptr;
  env_callback_get(k, CB_NODE, &f, nullptr);
  EXPECT_EQ(f, fn);  // kept
  env_free_child(env, &k);
  env_free_child(env, &c);
}

TEST_F(ChildCallbacks, TuningClearsAllButInformationAndTuning) {
  int h = 0;
  void *fn = reinterpret_cast<void *>(&dummy_callback);
  EXPECT_EQ(env_callbacks_clear_for_tuning(env), 0);  // nothing set but the reporter
  ASSERT_EQ(env_callback_set(env, CB_INFO, fn, &h), 0);
  ASSERT_EQ(env_callback_set(env, CB_TUNING, fn, &h), 0);
  EXPECT_EQ(env_callbacks_clear_for_tuning(env), 0);  // information and tuning do not count
  ASSERT_EQ(env_callback_set(env, CB_HEURISTIC, fn, &h), 0);
  ASSERT_EQ(env_callback_set(env, CB_PROFILE, fn, &h), 0);
  EXPECT_EQ(env_callbacks_clear_for_tuning(env), 1);
  void *f = nullptr;
  env_callback_get(env, CB_HEURISTIC, &f, nullptr);
  EXPECT_EQ(f, nullptr);
  env_callback_get(env, CB_PROFILE, &f, nullptr);
  EXPECT_EQ(f, nullptr);
  env_callback_get(env, CB_INFO, &f, nullptr);
  EXPECT_EQ(f, fn);
  env_callback_get(env, CB_TUNING, &f, nullptr);
  EXPECT_EQ(f, fn);
  ASSERT_EQ(env_callback_set(env, CB_NETWORK, fn, &h), 0);
  EXPECT_EQ(env_callbacks_clear_for_tuning(env), 1);
}

TEST_F(ChildCallbacks, RestoreAppliesScreenOutputThroughTheSetter) {
  paramsave *save = nullptr;
  ASSERT_EQ(env_params_save(env, &save), 0);  // ScreenOutput 0
  ASSERT_EQ(param_set_int(env, ZRVPARAM_ScreenOutput, 1), 0);
  EXPECT_EQ(chan_has_stdout(env->channels[CHAN_RESULTS]), 1);
  env_params_restore(env, save);
  EXPECT_EQ(env->gen->ScreenOutput, 0);
  EXPECT_EQ(chan_has_stdout(env->channels[CHAN_RESULTS]), 0);
  env_params_free_save(env, &save);
}

}  // namespace
