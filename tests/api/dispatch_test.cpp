// The exported dispatchers: null handles, unsupported slots and forwarding.
#include "zorva.h"

#include <gtest/gtest.h>

TEST(Dispatch, NullHandleGivesNoEnvironmentWithoutMessage) {
  int version = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ZRVversionnumber(nullptr, &version), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(version, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Dispatch, OpenVersionClose) {
  int status = -1;
  ZRVENVptr env = ZRVopenZORVA(&status);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(status, 0);
  int version = 0;
  EXPECT_EQ(ZRVversionnumber(env, &version), 0);
  EXPECT_EQ(version, ZRV_VERSION_NUMBER);
  EXPECT_EQ(ZRVcloseZORVA(&env), 0);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(ZRVcloseZORVA(&env), 0);  // a null handle is nothing to close
  EXPECT_EQ(ZRVcloseZORVA(nullptr), 0);
}
