// An environment opened through the public header whose error channel is captured, for tests
// that check messages byte for byte.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "zorva.h"

namespace apitest {

inline void collect(void *handle, const char *text) { *static_cast<std::string *>(handle) += text; }

class ApiEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env = ZRVopenZORVA(&status);
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ZRVgetchannels(env, &results, &warning, &error, &log), 0);
    ASSERT_EQ(ZRVaddfuncdest(env, error, &errors, collect), 0);
  }
  void TearDown() override {
    if (env != nullptr) {
      EXPECT_EQ(ZRVcloseZORVA(&env), 0);
    }
  }
  ZRVENVptr env = nullptr;
  ZRVCHANNELptr results = nullptr, warning = nullptr, error = nullptr, log = nullptr;
  std::string errors;
};

} // namespace apitest
