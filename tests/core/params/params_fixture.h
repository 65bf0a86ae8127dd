// A top-level environment with every parameter at its default.
#pragma once

#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"

struct ParamEnv : ::testing::Test {
  localenv *env = nullptr;
  void SetUp() override {
    int status = -1;
    env = env_open_top(&status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(env, nullptr);
    env_params_init(env);
  }
  void TearDown() override {
    if (env != nullptr) env_close(&env);
  }
};
