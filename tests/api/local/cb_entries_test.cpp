// Callback setters and getters through the dispatch.
#include <gtest/gtest.h>

#include "core/env/env.h"
#include "zorva.h"

namespace {

int lp_callback(ZRVCENVptr, void *, int, void *) { return 0; }

TEST(CallbackEntries, StoredPairsComeBackAndFailuresClearTheOutputs) {
  int status = 0;
  ZRVENVptr env = ZRVopenZORVA(&status);
  ASSERT_NE(env, nullptr);
  int user = 7;
  ZRVLPCALLBACKFUNC *cb = nullptr;
  void *handle = nullptr;
  EXPECT_EQ(ZRVsetlpcallbackfunc(env, lp_callback, &user), 0);
  EXPECT_EQ(ZRVgetlpcallbackfunc(env, &cb, &handle), 0);
  EXPECT_EQ(cb, lp_callback);
  EXPECT_EQ(handle, &user);
  EXPECT_EQ(ZRVgetnetcallbackfunc(env, &cb, &handle), 0);  // another slot, still empty
  EXPECT_EQ(cb, nullptr);
  EXPECT_EQ(handle, nullptr);

  cb = lp_callback;
  handle = &user;
  EXPECT_EQ(ZRVgetlpcallbackfunc(nullptr, &cb, &handle), 1002);
  EXPECT_EQ(cb, nullptr);
  EXPECT_EQ(handle, nullptr);

  // Inside an informational callback the setter answers 1804 and stores nothing.
  reinterpret_cast<localenv *>(env)->callback_state = ENV_CB_INFO_RUNNING;
  EXPECT_EQ(ZRVsetlpcallbackfunc(env, nullptr, nullptr), 1804);
  reinterpret_cast<localenv *>(env)->callback_state = ENV_CB_NORMAL;
  EXPECT_EQ(ZRVgetlpcallbackfunc(env, &cb, &handle), 0);
  EXPECT_EQ(cb, lp_callback);

  EXPECT_EQ(ZRVsetlpcallbackfunc(env, nullptr, nullptr), 0);  // null switches it off
  EXPECT_EQ(ZRVgetlpcallbackfunc(env, &cb, &handle), 0);
  EXPECT_EQ(cb, nullptr);
  EXPECT_EQ(ZRVcloseZORVA(&env), 0);
}

} // namespace
