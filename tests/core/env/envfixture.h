// A top-level environment whose error, warning and results channels are captured as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/text/chan.h"

struct capturedtext {
  std::string text;
  localenv *env = nullptr;
  uint64_t charge = 0;  // work each write charges to the environment's current counter
};

inline void capture_write(void *handle, const char *text) {
  auto *c = static_cast<capturedtext *>(handle);
  c->text += text;
  if (c->charge != 0) tick_env_charge(c->env, c->charge);
}

struct EnvFixture : ::testing::Test {
  localenv *env = nullptr;
  capturedtext err, warn, res;
  void SetUp() override {
    int status = -1;
    env = env_open_top(&status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(env, nullptr);
    err.env = warn.env = res.env = env;
    ASSERT_EQ(chan_add_func(env, env->channels[CHAN_ERROR], &err, capture_write), 0);
    ASSERT_EQ(chan_add_func(env, env->channels[CHAN_WARNING], &warn, capture_write), 0);
    ASSERT_EQ(chan_add_func(env, env->channels[CHAN_RESULTS], &res, capture_write), 0);
  }
  void TearDown() override {
    if (env != nullptr) {
      EXPECT_EQ(env_close(&env), 0);
    }
  }
};
